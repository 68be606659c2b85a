#include "ui/UIScreens.h"

#include "ads/AdController.h"
#include "audio/AudioController.h"
#include "core/GameController.h"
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
    // SEAM(UITutorial): DisplayTutorial opens the pages over the HUD when due, before the run.
    if (WorldController* world = WorldController::Instance.Get()) {
        world->StartGame();
    }
    ShowRewardBasedVideoAdCurrencyButton(false);
    if (MissionController* missions = MissionController::Instance.Get()) {
        missions->ResetMissionCompleteDuringGameplay();
    }
    // SEAM(missions on the HUD): UpdateMissionInfo.
    if (AdController* ads = AdController::Instance.Get()) {
        ads->DisplayBanner();
    }
    // SEAM(UIMarketingController): draw a new cross-promotion game and hide its button.
}

void UIGame::Hide(bool bg) {
    ContractHide(bg);
    if (AdController* ads = AdController::Instance.Get()) {
        ads->HideBanner();
    }
    ShowRewardBasedVideoAdCurrencyButton(true);
}

void UIGame::Awake() {
    UIScreen::Awake();
    ShowRewardBasedVideoAdCurrencyButton(true);
}

void UIGame::ShowRewardBasedVideoAdCurrencyButton(bool shown) {
    if (SceneObject* o = _rewardBasedVideoAdCurrencyButtonObject.Get()) {
        o->SetActive(shown);
    }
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
    // SEAM(UIMarketingController, MissionController): show the cross-promotion button (after
    // its game has loaded, the first time) and the unclaimed-mission notice.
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
    // The music and effects steps; the switches' pictures and sliders come with the
    // screen's contents.
    SaveGameController* save = SaveGameController::Instance.Get();
    AudioController* audio = AudioController::Instance();
    if (!save || !audio) {
        return;
    }
    const SaveGameData& d = save->SaveGameData();
    if (_uiOptionsType == UIOptionsType::Image) {
        audio->SetBackgroundMusicVolume(d.BackgroundMusicEnabled ? 1.0f : 0.0f);
        audio->SetSoundEffectsVolume(d.SoundEffectsEnabled ? 1.0f : 0.0f);
    } else {
        audio->SetBackgroundMusicVolume(d.BackgroundMusicVolume);
        audio->SetSoundEffectsVolume(d.SoundEffectsVolume);
    }
}

void UIOptions::ConfirmEnableTutorial() {
    if (UIController* c = UIController::Instance.Get(); c && c->UIConfirm()) {
        c->UIConfirm()->EnableTutorial();
    }
}

void UIOptions::ConfirmResetGame() {
    if (UIController* c = UIController::Instance.Get(); c && c->UIConfirm()) {
        c->UIConfirm()->ResetGame();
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
    if (AdController* ads = AdController::Instance.Get()) {
        ads->CheckInternetConnectionAndRequest(); // reload a missing interstitial or video
    }
}

void UIPause::Hide(bool bg) {
    ContractHide(bg);
    if (GameController* game = GameController::Instance.Get()) {
        game->ResumeGame(); // time scale 1
    }
}

void UIGameOver::Display(bool bg) {
    ContractDisplay(bg);
    // SEAM(GameController, MissionController): scores and the mission claim question.
    // The ads, in this order: reload what is missing, then the interstitial (at most once
    // per block of game time) with the banner hidden, then the banner again.
    if (AdController* ads = AdController::Instance.Get()) {
        ads->CheckInternetConnectionAndRequest();
        ads->HideBanner();
        ads->DisplayInterstitial();
        ads->DisplayBanner();
    }
}

void UIGameOver::Hide(bool bg) {
    ContractHide(bg);
    if (GameController* game = GameController::Instance.Get()) {
        game->ResumeGame();
    }
    if (AdController* ads = AdController::Instance.Get()) {
        ads->HideBanner();
    }
}

void UITutorial::Display(bool) {
    ContractDisplay(DisplayUIBackgroundDuringTutorial);
    // SEAM(GameController): PauseGame when the tutorial pauses gameplay; first page.
}
