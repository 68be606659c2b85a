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
    // Whether runs may open the tutorial at all (with the saved switch also on).
    bool TutorialEnabled = true;
    void Display(bool bg) override;
    // The hand-over from the game screen: when the tutorial is due, opens it over the HUD,
    // marks it in progress and makes the HUD's pause button inert.
    void DisplayTutorial();
    // The play button at the end: the tutorial is over, the pause button works again, the
    // screen closes and the saved switch goes off.
    void EntireTutorialSuccessfullyComplete();
    bool TutorialInProgress() const { return _tutorialInProgress; }
    // The pages set this when a tutorial begins and clear it when its last page is played.
    void SetTutorialInProgress(bool inProgress) { _tutorialInProgress = inProgress; }

protected:
    bool _tutorialInProgress = false;
};
