/*
 * Walks a UI element along its list of steps by building one sequence per pass and sleeping for
 * that pass's computed length. StartAnimation launches Loop, Loop alternates BuildPass with the
 * wait, and BackToFirstMarker ends the run, either from StopAnimation or after a single pass
 * without repeat. The sequence and the wait must follow the same pause setting, since a pass
 * played on one clock and awaited on the other would drift apart when game time stops.
 */
#include "animators/UIRectAnchoredPositionAnimator.h"

#include "diagnostics/Debug.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

UIRectAnchoredPositionAnimator::UIRectAnchoredPositionAnimator(Settings settings)
    : _uiRectAnchoredPositionAnimatorDataArray(std::move(settings.Steps)), _repeat(settings.Repeat),
      _animateOnStart(settings.AnimateOnStart), _animateOnPause(settings.AnimateOnPause) {}

void UIRectAnchoredPositionAnimator::Awake() {
    _rect = Ref<RectTransform>(GetSceneObject().GetComponent<RectTransform>());
    if (!_rect) {
        Debug::LogWarning("UIRectAnchoredPositionAnimator - '" + GetSceneObject().Name() +
                          "' has no rectangle to move");
    } else if (_uiRectAnchoredPositionAnimatorDataArray.empty()) {
        Debug::LogWarning("UIRectAnchoredPositionAnimator - '" + GetSceneObject().Name() + "' has no path");
    }
}

void UIRectAnchoredPositionAnimator::Start() {
    if (_animateOnStart) {
        StartAnimation();
    }
}

float UIRectAnchoredPositionAnimator::PassLength() const {
    float length = 0.0f;
    // Steps play one after another, so their times add up: delays of 0.5 and 0 with durations of 1
    // and 2 give 3.5 seconds.
    for (const auto& step : _uiRectAnchoredPositionAnimatorDataArray) {
        length += step.DelayUntilStart + step.Duration;
    }
    return length;
}

void UIRectAnchoredPositionAnimator::StartAnimation() {
    // An empty path is refused here and the steps do not change after construction;
    // BackToFirstMarker relies on this when it takes the first step without checking.
    if (_animating || !_rect || _uiRectAnchoredPositionAnimatorDataArray.empty()) {
        return;
    }
    _animationRoutine = StartRoutine(Loop());
    if (!_animationRoutine.IsRunning()) {
        return; // the object is not active in the scene
    }
    _animating = true;
    _everStarted = true;
}

void UIRectAnchoredPositionAnimator::StopAnimation() {
    if (!_everStarted) {
        return;
    }
    StopRoutine(_animationRoutine);
    BackToFirstMarker();
}

void UIRectAnchoredPositionAnimator::BackToFirstMarker() {
    _animating = false;
    // Killed before the jump, so no tween of the old pass moves the element off the marker
    // afterwards.
    _animationSequence.Kill();
    RectTransform* rect = _rect.Get();
    const auto& first = _uiRectAnchoredPositionAnimatorDataArray.front();
    if (rect && first.Position) {
        // At once: the element is back on the first marker before anything draws again.
        rect->SetAnchoredPosition(first.Position->AnchoredPosition());
    }
}

void UIRectAnchoredPositionAnimator::BuildPass() {
    // The last pass has had its whole length, but its tweens began a frame after it was
    // built: finish it, so each pass starts where the last one's path ends.
    _animationSequence.Kill(true);
    _animationSequence = Sequence::Create();
    Ref<RectTransform> rect = _rect;
    for (const auto& step : _uiRectAnchoredPositionAnimatorDataArray) {
        // Appended parts run in order, so the image change waits for the delay and lands as the
        // move begins. In a first step with a delay of 0.5 and a duration of 1, the swap comes at
        // 0.5 and the move ends at 1.5.
        _animationSequence.AppendInterval(step.DelayUntilStart);
        if (step.ChangeImageOnStart) {
            // Held as copies because the callback runs later, after this loop has moved on; the
            // image may be gone by then, so it is looked up again.
            Ref<::Image> image = step.Image;
            SpritePtr sprite = step.SpriteOnStart;
            Color color = step.ColorOnStart;
            _animationSequence.AppendCallback([image, sprite, color] {
                if (::Image* i = image.Get()) {
                    i->SetSprite(sprite);
                    i->SetColor(color);
                }
            });
        }
        // A marker gone since authoring leaves the element where it is for that step.
        const glm::vec2 target = step.Position ? step.Position->AnchoredPosition() : rect->AnchoredPosition();
        _animationSequence.Append(
            Tween::To<glm::vec2>([rect] { return rect ? rect->AnchoredPosition() : glm::vec2(0.0f); },
                                 [rect](glm::vec2 p) {
                                     if (rect) {
                                         rect->SetAnchoredPosition(p);
                                     }
                                 },
                                 target, step.Duration)
                .SetEase(step.EaseType));
    }
    _animationSequence.SetRealTime(_animateOnPause).SetLink(GetSceneObject());
}

Routine UIRectAnchoredPositionAnimator::Loop() {
    for (;;) {
        BuildPass();
        const float length = PassLength();
        if (_animateOnPause) {
            co_await RealSeconds{length};
        } else {
            co_await Seconds{length};
        }
        if (!_repeat) {
            BackToFirstMarker(); // the routine ends here by itself
            co_return;
        }
    }
}
