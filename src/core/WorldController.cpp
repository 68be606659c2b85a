/*
 * Drives a run as a state machine stepped once per frame. Outside calls and expired animation
 * timers change the state, and the work done on entering a state clears the pools, lays out the
 * scenery, sets up the player and sets the pause flag. While the run is being played, each frame
 * adds score and counts down the enemy and leaf timers; otherwise the frame may go to the
 * tutorial. Lay-out and spawning go either to a WorldLayout object or to the controller's own
 * methods. Other controllers are looked up at each use, and a missing one skips its step.
 */
#include "core/WorldController.h"
#include "diagnostics/Debug.h"

#include "core/GameController.h"
#include "core/Registration.h"
#include "core/SaveGameController.h"
#include "platform/device/Application.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "pool/PoolController.h"
#include "progression/MissionController.h"
#include "ui/UIController.h"
#include "ui/UIPause.h"
#include "ui/UITutorial.h"
#include "world/PlayerController.h"
#include "world/WorldLayout.h"

namespace {
void SetActiveIfSet(const Ref<SceneObject>& object, bool active) {
    if (SceneObject* o = object.Get()) {
        o->SetActive(active);
    }
}
} // namespace

// The settings arrive by value, so the label list and the world values can be moved out of them;
// the rest is copied.
WorldController::WorldController(Settings s)
    : _gameStartAnimationTime(s.GameStartAnimationTime),
      _gameContinueAnimationTime(s.GameContinueAnimationTime),
      _gameOverAnimationTime(s.GameOverAnimationTime), _maxEnemyCount(s.MaxEnemyCount),
      _maxFrogCount(s.MaxFrogCount), _enemySpawnRate(s.EnemySpawnRate), _leafSpawnRate(s.LeafSpawnRate),
      _worldTransform(s.WorldTransform), _scoreTextObject(s.ScoreTextObject),
      _heartContainerObject(s.HeartContainerObject), _worldCanvasRect(s.WorldCanvasRect),
      _worldLayout(s.WorldLayout), _tutorialLeafSpawnRate(s.Tutorial.TutorialLeafSpawnRate),
      _tutorialMissionTexts(std::move(s.Tutorial.TutorialMissionTexts)),
      _playerTextObject(s.Tutorial.PlayerTextObject), _clawsTextObject(s.Tutorial.ClawsTextObject),
      _healthTextObject(s.Tutorial.HealthTextObject), _frontTextObject(s.Tutorial.FrontTextObject),
      _backTextObject(s.Tutorial.BackTextObject), _joystickObject(s.Tutorial.JoystickObject),
      _world(std::move(s.World)) {}

void WorldController::Awake() {
    // An instance that registration turns down stops here, so it never builds a second pop-up
    // container under the canvas.
    if (!Registration::RegisterAndSurvive(Instance, *this)) {
        return;
    }
    // The world-space UI and, last under it so pop-ups draw over everything else on it, the
    // 1 x 1 container of the pooled pop-ups over world objects.
    if (SceneObject* canvas = _worldCanvasRect.Get()) {
        _worldCanvas = Ref<Canvas>(canvas->GetComponent<Canvas>());
        RectTransform* container = RectTransform::Create("Pool World UI Container", canvas, {0.5f, 0.5f},
                                                         {0.5f, 0.5f}, {0.0f, 0.0f}, {1.0f, 1.0f});
        container->GetSceneObject().SetAsLastSibling();
        _poolWorldUIContainerRect = Ref<SceneObject>(&container->GetSceneObject());
    }
}

void WorldController::Start() {
    // Comes before the first lay-out, which already works from the world's values.
    ValidateWorld();
    // Flowers and grass are laid once per launch and stay through every run.
    LayOutStep(&::WorldLayout::LayOutFlowers, &WorldController::LayOutFlowers);
    LayOutStep(&::WorldLayout::LayOutGrass, &WorldController::LayOutGrass);
}

// Both pointers stand for the same step. A set WorldLayout wins even when the controller has a
// world of its own; the own method runs only without one.
void WorldController::LayOutStep(void (::WorldLayout::*seam)(), void (WorldController::*own)()) {
    if (::WorldLayout* layout = _worldLayout.Get()) {
        (layout->*seam)();
    } else if (HasWorld()) {
        (this->*own)();
    } else {
        Layout(); // logs once that nothing lays the world out
    }
}

// The caller passes the flag that belongs to its message, so each message is logged once per
// controller even when the call comes back every frame.
void WorldController::LogMissingOnce(bool& logged, const char* what) {
    if (!logged) {
        logged = true;
        Debug::LogWarning(std::string("WorldController - ") + what);
    }
}

WorldLayout* WorldController::Layout() {
    ::WorldLayout* layout = _worldLayout.Get();
    if (!layout) {
        LogMissingOnce(_loggedNoLayout,
                       "no WorldLayout set and no world: runs have no scenery, enemies, leaves or tutorial");
    }
    return layout;
}

void WorldController::SetPauseAllowed(bool allowed) {
    UIController* ui = UIController::Instance.Get();
    ::UIPause* pause = ui ? ui->UIPause() : nullptr;
    // Covers both a missing UIController and one without a pause screen.
    if (!pause) {
        LogMissingOnce(_loggedNoScreens, "no screens: the pause flag and the game-over screen are skipped");
        return;
    }
    pause->SetPause(allowed);
}

void WorldController::ReturnEverythingPooled() {
    if (PoolController* pools = PoolController::Instance.Get()) {
        pools->ReturnEverything();
    } else {
        LogMissingOnce(_loggedNoPools, "no PoolController: pooled objects are not returned");
    }
}

void WorldController::SetupPlayer() {
    if (PlayerController* player = PlayerController::Instance.Get()) {
        player->Setup();
    } else {
        LogMissingOnce(_loggedNoPlayer, "no PlayerController: the player is not set up");
    }
}

void WorldController::StartGame() {
    // A repeated call during the start animation neither restarts its timer nor clears the record
    // and the scenery again. From any other state a new run begins.
    if (_currentGameState == GameStateType::GameStartAnimation) {
        return;
    }
    _currentGameStartAnimationTime = _gameStartAnimationTime;
    SetGameState(GameStateType::GameStartAnimation);
}

void WorldController::GameOver() {
    // Once the run is ending or over, further calls are ignored; otherwise a second one would
    // restart the animation and later open the game-over screen again.
    if (_currentGameState == GameStateType::GameOverAnimation ||
        _currentGameState == GameStateType::GameOver) {
        return;
    }
    _currentGameOverAnimationTime = _gameOverAnimationTime;
    SetGameState(GameStateType::GameOverAnimation);
}

void WorldController::ClearGame() {
    SetGameState(GameStateType::GameNotPlaying);
}

// There is no state check here, so every call starts the continue animation from its full length.
void WorldController::UIGameContinuePassed() {
    _currentGameContinueAnimationTime = _gameContinueAnimationTime;
    SetGameState(GameStateType::GameContinueAnimation);
}

void WorldController::UIGameContinueFailed() {
    SetGameState(GameStateType::GameOver);
}

// The state alone is not enough: it stays GamePlaying while another screen is active, and the
// screen test is what then holds score and spawning.
bool WorldController::GamePlaying() const {
    UIController* ui = UIController::Instance.Get();
    return ui && ui->ActiveUI() == UIController::UIType::Game &&
           (_currentGameState == GameStateType::GamePlaying ||
            _currentGameState == GameStateType::GameContinuePlaying);
}

void WorldController::SetGameState(GameStateType newState) {
    // Pass-through states loop instead of calling this method again. When the start animation
    // ends, the first pass enters GameStart and the second GamePlaying, so the previous state then
    // reads GameStart, not GameStartAnimation.
    for (;;) {
        _previousGameState = _currentGameState;
        _currentGameState = newState;
        switch (newState) {
        case GameStateType::GameNotPlaying:
            SetPauseAllowed(true);
            ReturnEverythingPooled();
            SetupPlayer();
            return;
        case GameStateType::GameStartAnimation:
            SetPauseAllowed(false);
            if (SaveGameController* save = SaveGameController::Instance.Get()) {
                save->SaveGameData().NewGameReset();
            }
            if (GameController* game = GameController::Instance.Get()) {
                game->SetScore(0, 0.0f);
            }
            if (MissionController* missions = MissionController::Instance.Get()) {
                missions->ResetCurrentMissionCheckOnGameplay();
            }
            // The last run's pooled objects go back before trees, rocks and bushes are laid out,
            // as a later return would take the new pieces too.
            ReturnEverythingPooled();
            LayOutStep(&::WorldLayout::LayOutTrees, &WorldController::LayOutTrees);
            LayOutStep(&::WorldLayout::LayOutRocks, &WorldController::LayOutRocks);
            LayOutStep(&::WorldLayout::LayOutBushes, &WorldController::LayOutBushes);
            // Zeroed after the return above, so nothing that changed the counts during it carries
            // into the new run.
            _enemyCount = 0;
            _frogCount = 0;
            // Zero makes the first playing frame send an enemy, while the first leaf waits the
            // full leaf rate.
            _enemySpawnTimer = 0.0f;
            _leafSpawnTimer = _leafSpawnRate;
            SetupPlayer();
            return;
        case GameStateType::GameStart:
            SetPauseAllowed(true);
            newState = GameStateType::GamePlaying;
            continue;
        case GameStateType::GamePlaying:
            SetPauseAllowed(true);
            return;
        // Unlike a new start, this leaves the score, the record and the spawn timers alone, so the
        // run goes on from where it stood.
        case GameStateType::GameContinueAnimation:
            SetPauseAllowed(false);
            ReturnEverythingPooled();
            return;
        case GameStateType::GameContinue:
            SetPauseAllowed(true);
            newState = GameStateType::GameContinuePlaying;
            continue;
        case GameStateType::GameContinuePlaying:
            SetPauseAllowed(true);
            return;
        case GameStateType::GameOverAnimation:
            SetPauseAllowed(false);
            return;
        case GameStateType::GameOver:
            SetPauseAllowed(true);
            if (UIController* ui = UIController::Instance.Get()) {
                ui->DisplayUIGameOver();
            }
            return;
        }
        return; // a value outside the table does nothing beyond the state change
    }
}

void WorldController::RunAnimationTimer(float& timer, GameStateType next) {
    timer -= Time::DeltaTime();
    if (timer <= 0.0f) {
        timer = 0.0f;
        SetGameState(next);
    }
}

void WorldController::Update() {
    // 1. The animation timers, only on the game screen.
    UIController* ui = UIController::Instance.Get();
    if (ui && ui->ActiveUI() == UIController::UIType::Game) {
        switch (_currentGameState) {
        case GameStateType::GameStartAnimation:
            RunAnimationTimer(_currentGameStartAnimationTime, GameStateType::GameStart);
            break;
        case GameStateType::GameContinueAnimation:
            RunAnimationTimer(_currentGameContinueAnimationTime, GameStateType::GameContinue);
            break;
        case GameStateType::GameOverAnimation:
            RunAnimationTimer(_currentGameOverAnimationTime, GameStateType::GameOver);
            break;
        default:
            break;
        }
    }

    const float dt = Time::DeltaTime();
    // Asked after the timers, so the frame that ends a start or continue animation is already a
    // playing frame.
    if (GamePlaying()) {
        // 2.1 Score by whole seconds of movement, one point per frame at most.
        PlayerController* player = PlayerController::Instance.Get();
        if (player && !player->DidStop()) {
            _score += dt;
            // With frames of 0.4 s the sum runs 0.4, 0.8, 1.2: the third frame gives the point and
            // 0.2 is kept.
            if (_score >= 1.0f) {
                if (GameController* game = GameController::Instance.Get()) {
                    game->AddScore(1, 0.0f);
                }
                _score -= 1.0f;
            }
        }
        // 2.2 Enemies.
        _enemySpawnTimer -= dt;
        if (_enemySpawnTimer <= 0.0f) {
            LayOutStep(&::WorldLayout::EnemySpawnLogic, &WorldController::EnemySpawnLogic);
            // Set back to the full rate, whether or not the step sent an enemy; time past zero is
            // dropped.
            _enemySpawnTimer = _enemySpawnRate;
        }
        // 2.3 Leaves, at a rate that varies by a tenth either way.
        _leafSpawnTimer -= dt;
        if (_leafSpawnTimer <= 0.0f) {
            LayOutStep(&::WorldLayout::LeafSpawnLogic, &WorldController::LeafSpawnLogic);
            // A rate of 5 s gives waits between 4.5 and 5.5 s.
            _leafSpawnTimer = _leafSpawnRate * Random::Range(0.9f, 1.1f);
        }
        // 2.4 The first playing frame after the tutorial hands over to normal play.
        if (_isRunningTutorial) {
            // Cleared first, so this hand-over runs once for each tutorial.
            _isRunningTutorial = false;
            SetActiveIfSet(_scoreTextObject, true);
            SetActiveIfSet(_heartContainerObject, true);
            if (PoolController* pools = PoolController::Instance.Get()) {
                pools->ReturnAllPooledObjects(PoolController::PoolType::Coin);
            }
            SetupPlayer();
            // The tutorial's enemies were never counted in but were counted out as they died,
            // which left the counts below zero and the cap that much higher. The counts start
            // again from what is out: the run's first enemy, sent in earlier in this frame.
            CountLiveEnemies();
        }
        // A playing frame never reaches the tutorial below, even if its pages still report
        // progress.
        return;
    }

    // 3. The tutorial, while its pages report one in progress.
    ::UITutorial* tutorial = ui ? ui->UITutorial() : nullptr;
    if (tutorial && tutorial->TutorialInProgress()) {
        if (!_isRunningTutorial) {
            _isRunningTutorial = true;
            // A tutorial played again in the same launch starts from its first step.
            _currentTutorialState = TutorialStateType::TutorialNotPlaying;
            // Below every step's index, so no step counts as set up yet.
            _furthestTutorialStep = -1;
            SetActiveIfSet(_scoreTextObject, false);
            SetActiveIfSet(_heartContainerObject, false);
        }
        RunTutorial();
    }
}
