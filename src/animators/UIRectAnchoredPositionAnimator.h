#pragma once
// Moves a UI element along a path of marker rectangles, one step after another, each with
// its own delay, duration and easing; a step may also swap the picture and colour of an
// image when its move begins (a finger that presses, a hand that lifts). The tutorial
// pages start and stop it with their other animators.
//
//   StartAnimation: nothing while a loop runs; otherwise the loop starts at once (the first
//     step's delay is the only wait before the first move).
//   The loop: build one pass (each step: its delay, then the optional image change, then the
//     move to the marker's anchored position as it is when the pass is built) and wait the
//     pass's length, the sum of every step's delay and duration. With `Repeat` the next pass
//     starts from wherever the last step left the element, so a closed path ends on its
//     first marker; without it, one pass and then StopAnimation.
//   StopAnimation: nothing if no loop was ever started; otherwise the loop stops, the pass
//     is killed and the element jumps to the first step's marker. Changed pictures and
//     colours stay as they are.
//
// With `AnimateOnPause` every tween and wait counts real seconds, so the path keeps moving
// while game time is stopped.
#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/Easing.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Tween.h"
#include "platform/render/Sprite.h"

#include <vector>

class Image;
class RectTransform;

struct UIRectAnchoredPositionAnimatorData {
    // The step's target: this marker's anchored position, read when a pass is built.
    Ref<RectTransform> Position;
    float DelayUntilStart = 0.0f;
    float Duration = 1.0f;
    Ease EaseType = Ease::Linear;
    bool ChangeImageOnStart = false;
    // Any image, not necessarily the moving one.
    Ref<::Image> Image;
    SpritePtr SpriteOnStart;
    Color ColorOnStart = Color::White();
};

class UIRectAnchoredPositionAnimator : public Component {
public:
    struct Settings {
        std::vector<UIRectAnchoredPositionAnimatorData> Steps;
        bool Repeat = true;
        bool AnimateOnStart = false;
        bool AnimateOnPause = false;
    };

    explicit UIRectAnchoredPositionAnimator(Settings settings);

    void Awake() override;
    void Start() override;

    void StartAnimation();
    void StopAnimation();

    bool Animating() const { return _animating; }
    // Seconds of one pass: every step's delay and duration.
    float PassLength() const;
    const std::vector<UIRectAnchoredPositionAnimatorData>& Steps() const {
        return _uiRectAnchoredPositionAnimatorDataArray;
    }

private:
    Routine Loop();
    void BuildPass();
    void BackToFirstMarker();

    Ref<RectTransform> _rect;
    std::vector<UIRectAnchoredPositionAnimatorData> _uiRectAnchoredPositionAnimatorDataArray;
    bool _repeat = true;
    bool _animateOnStart = false;
    bool _animateOnPause = false;
    bool _animating = false;
    bool _everStarted = false;
    RoutineHandle _animationRoutine;
    Sequence _animationSequence;
};
