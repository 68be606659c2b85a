// The mission ladder, its rows and the mission screen in the real game scene: claims and
// their animations, the ladder during a run, and a reset of the game.
#include "core/AssetController.h"
#include "core/GameController.h"
#include "core/SaveGameController.h"
#include "core/WorldController.h"
#include "platform/Tween.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "pool/PoolController.h"
#include "progression/Mission.h"
#include "progression/MissionController.h"
#include "scenes/Scenes.h"
#include "support/Harness.h"
#include "ui/UIController.h"
#include "ui/UIMission.h"
#include "ui/UIViewCoin.h"

namespace {
using UI = UIController::UIType;

class MissionScreenTest : public Harness {
protected:
    MissionScreenTest() {
        TweenManager::Get().Clear();
        Time::SetTimeScale(1.0f);
        Input::SetScreen(540, 960, 0.0f);
        Scenes::RegisterScenes(engine);
        engine.LoadScene(Scenes::LoaderSceneName);
        StepSeconds(4.5f); // the loader's logo, then the main menu
    }
    ~MissionScreenTest() override { Time::SetTimeScale(1.0f); }

    UIController& Screens() { return *UIController::Instance.Get(); }
    MissionController& Missions() { return *MissionController::Instance.Get(); }
    SaveGameData& Record() { return SaveGameController::Instance->SaveGameData(); }
    UIMission& Screen() { return *Screens().UIMission(); }
    Mission& Row(int i) { return *Screen().Missions()[static_cast<std::size_t>(i)]; }
    MissionData& Data(int i) {
        return AssetController::Instance->MissionAsset().MissionDictionary.Get(static_cast<MissionType>(i));
    }
    // The ladder as if the first `done` missions were completed in earlier runs.
    void CompleteMissions(int done) {
        for (int i = 0; i < done; ++i) {
            Missions().UpdateMissionCounter(Missions().CurrentMissionType(), Data(i).MaxCounter,
                                            MissionController::MissionCounterType::SetToCounter);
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
        for (const auto& coin : PoolController::Instance->Pool(PoolController::PoolType::UIMissionCoin)->PooledObjectList) {
            n += coin->ActiveInHierarchy() ? 1 : 0;
        }
        return n;
    }
};

TEST_F(MissionScreenTest, TheListHasOneRowPerMissionOfTheLadder) {
    const int last = static_cast<int>(Missions().LastMissionType());
    ASSERT_EQ(static_cast<int>(Screen().Missions().size()), last + 1);
    EXPECT_EQ(Row(1).GetSceneObject().Name(), "Mission (2)");
    EXPECT_EQ(Row(last).GetSceneObject().Name(), "Mission (" + std::to_string(last + 1) + ")");
    for (int i = 0; i <= last; ++i) {
        EXPECT_EQ(Row(i).Index(), i);
    }
}

TEST_F(MissionScreenTest, SlideClaimFliesCoinsToTheCounterAndEndsOnTime) {
    CompleteMissions(2);
    const int before = Record().Coin;
    OpenMissions();
    const int reward = Data(0).RewardAmount;
    Row(0).ClaimReward();
    // Credited and saved at the tap; the back action is blocked while the coins fly.
    EXPECT_EQ(Record().Coin, before + reward);
    EXPECT_EQ(Record().MissionClaimedCounterArray[0], 1);
    EXPECT_FALSE(Screens().UIHideEnabled());
    Step(2);
    EXPECT_EQ(FlyingCoins(), std::min(reward, 20));
    Screens().UIHide();
    EXPECT_EQ(Screens().ActiveUI(), UI::Mission);
    StepSeconds(1.0f);
    EXPECT_EQ(FlyingCoins(), 0);
    EXPECT_TRUE(Screens().UIHideEnabled());
}
} // namespace
