/*
 * Moves a content rectangle behind a viewport. Drags, the wheel, Reveal and LateUpdate work out a
 * wanted position, ask CalculateOffset how far that leaves the content out of bounds, and pass the
 * result to SetContentPosition, which writes it and raises OnValueChanged. The bounds and the
 * normalised position both rest on Bounds, which measures in the viewport's space. While a drag
 * lasts, LateUpdate estimates a speed from the content's movement; after release it spends that
 * speed as a glide or a spring back.
 */
#include "platform/ui/ScrollRect.h"

#include "platform/engine/Time.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <limits>

RectTransform* ScrollRect::Viewport() const {
    if (RectTransform* v = _viewport.Get()) {
        return v;
    }
    return RectOf(&GetSceneObject());
}

// The result keeps the sign of the pull and stays shorter than the view, however long the pull.
// With a view of 550 and a pull of 100, 100 * 0.55 / 550 = 0.1, and (1 - 1 / 1.1) * 550 = 50.
float ScrollRect::RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0.0f) {
        return 0.0f;
    }
    return (1.0f - 1.0f / (std::fabs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize *
           (overStretching < 0.0f ? -1.0f : 1.0f);
}

void ScrollRect::Bounds(glm::vec2& viewMin, glm::vec2& viewMax, glm::vec2& contentMin,
                        glm::vec2& contentMax) const {
    RectTransform* view = Viewport();
    RectTransform* content = _content.Get();
    viewMin = viewMax = contentMin = contentMax = glm::vec2(0.0f);
    if (!view || !content) {
        return;
    }
    viewMin = view->Rect().Min();
    viewMax = view->Rect().Max();
    // Content corners mapped into the viewport's space (canvas -> view).
    Affine2 toView;
    if (!view->ToCanvas().Inverse(toView)) {
        return;
    }
    Affine2 map = toView * content->ToCanvas();
    const UIRect& r = content->Rect();
    // All four corners are mapped because under a rotation any of them can be the outermost one.
    glm::vec2 pts[4] = {r.Min(), {r.X, r.Y + r.Height}, r.Max(), {r.X + r.Width, r.Y}};
    contentMin = contentMax = map.Apply(pts[0]);
    for (auto& p : pts) {
        glm::vec2 q = map.Apply(p);
        contentMin = glm::min(contentMin, q);
        contentMax = glm::max(contentMax, q);
    }
    // A content smaller than the view is kept at its pivot's side like a full one.
    glm::vec2 size = contentMax - contentMin;
    glm::vec2 viewSize = viewMax - viewMin;
    for (int a = 0; a < 2; ++a) {
        // Growing the bounds to the view's size leaves exactly one resting place. Content 60 tall
        // in a view of 100 with its pivot at 1 has its lower bound dropped by 40 and its upper
        // bound kept, so it rests against the top; a pivot of 0.5 centres it.
        if (size[a] < viewSize[a]) {
            float grow = viewSize[a] - size[a];
            float pivot = content->Pivot()[a];
            contentMin[a] -= grow * pivot;
            contentMax[a] += grow * (1.0f - pivot);
        }
    }
}

// Returns the correction to add to a move by `delta` so that the content covers the view again, on
// the enabled axes only. With a view of 0 to 100 and content that would lie at 10 to 310, the
// lower edge has come 10 too far in and the offset is -10; at -220 to 80 it is +20.
glm::vec2 ScrollRect::CalculateOffset(glm::vec2 delta) const {
    glm::vec2 offset{0.0f};
    if (Movement == MovementType::Unrestricted) {
        return offset;
    }
    glm::vec2 viewMin, viewMax, cMin, cMax;
    Bounds(viewMin, viewMax, cMin, cMax);
    // Adding the move directly relies on a unit of anchored position being as long as a unit in
    // the viewport's space.
    cMin += delta;
    cMax += delta;
    const bool axes[2] = {Horizontal, Vertical};
    for (int a = 0; a < 2; ++a) {
        if (!axes[a]) {
            continue;
        }
        float maxOffset = viewMax[a] - cMax[a];
        float minOffset = viewMin[a] - cMin[a];
        // The small tolerance keeps rounding from counting as an overshoot, which would set the
        // spring in LateUpdate going on content at rest.
        if (minOffset < -0.001f) {
            offset[a] = minOffset;
        } else if (maxOffset > 0.001f) {
            offset[a] = maxOffset;
        }
    }
    return offset;
}

// A disabled axis keeps its present value here, so callers may compute both axes freely. Listeners
// hear only about a real change, and by then the content has already moved.
void ScrollRect::SetContentPosition(glm::vec2 p) {
    RectTransform* content = _content.Get();
    if (!content) {
        return;
    }
    if (!Horizontal) {
        p.x = content->AnchoredPosition().x;
    }
    if (!Vertical) {
        p.y = content->AnchoredPosition().y;
    }
    if (p != content->AnchoredPosition()) {
        content->SetAnchoredPosition(p);
        OnValueChanged.Invoke(NormalizedPosition());
    }
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    RectTransform* view = Viewport();
    if (!view || !_content || !IsActiveAndEnabled()) {
        return;
    }
    // Grabbing the content ends a glide, even if the pointer cannot be mapped below.
    _velocity = {0.0f, 0.0f};
    // From where the drag begins (past the threshold): the first drag movement moves
    // nothing, so components that note the start there (pagers) see the whole travel.
    glm::vec2 local;
    if (!view->ScreenPointToLocal(e.Position, local)) {
        return;
    }
    _pointerStart = local;
    _contentStart = _content->AnchoredPosition();
    _dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    RectTransform* view = Viewport();
    RectTransform* content = _content.Get();
    if (!_dragging || !view || !content || !IsActiveAndEnabled()) {
        return;
    }
    glm::vec2 local;
    if (!view->ScreenPointToLocal(e.Position, local)) {
        return;
    }
    // Measured from the start of the drag rather than from the last event, so rounding does not
    // add up and content pulled past an edge returns as the pointer comes back.
    glm::vec2 position = _contentStart + (local - _pointerStart);
    glm::vec2 offset = CalculateOffset(position - content->AnchoredPosition());
    // This puts the content at the edge; the elastic mode then lets part of the pull through. With
    // a view of 550 and a pull of 100 past the edge, the offset is -100 and RubberDelta gives -50,
    // so the content ends 50 past the edge.
    position += offset;
    if (Movement == MovementType::Elastic) {
        glm::vec2 viewSize = view->Rect().Size();
        for (int a = 0; a < 2; ++a) {
            if (offset[a] != 0.0f) {
                position[a] -= RubberDelta(offset[a], viewSize[a]);
            }
        }
    }
    SetContentPosition(position);
}

// The speed is kept, since LateUpdate carries the content on with it.
void ScrollRect::OnEndDrag(PointerEventData&) {
    _dragging = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
    RectTransform* content = _content.Get();
    if (!content || !IsActiveAndEnabled() || _dragging || ScrollSensitivity <= 0.0f) {
        return;
    }
    glm::vec2 notches = e.ScrollDelta;
    // A list that scrolls one way takes either wheel: a horizontal one turns the usual
    // wheel's "down" into "right".
    if (Horizontal && !Vertical && notches.x == 0.0f) {
        // Wheel "down" is a negative y, so -1 becomes an x of +1, and the subtraction below moves
        // the content left by ScrollSensitivity.
        notches.x = -notches.y;
    }
    // Turning the wheel away from the player shows what lies above: the content moves down.
    glm::vec2 position = content->AnchoredPosition() - notches * ScrollSensitivity;
    if (Movement != MovementType::Unrestricted) {
        // The whole offset is applied, without the rubber band, so the wheel stops at the ends in
        // the elastic mode too.
        position += CalculateOffset(position - content->AnchoredPosition());
    }
    _velocity = {0.0f, 0.0f};
    SetContentPosition(position);
}

void ScrollRect::Reveal(const RectTransform& child) {
    RectTransform* view = Viewport();
    RectTransform* content = _content.Get();
    Affine2 toView;
    if (!view || !content || !view->ToCanvas().Inverse(toView)) {
        return;
    }
    // The child's corners in the viewport's space.
    const Affine2 map = toView * child.ToCanvas();
    const UIRect& r = child.Rect();
    const glm::vec2 corners[4] = {r.Min(), {r.X, r.Y + r.Height}, r.Max(), {r.X + r.Width, r.Y}};
    glm::vec2 lo = map.Apply(corners[0]), hi = lo;
    for (const glm::vec2& c : corners) {
        lo = glm::min(lo, map.Apply(c));
        hi = glm::max(hi, map.Apply(c));
    }
    constexpr float Margin = 4.0f; // a little of what lies beyond shows
    const glm::vec2 viewMin = view->Rect().Min() + glm::vec2(Margin);
    const glm::vec2 viewMax = view->Rect().Max() - glm::vec2(Margin);
    glm::vec2 shift{0.0f};
    const bool axes[2] = {Horizontal, Vertical};
    for (int a = 0; a < 2; ++a) {
        if (!axes[a]) {
            continue;
        }
        // For a view of 0 to 100 the margin leaves 4 to 96. A child at 90 to 120 fits in that, its
        // upper edge is out, and the shift is 96 - 120 = -24. A child already between the margins
        // gives no shift.
        if (hi[a] - lo[a] > viewMax[a] - viewMin[a]) {
            // Bigger than the view: its start shows, the left end across, the top end down.
            shift[a] = a == 1 ? viewMax[a] - hi[a] : viewMin[a] - lo[a];
        } else if (lo[a] < viewMin[a]) {
            shift[a] = viewMin[a] - lo[a];
        } else if (hi[a] > viewMax[a]) {
            shift[a] = viewMax[a] - hi[a];
        }
    }
    if (shift == glm::vec2(0.0f)) {
        return;
    }
    // The content sits in the viewport, so a shift seen there is a shift of its position.
    glm::vec2 position = content->AnchoredPosition() + shift;
    if (Movement != MovementType::Unrestricted) {
        // The margin can ask for a place beyond the content's ends, and this takes the excess
        // back.
        position += CalculateOffset(position - content->AnchoredPosition());
    }
    _velocity = {0.0f, 0.0f};
    SetContentPosition(position);
}

void ScrollRect::LateUpdate() {
    RectTransform* content = _content.Get();
    if (!content) {
        return;
    }
    float dt = Time::UnscaledDeltaTime();
    // The speed estimate at the end divides by dt, so a frame without time must not get there.
    if (dt <= 0.0f) {
        return;
    }
    // With no move added, this is how far the content lies outside right now, which also catches
    // content or a viewport whose size changed without a drag.
    glm::vec2 offset = CalculateOffset({0.0f, 0.0f});
    if (!_dragging && (offset != glm::vec2(0.0f) || _velocity != glm::vec2(0.0f))) {
        glm::vec2 position = content->AnchoredPosition();
        for (int a = 0; a < 2; ++a) {
            if (Movement == MovementType::Elastic && offset[a] != 0.0f) {
                // Critically damped spring back inside, as a smooth damp over `Elasticity`.
                float speed = _velocity[a];
                // The lower limit keeps an Elasticity of zero from dividing by zero.
                float smooth = std::max(0.0001f, Elasticity);
                float omega = 2.0f / smooth;
                float x = omega * dt;
                float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
                float change = -offset[a];
                float temp = (speed + omega * change) * dt;
                speed = (speed - omega * temp) * exp;
                float target = position[a] + offset[a];
                float output = target + (change + temp) * exp;
                // True once the step has reached or passed the target from the side it came from.
                // Ending exactly there, at rest, keeps the content from swinging to the other
                // side.
                if ((offset[a] > 0.0f) == (output > target)) {
                    output = target;
                    speed = 0.0f;
                }
                if (std::fabs(speed) < 1.0f) {
                    speed = 0.0f;
                }
                position[a] = output;
                _velocity[a] = speed;
            } else if (Inertia) {
                // Raising the rate to dt makes the slowdown independent of the frame rate: two
                // frames of half a second leave the same share as one of a whole second.
                _velocity[a] *= std::pow(DecelerationRate, dt);
                if (std::fabs(_velocity[a]) < 1.0f) {
                    _velocity[a] = 0.0f;
                }
                position[a] += _velocity[a] * dt;
            } else {
                _velocity[a] = 0.0f;
            }
        }
        // The hard limit comes after the glide step, so content outside the bounds is back at the
        // edge within the same frame.
        if (Movement == MovementType::Clamped) {
            offset = CalculateOffset(position - content->AnchoredPosition());
            position += offset;
        }
        SetContentPosition(position);
    }
    if (_dragging && Inertia) {
        glm::vec2 newVelocity = (content->AnchoredPosition() - _prevPosition) / dt;
        // The speed moves towards the latest measurement by a share of dt * 10, a fifth at 0.02 s,
        // so one jerky frame counts for little and holding still before release lets it fade. The
        // cap at 1 keeps a long frame from overshooting the measurement.
        _velocity += (newVelocity - _velocity) * std::min(1.0f, dt * 10.0f);
    }
    // Recorded outside drags as well, so the first frame of a drag compares with the frame before
    // it and not with the end of an earlier drag.
    _prevPosition = content->AnchoredPosition();
}

glm::vec2 ScrollRect::NormalizedPosition() const {
    glm::vec2 viewMin, viewMax, cMin, cMax;
    Bounds(viewMin, viewMax, cMin, cMax);
    glm::vec2 result{0.0f};
    for (int a = 0; a < 2; ++a) {
        float range = (cMax[a] - cMin[a]) - (viewMax[a] - viewMin[a]);
        // Content 300 long in a view of 0 to 100 has a range of 200; with its lower edge at -50
        // the result is 50 / 200 = 0.25. Without room to scroll it is 0.
        result[a] = range <= 0.0f ? 0.0f : (viewMin[a] - cMin[a]) / range;
    }
    return result;
}

void ScrollRect::SetNormalizedPosition(glm::vec2 p) {
    RectTransform* content = _content.Get();
    if (!content) {
        return;
    }
    glm::vec2 viewMin, viewMax, cMin, cMax;
    Bounds(viewMin, viewMax, cMin, cMax);
    glm::vec2 position = content->AnchoredPosition();
    for (int a = 0; a < 2; ++a) {
        float range = (cMax[a] - cMin[a]) - (viewMax[a] - viewMin[a]);
        // An axis with no room to scroll, or with a value that is not finite, stays where it is.
        // The speed is not touched, so a glide under way goes on from the new place.
        if (range > 0.0f && std::isfinite(p[a])) {
            float want = viewMin[a] - std::clamp(p[a], 0.0f, 1.0f) * range;
            position[a] += want - cMin[a];
        }
    }
    SetContentPosition(position);
}
