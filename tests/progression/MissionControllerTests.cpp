// The mission ladder in the real game scene: the score as its only source of progress, the
// per-run restart, the unclaimed check, resets, and saves it cannot trust.
#include "core/SaveGameFile.h"
#include "platform/storage/Storage.h"

#include "platform/render/Sprite.h"
#include "progression/MissionFixture.h"
#include "world/PlayerController.h"
#include <filesystem>

namespace {
using MT = MissionType;

TEST_F(MissionSceneTest, AMissionCompletedMidRunIsAnnouncedOnceAndLaterScoreDoesNotCount) {
    Launch();
    StartRun();
    GameController& game = *GameController::Instance.Get();
    const int target = Data(0).MaxCounter;
    for (int i = 1; i < target; ++i) {
        game.AddScore(1, 0.0f);
    }
    EXPECT_EQ(Data(0).CurrentCounter, target - 1);
    EXPECT_FALSE(Missions().MissionCompleteDuringGameplay());
    game.AddScore(1, 0.0f);
    // Stored at its target, the ladder on the next mission, from zero, and the run announces it.
    EXPECT_EQ(Record().MissionCounterArray[0], target);
    EXPECT_EQ(Current(), 1);
    EXPECT_EQ(Record().CurrentMissionType, MT::Mission2);
    EXPECT_TRUE(Missions().MissionCompleteDuringGameplay());
    for (int i = 0; i < 5; ++i) {
        game.AddScore(1, 0.0f);
    }
    EXPECT_EQ(Data(1).CurrentCounter, 0);
    EXPECT_EQ(Record().MissionCounterArray[1], 0);
    EXPECT_TRUE(Missions().IsMissionUnclaimed());
    // The next run starts the new mission from zero, and counts again.
    Screens().DisplayUIPause(); // home through the pause screen
    Screens().DisplayUIMainMenu();
    Step(10);
    ASSERT_EQ(Screens().ActiveUI(), UI::MainMenu);
    StartRun(); // the HUD clears the flag
    game.AddScore(1, 0.0f);
    EXPECT_EQ(Data(1).CurrentCounter, 1);
}

TEST_F(MissionSceneTest, APerRunMissionStartsEveryRunFromZeroButAFinishedLastOneStaysFinished) {
    Launch();
    Missions().UpdateMissionCounter(MT::Mission1, 4, Counter::SetToCounter);
    EXPECT_EQ(Data(0).CurrentCounter, 4);
    Missions().ResetCurrentMissionCheckOnGameplay();
    EXPECT_EQ(Data(0).CurrentCounter, 0);
    EXPECT_EQ(Record().MissionCounterArray[0], 0);

    // Finish the whole ladder: the last mission is done and the ladder moves past it.
    const int last = static_cast<int>(Missions().LastMissionType());
    CompleteMissions(last + 1);
    EXPECT_EQ(Current(), last + 1);
    // An update for the mission after the last one is ignored even though it is current.
    const MT past[] = {static_cast<MT>(last + 1)};
    Missions().UpdateMissionGroupCounter(past, 5, Counter::AddToCounter);
    EXPECT_EQ(Data(last + 1).CurrentCounter, 0);
    EXPECT_FALSE(Missions().MissionCompleteDuringGameplay());
}

TEST_F(MissionSceneTest, BothFormsOfTheGroupUpdateCountOnlyTheCurrentMissionAndCompleteAtMostOne) {
    Launch();
    const MT both[] = {MT::Mission2, MT::Mission1};
    Missions().UpdateMissionGroupCounter(both, 3, Counter::AddToCounter);
    EXPECT_EQ(Data(0).CurrentCounter, 3);
    EXPECT_EQ(Data(1).CurrentCounter, 0);
    // One call with a big amount completes Mission1 only: the flag stops the rest.
    const std::vector<MT> list = {MT::Mission1, MT::Mission2, MT::Mission3};
    Missions().UpdateMissionGroupCounter(list, 1000, Counter::SetToCounter);
    EXPECT_EQ(Current(), 1);
    EXPECT_EQ(Data(0).CurrentCounter, 1000 > Data(0).MaxCounter ? Data(0).MaxCounter : 1000); // clamped
    EXPECT_EQ(Data(1).CurrentCounter, 0);
}

TEST_F(MissionSceneTest, IsMissionUnclaimedLooksOnlyBelowTheCurrentMission) {
    Launch();
    struct Case {
        int Completed;
        std::vector<int> Claimed;
        bool Unclaimed;
    };
    const Case cases[] = {
        {0, {}, false},        // the first mission, nothing done
        {1, {}, true},         // the first one done, not claimed
        {1, {0}, false},       // claimed
        {3, {0, 2}, true},     // the middle one waits
        {3, {0, 1, 2}, false}, // all claimed; the current one never counts
    };
    for (const Case& c : cases) {
        Missions().ResetAllMissionsAndStartAtFirstMission();
        CompleteMissions(c.Completed);
        for (int i : c.Claimed) {
            Record().MissionClaimedCounterArray[static_cast<std::size_t>(i)] = 1;
        }
        EXPECT_EQ(Missions().IsMissionUnclaimed(), c.Unclaimed) << c.Completed << " done";
    }
}

TEST_F(MissionSceneTest, ResetGameRestartsTheLadderSoTheScoreFillsMission1Again) {
    Launch();
    CompleteMissions(4);
    Record().MissionClaimedCounterArray[0] = 1;
    SpriteRenderer* claw = PlayerController::Instance->GetSceneObject()
                               .FindInChildren("Left Claw")
                               ->GetComponent<SpriteRenderer>();
    const SpritePtr firstLook = claw->GetSprite();
    Record().CurrentEquippedShopItem = 3;
    PlayerController::Instance->EquipShopItem();
    ASSERT_NE(claw->GetSprite(), firstLook);
    ASSERT_EQ(Current(), 4); // Mission5
    Record().ResetGame();
    EXPECT_EQ(Current(), 0);
    EXPECT_EQ(Record().CurrentMissionType, MT::Mission1);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Record().MissionCounterArray[static_cast<std::size_t>(i)], 0);
        EXPECT_EQ(Record().MissionClaimedCounterArray[static_cast<std::size_t>(i)], 0);
        EXPECT_EQ(Data(i).CurrentCounter, 0);
    }
    EXPECT_EQ(Record().CurrentEquippedShopItem, 0);
    EXPECT_EQ(claw->GetSprite(), firstLook); // the first look again
    StartRun();
    GameController::Instance->AddScore(3, 0.0f);
    EXPECT_EQ(Data(0).CurrentCounter, 3);
    EXPECT_EQ(Record().MissionCounterArray[0], 3);
    EXPECT_EQ(Record().MissionCounterArray[4], 0);
}

// A save from a longer ladder, or edited: the ladder goes on from the nearest mission the
// table has, and negative counters count as 0.
TEST_F(MissionSceneTest, OutOfRangeMissionStateInTheSaveLoadsSafely) {
    SaveGameData saved;
    saved.CurrentMissionType = MT::Mission45;
    saved.MissionCounterArray[44] = 12;
    saved.MissionCounterArray[3] = -7;
    saved.MissionClaimedCounterArray[0] = 5;
    std::string text = SaveGameFile::BuildText(saved);
    std::filesystem::create_directories(Storage::PersistentDataPath());
    ASSERT_TRUE(Storage::WriteAllTextAtomic(Storage::PersistentDataPath() + "/GameData.dat", text));
    Launch();
    ASSERT_FALSE(SaveGameController::Instance->Hacked());
    const int last = static_cast<int>(Missions().LastMissionType());
    EXPECT_EQ(Current(), last + 1); // the row after the last mission: the ladder is finished
    EXPECT_EQ(Record().MissionCounterArray[3], 0);
    EXPECT_EQ(Data(3).CurrentCounter, 0);
    EXPECT_TRUE(Missions().IsMissionUnclaimed());
    Missions().UpdateMissionCounter(Missions().CurrentMissionType(), 3, Counter::AddToCounter); // no throw
}
} // namespace
