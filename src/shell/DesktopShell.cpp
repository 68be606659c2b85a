/*
 * Answers the desktop shell's questions about the game's state and opens the pause screen when
 * focus is lost in a run. Each function looks up its controller afresh and treats a missing one as
 * "no".
 */
#include "shell/DesktopShell.h"

#include "core/WorldController.h"
#include "ui/UIController.h"
#include "ui/UIPause.h"

void OpenPauseOnFocusLoss() {
    UIController* screens = UIController::Instance.Get();
    if (!screens || screens->ActiveUI() != UIController::UIType::Game) {
        return;
    }
    // The pause button's way in, without its click: nobody pressed anything.
    if (UIPause* pause = screens->UIPause()) {
        pause->Display(true);
    }
}

bool MainMenuInteractive() {
    UIController* screens = UIController::Instance.Get();
    return screens && screens->ActiveUI() == UIController::UIType::MainMenu;
}

bool RunInPlay() {
    WorldController* world = WorldController::Instance.Get();
    // Both must hold: the playing flag alone is not enough without the GamePlaying state.
    return world && world->GamePlaying() &&
           world->CurrentGameState() == WorldController::GameStateType::GamePlaying;
}
