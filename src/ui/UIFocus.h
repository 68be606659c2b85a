#pragma once
// The focus of keys and gamepads on the game's screens (the event system moves it; this
// says where it may go). Only the active screen's controls take it, with the canvas's own
// buttons that belong to no screen (the reward coin, the cross promotion, the ads' close
// button, the age gate), each where nothing covers it. When a screen opens, its preferred
// control takes the focus (UIScreen::PreferredFocus); a menu screen gets back the control
// the player left it on. On the HUD of a run the directions steer the creature and the
// focus rests; on the tutorial's pages they steer too, and Tab and activation reach its
// buttons.
#include "platform/engine/Component.h"
#include "ui/UIController.h"

class UIFocus : public Component {
public:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // The control keys and pads take first on the active screen now (null: none yet).
    SceneObject* DefaultFocus() const;
    bool InScope(const SceneObject& object) const;

private:
    static bool RemembersFocus(UIController::UIType screen);
    bool _hooked = false;
    bool _seenScreen = false;
    UIController::UIType _screen = UIController::UIType::Display;
    Ref<SceneObject> _left[15]; // by screen: the control the focus was on when it closed
};
