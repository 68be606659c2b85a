#include "scenes/Autoplay.h"

#include "ads/AdController.h"
#include "ads/UIPrivacyController.h"
#include "core/GameController.h"
#include "core/SaveGameController.h"
#include "core/WorldController.h"
#include "input/InputController.h"
#include "input/TessikJoystick.h"
#include "platform/AdsService.h"
#include "platform/Input.h"
#include "scenes/MissionScreen.h"
#include "ui/UIController.h"
#include "ui/UITutorial.h"

#include <cmath>

void Autoplay::BeforeFrame(float dt) {
    _time += dt;
    UIController* screens = UIController::Instance.Get();
    if (!screens) {
        return;
    }
    UIController::UIType active = screens->ActiveUI();
    if (AdsService::Get().FullScreenShowing()) {
        // A full-screen ad: wait for its close button, then close it, as a player would.
        if (AdsService::Get().FullScreenCloseAvailable()) {
            AdsService::Get().CloseFullScreen();
        }
        return;
    }
    if (active == UIController::UIType::Confirm && screens->PreviousUI() == UIController::UIType::GameOver) {
        // The mission claim question after a run: "not now", after a look at it.
        _menuTime += dt;
        if (_menuTime > 1.0f) {
            _menuTime = 0.0f;
            screens->UIHide();
        }
        return;
    }
    if (active == UIController::UIType::Privacy) {
        // The age gate: an adult's birth date, entered the way the form takes it.
        _menuTime += dt;
        if (_menuTime > 1.0f) {
            _menuTime = 0.0f;
            EnterAdultBirthDate();
        }
        return;
    }
    if (active == UIController::UIType::MainMenu || active == UIController::UIType::GameOver) {
        if (_holding) {
            Input::FeedMouseButton(0, false);
            _holding = false;
        }
        // Linger a moment on the menu, as a player would.
        _menuTime += dt;
        if (_menuTime > 1.5f) {
            _menuTime = 0.0f;
            screens->DisplayUIGame();
        }
        return;
    }
    _menuTime = 0.0f;
    WorldController* world = WorldController::Instance.Get();
    if (active == UIController::UIType::Tutorial && FollowTutorial(dt)) {
        return;
    }
    if (active != UIController::UIType::Game || !world || !world->GamePlaying()) {
        // The stick takes a press only while a run is in play: wait for it, released.
        if (_holding) {
            Input::FeedMouseButton(0, false);
            _holding = false;
        }
        return;
    }
    Steer();
}

void Autoplay::Steer() {
    // Loops: the stick's direction turns slowly, pressed off its centre.
    InputController* input = InputController::Instance.Get();
    TessikJoystick* stick = input ? input->Joystick(0) : nullptr;
    if (!stick || !stick->Configuration()) {
        return;
    }
    glm::vec2 centre = stick->Center();
    float reach = stick->Configuration()->KnobMovementRadiusInPixels;
    float angle = _time * 0.7f;
    glm::vec2 offset(std::cos(angle), std::sin(angle));
    Input::FeedMouseMove(centre + offset * (reach * 0.7f));
    if (!_holding) {
        Input::FeedMouseButton(0, true);
        _holding = true;
    }
}

bool Autoplay::FollowTutorial(float dt) {
    UIController* screens = UIController::Instance.Get();
    ::UITutorial* pages = screens ? screens->UITutorial() : nullptr;
    WorldController* world = WorldController::Instance.Get();
    if (!pages || !pages->TutorialInProgress() || !world) {
        return false;
    }
    // Each page's task: steer about (moving, running into bugs, dodging leaves, finding
    // coins); the hearts' page is read with the stick away. A task done, the player reads the
    // page a moment and goes on, and plays from the last one.
    if (pages->TutorialCheckpointIsComplete()) {
        _tutorialReadTime += dt;
        if (_holding) {
            Input::FeedMouseButton(0, false);
            _holding = false;
        }
        if (_tutorialReadTime > 0.8f) {
            _tutorialReadTime = 0.0f;
            if (pages->CurrentTutorialPageIndex() + 1 >= pages->MaxTutorialPages()) {
                pages->EntireTutorialSuccessfullyComplete();
            } else {
                pages->NextTutorialPageUsingNextButton();
            }
        }
        return true;
    }
    _tutorialReadTime = 0.0f;
    if (world->CurrentTutorialState() == WorldController::TutorialStateType::TutorialHealth) {
        if (_holding) {
            Input::FeedMouseButton(0, false);
            _holding = false;
        }
        return true;
    }
    Steer();
    return true;
}

namespace {
// "tutorial1" .. "tutorial5": the page of that step, or 0.
int TutorialPageOf(const std::string& name) {
    if (name.size() == 9 && name.compare(0, 8, "tutorial") == 0 && name[8] >= '1' && name[8] <= '5') {
        return name[8] - '0';
    }
    return 0;
}

// A run with the tutorial, paged on to the asked page whether or not its tasks are done.
void OpenTutorialPage(UIController& screens, int page) {
    using T = UIController::UIType;
    if (screens.ActiveUI() == T::MainMenu) {
        if (SaveGameController* save = SaveGameController::Instance.Get()) {
            save->SaveGameData().TutorialEnabled = true;
        }
        screens.DisplayUIGame();
        return;
    }
    ::UITutorial* pages = screens.UITutorial();
    static int frames = 0;
    if (screens.ActiveUI() == T::Tutorial && pages && pages->CurrentTutorialPageIndex() + 1 < page &&
        ++frames % 20 == 0) {
        pages->NextTutorialPageUsingNextButton();
    }
}
} // namespace
void Autoplay::EnterAdultBirthDate() {
    UIPrivacyController* gate = UIPrivacyController::Instance.Get();
    if (!gate) {
        return;
    }
    const UIPrivacyController::Layout& form = gate->ShownLayout();
    if (Dropdown* month = form.MonthDropdown.Get()) {
        month->SetValue(4); // May
        month->OnItemChosen.Invoke(4);
    }
    if (InputField* day = form.DayInputField.Get()) {
        day->SetText("17");
        day->OnEndEdit.Invoke(day->GetText());
    }
    if (InputField* year = form.YearInputField.Get()) {
        year->SetText("1990");
        year->OnEndEdit.Invoke(year->GetText());
    }
    if (Button* submit = form.SubmitButton.Get(); submit && submit->IsInteractable()) {
        submit->OnClick.Invoke();
    }
}

bool IsKnownScreenName(const std::string& name) {
    return name == "options" || name == "credits" || name == "shop" || name == "missions" ||
           name == "missions-claim" || name == "hud" || name == "pause" || name == "gameover" ||
           name == "banner" || name == "ads-banner" || name == "interstitial" || name == "rewarded" ||
           TutorialPageOf(name) != 0;
}

namespace {
// The in-game screens are reached through runs: "hud" starts one, "pause" pauses it once
// it plays, and "gameover" plays ten short runs with made-up scores (added as the main
// loop adds them) so the game-over screen shows a full list of the last ten.
void OpenInGameScreen(UIController& screens, const std::string& name) {
    using T = UIController::UIType;
    WorldController* world = WorldController::Instance.Get();
    const T active = screens.ActiveUI();
    if (active == T::MainMenu) {
        screens.DisplayUIGame();
        return;
    }
    if (name == "hud" || !world) {
        return;
    }
    if (active == T::Game && world->GamePlaying()) {
        if (name == "pause") {
            screens.DisplayUIPause();
        } else if (world->CurrentGameState() == WorldController::GameStateType::GamePlaying) {
            static const int made[] = {42, 118, 27, 203, 64, 9, 151, 88, 36, 170};
            static int run = 0;
            if (GameController* game = GameController::Instance.Get()) {
                game->AddScore(made[run % 10], 0.0f);
            }
            ++run;
            world->GameOver();
        }
        return;
    }
    if (name == "gameover" && active == T::GameOver) {
        SaveGameController* save = SaveGameController::Instance.Get();
        if (save && save->SaveGameData().GameOverScoreList.size() < SaveGameData::GameOverScoreListCapacity) {
            screens.DisplayUIGame(); // play again
        }
    } else if (name == "gameover" && active == T::Confirm && screens.PreviousUI() == T::GameOver) {
        // Not now: the claim waits on the mission screen. Answered once the question is
        // fully shown, as a player would.
        static int shownFrames = 0;
        if (++shownFrames >= 30) {
            shownFrames = 0;
            screens.UIHide();
        }
    }
}
} // namespace

namespace {
// The ads, for screenshots: the game screen with the banner the game picks, the ads
// service's own banner, an interstitial and a rewarded video, each once it has loaded.
void ShowAd(UIController& screens, const std::string& name) {
    AdController* ads = AdController::Instance.Get();
    if (!ads || AdsService::Get().FullScreenShowing()) {
        return;
    }
    static bool shown = false;
    static int menuFrames = 0;
    if (++menuFrames < 60) {
        return; // let the menu finish opening
    }
    if (name == "banner") {
        screens.DisplayUIGame();
    } else if (name == "ads-banner") {
        if (ads->BannerViewObject() && ads->BannerViewObject()->IsLoaded()) {
            ads->BannerViewObject()->Show();
        }
    } else if (name == "interstitial") {
        if (ads->InterstitialAdObject() && ads->InterstitialAdObject()->IsLoaded()) {
            ads->DisplayInterstitial();
        }
    } else if (name == "rewarded" && !shown && ads->IsRewardBasedVideoAdLoaded()) {
        shown = true;
        ads->DisplayRewardBasedVideo();
    }
}
} // namespace

void OpenScreenFromMainMenu(const std::string& name) {
    UIController* screens = UIController::Instance.Get();
    if (!screens) {
        return;
    }
    if (name == "missions-claim" && screens->ActiveUI() == UIController::UIType::Mission) {
        ClaimOnceTheListIsUp(); // the first ready reward, once the screen's transition is over
        return;
    }
    if (name == "hud" || name == "pause" || name == "gameover") {
        // A full-screen ad at game over is closed once it may be, as a player would.
        if (AdsService::Get().FullScreenShowing()) {
            if (AdsService::Get().FullScreenCloseAvailable()) {
                AdsService::Get().CloseFullScreen();
            }
            return;
        }
        OpenInGameScreen(*screens, name);
        return;
    }
    if (name == "banner" || name == "ads-banner" || name == "interstitial" || name == "rewarded") {
        if (screens->ActiveUI() == UIController::UIType::MainMenu) {
            ShowAd(*screens, name);
        }
        return;
    }
    if (const int page = TutorialPageOf(name)) {
        OpenTutorialPage(*screens, page);
        return;
    }
    if (screens->ActiveUI() != UIController::UIType::MainMenu) {
        return;
    }
    if (name == "options") {
        screens->DisplayUIOptions();
    } else if (name == "credits") {
        screens->DisplayUICredits();
    } else if (name == "shop") {
        screens->DisplayUIShop();
    } else if (name == "missions" || name == "missions-claim") {
        screens->DisplayUIMission();
    }
}
