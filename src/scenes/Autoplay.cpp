#include "scenes/Autoplay.h"

#include "ads/AdController.h"
#include "ads/UIPrivacyController.h"
#include "core/GameController.h"
#include "core/SaveGameController.h"
#include "core/WorldController.h"
#include "input/InputController.h"
#include "input/TessikJoystick.h"
#include "platform/device/Input.h"
#include "platform/services/AdsService.h"
#include "scenes/MissionScreen.h"
#include "ui/UIController.h"
#include "ui/UITutorial.h"
#include "world/Enemy.h"
#include "world/Item.h"
#include "world/Leaf.h"
#include "world/PlayerController.h"
#include "world/Projectile.h"
#include "world/Tree.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <glm/geometric.hpp>

namespace {
glm::vec2 XY(const glm::vec3& p) {
    return {p.x, p.y};
}
glm::vec2 Unit(const glm::vec2& v) {
    float len = glm::length(v);
    return len > 1e-4f ? v / len : glm::vec2(0.0f);
}
TessikJoystick* Stick() {
    InputController* input = InputController::Instance.Get();
    TessikJoystick* stick = input ? input->Joystick(0) : nullptr;
    return stick && stick->Configuration() ? stick : nullptr;
}
} // namespace

void Autoplay::Hold(glm::vec2 direction) {
    TessikJoystick* stick = Stick();
    if (!stick) {
        return;
    }
    // Pressed off the stick's centre, well inside the knob's reach.
    float reach = stick->Configuration()->KnobMovementRadiusInPixels;
    Input::FeedMouseMove(stick->Center() + direction * (reach * 0.7f));
    if (!_holding) {
        Input::FeedMouseButton(0, true);
        _holding = true;
    }
}

void Autoplay::Release() {
    if (_holding) {
        Input::FeedMouseButton(0, false);
        _holding = false;
    }
}

void Autoplay::OnRunStarted() {
    _inRun = true;
    _awaitingGameOver = false; // a run left without a game over stored no score
    if (SaveGameController* save = SaveGameController::Instance.Get()) {
        _coinsAtStart = save->SaveGameData().Coin;
    }
}

void Autoplay::OnRunEnded() {
    _inRun = false;
    _awaitingGameOver = true;
    ++_runsFinished;
    int score = 0;
    int coins = 0;
    if (SaveGameController* save = SaveGameController::Instance.Get()) {
        score = save->SaveGameData().Score;
        coins = save->SaveGameData().Coin - _coinsAtStart;
    }
    const char* cause = "unknown";
    if (PlayerController* player = PlayerController::Instance.Get()) {
        cause = PlayerController::DamageCauseName(player->LastDamageCause());
    }
    std::printf("autoplay run %d: %d m, %d coins, died of %s\n", _runsFinished, score, coins, cause);
    std::fflush(stdout);
}

void Autoplay::BeforeFrame(float dt) {
    _time += dt;
    UIController* screens = UIController::Instance.Get();
    if (!screens) {
        return;
    }
    WorldController* world = WorldController::Instance.Get();
    PlayerController* player = PlayerController::Instance.Get();
    if (_inRun && world && player &&
        (player->IsDead() || world->CurrentGameState() == WorldController::GameStateType::GameOver ||
         world->CurrentGameState() == WorldController::GameStateType::GameNotPlaying)) {
        OnRunEnded();
    }
    if (_awaitingGameOver) {
        // The game-over screen stores the score when it opens; dialogs and ads may cover it.
        const auto& stack = screens->UIStack();
        if (std::find(stack.begin(), stack.end(), UIController::UIType::GameOver) != stack.end()) {
            _awaitingGameOver = false;
            ++_runsStored;
        }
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
        Release();
        // Linger a moment on the menu, as a player would.
        _menuTime += dt;
        if (_menuTime > 1.5f) {
            _menuTime = 0.0f;
            screens->DisplayUIGame();
        }
        return;
    }
    if (active == UIController::UIType::Tutorial && FollowTutorial(dt)) {
        return;
    }
    // A question over the game-over screen (a mission's reward) is answered "not now", and
    // the tutorial's pages are read through, each after a moment, as a player would.
    if (active == UIController::UIType::Confirm || active == UIController::UIType::RateGame ||
        active == UIController::UIType::Tutorial) {
        Release();
        _menuTime += dt;
        if (_menuTime > 1.0f) {
            _menuTime = 0.0f;
            ::UITutorial* tutorial = screens->UITutorial();
            if (active == UIController::UIType::Tutorial && tutorial) {
                tutorial->EntireTutorialSuccessfullyComplete();
            } else {
                screens->UIHide();
            }
        }
        return;
    }
    _menuTime = 0.0f;
    if (active != UIController::UIType::Game || !world || !world->GamePlaying()) {
        // The stick takes a press only while a run is in play: wait for it, released.
        Release();
        return;
    }
    if (!_inRun && player && !player->IsDead()) {
        OnRunStarted();
    }
    Steer(dt);
}

void Autoplay::Steer(float dt) {
    glm::vec2 direction;
    if (_style == Style::Circles) {
        float angle = _time * 0.7f;
        direction = {std::cos(angle), std::sin(angle)};
    } else {
        // A person looks again a few times a second, not every frame.
        _sinceDecision += dt;
        if (_sinceDecision >= ReactionSeconds) {
            _sinceDecision = 0.0f;
            _wanted = ChooseDirection();
        }
        direction = _wanted;
        if (direction == glm::vec2(0.0f)) {
            direction = _lastDirection;
        }
        // Smooth a little so the stick does not flicker between two goals.
        direction = Unit(_lastDirection * 0.3f + direction * 0.7f);
        if (direction == glm::vec2(0.0f)) {
            direction = {0.0f, 1.0f};
        }
    }
    _lastDirection = direction;
    Hold(direction);
}

glm::vec2 Autoplay::ChooseDirection() const {
    WorldController* world = WorldController::Instance.Get();
    PlayerController* player = PlayerController::Instance.Get();
    if (!world || !player) {
        return {0.0f, 0.0f};
    }
    const glm::vec2 me = XY(player->GetTransform().Position());
    const glm::vec2 facing = Unit(XY(player->GetTransform().Up()));
    const float speed = std::max(0.5f, player->CurrentMovementSpeed());

    // 1. A leaf coming down on us: to the nearest tree if we can be under it in time,
    //    otherwise out from under the leaf.
    float leafTime = 1e9f;
    glm::vec2 leafSpot(0.0f);
    bool leafThreat = false;
    if (SceneObject* enemies = world->EnemyContainer()) {
        for (SceneObject* o : enemies->Children()) {
            if (!o->ActiveSelf()) {
                continue;
            }
            if (Leaf* leaf = o->GetComponent<Leaf>(); leaf && leaf->IsFalling()) {
                glm::vec3 p = o->GetTransform().Position();
                glm::vec2 spot = XY(leaf->LandingSpot());
                if (glm::length(spot - me) < 1.8f && -p.z / 4.0f < leafTime) {
                    leafTime = -p.z / 4.0f + 0.3f;
                    leafSpot = spot;
                    leafThreat = true;
                }
            }
        }
    }
    if (leafThreat) {
        glm::vec2 best(0.0f);
        float bestDistance = 1e9f;
        if (SceneObject* trees = world->TreeContainer()) {
            for (SceneObject* t : trees->Children()) {
                if (!t->ActiveSelf()) {
                    continue;
                }
                glm::vec2 p = XY(t->GetTransform().Position());
                float d = glm::length(p - me);
                if (d < bestDistance) {
                    bestDistance = d;
                    best = p;
                }
            }
        }
        // Under a tree already, or able to get under one in time: head for its trunk (the
        // creature always walks, so it circles there until the leaf is down).
        if (player->IsHidden() || bestDistance / speed < leafTime) {
            glm::vec2 in = Unit(best - me);
            return in == glm::vec2(0.0f) ? facing : in;
        }
        glm::vec2 away = Unit(me - leafSpot);
        return away == glm::vec2(0.0f) ? facing : away;
    }

    // 2. Threats: a sting coming at us (turn the claws to it: the front destroys stings),
    //    a jumper about to land on us (step away).
    glm::vec2 threat(0.0f);
    bool stingComing = false;
    glm::vec2 target(0.0f);
    float targetScore = 1e9f;
    if (SceneObject* enemies = world->EnemyContainer()) {
        for (SceneObject* o : enemies->Children()) {
            if (!o->ActiveSelf()) {
                continue;
            }
            glm::vec2 p = XY(o->GetTransform().Position());
            if (Sting* sting = o->GetComponent<Sting>()) {
                glm::vec2 dir = XY(sting->ShootDirection());
                glm::vec2 rel = me - p;
                float along = glm::dot(rel, dir);
                if (along > 0.0f && along < 6.0f) {
                    float miss = glm::length(rel - dir * along);
                    if (miss < 1.0f) {
                        stingComing = true;
                        threat = p;
                    }
                }
                continue;
            }
            Enemy* enemy = o->GetComponent<Enemy>();
            if (!enemy) {
                continue;
            }
            if (enemy->IsJumping() || !enemy->IsGrounded()) {
                glm::vec2 landing = enemy->IsJumping() ? enemy->JumpDestination() : p;
                if (glm::length(landing - me) < 1.6f) {
                    return Unit(me - landing) == glm::vec2(0.0f) ? facing : Unit(me - landing);
                }
                continue;
            }
            // A grounded enemy: go for it, nearer first, those in front of us a little more.
            float d = glm::length(p - me);
            float ahead = glm::dot(Unit(p - me), facing);
            // One close by comes first, wherever it is: it would reach the shell.
            float score = d - 1.5f * ahead - (d < 3.5f ? 4.0f : 0.0f);
            if (score < targetScore) {
                targetScore = score;
                target = p;
            }
        }
    }
    if (stingComing) {
        return Unit(threat - me);
    }

    // 3. Coins that have stopped, then bushes and rocks, weighed against the enemy.
    if (SceneObject* environment = world->EnvironmentContainer()) {
        for (SceneObject* o : environment->Children()) {
            if (!o->ActiveSelf()) {
                continue;
            }
            Item* item = o->GetComponent<Item>();
            if (!item || item->IsMoving()) {
                continue;
            }
            glm::vec2 p = XY(o->GetTransform().Position());
            float d = glm::length(p - me);
            float weight = item->GetPoolType() == PoolController::PoolType::Coin ? 0.6f : 1.6f;
            float score = d * weight + 0.5f;
            if (score < targetScore) {
                targetScore = score;
                target = p;
            }
        }
    }
    if (targetScore < 1e8f) {
        return Unit(target - me);
    }
    // 4. Nothing to do: toward the middle of the meadow.
    glm::vec2 centre((world->WorldWidth().x + world->WorldWidth().y) * 0.5f,
                     (world->WorldHeight().x + world->WorldHeight().y) * 0.5f);
    return glm::length(centre - me) > 2.0f ? Unit(centre - me) : facing;
}

bool Autoplay::FollowTutorial(float dt) {
    UIController* screens = UIController::Instance.Get();
    ::UITutorial* pages = screens ? screens->UITutorial() : nullptr;
    WorldController* world = WorldController::Instance.Get();
    if (!pages || !pages->TutorialInProgress() || !world) {
        return false;
    }
    // Walking in loops finishes none of the tasks (the bugs and coins are never sought out),
    // so the circling player ends the tutorial as a player who knows the game, after a
    // look at its first page, and is measured on runs alone.
    if (_style == Style::Circles) {
        Release();
        _tutorialReadTime += dt;
        if (_tutorialReadTime > 1.0f) {
            _tutorialReadTime = 0.0f;
            pages->EntireTutorialSuccessfullyComplete();
        }
        return true;
    }
    // Each page's task is played as a run is (moving, claws first into the bugs, under a tree
    // from the leaves, over the coins); the hearts' page is read with the stick away. A task done, the player
    // reads the page a moment and goes on, and plays from the last one.
    if (pages->TutorialCheckpointIsComplete()) {
        _tutorialReadTime += dt;
        Release();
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
        Release(); // the stick is away on this page
        return true;
    }
    Steer(dt);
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
    if (active == T::Tutorial) {
        // A first launch plays its first run under the tutorial's pages; these pictures are
        // of the screens of a run, so the tutorial is finished as by a player who knows it.
        if (::UITutorial* tutorial = screens.UITutorial()) {
            tutorial->EntireTutorialSuccessfullyComplete();
        }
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
// How long --show rewarded waits for the video to load before asking anyway (5 s at 60 fps).
constexpr int RewardedWaitFrames = 300;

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
    } else if (name == "rewarded" && !shown) {
        // The video once it has loaded. Without a network none will, and the player who asks
        // for one sees the "check your internet" box; with no ad to fill it, after a few
        // seconds, the "not available" box. The same call as the reward offer's yes.
        GameController* game = GameController::Instance.Get();
        const bool offline = game && !game->CheckInternetAvailability();
        if (ads->IsRewardBasedVideoAdLoaded() || offline || menuFrames >= 60 + RewardedWaitFrames) {
            shown = true;
            ads->DisplayRewardBasedVideo();
        }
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
