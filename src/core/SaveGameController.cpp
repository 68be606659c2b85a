#include "core/SaveGameController.h"

#include "core/Registration.h"

void SaveGameController::Awake() {
    // A duplicate goes before it reads anything, so the file is loaded once per launch.
    if (!Registration::RegisterAndSurvive(Instance, *this)) {
        return;
    }
    LoadGame();
}
