#pragma once
// The in-game HUD: a screen of the contract with the pause button and the mission line
// the missions refresh after every accepted counter change. Its own contents (score and
// coin counters, the mission line's text) come with the HUD's feature.
#include "ui/UIScreen.h"

class UIGame : public UIScreen {
public:
    UIController::UIType ScreenType() const override { return UIController::UIType::Game; }
    void Display(bool bg) override;
    void Hide(bool bg) override;
    void SetPauseButton(Button* b) { _pauseButton = Ref<Button>(b); }
    // The control that offers coins for a rewarded video: visible whenever the HUD is not.
    void SetRewardBasedVideoAdCurrencyButtonObject(SceneObject* o) {
        _rewardBasedVideoAdCurrencyButtonObject = Ref<SceneObject>(o);
    }
    void Awake() override;
    void SetPauseButtonInteractableState(bool state);
    // Fills the mission line from the mission controller and the mission table.
    virtual void UpdateMissionInfo() {}
    // The feedback after a mission counter change.
    virtual void FlairMissionInfo() {}

private:
    void ShowRewardBasedVideoAdCurrencyButton(bool shown);
    Ref<Button> _pauseButton;
    Ref<SceneObject> _rewardBasedVideoAdCurrencyButtonObject;
};
