/*
 * Words the yes/no and info popups and carries out what a Yes answer means. An opener such as
 * ResetGame or VersionInfo passes a kind and two texts to Setup, then asks the UIController to
 * show the dialog; without a controller the texts are set but nothing appears. The kind stored by
 * Setup is the state the later steps depend on: UIConfirm::Yes and PreferredFocus branch on it,
 * and so does UIInfo::Display, so Setup has to run before the dialog is shown. Colours, currency
 * name and reward amount are read through DialogTerms::Current when a text is built, so a later
 * change does not reach a text already set.
 */
#include "ui/UIDialogs.h"

#include "ads/AdController.h"
#include "core/GameController.h"
#include "core/SaveGameController.h"
#include "platform/device/Application.h"
#include "platform/ui/Canvas.h"
#include "ui/UIConfirm.h"
#include "ui/UIInfo.h"
#include "ui/UIScreens.h"
#include "util/ColorExtension.h"

#include <cctype>

namespace {
std::string Hex(const Color& c) {
    return ColorExtension::ColorToHex(c);
}
// Works byte by byte; the cast to unsigned char is needed because std::tolower is undefined for
// negative values, which a plain char can hold for non-ASCII bytes.
std::string Lower(std::string s) {
    for (char& ch : s) {
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    return s;
}
} // namespace

DialogTerms DialogTerms::Current() {
    // A copy, so the overrides below never write into the shared defaults.
    DialogTerms t = Defaults();
    GameController* game = GameController::Instance.Get();
    // This returns before the ad controller is consulted, so without a game controller even the
    // reward amount stays at its default.
    if (!game) {
        return t;
    }
    if (AdController* ads = AdController::Instance.Get()) {
        t.RewardAmount = ads->AdmobRewardBasedVideoRewardAmount();
    }
    t.WarningColor = game->WarningColor();
    t.RewardColor = game->RewardColor();
    t.CurrencyName = game->CurrencyName();
    switch (game->CurrentCurrencyColorType()) {
    case GameController::CurrencyColorType::SetToColor:
        t.CurrencyColor = game->CurrencyColor();
        break;
    case GameController::CurrencyColorType::MatchCurrencyTextColor: {
        // The label's current colour.
        SceneObject* label = game->CurrencyColorText();
        // A missing label, or one without a Graphic, gives white.
        Graphic* g = label ? label->GetComponent<Graphic>() : nullptr;
        t.CurrencyColor = g ? g->GetColor() : Color::White();
        break;
    }
    // White replaces whatever currency colour the defaults held, so a changed default counts only
    // when there is no game controller.
    default:
        t.CurrencyColor = Color::White();
        break;
    }
    return t;
}

// --- UIConfirm ------------------------------------------------------------------------

void UIConfirm::Setup(ConfirmType confirm, const std::string& titleText, const std::string& contentText) {
    // Set before the controller is asked to show the dialog. The controller may refuse the switch,
    // and by then the kind and texts have already been replaced.
    _confirm = confirm;
    if (Text* t = _titleText.Get()) {
        t->SetText(titleText);
    }
    if (Text* t = _contentText.Get()) {
        t->SetText(contentText);
    }
}

void UIConfirm::QuitApplication() {
    PlayButtonClick();
    Setup(ConfirmType::QuitApplication, "Exit Game",
          "Would you like to <#" + Hex(DialogTerms::Current().WarningColor) + ">exit the game</color>?");
    if (UIController::Instance) {
        UIController::Instance.Get()->DisplayUIConfirm();
    }
}

void UIConfirm::EnableTutorial() {
    PlayButtonClick();
    Setup(ConfirmType::EnableTutorial, "Display Tutorial",
          "Would you like the tutorial to be played on the next game play?");
    if (UIController::Instance) {
        UIController::Instance.Get()->DisplayUIConfirm();
    }
}

void UIConfirm::ResetGame() {
    PlayButtonClick();
    Setup(ConfirmType::ResetGame, "Reset Game",
          "Are you sure you want to <#" + Hex(DialogTerms::Current().WarningColor) +
              ">reset the game</color>?");
    if (UIController::Instance) {
        UIController::Instance.Get()->DisplayUIConfirm();
    }
}

void UIConfirm::RewardBasedVideoAdCurrency() {
    PlayButtonClick();
    const DialogTerms t = DialogTerms::Current();
    // With amount 20 and currency name "Coin" the coloured part reads "20 coins": the name is
    // lowercased and the "s" is added here, so the name is expected in the singular.
    Setup(ConfirmType::RewardBasedVideoAdCurrency, "Reward Video Ad",
          "View this ad to receive <#" + Hex(t.CurrencyColor) + ">" + std::to_string(t.RewardAmount) + " " +
              Lower(t.CurrencyName) + "s</color>?");
    if (UIController::Instance) {
        UIController::Instance.Get()->DisplayUIConfirm();
    }
}

// Unlike the other openers this one plays no click; the click comes when Yes is pressed.
void UIConfirm::MissionComplete() {
    Setup(ConfirmType::MissionComplete, "Mission Complete",
          "Would you like to claim your <#" + Hex(DialogTerms::Current().RewardColor) +
              ">mission reward</color> now?");
    if (UIController::Instance) {
        UIController::Instance.Get()->DisplayUIConfirm();
    }
}

void UIConfirm::Yes() {
    UIController* c = UIController::Instance.Get();
    // Screens push and pop the history in their own Display and Hide, so each case that changes
    // screens hides from the top down, dialog first, and displays the target last.
    switch (_confirm) {
    case ConfirmType::QuitApplication:
        Application::Quit();
        break;
    case ConfirmType::EnableTutorial:
        // The flag is saved before the screens change, so the choice is already handed to the save
        // when the main menu appears.
        if (SaveGameController::Instance) {
            SaveGameController::Instance->SaveGameData().TutorialEnabled = true;
            SaveGameController::Instance->SaveGame();
        }
        Hide(true);
        if (c && c->UIOptions()) {
            c->UIOptions()->Hide(false);
        }
        if (c && c->UIMainMenu()) {
            c->UIMainMenu()->Display(false);
        }
        PlayButtonClick();
        break;
    case ConfirmType::ResetGame:
        // The running counters are cleared apart from the saved data below; a reset needs both.
        if (GameController* game = GameController::Instance.Get()) {
            game->ResetGameCounters();
            game->SetScore(0, 0.25f);
            game->SetCoin(0, 0.25f);
        }
        if (SaveGameController::Instance) {
            SaveGameController::Instance->SaveGameData().ResetGame();
            SaveGameController::Instance->SaveGame();
        }
        Hide(true);
        if (c && c->UIOptions()) {
            c->UIOptions()->Hide(false);
        }
        if (c && c->UIMainMenu()) {
            c->UIMainMenu()->Display(false);
        }
        if (c && c->UIOptions()) {
            c->UIOptions()->ResetPlayerPreferences(); // left-handed play goes back to the default too
            c->UIOptions()->UpdateGameUI();
        }
        PlayButtonClick();
        break;
    case ConfirmType::RewardBasedVideoAdCurrency:
        // Closes through the controller rather than Hide, and before the video is requested.
        // Nothing is credited here.
        if (c) {
            c->UIHide();
        }
        if (AdController* ads = AdController::Instance.Get()) {
            ads->DisplayRewardBasedVideo(); // the video pays when it reports its reward
        }
        break;
    case ConfirmType::MissionComplete:
        PlayButtonClick();
        // Three layers come off in order: this dialog, the game over overlay beneath it, then the
        // game screen. The overlays pass true and the full screens false, as full screens leave
        // the UI background alone.
        Hide(true);
        if (c && c->UIGameOver()) {
            c->UIGameOver()->Hide(true);
        }
        if (c && c->UIGame()) {
            c->UIGame()->Hide(false);
        }
        if (c && c->UIMission()) {
            c->UIMission()->Display(false);
        }
        break;
    }
}

SceneObject* UIConfirm::PreferredFocus() const {
    // For quitting and resetting, No is listed first, so that a stray confirm press does not end
    // the game or wipe progress; the other button is the fallback.
    const bool risky = _confirm == ConfirmType::QuitApplication || _confirm == ConfirmType::ResetGame;
    return risky ? FirstNavigable({_noButton.Get(), _yesButton.Get()})
                 : FirstNavigable({_yesButton.Get(), _noButton.Get()});
}

// --- UIInfo ---------------------------------------------------------------------------

void UIInfo::Setup(InfoType info, const std::string& titleText, const std::string& contentText) {
    _info = info;
    if (Text* t = _titleText.Get()) {
        t->SetText(titleText);
    }
    if (Text* t = _contentText.Get()) {
        t->SetText(contentText);
    }
}

void UIInfo::Display(bool bg) {
    ContractDisplay(bg);
    // For this kind the OK button is disabled and the background loses its click listeners, so
    // neither can close the dialog. It relies on Setup having stored the kind already.
    if (_info == InfoType::Hacked) {
        if (Button* ok = _okButton.Get()) {
            ok->SetInteractable(false);
        }
        if (UIController::Instance) {
            UIController::Instance.Get()->RemoveUIBackgroundButtonListeners();
        }
    }
}

namespace {
void ShowInfo() {
    if (UIController::Instance) {
        UIController::Instance.Get()->DisplayUIInfo();
    }
}
} // namespace

void UIInfo::Hacked() {
    Setup(InfoType::Hacked, "Hacked", "Change save file back to original data!");
    ShowInfo();
}

void UIInfo::FailedInternetConnection() {
    Setup(InfoType::FailedInternetConnection, "Rewarded Ad",
          "Please check your internet connection and try again.");
    ShowInfo();
}

void UIInfo::VersionInfo() {
    // Starting from a std::string lets "v" be joined to the version whichever string type that is;
    // version 1.2.0 would read "v1.2.0".
    Setup(InfoType::VersionInfo, "Version", std::string("v") + Application::Version());
    ShowInfo();
}

void UIInfo::SentFeedback() {
    Setup(InfoType::SentFeedback, "Feedback", "Successfully sent. Thank you for the feedback!");
    ShowInfo();
}

void UIInfo::FailedShopItemPurchase() {
    const DialogTerms t = DialogTerms::Current();
    // With the default terms this reads "Purchase failed, not enough coins.", built by the same
    // lowercase-plus-"s" rule as the reward video text.
    Setup(InfoType::FailedShopItemPurchase, "Purchase",
          "Purchase failed, not enough <#" + Hex(t.CurrencyColor) + ">" + Lower(t.CurrencyName) +
              "s</color>.");
    ShowInfo();
}

std::string UIInfo::ControlsText() {
    // The escaped bytes are the UTF-8 middle dot. A hex escape takes in every hex digit that
    // follows, so the space after it must stay: a digit or a letter A to F there would be read as
    // part of the escape.
    return "<b>Steer</b>: drag the joystick, or arrow keys or WASD, or a gamepad's stick or D-pad\n"
           "<b>Menus</b>: arrow keys or Tab, then Enter or Space; a gamepad's D-pad, then A\n"
           "<b>Back</b>: Escape or B \xC2\xB7 <b>Pause</b>: Escape or Start";
}

void UIInfo::Controls() {
    Setup(InfoType::Controls, "Controls", ControlsText());
    ShowInfo();
}

void UIInfo::FailedToLoadRewardBasedVideoAd() {
    Setup(InfoType::FailedToLoadRewardBasedVideoAd, "Rewarded Ad",
          "Rewarded ad is not available. Please try again later!");
    ShowInfo();
}

// Only tells the player; no save is attempted from here.
void UIInfo::FailedToSave() {
    Setup(InfoType::FailedToSave, "Save",
          "Your progress could not be saved. Please free some storage space; the game keeps trying.");
    ShowInfo();
}
