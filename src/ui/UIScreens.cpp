#include "ui/UIScreens.h"

#include "audio/AudioController.h"
#include "core/GameController.h"
#include "core/SaveGameController.h"
#include "ui/UIAnimator.h"

void PlayButtonClick() {
    if (ButtonClickSinkForTests) {
        ButtonClickSinkForTests();
    }
    if (AudioController* audio = AudioController::Instance()) {
        audio->PlaySoundEffect(AudioController::SoundEffectType::ButtonClick);
    }
}

void UIScreen::Awake() {
    _uiAnimator = GetSceneObject().GetComponent<UIAnimator>();
}

void UIScreen::ContractDisplay(bool displayUIBackground) {
    if (_uiAnimator) {
        if (displayUIBackground) {
            _uiAnimator->DisplayBackgroundAnimation();
        }
        _uiAnimator->DisplayAnimation();
    }
    if (UIController* c = UIController::Instance.Get()) {
        c->PushUI(ScreenType());
    }
}

void UIScreen::ContractHide(bool hideUIBackground) {
    UIController* c = UIController::Instance.Get();
    if (_uiAnimator) {
        if (hideUIBackground) {
            _uiAnimator->HideBackgroundAnimation();
        } else if (c) {
            c->SetUIBackgroundToPreviousUI();
        }
        _uiAnimator->HideAnimation();
    }
    if (c) {
        c->PopUI();
    }
}

void UIScreen::Display(bool displayUIBackground) {
    ContractDisplay(displayUIBackground);
}

void UIScreen::Hide(bool hideUIBackground) {
    ContractHide(hideUIBackground);
}

void UIGame::Display(bool bg) {
    ContractDisplay(bg);
    // SEAM(GameController, UITutorial, WorldController, AdController, UIMarketingController):
    // count the play, open the tutorial pages when due, StartGame, show the banner and
    // draw a new cross-promotion game.
}

void UIGame::Hide(bool bg) {
    ContractHide(bg);
    // SEAM(AdController): HideBanner; show the rewarded-video coins control.
}

void UIGame::SetPauseButtonInteractableState(bool state) {
    if (Button* b = _pauseButton.Get()) {
        b->SetInteractable(state);
    }
}

void UIMainMenu::Display(bool bg) {
    ContractDisplay(bg);
    // SEAM(WorldController, SaveGameData, UIMarketingController, MissionController):
    // clear the world after a run, count the visit, show the cross-promotion button and
    // the unclaimed-mission notice.
}

void UIMainMenu::Hide(bool bg) {
    ContractHide(bg);
    // SEAM(UIMarketingController): HideCrossPromotion.
}

void UIOptions::Hide(bool bg) {
    ContractHide(bg);
    // Every change made on the screen is stored when it closes.
    if (SaveGameController::Instance) {
        SaveGameController::Instance->SaveGame();
    }
}

void UIOptions::UpdateGameUI() {
    // The option switches arrive with the options screen's contents.
}

void UIPause::Display(bool bg) {
    if (!_pauseEnabled) {
        return; // no animation, no history entry
    }
    ContractDisplay(bg);
    if (GameController* game = GameController::Instance.Get()) {
        game->PauseGame(); // time scale 0
    }
    // SEAM(AdController): CheckInternetConnectionAndRequest.
}

void UIPause::Hide(bool bg) {
    ContractHide(bg);
    if (GameController* game = GameController::Instance.Get()) {
        game->ResumeGame(); // time scale 1
    }
}

void UIGameOver::Display(bool bg) {
    ContractDisplay(bg);
    // SEAM(GameController, MissionController, AdController): scores, the mission claim
    // question, interstitial and banner.
}

void UIGameOver::Hide(bool bg) {
    ContractHide(bg);
    if (GameController* game = GameController::Instance.Get()) {
        game->ResumeGame();
    }
    // SEAM(AdController): HideBanner.
}

void UITutorial::Display(bool) {
    ContractDisplay(DisplayUIBackgroundDuringTutorial);
    // SEAM(GameController): PauseGame when the tutorial pauses gameplay; first page.
}
