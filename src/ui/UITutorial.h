#pragma once
// The tutorial pages screen. The state machine reads whether a tutorial is in progress
// every frame; the pages, checkpoints and the hand-over from the game screen come with
// the tutorial's feature.
#include "ui/UIScreen.h"

class UITutorial : public UIScreen {
public:
    UIController::UIType ScreenType() const override { return UIController::UIType::Tutorial; }
    // The background follows this setting, not the argument.
    bool DisplayUIBackgroundDuringTutorial = true;
    void Display(bool bg) override;
    bool TutorialInProgress() const { return _tutorialInProgress; }
    // The pages set this when a tutorial begins and clear it when its last page is played.
    void SetTutorialInProgress(bool inProgress) { _tutorialInProgress = inProgress; }

protected:
    bool _tutorialInProgress = false;
};
