// The in-world tutorial: the five steps of the first run, each set up in the world when it is
// entered, counted down and written into its mission label on the tutorial pages, and
// reported done to the pages so that the player may turn to the next one.
#include "core/AssetController.h"
#include "core/WorldController.h"
#include "diagnostics/Debug.h"
#include "input/InputController.h"
#include "input/TessikJoystick.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/ui/Text.h"
#include "pool/PoolController.h"
#include "ui/UIController.h"
#include "ui/UITutorial.h"
#include "world/PlayerController.h"
#include "world/WorldLayout.h"

#include <cmath>
#include <cstdio>

namespace {
using Step = TutorialStateType;

// The enemy kinds in the order the attack step spawns them.
using Kind = WorldController::EnemyType;
constexpr int AttackStepEnemies[] = {static_cast<int>(Kind::Bee), static_cast<int>(Kind::Butterfly),
                                     static_cast<int>(Kind::Ant), static_cast<int>(Kind::Frog),
                                     static_cast<int>(Kind::Grasshopper)};

void SetActiveIfSet(const Ref<SceneObject>& object, bool active) {
    if (SceneObject* o = object.Get()) {
        o->SetActive(active);
    }
}

// Either of joystick 0's axes is off zero: the player is steering (straight along one axis,
// as one arrow key steers, too).
bool Steering() {
    InputController* input = InputController::Instance.Get();
    return input && (input->GetXAxis(0) != 0.0f || input->GetYAxis(0) != 0.0f);
}
} // namespace

void WorldController::SetTutorialObjects(TutorialSettings objects) {
    _tutorialMissionTexts = std::move(objects.TutorialMissionTexts);
    _playerTextObject = objects.PlayerTextObject;
    _clawsTextObject = objects.ClawsTextObject;
    _healthTextObject = objects.HealthTextObject;
    _frontTextObject = objects.FrontTextObject;
    _backTextObject = objects.BackTextObject;
    _joystickObject = objects.JoystickObject;
}

void WorldController::ResetTutorialMissionCount() {
    if (_currentMissionCount <= 0.0f) {
        return;
    }
    AssetController* assets = AssetController::Instance.Get();
    if (!assets) {
        return;
    }
    const auto& table = assets->TutorialAsset().TutorialAssetDictionary;
    if (table.Contains(_currentTutorialState)) {
        _currentMissionCount = table.Get(_currentTutorialState).MissionCount;
    }
}

void WorldController::SetTutorialLabel(Step step, std::string_view text) {
    const auto index = static_cast<std::size_t>(step);
    if (index < _tutorialMissionTexts.size()) {
        if (Text* label = _tutorialMissionTexts[index].Get()) {
            label->SetText(text); // unchanged text is kept as it is
        }
    }
}

void WorldController::ShowTutorialCount(Step step, const std::string& format, float count, bool whole) {
    char number[32];
    if (whole) {
        std::snprintf(number, sizeof number, "%d", static_cast<int>(std::trunc(count)));
    } else {
        // Seconds with one decimal: the count runs down smoothly without a flicker of digits.
        std::snprintf(number, sizeof number, "%.1f", static_cast<double>(std::max(count, 0.0f)));
    }
    _tutorialLabel.clear();
    const std::size_t at = format.find("{0}");
    if (at == std::string::npos) {
        _tutorialLabel.append(format);
    } else {
        _tutorialLabel.append(format, 0, at).append(number).append(format, at + 3, std::string::npos);
    }
    SetTutorialLabel(step, _tutorialLabel);
}

// The world's tutorial variants of its spawns; a lay-out set in the settings takes them
// over (as it takes over the world's other spawns).
void WorldController::TutorialSpawnEnemy(int enemyType) {
    if (::WorldLayout* layout = _worldLayout.Get()) {
        layout->SpawnTutorialEnemy(enemyType);
    } else if (HasWorld()) {
        SpawnTutorialEnemy(static_cast<EnemyType>(enemyType));
    }
}

void WorldController::TutorialLayOutTrees() {
    if (::WorldLayout* layout = _worldLayout.Get()) {
        layout->LayOutTreesWithIndicator();
    } else if (HasWorld()) {
        LayOutTreesWithIndicator();
    }
}

void WorldController::TutorialDropLeaf(glm::vec2 position) {
    if (::WorldLayout* layout = _worldLayout.Get()) {
        layout->DropLeafAt(position);
    } else if (HasWorld()) {
        DropLeafAt(position);
    }
}

void WorldController::EnterTutorialStep(Step step, float missionCount) {
    if (!_joystickObject) {
        // Not set by the scene: the on-screen joystick of the input facade.
        InputController* input = InputController::Instance.Get();
        if (TessikJoystick* stick = input ? input->Joystick(0) : nullptr) {
            _joystickObject = Ref<SceneObject>(&stick->GetSceneObject());
        }
    }
    PoolController* pools = PoolController::Instance.Get();
    switch (step) {
    case Step::TutorialMovement:
        SetActiveIfSet(_playerTextObject, true);
        _currentMissionCount = missionCount;
        break;
    case Step::TutorialAttack:
        // The claws' label comes with the step that teaches them (shown from the start, it
        // would sit over the movement step and every later run).
        SetActiveIfSet(_playerTextObject, false); // each step shows its own labels only
        SetActiveIfSet(_clawsTextObject, true);
        _currentMissionCount = missionCount;
        SetupPlayer();
        for (int kind : AttackStepEnemies) {
            TutorialSpawnEnemy(kind);
        }
        break;
    case Step::TutorialTree:
        SetActiveIfSet(_clawsTextObject, false);
        ReturnEverythingPooled();
        TutorialLayOutTrees();
        _currentMissionCount = missionCount;
        _tutorialLeafSpawnTimer = 2.0f * _tutorialLeafSpawnRate;
        break;
    case Step::TutorialHealth:
        SetActiveIfSet(_heartContainerObject, true);
        SetActiveIfSet(_healthTextObject, true);
        SetActiveIfSet(_frontTextObject, true);
        SetActiveIfSet(_backTextObject, true);
        SetActiveIfSet(_joystickObject, false);
        _currentMissionCount = missionCount;
        SetupPlayer();
        _enemySpawnTimer = 0.0f;
        _leafSpawnTimer = _leafSpawnRate;
        break;
    case Step::TutorialCurrency:
        if (pools) {
            using P = PoolController::PoolType;
            for (P pool : {P::Ant, P::Butterfly, P::Frog, P::Grasshopper, P::Bee, P::Leaf, P::Coin}) {
                pools->ReturnAllPooledObjects(pool);
            }
        }
        // The tree step took the run's bushes and rocks back with everything else: the coins
        // step needs them to break, and the run that follows plays in this world.
        LayOutStep(&::WorldLayout::LayOutRocks, &WorldController::LayOutRocks);
        LayOutStep(&::WorldLayout::LayOutBushes, &WorldController::LayOutBushes);
        SetActiveIfSet(_heartContainerObject, false);
        SetActiveIfSet(_healthTextObject, false);
        SetActiveIfSet(_frontTextObject, false);
        SetActiveIfSet(_backTextObject, false);
        SetActiveIfSet(_joystickObject, true);
        _currentMissionCount = missionCount;
        break;
    case Step::TutorialNotPlaying:
        break;
    }
}

void WorldController::RunTutorial() {
    UIController* ui = UIController::Instance.Get();
    ::UITutorial* pages = ui ? ui->UITutorial() : nullptr;
    if (!pages) {
        return;
    }
    // 1. The step follows the page on show.
    const Step last = _currentTutorialState;
    const int page = pages->CurrentTutorialPageIndex();
    if (page < static_cast<int>(Step::TutorialMovement) || page > static_cast<int>(Step::TutorialCurrency)) {
        if (!_loggedTutorialPage) {
            _loggedTutorialPage = true;
            Debug::LogWarning("WorldController - tutorial page " + std::to_string(page) +
                              " has no tutorial step: the tutorial waits");
        }
        return;
    }
    const auto step = static_cast<Step>(page);
    _currentTutorialState = step;
    AssetController* assets = AssetController::Instance.Get();
    const TutorialData* data = nullptr;
    if (assets) {
        const auto& table = assets->TutorialAsset().TutorialAssetDictionary;
        data = table.Contains(step) ? &table.Get(step) : nullptr;
    }
    if (!data) {
        if (!_loggedTutorialData) {
            _loggedTutorialData = true;
            Debug::LogWarning("WorldController - the tutorial table has no row for step " +
                              std::to_string(page) + ": the tutorial waits");
        }
        return;
    }
    // 2. Entering a step from the one before it sets the world up for it, once per tutorial:
    // paging back and forth does not set it up (nor spawn its enemies) twice.
    if (static_cast<int>(last) == page - 1 && page > _furthestTutorialStep) {
        _furthestTutorialStep = page;
        EnterTutorialStep(step, data->MissionCount);
    }
    // 3. The step's own work.
    const float dt = Time::DeltaTime();
    switch (step) {
    case Step::TutorialMovement:
        ShowTutorialCount(step, data->MissionTextString, _currentMissionCount, false);
        if (Steering()) {
            SetActiveIfSet(_playerTextObject, false);
        }
        break;
    case Step::TutorialAttack:
        ShowTutorialCount(step, data->MissionTextString, _currentMissionCount, true);
        if (Steering()) {
            SetActiveIfSet(_clawsTextObject, false);
        }
        break;
    case Step::TutorialTree:
        SetTutorialLabel(step, data->MissionTextString);
        if (_currentMissionCount > 0.0f) {
            _tutorialLeafSpawnTimer -= dt;
            if (_tutorialLeafSpawnTimer <= 0.0f) {
                if (PlayerController* player = PlayerController::Instance.Get()) {
                    const glm::vec3 at = player->GetTransform().Position();
                    TutorialDropLeaf(glm::vec2(at.x, at.y) + Random::InsideUnitCircle() * 1.5f);
                }
                _tutorialLeafSpawnTimer = _tutorialLeafSpawnRate;
            }
        }
        break;
    case Step::TutorialHealth:
        if (Steering()) {
            SetActiveIfSet(_healthTextObject, false);
            SetActiveIfSet(_frontTextObject, false);
            SetActiveIfSet(_backTextObject, false);
        }
        _currentMissionCount -= dt;
        ShowTutorialCount(step, data->MissionTextString, _currentMissionCount, false);
        break;
    case Step::TutorialCurrency:
        _currentMissionCount -= dt;
        ShowTutorialCount(step, data->MissionTextString, _currentMissionCount, false);
        break;
    case Step::TutorialNotPlaying:
        break;
    }
    // 4. Done: the label says so and the pages offer the way on, every frame the page stays.
    if (_currentMissionCount <= 0.0f) {
        SetTutorialLabel(step, TutorialDoneText);
        pages->TutorialCheckpointComplete();
    }
}
