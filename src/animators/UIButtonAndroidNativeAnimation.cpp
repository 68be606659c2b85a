/*
 * Draws a press ripple by moving one shared circle image and tweening its scale and alpha
 * together. Awake looks up the button and the circle's rectangle, Start hides the circle by
 * scaling it to zero, and an accepted press restarts the effect from the pointer's position.
 * Without a circle rectangle, Start and OnPointerDown do nothing.
 */
#include "animators/UIButtonAndroidNativeAnimation.h"

#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

UIButtonAndroidNativeAnimation::UIButtonAndroidNativeAnimation(Image* circleImage, Color pressedColor,
                                                               float animationDuration)
    : _pressedColor(pressedColor), _circleImage(circleImage), _animationDuration(animationDuration) {}

void UIButtonAndroidNativeAnimation::Awake() {
    _button = GetSceneObject().GetComponent<Button>();
    if (Image* circle = _circleImage.Get()) {
        _circleRect = circle->GetSceneObject().GetComponent<RectTransform>();
    }
}

void UIButtonAndroidNativeAnimation::Start() {
    if (!_circleRect) {
        return;
    }
    _circleRect->SetAnchoredPosition({0.0f, 0.0f});
    _circleRect->SetLocalScale({0.0f, 0.0f, 0.0f});
    _circleImage->SetColor(_pressedColor);
}

void UIButtonAndroidNativeAnimation::OnPointerDown(PointerEventData& e) {
    if (!_button || !_button->IsInteractable() || !_circleRect) {
        return;
    }
    auto* own = GetSceneObject().GetComponent<RectTransform>();
    glm::vec2 local{0.0f};
    // The checks come before any change, so a rejected press leaves a ripple already running
    // untouched.
    if (!own || !own->ScreenPointToLocal(e.Position, local)) {
        return;
    }
    RectTransform* circle = _circleRect;
    Image* image = _circleImage.Get();
    circle->SetAnchoredPosition(local);
    circle->SetLocalScale({0.0f, 0.0f, 0.0f});
    image->SetAlpha(1.0f);
    // A quick second press would otherwise leave two sequences writing the same scale and alpha.
    _sequence.Kill();
    _sequence = Sequence::Create();
    _sequence.Append(Tween::To([circle] { return circle->LocalScale(); },
                               [circle](glm::vec3 s) { circle->SetLocalScale(s); }, glm::vec3(1.0f),
                               _animationDuration));
    _sequence.Join(Tween::To([image] { return image->Alpha(); }, [image](float a) { image->SetAlpha(a); },
                             0.0f, _animationDuration));
    _sequence.SetRealTime(true).SetLink(GetSceneObject());
}
