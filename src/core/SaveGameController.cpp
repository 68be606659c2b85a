#include "core/SaveGameController.h"

void SaveGameController::Awake() {
    if (Instance == nullptr || Instance->IsDestroyPending()) {
        Instance = this;
        DontDestroyOnLoad(*this);
    } else if (Instance != this) {
        SceneObject::Destroy(&GetSceneObject());
        return;
    }
    LoadGame();
}

void SaveGameController::OnDestroy() {
    if (Instance == this) {
        Instance = nullptr;
    }
}
