#pragma once
// The screen contract every screen follows.
//
//   Display(bg): if bg, put the UI background behind this screen; run the show
//                animation; push the screen's kind onto the screen history.
//   Hide(bg):    if bg, hide the UI background, else hand it back to the screen below;
//                run the hide animation; pop the screen history.
//
// A screen's object carries the screen component and its UIAnimator; its first child is
// the panel that moves. Screens add their own work after these steps.
#include "ui/UIController.h"

#include <functional>
#include <vector>

class UIAnimator;

class UIScreen : public Component {
public:
    virtual UIController::UIType ScreenType() const = 0;
    virtual void Display(bool displayUIBackground);
    virtual void Hide(bool hideUIBackground);
    UIAnimator* Animator() const { return _uiAnimator; }
    void Awake() override;

    // The controls that keys and pads focus when the screen opens, best first.
    void SetFocusOrder(std::vector<Selectable*> order);
    // The first of them that can take the focus now (null: none can yet).
    virtual SceneObject* PreferredFocus() const;

protected:
    void ContractDisplay(bool displayUIBackground);
    void ContractHide(bool hideUIBackground);
    // The first control of `order` that can take the focus now.
    static SceneObject* FirstNavigable(std::initializer_list<Selectable*> order);
    UIAnimator* _uiAnimator = nullptr;
    std::vector<Ref<Selectable>> _focusOrder;
};

// The one place the screens play the button click (through the audio controller, when
// the scene has one).
void PlayButtonClick();
// Tests observe clicks here (null: nobody listens).
inline std::function<void()> ButtonClickSinkForTests;
