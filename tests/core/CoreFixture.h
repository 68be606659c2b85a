/*
 * Builds a whole game core for each test: SetUp clears the shared instances, creates controllers
 * and doubles, wires them by reference and runs one frame of zero length. Tests then work through
 * the member pointers, edit the saved data through Record, or call StartPlaying to reach a running
 * game. Objects are created in an order that lets each settings struct refer to something that
 * already exists. The time scale and the Instance fields outlive a single test, so SetUp puts both
 * into a known state first.
 */
#pragma once
// A game core with real controllers (save, assets, game, missions, world) and doubles of
// the screens, the player, the pools and the world layout.
#include "core/AssetController.h"
#include "core/CoreDoubles.h"
#include "core/DataAssetLoader.h"
#include "core/GameController.h"
#include "core/SaveGameController.h"
#include "core/WorldController.h"
#include "progression/MissionController.h"

class CoreFixture : public Harness {
protected:
    static constexpr float Dt = 1.0f / 60.0f;
    SaveGameController* save = nullptr;
    GameController* game = nullptr;
    MissionController* missions = nullptr;
    WorldController* world = nullptr;
    ScreensDouble* screens = nullptr;
    PlayerDouble* player = nullptr;
    PoolsDouble* pools = nullptr;
    LayoutDouble* layout = nullptr;
    CoinViewDouble* coinView = nullptr;
    ScoreViewDouble* scoreView = nullptr;

    void SetUp() override {
        Time::SetTimeScale(1.0f);
        // The unary plus turns each lambda into a plain function pointer. Without it every lambda
        // has a type of its own and the type of the braced list could not be deduced.
        for (auto* reset :
             {+[] { SaveGameController::Instance.Reset(); }, +[] { AssetController::Instance.Reset(); },
              +[] { GameController::Instance.Reset(); }, +[] { MissionController::Instance.Reset(); },
              +[] { WorldController::Instance.Reset(); }, +[] { UIController::Instance.Reset(); },
              +[] { PlayerController::Instance.Reset(); }, +[] { PoolController::Instance.Reset(); }}) {
            reset();
        }
        save = SceneObject::Create("Save")->AddComponent<SaveGameController>();
        // Only the mission and tutorial tables are filled in; the shop table stays unset.
        AssetController::Assets assets;
        assets.MissionAsset =
            DataAssetLoader::LoadMissionAsset(DataAssetLoader::DataFolder() + "/missions.json");
        assets.TutorialAsset =
            DataAssetLoader::LoadTutorialAsset(DataAssetLoader::DataFolder() + "/tutorial.json");
        SceneObject::Create("Assets")->AddComponent<AssetController>(assets);
        auto* views = SceneObject::Create("Views");
        coinView = views->AddComponent<CoinViewDouble>();
        scoreView = views->AddComponent<ScoreViewDouble>();
        GameController::Settings gs;
        gs.UIViewCoin = Ref<UIViewCoin>(coinView);
        gs.UIViewScore = Ref<UIViewScore>(scoreView);
        gs.AndroidURL = "https://store.invalid/store/apps/details?id=clawmeadow";
        gs.IOSURL = "https://apps.invalid/ca/app/id42?mt=8";
        game = SceneObject::Create("Game")->AddComponent<GameController>(gs);
        MissionController::Settings ms;
        ms.LastMissionType = MissionType::Mission20;
        // The bound is inclusive, so both lists get 21 entries, 0 to 20.
        for (int i = 0; i <= 20; ++i) {
            ms.ScoreMissionTypeGroupList.push_back(static_cast<MissionType>(i));
            ms.ResetMissionGroupOnGameplayList.push_back(static_cast<MissionType>(i));
        }
        missions = SceneObject::Create("Missions")->AddComponent<MissionController>(ms);
        screens = SceneObject::Create("Screens")->AddComponent<ScreensDouble>();
        player = SceneObject::Create("Player")->AddComponent<PlayerDouble>();
        pools = SceneObject::Create("Pools")->AddComponent<PoolsDouble>();
        layout = SceneObject::Create("Layout")->AddComponent<LayoutDouble>();
        WorldController::Settings ws;
        // StartPlaying waits for this animation with its own literal 2.0, so the two have to
        // change together.
        ws.GameStartAnimationTime = 2.0f;
        ws.GameOverAnimationTime = 1.0f;
        ws.EnemySpawnRate = 3.0f;
        ws.LeafSpawnRate = 5.0f;
        ws.WorldLayout = Ref<WorldLayout>(layout);
        world = SceneObject::Create("World")->AddComponent<WorldController>(ws);
        Step(1, 0.0f); // every Start
    }
    void TearDown() override { Time::SetTimeScale(1.0f); }
    // Gives the controller's own record by reference, so a write through it changes the live data.
    SaveGameData& Record() { return save->SaveGameData(); }
    // Starts a run on the game screen and steps through the start animation.
    void StartPlaying() {
        screens->SetActiveUI(UIController::UIType::Game);
        world->StartGame();
        // The two extra frames, 2/60 s, keep rounding in the summed frame times from leaving the
        // animation just short of its end.
        StepSeconds(2.0f + 2 * Dt, Dt);
        // On failure ASSERT_EQ leaves only this helper; the calling test carries on unless it
        // checks for the failure.
        ASSERT_EQ(world->CurrentGameState(), WorldController::GameStateType::GamePlaying);
    }
};
