/*
 * Drives one screen's panel and the shared background from the kinds, eases and durations set on
 * the component. DisplayAnimation and HideAnimation kill whatever tween still runs on the panel
 * and start new ones through TweenPosition and TweenScale, while DisplayUI and HideUI place the
 * panel at once. Out of view means 1000 units off centre or scaled to zero; the object itself
 * stays active. Awake has to run before the animations, because it finds the panel and fetches the
 * background from UIController.
 */
#include "ui/UIAnimator.h"

#include "platform/engine/Tween.h"
#include "ui/UIController.h"

namespace {
constexpr float Away = 1000.0f; // beyond the visible area on every side
}

// Needs UIController::Instance with its background already created. Without it both background
// references stay null and the two background methods do nothing.
void UIAnimator::Awake() {
    if (UIController* c = UIController::Instance.Get()) {
        _backgroundRect = Ref<RectTransform>(c->UIBackgroundRect());
        if (SceneObject* bg = c->UIBackgroundObject()) {
            _backgroundButton = Ref<Button>(bg->GetComponent<Button>());
        }
    }
    // Comes after the background lookup, since FindPanel skips the background only once
    // _backgroundRect is known.
    _uiRect = Ref<RectTransform>(FindPanel());
}

// With children [UI Background, panel] this gives the panel, and with [panel, UI Background] as
// well. With no other child it gives null, which the callers test.
RectTransform* UIAnimator::FindPanel() const {
    SceneObject* background = _backgroundRect ? &_backgroundRect->GetSceneObject() : nullptr;
    for (SceneObject* child : GetSceneObject().Children()) {
        if (child != background) {
            return RectOf(child);
        }
    }
    return nullptr;
}

void UIAnimator::TweenPosition(const glm::vec3& to, float duration, Ease ease) {
    RectTransform* panel = _uiRect.Get();
    if (!panel) {
        return;
    }
    // The lambdas hold a Ref, not the raw pointer, so a step that runs after the panel is
    // destroyed writes nothing.
    Ref<RectTransform> ref(panel);
    Tween::To<glm::vec3>([ref] { return ref ? ref->AnchoredPosition3D() : glm::vec3(0.0f); },
                         [ref](glm::vec3 p) {
                             if (ref) {
                                 ref->SetAnchoredPosition3D(p);
                             }
                         },
                         to, duration)
        .SetEase(ease)
        .SetRealTime(true)
        .SetTarget(panel)
        .SetLink(*panel);
}

// The delay lets HideAnimation queue a second scale behind the first.
void UIAnimator::TweenScale(const glm::vec3& to, float duration, Ease ease, float delay) {
    RectTransform* panel = _uiRect.Get();
    if (!panel) {
        return;
    }
    Ref<RectTransform> ref(panel);
    // An overshooting ease (OutBack) carries a shrink to nothing past zero: the panel would
    // come back mirrored and upside down for the last frames of the hide. A scale axis
    // heading for zero stops there; growing tweens keep their overshoot.
    const glm::bvec3 floorAtZero{to.x == 0.0f, to.y == 0.0f, to.z == 0.0f};
    Tween::To<glm::vec3>([ref] { return ref ? ref->LocalScale() : glm::vec3(1.0f); },
                         [ref, floorAtZero](glm::vec3 s) {
                             // Heading for (0, 0, 0), a step of -0.08 is written as 0. Heading for
                             // (1, 1, 1), a step of 1.08 passes unchanged.
                             for (int i = 0; i < 3; ++i) {
                                 if (floorAtZero[i] && s[i] < 0.0f) {
                                     s[i] = 0.0f;
                                 }
                             }
                             if (ref) {
                                 ref->SetLocalScale(s);
                             }
                         },
                         to, duration)
        .SetEase(ease)
        .SetDelay(delay)
        .SetRealTime(true)
        .SetTarget(panel)
        .SetLink(*panel);
}

void UIAnimator::DisplayAnimation() {
    RectTransform* panel = _uiRect.Get();
    if (!panel) {
        return;
    }
    // A transition still running would fight this one and, being longer, win: a show
    // just before a quick hide would leave the screen up. The newest transition rules.
    TweenManager::Get().Kill(panel);
    // A scaling hide leaves the panel at zero scale and the slides never touch scale, so without
    // this a slide would move an invisible panel.
    panel->SetLocalScale({1.0f, 1.0f, 1.0f});
    // The slide is given no start value; TweenPosition reads it from the panel. The jump is
    // therefore queued ahead of it.
    auto slideIn = [&](glm::vec3 from) {
        TweenPosition(from, 0.0f, HideEase); // jumps to the start at the next tween update
        TweenPosition({0.0f, 0.0f, 0.0f}, DisplayDuration, DisplayEase);
    };
    switch (DisplayAnimationKind) {
    case DisplayAnimationType::TopToCenter:
        slideIn({0.0f, Away, 0.0f});
        break;
    case DisplayAnimationType::RightToCenter:
        slideIn({Away, 0.0f, 0.0f});
        break;
    case DisplayAnimationType::BottomToCenter:
        slideIn({0.0f, -Away, 0.0f});
        break;
    case DisplayAnimationType::LeftToCenter:
        slideIn({-Away, 0.0f, 0.0f});
        break;
    // Both scaling kinds centre the panel first, as a sliding hide may have left it 1000 units
    // away. They use HideEase, so DisplayEase affects the slides only.
    case DisplayAnimationType::ScaleSmallToNormalAtCenter:
        panel->SetAnchoredPosition3D({0.0f, 0.0f, 0.0f});
        panel->SetLocalScale({0.0f, 0.0f, 0.0f});
        TweenScale({1.0f, 1.0f, 1.0f}, DisplayDuration, HideEase);
        break;
    case DisplayAnimationType::ScaleBigToNormalAtCenter:
        panel->SetAnchoredPosition3D({0.0f, 0.0f, 0.0f});
        panel->SetLocalScale({2.0f, 2.0f, 1.0f});
        TweenScale({1.0f, 1.0f, 1.0f}, DisplayDuration, HideEase);
        break;
    }
}

void UIAnimator::HideAnimation() {
    if (RectTransform* panel = _uiRect.Get()) {
        TweenManager::Get().Kill(panel); // the newest transition rules (see DisplayAnimation)
    }
    // No start is set here: the panel leaves from wherever the killed transition left it.
    switch (HideAnimationKind) {
    case HideAnimationType::CenterToTop:
        TweenPosition({0.0f, Away, 0.0f}, HideDuration, HideEase);
        break;
    case HideAnimationType::CenterToRight:
        TweenPosition({Away, 0.0f, 0.0f}, HideDuration, HideEase);
        break;
    case HideAnimationType::CenterToBottom:
        TweenPosition({0.0f, -Away, 0.0f}, HideDuration, HideEase);
        break;
    case HideAnimationType::CenterToLeft:
        TweenPosition({-Away, 0.0f, 0.0f}, HideDuration, HideEase);
        break;
    case HideAnimationType::ScaleNormalToSmallAtCenter:
        TweenScale({0.0f, 0.0f, 0.0f}, HideDuration, HideEase);
        break;
    // Grows to double size for HideDuration, then drops to zero in no time. With the default 0.09
    // the second tween waits 0.09 seconds, so the big panel does not stay on screen.
    case HideAnimationType::ScaleNormalToBigAtCenter:
        TweenScale({2.0f, 2.0f, 1.0f}, HideDuration, HideEase);
        TweenScale({0.0f, 0.0f, 0.0f}, 0.0f, HideEase, HideDuration);
        break;
    }
}

void UIAnimator::DisplayBackgroundAnimation() {
    RectTransform* bg = _backgroundRect.Get();
    if (!bg) {
        return;
    }
    // The background is shared, so it moves under the screen that shows it, as first child to sit
    // behind the panel.
    bg->GetSceneObject().SetParent(&GetSceneObject(), false);
    bg->GetSceneObject().SetAsFirstSibling();
    if (Button* b = _backgroundButton.Get()) {
        b->SetInteractable(true);
    }
    bg->SetAnchoredPosition({0.0f, 0.0f});
}

// The background stays a child of this screen, parked 1000 units down with its button off.
void UIAnimator::HideBackgroundAnimation() {
    RectTransform* bg = _backgroundRect.Get();
    if (!bg) {
        return;
    }
    if (Button* b = _backgroundButton.Get()) {
        b->SetInteractable(false);
    }
    bg->SetAnchoredPosition({0.0f, -Away});
}

// Looks the panel up again in case the children changed since Awake. Only the position is set; the
// scale stays as it was.
void UIAnimator::DisplayUI() {
    _uiRect = Ref<RectTransform>(FindPanel());
    if (RectTransform* panel = _uiRect.Get()) {
        TweenManager::Get().Kill(panel);
        panel->SetAnchoredPosition3D({0.0f, 0.0f, 0.0f});
    }
}

void UIAnimator::HideUI() {
    _uiRect = Ref<RectTransform>(FindPanel());
    if (RectTransform* panel = _uiRect.Get()) {
        TweenManager::Get().Kill(panel);
        panel->SetAnchoredPosition({0.0f, -Away});
    }
}

void UIAnimator::DisplayUIAndHideOthers() {
    // Hiding comes first because HideAllUI parks this panel too; DisplayUI then brings it back.
    if (UIController* c = GetSceneObject().GetComponentInParent<UIController>()) {
        c->HideAllUI();
    }
    DisplayUI();
}
