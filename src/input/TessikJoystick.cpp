/*
 * Turns the touch nearest the joystick, or the mouse when there is no usable touch, into two axes
 * and a direction, and draws the base and knob. Update refreshes the centre and the pixel radii
 * first, because ProcessInput measures touches against them, and runs ProcessInput only while
 * GateOpen allows it. The results are kept in the configuration, where the getters read them and
 * apply the curves; with no configuration the queries read as idle. Draw uses the centre and the
 * knob position that those steps left behind.
 */
#include "input/TessikJoystick.h"

#include "core/WorldController.h"
#include "platform/device/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/SafeArea.h"
#include "ui/UIController.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace {
using Config = JoystickConfiguration;

// The nearest point to p on the segment from o to e.
glm::vec2 NearestOnSegment(glm::vec2 o, glm::vec2 e, glm::vec2 p) {
    glm::vec2 d = e - o;
    float len = glm::length(d);
    glm::vec2 u = len > 0.00001f ? d / len : glm::vec2(0.0f);
    // The clamp keeps the point on the segment, at o for a p behind it. For o = (0, 0), e = (0.7,
    // 0.7) and p = (0.6, 0.2), t is about 0.57 and the result is (0.4, 0.4).
    float t = std::clamp(glm::dot(p - o, u), 0.0f, len);
    return o + u * t;
}

float Finite(float v) {
    return std::isfinite(v) ? v : 0.0f;
}
} // namespace

float TessikJoystick::CanvasScaleFactor() {
    // A source that is set replaces the canvas altogether. With neither, the factor is 0, so the
    // radii derive to 0 and Draw skips its pictures.
    if (CanvasScaleFactorSource) {
        return Finite(CanvasScaleFactorSource());
    }
    UIController* screens = UIController::Instance.Get();
    Canvas* canvas = screens ? screens->UICanvas() : nullptr;
    return canvas ? canvas->ScaleFactorFor(Input::ScreenWidth(), Input::ScreenHeight()) : 0.0f;
}

float TessikJoystick::Shape(const ::AnimationCurve& curve, float v) {
    // Negative values use the curve mirrored: -0.5 gives minus the curve's value at 0.5. Zero is
    // evaluated as well, so a curve must pass through 0 at 0 for a centred thumb to read as zero.
    return v > 0.0f ? curve.Evaluate(v) : -curve.Evaluate(std::abs(v));
}

float TessikJoystick::GetXAxis() const {
    if (!_configuration || !_configuration->PlayerIsTouchingJoystick || !_joystickEnabled) {
        return 0.0f;
    }
    // Shapes XAxis, the value left after pad snapping; starting from CurveModifiedXAxis would
    // apply the curve twice.
    const Config& c = *_configuration;
    return Shape(c.AnimationCurveType == Config::JoystickAnimationCurveType::SingleCurve
                     ? c.AnimationCurve
                     : c.XAxisAnimationCurve,
                 c.XAxis);
}

float TessikJoystick::GetYAxis() const {
    if (!_configuration || !_configuration->PlayerIsTouchingJoystick || !_joystickEnabled) {
        return 0.0f;
    }
    const Config& c = *_configuration;
    return Shape(c.AnimationCurveType == Config::JoystickAnimationCurveType::SingleCurve
                     ? c.AnimationCurve
                     : c.YAxisAnimationCurve,
                 c.YAxis);
}

glm::vec2 TessikJoystick::ShapeAxes(glm::vec2 raw) const {
    if (!_configuration) {
        return {0.0f, 0.0f};
    }
    const Config& c = *_configuration;
    // The dead zone and the knob's travel are scaled alike, so their ratio is the share.
    const float deadZone = c.KnobMovementRadius > 0.0f ? c.DeadZoneRadius / c.KnobMovementRadius : 0.0f;
    // Tests the length of the whole vector, not each axis. A DeadZoneRadius of 12 with a
    // KnobMovementRadius of 60 gives a share of 0.2, so a push of 0.15 in any direction is
    // dropped.
    if (glm::length(raw) <= deadZone) {
        return {0.0f, 0.0f};
    }
    const bool single = c.AnimationCurveType == Config::JoystickAnimationCurveType::SingleCurve;
    return {Shape(single ? c.AnimationCurve : c.XAxisAnimationCurve, raw.x),
            Shape(single ? c.AnimationCurve : c.YAxisAnimationCurve, raw.y)};
}

bool TessikJoystick::HasInput() const {
    return _configuration && _joystickEnabled && _configuration->PlayerIsTouchingJoystick;
}

TessikJoystick::JoystickDirection TessikJoystick::GetJoystickDirection() const {
    // Only LinearMovement and DiagonalMovement set a direction, so the Default, Horizontal and
    // Vertical types stay at None.
    return _configuration ? _configuration->JoystickDirection : JoystickDirection::None;
}

void TessikJoystick::EnableJoystick() {
    if (_configuration) {
        _joystickEnabled = true;
    }
}

void TessikJoystick::DisableJoystick() {
    if (_configuration) {
        // Without the reset, the touch flag and axes would survive the disabled spell, and the
        // getters would return the old push as soon as the joystick was enabled again.
        ResetJoystick();
        _joystickEnabled = false;
    }
}

void TessikJoystick::ResetJoystick() {
    if (!_configuration) {
        return;
    }
    Config& c = *_configuration;
    // The next touch must now fall within the tap radius again. A finger that is still down there
    // takes hold at the next ProcessInput.
    c.PlayerIsTouchingJoystick = false;
    _knob = _center;
    c.JoystickDirection = JoystickDirection::None;
    c.XAxis = c.YAxis = c.CurveModifiedXAxis = c.CurveModifiedYAxis = 0.0f;
}

void TessikJoystick::SetJoystickConfiguration(JoystickConfiguration configuration) {
    _configuration = std::move(configuration);
    _baseSize = glm::vec2(_configuration->BaseRadius);
    _knobSize = glm::vec2(_configuration->KnobRadius);
}

void TessikJoystick::SetJoystickImages(SpritePtr basePicture, SpritePtr knobPicture, Color baseTint,
                                       Color knobTint) {
    _basePicture = std::move(basePicture);
    _baseTint = baseTint;
    _knobPicture = std::move(knobPicture);
    _knobTint = knobTint;
}

void TessikJoystick::SetCenter(glm::vec2 center) {
    // This holds for a joystick without a rect; with one, the next RefreshPlacement puts the
    // laid-out centre back.
    _center = center;
    _knob = center;
}

void TessikJoystick::Awake() {
    // The configuration has to be set before this runs: an early return leaves _rect unset, and
    // RefreshPlacement then has no layout to follow.
    if (!_configuration) {
        return;
    }
    _rect = Ref<RectTransform>(RectOf(&GetSceneObject()));
    _baseSize = glm::vec2(_configuration->BaseRadius);
    _knobSize = glm::vec2(_configuration->KnobRadius);
    auto type = _configuration->JoystickType;
    if (type == Config::JoystickInputType::DPad || type == Config::JoystickInputType::XPad ||
        type == Config::JoystickInputType::EightDirection) {
        _configuration->ConfigurationFlags &= ~Config::UseAnimationCurves;
    }
}

void TessikJoystick::Start() {
    if (!_configuration) {
        return;
    }
    RefreshPlacement();
}

void TessikJoystick::DeriveRadii(float s) {
    Config& c = *_configuration;
    // Remembers which scale the radii belong to, so that RefreshPlacement derives them again only
    // when it changes.
    _radiiScaleFactor = s;
    // Radii from bad authoring (negative, not a number) count as 0: the joystick then
    // accepts only a touch on its very centre and never divides by zero.
    auto px = [s](float v) { return std::max(0.0f, Finite(v * s * 0.5f)); };
    // The authored lengths are widths, hence the half in px. A BaseRadius of 60 with a ratio of
    // 1.2 at scale 2 gives 60 * 1.2 * 2 * 0.5 = 72 pixels.
    c.TapRadiusInPixels = px(c.BaseRadius * c.TapRadiusRatio);
    c.InputRadiusInPixels = px(c.BaseRadius * c.InputRadiusRatio);
    c.KnobMovementRadiusInPixels = px(c.KnobMovementRadius);
    c.DeadZoneRadiusInPixels = px(c.DeadZoneRadius);
}

void TessikJoystick::RefreshPlacement() {
    float s = CanvasScaleFactor();
    // On a phone the factor never changes and the radii are derived once, before the first
    // frame; a desktop window can be resized, and radii kept from the old size would accept
    // presses on only part of the base drawn at the new one.
    if (s != _radiiScaleFactor) {
        DeriveRadii(s);
    }
    const RectTransform* rect = _rect.Get();
    // Without a rect the centre from SetCenter stays; the radii above have been refreshed all the
    // same.
    if (!rect) {
        return;
    }
    glm::vec2 centre;
    if (const Canvas* canvas = rect->LaidOutBy()) {
        // Takes the rect's own origin to screen pixels, the space in which touches are compared
        // with the centre.
        centre = canvas->CanvasToScreen(rect->ToCanvas().Apply({0.0f, 0.0f}));
    } else {
        // On no canvas: the parent is the part of the screen the game's layout may use (clear
        // of a notch, a home indicator and the banner), in units of the canvas scale.
        float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
        SafeAreaRect::ScreenRect(UIController::Instance ? UIController::ContentInsets() : Input::SafeArea(),
                                 x0, y0, x1, y1);
        // The pivot picks a point between the two anchors: anchors 0 and 1 with pivot 0.5 give
        // 0.5. In an area from x = 100 to 1100 that is 600, and an anchored position of 30 at
        // scale 2 moves it to 660.
        glm::vec2 anchor = rect->AnchorMin() + (rect->AnchorMax() - rect->AnchorMin()) * rect->Pivot();
        centre = glm::vec2(x0, y0) + anchor * glm::vec2(x1 - x0, y1 - y0) + rect->AnchoredPosition() * s;
    }
    // A layout that yields no finite number leaves the last good centre in place.
    if (!std::isfinite(centre.x) || !std::isfinite(centre.y) || centre == _center) {
        return;
    }
    // Must come before _center is overwritten, since the shift is measured from the old centre.
    _knob += centre - _center; // a held knob keeps its offset
    _center = centre;
}

bool TessikJoystick::GateOpen() const {
    if (!_configuration || !_joystickEnabled) {
        return false;
    }
    WorldController* world = WorldController::Instance.Get();
    // GameInPlaySource, when set, replaces the world's answer rather than adding to it. If it says
    // no, the tutorial rule below can still open the gate.
    if (GameInPlaySource ? GameInPlaySource() : (world && world->GamePlaying())) {
        return true;
    }
    UIController* screens = UIController::Instance.Get();
    return screens && screens->ActiveUI() == UIController::UIType::Tutorial &&
           (_configuration->ConfigurationFlags & Config::AllowInputDuringTutorial) != 0;
}

void TessikJoystick::Update() {
    if (_configuration) {
        RefreshPlacement(); // also while the gate is shut: the stick is drawn where it belongs
    }
    if (!GateOpen()) {
        return; // menus, pause, game over: the last state stays as it was
    }
    ProcessInput();
}

bool TessikJoystick::InsideIgnoredRect(glm::vec2 p) const {
    float s = CanvasScaleFactor();
    for (const JoystickIgnoreRect& r : _configuration->IgnoreInputWhenTouchingTheseRects) {
        // Only the size is scaled, as Position is already in pixels. A width of 100 at scale 2
        // around x = 500 covers 400 to 600. The bottom edge counts as outside, the other three as
        // inside.
        float hw = r.Size.x * s / 2.0f;
        float hh = r.Size.y * s / 2.0f;
        if (p.x >= r.Position.x - hw && p.x <= r.Position.x + hw && p.y > r.Position.y - hh &&
            p.y <= r.Position.y + hh) {
            return true;
        }
    }
    return false;
}

void TessikJoystick::ProcessInput() {
    if (!_configuration) {
        return;
    }
    Config& c = *_configuration;
    c.DistanceBetweenTouchAndJoystick = 0.0f;
    glm::vec2 tap;
    float d = 0.0f;
    const auto& touches = Input::Touches();
    bool found = false;
    // Touches are not followed by an id: the nearest one is chosen afresh on each call, so a
    // second finger farther away does not pull the knob.
    for (const Touch& t : touches) {
        // A NaN distance on the first touch would be taken and then never beaten, because
        // comparisons with NaN are false.
        if (!std::isfinite(t.Position.x) || !std::isfinite(t.Position.y)) {
            continue;
        }
        float dist = glm::length(t.Position - _center);
        if (!found || dist < d) { // ties: the earlier touch stays
            found = true;
            tap = t.Position;
            d = dist;
        }
    }
    if (!found) {
        bool down = Input::GetMouseButtonDown(0);
        bool held = Input::GetMouseButton(0);
        // The mouse takes hold only on the call that sees the button go down, and keeps hold while
        // it stays down. Dragging an already held button onto the joystick does nothing, whereas a
        // finger sliding into the tap radius does take hold.
        bool use = (down && !c.PlayerIsTouchingJoystick) || ((held || down) && c.PlayerIsTouchingJoystick);
        glm::vec2 mouse = Input::MousePosition();
        if (!use || !std::isfinite(mouse.x) || !std::isfinite(mouse.y)) {
            ResetJoystick();
            return;
        }
        tap = mouse;
        d = glm::length(tap - _center);
    }
    c.DistanceBetweenTouchAndJoystick = d;
    float limit;
    // Taking hold and keeping hold have separate limits, so a larger InputRadiusRatio lets a thumb
    // stray farther once it has the joystick without widening the area that catches new touches.
    if (c.PlayerIsTouchingJoystick) {
        if (InsideIgnoredRect(tap)) {
            ResetJoystick();
            return;
        }
        limit = c.InputRadiusInPixels;
    } else {
        limit = c.TapRadiusInPixels;
    }
    if (d > limit) {
        ResetJoystick();
        return;
    }
    c.PlayerIsTouchingJoystick = true;

    glm::vec2 offset = tap - _center;
    float r = c.KnobMovementRadiusInPixels;
    // Inside the travel radius the axes grow with distance; beyond it they keep length 1. With r =
    // 60, an offset of (30, 0) gives (0.5, 0) and one of (60, 80), at distance 100, gives (0.6,
    // 0.8).
    float denominator = std::max(d, r);
    if (denominator > 0.0f) {
        c.XAxis = offset.x / denominator;
        c.YAxis = offset.y / denominator;
    } else {
        c.XAxis = c.YAxis = 0.0f; // a zero travel radius and a touch on the centre
    }
    // The touch stays held here, so HasInput remains true with both axes at 0. Axes are not
    // rescaled past the edge: with a dead zone of 12 and a travel of 60 they start at about 0.2,
    // not at 0.
    if (c.DeadZoneRadiusInPixels >= d) {
        c.DistanceBetweenTouchAndJoystick = 0.0f;
        c.XAxis = c.YAxis = c.CurveModifiedXAxis = c.CurveModifiedYAxis = 0.0f;
    }
    bool single = c.AnimationCurveType == Config::JoystickAnimationCurveType::SingleCurve;
    c.CurveModifiedXAxis = Shape(single ? c.AnimationCurve : c.XAxisAnimationCurve, c.XAxis);
    c.CurveModifiedYAxis = Shape(single ? c.AnimationCurve : c.YAxisAnimationCurve, c.YAxis);

    switch (c.JoystickType) {
    case Config::JoystickInputType::DPad:
        LinearMovement();
        break;
    case Config::JoystickInputType::XPad:
        DiagonalMovement();
        break;
    case Config::JoystickInputType::EightDirection:
        // Both axes must pass 0.2 for a diagonal: (0.5, 0.3) goes to DiagonalMovement, while (0.5,
        // 0.1) snaps to Right.
        if (std::abs(c.XAxis) > 0.2f && std::abs(c.YAxis) > 0.2f) {
            DiagonalMovement();
        } else {
            LinearMovement();
        }
        break;
    default:
        break;
    }
    // Cleared before the knob is placed, so the knob slides along the one remaining axis.
    if (c.JoystickType == Config::JoystickInputType::Vertical) {
        c.XAxis = c.CurveModifiedXAxis = 0.0f;
    } else if (c.JoystickType == Config::JoystickInputType::Horizontal) {
        c.YAxis = c.CurveModifiedYAxis = 0.0f;
    }
    // Uses the final axes, so the knob shows the snapped position and not the thumb's. As their
    // length does not pass 1, it stays within the travel radius.
    _knob = _center + glm::vec2(r * c.XAxis, r * c.YAxis);
}

void TessikJoystick::LinearMovement() {
    Config& c = *_configuration;
    // At rest there is nothing to snap; going on would end in the Down case and, with Absolute,
    // push YAxis to -1.
    if (c.XAxis == 0.0f && c.YAxis == 0.0f) {
        return;
    }
    bool absolute = c.PadVariance == Config::PadValueVariance::Absolute;
    // Equal axes go to the vertical branch: (0.5, 0.5) becomes Up.
    if (std::abs(c.XAxis) > std::abs(c.YAxis)) {
        c.YAxis = 0.0f;
        c.JoystickDirection = c.XAxis > 0.0f ? JoystickDirection::Right : JoystickDirection::Left;
        if (absolute) {
            c.XAxis = c.XAxis > 0.0f ? 1.0f : -1.0f;
        }
    } else {
        c.XAxis = 0.0f;
        c.JoystickDirection = c.YAxis > 0.0f ? JoystickDirection::Up : JoystickDirection::Down;
        if (absolute) {
            c.YAxis = c.YAxis > 0.0f ? 1.0f : -1.0f;
        }
    }
}

void TessikJoystick::DiagonalMovement() {
    Config& c = *_configuration;
    if (c.XAxis == 0.0f || c.YAxis == 0.0f) {
        return; // on an axis (or at rest): no quadrant
    }
    // 0.7 is close to the 0.707 of a unit diagonal, so a full diagonal push has a length of about
    // 0.99.
    glm::vec2 corner(c.XAxis > 0.0f ? 0.7f : -0.7f, c.YAxis > 0.0f ? 0.7f : -0.7f);
    if (c.XAxis > 0.0f) {
        c.JoystickDirection =
            c.YAxis > 0.0f ? JoystickDirection::DiagonalUpRight : JoystickDirection::DiagonalDownRight;
    } else {
        c.JoystickDirection =
            c.YAxis > 0.0f ? JoystickDirection::DiagonalUpLeft : JoystickDirection::DiagonalDownLeft;
    }
    // Absolute jumps straight to the corner. Otherwise the push is projected onto the diagonal, so
    // both axes come out equal in size and a light push stays light.
    glm::vec2 v = c.PadVariance == Config::PadValueVariance::Absolute
                      ? corner
                      : NearestOnSegment({0.0f, 0.0f}, corner, {c.XAxis, c.YAxis});
    c.XAxis = v.x;
    c.YAxis = v.y;
}

void TessikJoystick::OnEnable() {
    // The callback captures this, so OnDisable has to remove the pass by the id kept here.
    _passId = RenderSystem::Get().AddPass(1100, [this](DrawList& l, int w, int h) { Draw(l, w, h); });
}

void TessikJoystick::OnDisable() {
    RenderSystem::Get().RemovePass(_passId);
    _passId = 0;
}

void TessikJoystick::Draw(DrawList& list, int width, int height) {
    if (!_configuration) {
        return;
    }
    // The stick belongs to the game screen: menus and overlays are drawn without it.
    if (UIController* screens = UIController::Instance.Get()) {
        UIController::UIType active = screens->ActiveUI();
        bool tutorial = active == UIController::UIType::Tutorial &&
                        (_configuration->ConfigurationFlags & Config::AllowInputDuringTutorial) != 0;
        // Asks only which screen is showing, not GateOpen, so a disabled joystick is still drawn
        // on the game screen.
        if (active != UIController::UIType::Game && !tutorial) {
            return;
        }
    }
    (void)width;
    float s = CanvasScaleFactor();
    TextureCache* cache = RenderSystem::Get().Textures();
    auto drawAt = [&](const SpritePtr& pic, glm::vec2 centre, glm::vec2 sizeUnits, const Color& tint) {
        glm::vec2 size = sizeUnits * s;
        // Also covers a canvas scale of 0, where the size is zero.
        if (!pic || size.x < 1.0f || size.y < 1.0f) {
            return;
        }
        const Texture* tex = nullptr;
        if (cache) {
            // Rounded up so that the texture is not smaller than the area it fills.
            int w = static_cast<int>(std::ceil(size.x));
            int h = static_cast<int>(std::ceil(size.y));
            tex = pic->Rasterise(*cache, w, h);
        }
        // Input is bottom-left origin, the draw list top-left.
        glm::vec2 topLeft(centre.x - size.x * 0.5f, static_cast<float>(height) - centre.y - size.y * 0.5f);
        // On a screen 1000 pixels high, a picture 120 high centred at y = 200 from the bottom gets
        // its top edge at 1000 - 200 - 60 = 740.
        list.AddRect(tex, topLeft, size, tint);
    };
    // The base is added before the knob so that the knob lies over it.
    drawAt(_basePicture, _center, _baseSize, _baseTint);
    drawAt(_knobPicture, _knob, _knobSize, _knobTint);
}
