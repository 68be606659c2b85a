#pragma once
// The real game scene, past the loader, with helpers to move the mission ladder on and to
// open the mission screen.
#include "core/AssetController.h"
#include "core/GameController.h"
#include "core/SaveGameController.h"
#include "core/WorldController.h"
#include "platform/engine/Tween.h"
#include "pool/PoolController.h"
#include "progression/Mission.h"
#include "progression/MissionController.h"
#include "scenes/Scenes.h"
#include "support/Harness.h"
#include "ui/UIController.h"
#include "ui/UIMission.h"

#include <string>

class MissionSceneTest : public Harness {
protected:
    using UI = UIController::UIType;
    using Counter = MissionController::MissionCounterType;

    MissionSceneTest() {
        TweenManager::Get().Clear();
        Time::SetTimeScale(1.0f);
        Input::SetScreen(540, 960, 0.0f);
    }
    // Loads the loader scene and steps past it to the main menu. A test may write a save
    // file first.
    void Launch() {
        Scenes::RegisterScenes(engine);
        engine.LoadScene(Scenes::LoaderSceneName);
        StepSeconds(4.5f);
        ASSERT_NE(UIController::Instance.Get(), nullptr);
    }
    ~MissionSceneTest() override { Time::SetTimeScale(1.0f); }

    UIController& Screens() { return *UIController::Instance.Get(); }
    MissionController& Missions() { return *MissionController::Instance.Get(); }
    SaveGameData& Record() { return SaveGameController::Instance->SaveGameData(); }
    UIMission& Screen() { return *Screens().UIMission(); }
    Mission& Row(int i) { return *Screen().Missions()[static_cast<std::size_t>(i)]; }
    MissionData& Data(int i) {
        return AssetController::Instance->MissionAsset().MissionDictionary.Get(static_cast<MissionType>(i));
    }
    int Current() { return static_cast<int>(Missions().CurrentMissionType()); }
    // The ladder as if the next `count` missions were completed in earlier runs.
    void CompleteMissions(int count) {
        for (int i = 0; i < count; ++i) {
            Missions().UpdateMissionCounter(Missions().CurrentMissionType(),
                                            Missions().CurrentMissionData()->MaxCounter,
                                            Counter::SetToCounter);
            Missions().ResetMissionCompleteDuringGameplay();
        }
    }
    void OpenMissions() {
        Screens().DisplayUIMission();
        Step(30); // the transition
        ASSERT_EQ(Screens().ActiveUI(), UI::Mission);
    }
    int FlyingCoins() {
        int n = 0;
        for (const auto& coin :
             PoolController::Instance->Pool(PoolController::PoolType::UIMissionCoin)->PooledObjectList) {
            n += coin->ActiveInHierarchy() ? 1 : 0;
        }
        return n;
    }
    // Starts a run and steps through the start animation.
    void StartRun() {
        Record().TutorialEnabled = false; // straight into play
        Screens().DisplayUIGame();
        StepSeconds(1.2f);
        ASSERT_EQ(WorldController::Instance->CurrentGameState(), WorldController::GameStateType::GamePlaying);
    }
};
