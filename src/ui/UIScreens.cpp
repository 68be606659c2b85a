#include "ui/UIScreens.h"

#include "audio/AudioController.h"
#include "core/GameController.h"
#include "core/NumberFormat.h"
#include "core/SaveGameController.h"
#include "core/WorldController.h"
#include "progression/MissionController.h"
#include "ui/UIAnimator.h"
#include "ui/UIConfirm.h"
#include "ui/UIController.h"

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
    if (GameController* game = GameController::Instance.Get()) {
        game->IncrementGamePlayCounter();
    }
    UIController* ui = UIController::Instance.Get();
    if (::UITutorial* tutorial = ui ? ui->UITutorial() : nullptr) {
        tutorial->DisplayTutorial(); // opens over the HUD before the run starts, when due
    }
    if (WorldController* world = WorldController::Instance.Get()) {
        world->StartGame();
    }
    // SEAM(AdController): hide the rewarded-video coins control.
    if (MissionController* missions = MissionController::Instance.Get()) {
        missions->ResetMissionCompleteDuringGameplay();
    }
    // SEAM(missions on the HUD, AdController, UIMarketingController): UpdateMissionInfo, show
    // the banner, draw a new cross-promotion game and hide its button.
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
    // Coming home from the run (pause or game over, where the HUD closed last) clears the
    // world; coming back from a menu screen does not.
    GameController* game = GameController::Instance.Get();
    UIController* screens = UIController::Instance.Get();
    if (game && screens && game->GamePlayCounter() >= 1) {
        using T = UIController::UIType;
        T last = screens->PreviouslyUsedUI();
        bool fromMenu = last == T::Options || last == T::Credits || last == T::Shop || last == T::Mission ||
                        last == T::Pause || last == T::Tutorial;
        if (!fromMenu) {
            if (WorldController* world = WorldController::Instance.Get()) {
                world->ClearGame();
            }
        }
    }
    if (SaveGameController* save = SaveGameController::Instance.Get()) {
        save->SaveGameData().GamePlayCounter += 1;
        save->SaveGame();
    }
    UpdateHubLabels();
    // The cross-promotion button, once its game has loaded the first time.
    if (_firstTimeMainMenuDisplayed) {
        _firstTimeMainMenuDisplayed = false;
        if (_crossPromotion.GameLoaded) {
            StartRoutine(WaitForCrossPromotionGame());
        }
    } else if (_crossPromotion.Display) {
        _crossPromotion.Display();
    }
    IsMissionUnclaimed();
}

void UIMainMenu::UpdateHubLabels() {
    SaveGameController* save = SaveGameController::Instance.Get();
    if (!save) {
        return;
    }
    if (Text* t = _coinText.Get()) {
        t->SetText(NumberFormat::FormatN0(save->SaveGameData().Coin));
    }
    if (Text* t = _bestScoreText.Get()) {
        t->SetText("Best " + NumberFormat::FormatN0(save->SaveGameData().HighScore) + " m");
    }
}

Routine UIMainMenu::WaitForCrossPromotionGame() {
    while (!_crossPromotion.GameLoaded()) {
        co_await Seconds{0.1f};
    }
    if (_crossPromotion.Display) {
        _crossPromotion.Display();
    }
}

void UIMainMenu::IsMissionUnclaimed() {
    // SEAM(MissionController): shown while MissionController.IsMissionUnclaimed, pulsing.
    if (SceneObject* notice = _unclaimedMissionNotificationContainerObject.Get()) {
        notice->SetActive(false);
    }
}

void UIMainMenu::Hide(bool bg) {
    ContractHide(bg);
    if (_crossPromotion.Hide) {
        _crossPromotion.Hide();
    }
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
