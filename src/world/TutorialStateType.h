#pragma once
// The steps of the in-world tutorial, one page each. WorldController owns it and re-exports
// it as WorldController::TutorialStateType; it lives in its own header so the tutorial
// data asset can be keyed by it without pulling in the controller.
enum class TutorialStateType : int {
    TutorialNotPlaying = -1,
    TutorialMovement = 0,
    TutorialAttack = 1,
    TutorialTree = 2,
    TutorialHealth = 3,
    TutorialCurrency = 4,
};
