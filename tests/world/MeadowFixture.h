#pragma once
// The real game scene, loaded straight (no loader), with a run started on the game screen;
// the meadow's values may come from a world.json written by the test.
#include "core/SaveGameController.h"
#include "core/WorldController.h"
#include "input/TessikJoystick.h"
#include "platform/engine/Tween.h"
#include "platform/physics/Physics2D.h"
#include "pool/PoolController.h"
#include "scenes/GameWorld.h"
#include "scenes/Scenes.h"
#include "support/Harness.h"
#include "ui/UIController.h"
#include "world/Enemy.h"
#include "world/PlayerController.h"

#include <fstream>
#include <glm/geometric.hpp>

class MeadowTest : public Harness {
protected:
    using PT = PoolController::PoolType;
    using Kind = WorldController::EnemyType;
    static constexpr float Dt = 1.0f / 30.0f;

    MeadowTest() {
        TweenManager::Get().Clear();
        Time::SetTimeScale(1.0f);
        Input::SetScreen(540, 960, 0.0f);
    }
    ~MeadowTest() override {
        SetWorldTuningPathForTests("");
        Time::SetTimeScale(1.0f);
    }

    // Loads the game scene; `tuning` (JSON text) replaces the game's world.json.
    void Load(const std::string& tuning = "") {
        if (!tuning.empty()) {
            std::filesystem::create_directories(DataDir());
            std::string path = DataDir() + "/world.json";
            std::ofstream(path) << tuning;
            SetWorldTuningPathForTests(path);
        }
        Scenes::RegisterScenes(engine);
        engine.LoadScene(Scenes::GameSceneName);
        Step(1, 0.0f);
        SaveGameController::Instance->SaveGameData().TutorialEnabled = false;
    }
    // Opens the game screen and steps through the start animation.
    void StartRun(bool quiet = false) {
        UIController::Instance->DisplayUIGame();
        StepSeconds(0.6f, Dt);
        if (quiet) {
            HoldSpawners(); // before the first playing frame, which would spawn an enemy
        }
        StepSeconds(0.6f, Dt);
        ASSERT_TRUE(World().GamePlaying());
    }
    // A run in play with no enemies or leaves coming (their timers held far off), so a
    // test places exactly what it needs.
    void StartQuietRun() { StartRun(true); }
    // Nothing but the creature in the meadow's middle: trees, props, enemies and all.
    void ClearMeadow() {
        for (PT t : {PT::Tree, PT::Rock, PT::Bush, PT::Coin, PT::Ant, PT::Bee, PT::Butterfly, PT::Grasshopper,
                     PT::Frog, PT::Leaf, PT::Sting, PT::Puddle, PT::GrasshopperShadow, PT::FrogShadow,
                     PT::LeafShadow}) {
            Pools().ReturnAllPooledObjects(t);
        }
        PlacePlayer({0.0f, 0.0f});
        Step(2, Dt);
    }
    void HoldSpawners() { World().SetSpawnTimersForTests(1e9f, 1e9f); }

    WorldController& World() { return *WorldController::Instance.Get(); }
    PlayerController& Player() { return *PlayerController::Instance.Get(); }
    PoolController& Pools() { return *PoolController::Instance.Get(); }

    std::vector<SceneObject*> Active(PT type) {
        std::vector<SceneObject*> out;
        if (const auto* pool = Pools().Pool(type)) {
            for (const auto& r : pool->PooledObjectList) {
                if (SceneObject* o = r.Get(); o && o->ActiveInHierarchy()) {
                    out.push_back(o);
                }
            }
        }
        return out;
    }
    int CountActive(PT type) { return static_cast<int>(Active(type).size()); }

    // Puts the creature somewhere, facing up, still.
    void PlacePlayer(glm::vec2 at) {
        Player().GetTransform().SetPosition({at, 0.0f});
        Player().GetTransform().SetRotation(glm::quat(1, 0, 0, 0));
    }
    // One enemy of a kind at a spot (on the ground, facing up).
    Enemy* PlaceEnemy(Kind kind, glm::vec2 at) {
        Enemy* e = World().SpawnEnemy(kind);
        EXPECT_NE(e, nullptr);
        if (e) {
            e->GetTransform().SetPosition({at, 0.0f});
        }
        return e;
    }
    SceneObject* PlaceFromPool(PT type, glm::vec2 at, SceneObject* parent) {
        SceneObject* o = Pools().GetPooledObject(type);
        EXPECT_NE(o, nullptr);
        o->SetParent(parent);
        o->GetTransform().SetPosition({at, 0.0f});
        o->SetActive(true);
        return o;
    }
    // Holds the stick toward `direction` (a unit vector) until released.
    void HoldStick(glm::vec2 direction) {
        auto* stick = engine.FindObjectOfType<TessikJoystick>();
        ASSERT_NE(stick, nullptr);
        float scale = TessikJoystick::CanvasScaleFactor();
        Input::FeedMouseMove(stick->Center() + direction * (20.0f * scale));
        Input::FeedMouseButton(0, true);
        Step(1, Dt);
        Input::FeedMouseMove(stick->Center() + direction * (60.0f * scale));
    }
    void ReleaseStick() {
        Input::FeedMouseButton(0, false);
        Step(1, Dt);
    }
};
