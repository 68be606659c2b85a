#include "core/SaveGameController.h"

#include "core/Registration.h"

void SaveGameController::Awake() {
    // A duplicate goes before it reads anything, so the file is loaded once per launch.
    if (!Registration::RegisterAndSurvive(Instance, *this)) {
        return;
    }
    LoadGame();
}

void SaveGameController::OnApplicationFocus(bool focused) {
    if (!focused) {
        Flush();
    }
}

void SaveGameController::OnApplicationPause(bool paused) {
    if (paused) {
        Flush();
    }
}

void SaveGameController::OnDestroy() {
    Flush();
}
