#pragma once
// Screen transitions: moves or scales a screen's panel in and out with short real-time
// tweens (they play while the game is paused), and places the shared UI background
// behind the screen or out of view. The background is moved, never animated.
//
// The panel is this object's first child (other than the UI background when it sits
// here). Tweens are not stored or killed: a new show or hide started while one runs adds
// tweens on the same properties, and the controls stay live during the animations.
#include "platform/engine/Easing.h"
#include "platform/ui/Selectable.h"

class UIAnimator : public Component {
public:
    enum class DisplayAnimationType {
        TopToCenter = 0,
        RightToCenter = 1,
        BottomToCenter = 2,
        LeftToCenter = 3,
        ScaleSmallToNormalAtCenter = 4,
        ScaleBigToNormalAtCenter = 5,
    };
    enum class HideAnimationType {
        CenterToTop = 0,
        CenterToRight = 1,
        CenterToBottom = 2,
        CenterToLeft = 3,
        ScaleNormalToSmallAtCenter = 4,
        ScaleNormalToBigAtCenter = 5,
    };

    // --- editor-set ---
    DisplayAnimationType DisplayAnimationKind = DisplayAnimationType::ScaleSmallToNormalAtCenter;
    HideAnimationType HideAnimationKind = HideAnimationType::ScaleNormalToSmallAtCenter;
    Ease DisplayEase = Ease::OutBack;
    Ease HideEase = Ease::OutBack;
    float DisplayDuration = 0.14f;
    float HideDuration = 0.09f;

    void Awake() override;

    void DisplayAnimation();
    void HideAnimation();
    void DisplayBackgroundAnimation();
    void HideBackgroundAnimation();
    void DisplayUI();
    void HideUI();
    void DisplayUIAndHideOthers();

    RectTransform* Panel() const { return _uiRect.Get(); }

private:
    // The panel: the first child that is not the UI background.
    RectTransform* FindPanel() const;
    void TweenPosition(const glm::vec3& to, float duration, Ease ease);
    void TweenScale(const glm::vec3& to, float duration, Ease ease, float delay = 0.0f);

    Ref<RectTransform> _backgroundRect;
    Ref<RectTransform> _uiRect;
    Ref<Button> _backgroundButton;
};
