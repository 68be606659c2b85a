#pragma once
// The pause screen. Its pause flag is written by the state machine on every state change;
// the screen opens only while it is set.
#include "ui/UIScreen.h"

class UIPause : public UIScreen {
public:
    UIController::UIType ScreenType() const override { return UIController::UIType::Pause; }
    void Display(bool bg) override;
    void Hide(bool bg) override;
    bool PauseEnabled() const { return _pauseEnabled; }
    void SetPause(bool state) { _pauseEnabled = state; }

protected:
    bool _pauseEnabled = true;
};
