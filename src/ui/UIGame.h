#pragma once
// The in-game HUD. Showing it starts a run: it counts the play, hands over to the tutorial
// when one is due, starts the run, shows the banner and refreshes the mission line.
//
// The mission line shows the current mission's description and its count against the
// target; after every accepted counter change the missions call UpdateMissionInfo and
// then FlairMissionInfo, which flashes the count (or, once the mission is completed during
// the run, punches the completion notice and plays its sound). The flashes run on game
// time, so they hold while the game is paused.
#include "platform/engine/Color.h"
#include "platform/ui/Text.h"
#include "ui/UIScreen.h"

class UIGame : public UIScreen {
public:
    // The labels of the mission line and the controls of the HUD (editor-set).
    struct Parts {
        Button* PauseButton = nullptr;
        Text* MissionContentText = nullptr;
        Text* MissionCurrentCounterText = nullptr;
        Text* MissionMaxCounterText = nullptr;
        Text* MissionCompleteText = nullptr;
        // What shows and hides with the notice (the label's own object when null).
        SceneObject* MissionCompleteObject = nullptr;
    };
    UIController::UIType ScreenType() const override { return UIController::UIType::Game; }
    void SetParts(const Parts& parts);
    void SetPauseButton(Button* b) { _pauseButton = Ref<Button>(b); }
    // The control that offers coins for a rewarded video: visible while the HUD is not.
    void SetRewardBasedVideoAdCurrencyButtonObject(SceneObject* control);
    SceneObject* RewardBasedVideoAdCurrencyButtonObject() const {
        return _rewardBasedVideoAdCurrencyButtonObject.Get();
    }

    void Awake() override;
    void Display(bool bg) override;
    void Hide(bool bg) override;
    void SetPauseButtonInteractableState(bool state);
    // Fills the mission line from the mission controller and the mission table.
    virtual void UpdateMissionInfo();
    // The feedback after a mission counter change.
    virtual void FlairMissionInfo();

    // The flash colour of the count and the notice.
    static constexpr const char* FlairColorHex = "#57FF6DFF";

private:
    void CaptureParts();
    void SetText(const Ref<Text>& label, std::string_view text);
    Ref<Button> _pauseButton;
    Ref<SceneObject> _rewardBasedVideoAdCurrencyButtonObject;
    Ref<Text> _missionContentText;
    Ref<Text> _missionCurrentCounterText;
    Color _missionCurrentCounterTextSourceColor = Color::White();
    Ref<Text> _missionMaxCounterText;
    Ref<Text> _missionCompleteText;
    Color _missionCompleteTextSourceColor = Color::White();
    Ref<RectTransform> _missionCompleteTextRect;
    Ref<SceneObject> _missionCompleteObject;
    // Scratch for the counter texts, so a refresh formats without allocating.
    std::string _scratch;
};
