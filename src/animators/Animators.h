#pragma once
// The timed-loop animators (see TimedLoopAnimator.h for the loop they share). Each animates
// one property of its own object; the table gives the cycle and its length (d = Duration,
// next = NextAnimationDelay):
//
//   UIRectScaleAnimator, TransformScaleAnimator, UIButtonSpecialPlayGameAnimation
//       scale to (AnimationScale x, y, source z) over d, back over d        2d + next
//   UIRectPunchScaleAnimator, TransformPunchScaleAnimator
//       a punch of the scale over d                                          d + 0.05 + next
//       (the transform one adds a fresh random 0 to 0.3 s per repeated cycle)
//   UIRectDoubleScaleAnimator
//       to the first scale and back, to the second and back; the easing shapes the whole
//       sequence; its wait always counts real seconds        2 first + 2 second + 0.05 + next
//   UIRectRotationAnimator   to AnimationRotation over d, back the shortest way   2d + next
//   UIRectFullRotationAnimator   a full turn (Forwards −360°, Backwards +360°) about one
//       axis over d                                                          d + next
//   UIRectSizeDeltaAnimator, UIImageColorAnimator, UITextAlphaAnimator, UITextColorAnimator
//       to the animation value over d, back over d                           2d + next
//   UIImageSpriteAnimator   a colour tween over d that ends showing the animation picture,
//       another that ends showing the source picture again                   2d + next
//   TransformWorldPositionAnimator   for each step: its delay, then a move to its marker's
//       local position; no start delay and no next delay     sum of delays and durations
#include "animators/TimedLoopAnimator.h"
#include "platform/engine/Color.h"
#include "platform/render/Sprite.h"
#include "util/ColorExtension.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <vector>

class Graphic;
class Image;
class RectTransform;
class Text;

// Scale pulses of a UI rectangle or a transform. `OnRect` picks the target.
class ScaleLoopAnimator : public TimedLoopAnimator {
public:
    ScaleLoopAnimator(LoopSettings settings, glm::vec2 animationScale)
        : TimedLoopAnimator(settings), _animationScale(animationScale) {}
    const glm::vec3& SourceScale() const { return _sourceScale; }

protected:
    void CaptureSource() override;
    void BuildCycle(Sequence& sequence) override;
    void BuildRestore(Sequence& sequence) override;
    Tween ScaleTo(const glm::vec3& scale, float duration);
    glm::vec2 _animationScale;
    glm::vec3 _sourceScale{1.0f};
};

class UIRectScaleAnimator : public ScaleLoopAnimator {
public:
    explicit UIRectScaleAnimator(LoopSettings settings = {}, glm::vec2 animationScale = {1.04f, 1.04f})
        : ScaleLoopAnimator(settings, animationScale) {}
};

class TransformScaleAnimator : public ScaleLoopAnimator {
public:
    explicit TransformScaleAnimator(LoopSettings settings = {}, glm::vec2 animationScale = {1.04f, 1.04f})
        : ScaleLoopAnimator(settings, animationScale) {}
};

// The play button's pulse; with `AnimateOnEnable` the loop starts over whenever the
// object is enabled again.
class UIButtonSpecialPlayGameAnimation : public ScaleLoopAnimator {
public:
    explicit UIButtonSpecialPlayGameAnimation(LoopSettings settings = {},
                                              glm::vec2 animationScale = {1.04f, 1.04f},
                                              bool animateOnEnable = false)
        : ScaleLoopAnimator(settings, animationScale), _animateOnEnable(animateOnEnable) {}
    void OnEnable() override;

private:
    bool _animateOnEnable;
};

struct PunchSettings {
    glm::vec3 AnimationPunchScale{0.05f, 0.05f, 0.05f};
    int AnimationVibrato = 8;
    float AnimationElasticity = 1.0f;
};

class UIRectPunchScaleAnimator : public ScaleLoopAnimator {
public:
    explicit UIRectPunchScaleAnimator(LoopSettings settings = {}, PunchSettings punch = {})
        : ScaleLoopAnimator(settings, {1.0f, 1.0f}), _punch(punch) {}

protected:
    void BuildCycle(Sequence& sequence) override;
    float CycleLength() override { return _settings.Duration + 0.05f + _settings.NextAnimationDelay; }
    PunchSettings _punch;
};

class TransformPunchScaleAnimator : public UIRectPunchScaleAnimator {
public:
    explicit TransformPunchScaleAnimator(LoopSettings settings = {}, PunchSettings punch = {})
        : UIRectPunchScaleAnimator(settings, punch) {}

protected:
    float CycleLength() override;
};

struct DoubleScaleSettings {
    glm::vec3 AnimationFirstScale{1.04f, 1.04f, 1.04f};
    float FirstScaleDuration = 0.2f;
    glm::vec3 AnimationSecondScale{1.08f, 1.08f, 1.08f};
    float SecondScaleDuration = 0.2f;
};

class UIRectDoubleScaleAnimator : public ScaleLoopAnimator {
public:
    static LoopSettings Defaults() {
        LoopSettings s;
        s.NextAnimationDelay = 0.8f;
        return s;
    }
    explicit UIRectDoubleScaleAnimator(LoopSettings settings = Defaults(), DoubleScaleSettings scales = {})
        : ScaleLoopAnimator(settings, {1.0f, 1.0f}), _scales(scales) {}

protected:
    void BuildCycle(Sequence& sequence) override;
    float CycleLength() override {
        return 2.0f * _scales.FirstScaleDuration + 2.0f * _scales.SecondScaleDuration + 0.05f +
               _settings.NextAnimationDelay;
    }
    bool WaitsInRealTime() const override { return true; }
    DoubleScaleSettings _scales;
};

// Rotations keep their own Euler angles (made positive), so turns go the way they are told
// rather than the way a quaternion would read back.
class RotationLoopAnimator : public TimedLoopAnimator {
public:
    using TimedLoopAnimator::TimedLoopAnimator;
    const glm::vec3& SourceRotation() const { return _sourceRotation; }
    const glm::vec3& CurrentRotation() const { return _currentRotation; }

protected:
    void CaptureSource() override;
    void BuildRestore(Sequence& sequence) override;
    Tween RotateTo(const glm::vec3& euler, float duration);
    void Apply(const glm::vec3& euler);
    glm::vec3 _sourceRotation{0.0f};
    glm::vec3 _currentRotation{0.0f};
};

class UIRectRotationAnimator : public RotationLoopAnimator {
public:
    explicit UIRectRotationAnimator(LoopSettings settings = {},
                                    glm::vec3 animationRotation = {0.0f, 0.0f, 35.0f})
        : RotationLoopAnimator(settings), _animationRotation(animationRotation) {}

protected:
    void BuildCycle(Sequence& sequence) override;
    glm::vec3 _animationRotation;
};

class UIRectFullRotationAnimator : public RotationLoopAnimator {
public:
    enum class RotateDirectionType { Forwards = 0, Backwards = 1 };
    enum class RotateAxisType { X = 0, Y = 1, Z = 2 };
    static LoopSettings Defaults() {
        LoopSettings s;
        s.EaseType = Ease::Linear;
        s.Duration = 4.0f;
        s.NextAnimationDelay = 0.0f;
        return s;
    }
    explicit UIRectFullRotationAnimator(LoopSettings settings = Defaults(),
                                        RotateAxisType axis = RotateAxisType::Z,
                                        RotateDirectionType direction = RotateDirectionType::Forwards)
        : RotationLoopAnimator(settings), _rotateAxisType(axis), _rotateDirectionType(direction) {}

protected:
    void BuildCycle(Sequence& sequence) override;
    float CycleLength() override { return _settings.Duration + _settings.NextAnimationDelay; }
    RotateAxisType _rotateAxisType;
    RotateDirectionType _rotateDirectionType;
};

class UIRectSizeDeltaAnimator : public TimedLoopAnimator {
public:
    explicit UIRectSizeDeltaAnimator(LoopSettings settings = {}, glm::vec2 animationSizeDelta = {0.0f, 0.0f})
        : TimedLoopAnimator(settings), _animationSizeDelta(animationSizeDelta) {}

protected:
    void CaptureSource() override;
    void BuildCycle(Sequence& sequence) override;
    void BuildRestore(Sequence& sequence) override;
    RectTransform* _rect = nullptr;
    glm::vec2 _animationSizeDelta;
    glm::vec2 _sourceSizeDelta{0.0f};
};

// Colour of an image or a label (its alpha included).
class ColorLoopAnimator : public TimedLoopAnimator {
public:
    ColorLoopAnimator(LoopSettings settings, Color animationColor)
        : TimedLoopAnimator(settings), _animationColor(animationColor) {}
    const Color& SourceColor() const { return _sourceColor; }

protected:
    void CaptureSource() override;
    void BuildCycle(Sequence& sequence) override;
    void BuildRestore(Sequence& sequence) override;
    Tween ColorTo(const Color& color, float duration);
    Graphic* _graphic = nullptr;
    Color _animationColor;
    Color _sourceColor = Color::White();
};

class UIImageColorAnimator : public ColorLoopAnimator {
public:
    explicit UIImageColorAnimator(LoopSettings settings = {}, Color animationColor = ColorExtension::Red)
        : ColorLoopAnimator(settings, animationColor) {}
};

class UITextColorAnimator : public ColorLoopAnimator {
public:
    explicit UITextColorAnimator(LoopSettings settings = {}, Color animationColor = ColorExtension::Red)
        : ColorLoopAnimator(settings, animationColor) {}
};

class UITextAlphaAnimator : public ColorLoopAnimator {
public:
    explicit UITextAlphaAnimator(LoopSettings settings = {}, float animationAlpha = 0.5f)
        : ColorLoopAnimator(settings, Color::White()), _animationAlpha(animationAlpha) {}

protected:
    void BuildCycle(Sequence& sequence) override;
    float _animationAlpha;
};

class UIImageSpriteAnimator : public TimedLoopAnimator {
public:
    explicit UIImageSpriteAnimator(LoopSettings settings = {}, SpritePtr animationSprite = nullptr)
        : TimedLoopAnimator(settings), _animationSprite(std::move(animationSprite)) {}

protected:
    void CaptureSource() override;
    void BuildCycle(Sequence& sequence) override;
    void BuildRestore(Sequence& sequence) override;
    Tween ColorToSource(float duration, SpritePtr showAfter);
    Image* _image = nullptr;
    SpritePtr _animationSprite;
    SpritePtr _sourceSprite;
    Color _sourceColor = Color::White();
};

struct TransformWorldPositionAnimatorData {
    // A marker whose local position is the step's target.
    Ref<SceneObject> Position;
    float DelayUntilStart = 0.0f;
    float Duration = 1.0f;
    Ease EaseType = Ease::Linear;
};

class TransformWorldPositionAnimator : public TimedLoopAnimator {
public:
    static LoopSettings Defaults() {
        LoopSettings s;
        s.StartDelay = 0.0f;
        s.NextAnimationDelay = 0.0f;
        return s;
    }
    explicit TransformWorldPositionAnimator(std::vector<TransformWorldPositionAnimatorData> steps,
                                            LoopSettings settings = Defaults());

protected:
    void CaptureSource() override {}
    void BuildCycle(Sequence& sequence) override;
    void BuildRestore(Sequence& sequence) override;
    float CycleLength() override;
    Tween MoveTo(const glm::vec3& position, float duration);
    std::vector<TransformWorldPositionAnimatorData> _transformWorldPositionAnimatorDataArray;
};
