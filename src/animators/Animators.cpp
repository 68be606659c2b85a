/*
 * Builds the tween sequences of looping animators that move scale, rotation, size, colour, picture
 * or position. Source values are read first, since the cycles that return to a start value and the
 * restores aim at them. Each builder then only appends tweens to the sequence it is handed. An
 * animator whose component was not found appends nothing. The rotation animators also carry a
 * running angle from one cycle to the next.
 */
#include "animators/Animators.h"

#include "platform/engine/Random.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <cmath>

namespace {
// Euler angles of a transform, each in [0, 360).
glm::vec3 Positive(glm::vec3 euler) {
    // fmod keeps the sign of its input, so a negative remainder needs one more turn: -450 gives
    // -90, then 270.
    for (int i = 0; i < 3; ++i) {
        euler[i] = std::fmod(euler[i], 360.0f);
        if (euler[i] < 0.0f) {
            euler[i] += 360.0f;
        }
    }
    return euler;
}

// The turn from `from` to `to` that is at most half a turn on each axis.
glm::vec3 Shortest(const glm::vec3& from, const glm::vec3& to) {
    // The result may leave [0, 360) on purpose. From 350 to 10 the difference of -340 becomes 20,
    // so the target is 370 and the tween runs forwards through zero.
    glm::vec3 delta = to - from;
    for (int i = 0; i < 3; ++i) {
        delta[i] = std::remainder(delta[i], 360.0f);
    }
    return from + delta;
}
} // namespace

// --- scale ---------------------------------------------------------------------------

void ScaleLoopAnimator::CaptureSource() {
    _sourceScale = GetTransform().LocalScale();
}

Tween ScaleLoopAnimator::ScaleTo(const glm::vec3& scale, float duration) {
    // The lambdas hold a bare pointer, so the link that Shape sets must stay: it ends the tween
    // together with the object.
    Transform* t = &GetTransform();
    Tween tween = Tween::To([t] { return t->LocalScale(); }, [t](glm::vec3 s) { t->SetLocalScale(s); }, scale,
                            duration);
    return Shape(tween);
}

void ScaleLoopAnimator::BuildCycle(Sequence& sequence) {
    const float d = _settings.Duration;
    // The setting has only x and y, so z stays at its source value.
    sequence.Append(ScaleTo({_animationScale.x, _animationScale.y, _sourceScale.z}, d));
    sequence.Append(ScaleTo(_sourceScale, d));
}

void ScaleLoopAnimator::BuildRestore(Sequence& sequence) {
    // The punch and double-scale animators inherit this restore, so it must rely on the source
    // scale alone.
    sequence.Append(ScaleTo(_sourceScale, 0.0f));
}

void UIButtonSpecialPlayGameAnimation::OnEnable() {
    // StartAnimation does nothing while a loop runs, so the stop has to come first for the loop to
    // begin again.
    if (_animateOnEnable) {
        StopAnimation();
        StartAnimation();
    }
}

void UIRectPunchScaleAnimator::BuildCycle(Sequence& sequence) {
    Transform* t = &GetTransform();
    Tween punch = Tween::Punch([t] { return t->LocalScale(); }, [t](glm::vec3 s) { t->SetLocalScale(s); },
                               _punch.AnimationPunchScale, _settings.Duration, _punch.AnimationVibrato,
                               _punch.AnimationElasticity);
    sequence.Append(Shape(punch));
}

float TransformPunchScaleAnimator::CycleLength() {
    // With the default settings a cycle waits 0.4 + 0.05 + 1.0 = 1.45 s, and a repeating one up to
    // about 1.75 s. A single run gets no extra, so its restore is not delayed.
    float length = UIRectPunchScaleAnimator::CycleLength();
    if (_settings.Repeat) {
        length += Random::Range(0.0f, 0.3f); // so a field of props does not pulse in step
    }
    return length;
}

void UIRectDoubleScaleAnimator::BuildCycle(Sequence& sequence) {
    Transform* t = &GetTransform();
    // Shape is not used here because it would ease every step, while this easing belongs to the
    // whole sequence. The link must therefore be set by hand.
    auto step = [t, this](const glm::vec3& scale, float duration) {
        return Tween::To([t] { return t->LocalScale(); }, [t](glm::vec3 s) { t->SetLocalScale(s); }, scale,
                         duration)
            .SetLink(GetSceneObject());
    };
    sequence.Append(step(_scales.AnimationFirstScale, _scales.FirstScaleDuration));
    sequence.Append(step(_sourceScale, _scales.FirstScaleDuration));
    sequence.Append(step(_scales.AnimationSecondScale, _scales.SecondScaleDuration));
    sequence.Append(step(_sourceScale, _scales.SecondScaleDuration));
    // With the default OutSine the first pulse runs faster than the second: half of the 0.8 s
    // timeline is passed after about 0.27 s.
    sequence.SetEase(_settings.EaseType);
}

// --- rotation ------------------------------------------------------------------------

void RotationLoopAnimator::CaptureSource() {
    _sourceRotation = Positive(GetTransform().LocalEulerAngles());
    _currentRotation = _sourceRotation;
}

void RotationLoopAnimator::Apply(const glm::vec3& euler) {
    // The angle is kept exactly as given, even beyond 360, because the next tween step reads it
    // from here and not from the transform.
    _currentRotation = euler;
    GetTransform().SetLocalEulerAngles(euler);
}

Tween RotationLoopAnimator::RotateTo(const glm::vec3& euler, float duration) {
    Tween tween =
        Tween::To([this] { return _currentRotation; }, [this](glm::vec3 e) { Apply(e); }, euler, duration);
    return Shape(tween);
}

void RotationLoopAnimator::BuildRestore(Sequence& sequence) {
    // Wrapping first keeps the way back at half a turn or less. The end angle may differ from the
    // source by whole turns, which is the same pose.
    _currentRotation = Positive(_currentRotation);
    sequence.Append(RotateTo(Shortest(_currentRotation, _sourceRotation), 0.0f));
}

void UIRectRotationAnimator::BuildCycle(Sequence& sequence) {
    const float d = _settings.Duration;
    _currentRotation = Positive(_currentRotation);
    // An animation angle of 270 from 0 is reached as -90. The way back is measured from `there`,
    // because the current angle still holds the start while the sequence is being built.
    glm::vec3 there = Shortest(_currentRotation, _animationRotation);
    sequence.Append(RotateTo(there, d));
    sequence.Append(RotateTo(Shortest(there, _sourceRotation), d));
}

void UIRectFullRotationAnimator::BuildCycle(Sequence& sequence) {
    // A full turn from where the last one ended (0 again), beyond 360 degrees.
    _currentRotation = Positive(_currentRotation);
    // The two other axes are held at 0 during the turn; only the restore brings back their source
    // angles.
    glm::vec3 end{0.0f};
    const int axis = static_cast<int>(_rotateAxisType);
    // The axis enum values serve as vector indices. The end must not pass through Shortest, which
    // would shrink a 360 degree turn to none. A finished turn wraps to 0, so the next one covers
    // the full circle again.
    end[axis] = _rotateDirectionType == RotateDirectionType::Forwards ? -360.0f : 360.0f;
    glm::vec3 start{0.0f};
    start[axis] = _currentRotation[axis];
    _currentRotation = start;
    sequence.Append(RotateTo(end, _settings.Duration));
}

// --- size ----------------------------------------------------------------------------

void UIRectSizeDeltaAnimator::CaptureSource() {
    _rect = GetSceneObject().GetComponent<RectTransform>();
    if (_rect) {
        _sourceSizeDelta = _rect->SizeDelta();
    }
}

void UIRectSizeDeltaAnimator::BuildCycle(Sequence& sequence) {
    // Without a rectangle the sequence stays empty.
    if (!_rect) {
        return;
    }
    RectTransform* r = _rect;
    auto to = [this, r](glm::vec2 size, float d) {
        Tween t =
            Tween::To([r] { return r->SizeDelta(); }, [r](glm::vec2 s) { r->SetSizeDelta(s); }, size, d);
        return Shape(t);
    };
    sequence.Append(to(_animationSizeDelta, _settings.Duration));
    sequence.Append(to(_sourceSizeDelta, _settings.Duration));
}

void UIRectSizeDeltaAnimator::BuildRestore(Sequence& sequence) {
    if (RectTransform* r = _rect) {
        Tween t = Tween::To([r] { return r->SizeDelta(); }, [r](glm::vec2 s) { r->SetSizeDelta(s); },
                            _sourceSizeDelta, 0.0f);
        sequence.Append(Shape(t));
    }
}

// --- colour --------------------------------------------------------------------------

void ColorLoopAnimator::CaptureSource() {
    // Graphic is looked up rather than a concrete type, so the same code serves images and labels.
    _graphic = GetSceneObject().GetComponent<Graphic>();
    if (_graphic) {
        _sourceColor = _graphic->GetColor();
    }
}

Tween ColorLoopAnimator::ColorTo(const Color& color, float duration) {
    Graphic* g = _graphic;
    Tween t = Tween::To([g] { return g->GetColor(); }, [g](Color c) { g->SetColor(c); }, color, duration);
    return Shape(t);
}

void ColorLoopAnimator::BuildCycle(Sequence& sequence) {
    if (!_graphic) {
        return;
    }
    sequence.Append(ColorTo(_animationColor, _settings.Duration));
    sequence.Append(ColorTo(_sourceColor, _settings.Duration));
}

void ColorLoopAnimator::BuildRestore(Sequence& sequence) {
    if (_graphic) {
        sequence.Append(ColorTo(_sourceColor, 0.0f));
    }
}

void UITextAlphaAnimator::BuildCycle(Sequence& sequence) {
    if (!_graphic) {
        return;
    }
    // The fade out starts from the colour shown when the cycle is built and changes only its
    // alpha; the way back goes to the full source colour.
    sequence.Append(
        ColorTo(ColorExtension::WithAlpha(_graphic->GetColor(), _animationAlpha), _settings.Duration));
    sequence.Append(ColorTo(_sourceColor, _settings.Duration));
}

// --- picture -------------------------------------------------------------------------

void UIImageSpriteAnimator::CaptureSource() {
    _image = GetSceneObject().GetComponent<Image>();
    if (_image) {
        _sourceSprite = _image->GetSprite();
        _sourceColor = _image->GetColor();
    }
}

Tween UIImageSpriteAnimator::ColorToSource(float duration, SpritePtr showAfter) {
    Image* image = _image;
    // If nothing else has tinted the image, this tween changes no colour and acts as a timer whose
    // completion swaps the picture.
    Tween t = Tween::To([image] { return image->GetColor(); }, [image](Color c) { image->SetColor(c); },
                        _sourceColor, duration);
    Shape(t).OnComplete([image, showAfter] { image->SetSprite(showAfter); });
    return t;
}

void UIImageSpriteAnimator::BuildCycle(Sequence& sequence) {
    if (!_image) {
        return;
    }
    // With the defaults the animation picture appears after 0.4 s and the source picture after 0.8
    // s, then stays until 0.4 s into the next cycle.
    sequence.Append(ColorToSource(_settings.Duration, _animationSprite));
    sequence.Append(ColorToSource(_settings.Duration, _sourceSprite));
}

void UIImageSpriteAnimator::BuildRestore(Sequence& sequence) {
    if (_image) {
        sequence.Append(ColorToSource(0.01f, _sourceSprite));
    }
}

// --- world position ------------------------------------------------------------------

TransformWorldPositionAnimator::TransformWorldPositionAnimator(
    std::vector<TransformWorldPositionAnimatorData> steps, LoopSettings settings)
    : TimedLoopAnimator(settings), _transformWorldPositionAnimatorDataArray(std::move(steps)) {
    // This member has neither a start delay nor a pause between cycles.
    _settings.StartDelay = 0.0f;
    _settings.NextAnimationDelay = 0.0f;
}

Tween TransformWorldPositionAnimator::MoveTo(const glm::vec3& position, float duration) {
    // Shape is left out because each step brings its own easing; the loop's EaseType has no effect
    // here.
    Transform* t = &GetTransform();
    return Tween::To([t] { return t->Position(); }, [t](glm::vec3 p) { t->SetPosition(p); }, position,
                     duration)
        .SetLink(GetSceneObject());
}

void TransformWorldPositionAnimator::BuildCycle(Sequence& sequence) {
    for (const auto& step : _transformWorldPositionAnimatorDataArray) {
        // A step without a marker is skipped together with its delay. Markers are read anew for
        // each cycle, so a moved marker counts from the next one.
        SceneObject* marker = step.Position.Get();
        if (!marker) {
            continue;
        }
        sequence.AppendInterval(step.DelayUntilStart);
        sequence.Append(MoveTo(marker->GetTransform().LocalPosition(), step.Duration).SetEase(step.EaseType));
    }
}

float TransformWorldPositionAnimator::CycleLength() {
    // Steps of 0.5 + 1 s and 0 + 2 s give 3.5 s. The loop's own Duration plays no part.
    float length = 0.0f;
    for (const auto& step : _transformWorldPositionAnimatorDataArray) {
        length += step.DelayUntilStart + step.Duration;
    }
    return length;
}

void TransformWorldPositionAnimator::BuildRestore(Sequence& sequence) {
    if (_transformWorldPositionAnimatorDataArray.empty()) {
        return;
    }
    // No source position is captured, so a stop puts the object at the first marker and not where
    // it stood before the loop.
    if (SceneObject* first = _transformWorldPositionAnimatorDataArray.front().Position.Get()) {
        sequence.Append(MoveTo(first->GetTransform().LocalPosition(), 0.0f));
    }
}
