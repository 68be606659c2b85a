#include "core/SaveGameController.h"

#include "core/Registration.h"
#include "platform/services/AdsService.h"
#include "ui/UIController.h"
#include "ui/UIInfo.h"

void SaveGameController::Awake() {
    // A duplicate goes before it reads anything, so the file is loaded once per launch.
    if (!Registration::RegisterAndSurvive(Instance, *this)) {
        return;
    }
    LoadGame();
}

void SaveGameController::Update() {
    _noticeWaiting |= _store.TakeFailureNotice();
    if (!_noticeWaiting) {
        return;
    }
    UIController* ui = UIController::Instance.Get();
    if (!ui || !ui->UIInfo() || AdsService::Get().FullScreenShowing()) {
        return;
    }
    // Screens between runs; not the run itself, its pause, a dialog or the age gate.
    switch (ui->ActiveUI()) {
    case UIController::UIType::MainMenu:
    case UIController::UIType::GameOver:
    case UIController::UIType::Options:
    case UIController::UIType::Credits:
    case UIController::UIType::Shop:
    case UIController::UIType::Mission:
        _noticeWaiting = false;
        ui->UIInfo()->FailedToSave();
        break;
    default:
        break;
    }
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
