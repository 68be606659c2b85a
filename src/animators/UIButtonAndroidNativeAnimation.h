#pragma once
// A press ripple: on pointer down over an interactable button, a circle appears under the
// pointer at scale 0 and full alpha, then grows to scale 1 while it fades out. Its tweens
// run on real time (pressing works while the game is paused) with the default easing.
#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/Tween.h"
#include "platform/ui/EventSystem.h"

class Button;
class Image;
class RectTransform;

class UIButtonAndroidNativeAnimation : public Component, public IPointerDownHandler {
public:
    UIButtonAndroidNativeAnimation(Image* circleImage, Color pressedColor = Color::White(),
                                   float animationDuration = 0.5f);

    void Awake() override;
    void Start() override;
    void OnPointerDown(PointerEventData& e) override;

private:
    Color _pressedColor;
    Ref<Image> _circleImage;
    RectTransform* _circleRect = nullptr;
    Button* _button = nullptr;
    float _animationDuration;
    Sequence _sequence;
};
