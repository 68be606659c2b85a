#pragma once
// The tutorial pages screen. Declared so far: whether a tutorial is in progress, which the
// state machine reads every frame to run the tutorial instead of normal play. The screen
// helper completes it (pages, checkpoints, the hand-over from the game screen).
#include "platform/Component.h"

class UITutorial : public Component {
public:
    bool TutorialInProgress() const { return _tutorialInProgress; }

protected:
    bool _tutorialInProgress = false;
};
