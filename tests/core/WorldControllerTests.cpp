#include "core/CoreFixture.h"
#include "scenes/Scenes.h"

namespace {
using WorldTest = CoreFixture;
using State = WorldController::GameStateType;

TEST_F(WorldTest, FlowersThenGrassBeforeTheFirstFrameAndARunSetsUpTheWorld) {
    EXPECT_THAT(layout->Calls, ::testing::ElementsAre("Flowers", "Grass"));
    Record().Score = 17;
    screens->SetActiveUI(UIController::UIType::Game);
    world->StartGame();
    EXPECT_EQ(world->CurrentGameState(), State::GameStartAnimation);
    EXPECT_EQ(Record().Score, 0);
    EXPECT_EQ(pools->ReturnAll, 1);
    EXPECT_EQ(pools->ParticlesStopped, 1);
    EXPECT_THAT(layout->Calls, ::testing::ElementsAre("Flowers", "Grass", "Trees", "Rocks", "Bushes"));
    EXPECT_EQ(player->Setups, 1);
    EXPECT_FALSE(screens->Pause->PauseEnabled()); // no pause during the start animation
    EXPECT_EQ(world->LeafSpawnTimer(), 5.0f);
}

TEST_F(WorldTest, StartTimerHoldsWhileTheTutorialScreenIsOnTop) {
    screens->SetActiveUI(UIController::UIType::Tutorial);
    world->StartGame();
    StepSeconds(5.0f, Dt);
    EXPECT_EQ(world->CurrentGameState(), State::GameStartAnimation);
    EXPECT_FLOAT_EQ(world->CurrentGameStartAnimationTime(), 2.0f);
    screens->SetActiveUI(UIController::UIType::Game);
    StepSeconds(1.9f, Dt);
    EXPECT_EQ(world->CurrentGameState(), State::GameStartAnimation);
    StepSeconds(0.2f, Dt);
    EXPECT_EQ(world->CurrentGameState(), State::GamePlaying);
    EXPECT_EQ(world->PreviousGameState(), State::GameStart); // passed through
    EXPECT_TRUE(screens->Pause->PauseEnabled());
    EXPECT_EQ(layout->Count("Enemy"), 1); // the first attempt comes in the first playing frame
}

TEST_F(WorldTest, OnePointPerFrameAtMostAndTheFractionCarriesIntoTheNextRun) {
    StartPlaying();
    // A frame of 1.5 s of game time (the time scale lifts it past the real-dt cap) adds
    // one point, not two; the rest stays in the fraction.
    game->SetScore(0, 0.0f);
    const float before = world->ScoreFraction();
    Time::SetTimeScale(5.0f);
    Step(1, 0.3f);
    Time::SetTimeScale(1.0f);
    EXPECT_EQ(Record().Score, 1);
    EXPECT_NEAR(world->ScoreFraction(), before + 0.5f, 1e-4f);

    // Standing still: no score, but the spawn timers go on.
    const int enemies = layout->Count("Enemy");
    player->SetMoving(false);
    StepSeconds(10.0f, Dt);
    EXPECT_EQ(Record().Score, 1);
    EXPECT_GT(layout->Count("Enemy"), enemies);
    EXPECT_GT(layout->Count("Leaf"), 0);
    player->SetMoving(true);

    // 12.7 s of movement in a fresh run: 12 points, 0.7 s carried over (plus the 0.8 left).
    world->ClearGame();
    StartPlaying();
    const float carried = world->ScoreFraction();
    Step(1, 0.0f);
    for (int i = 0; i < 127; ++i) {
        Step(1, 0.1f);
    }
    const float total = carried + 12.7f;
    EXPECT_EQ(Record().Score, static_cast<int>(total));
    EXPECT_NEAR(world->ScoreFraction(), total - static_cast<int>(total), 1e-3f);
}

TEST_F(WorldTest, GameOverTwiceEntersTheAnimationOnceAndShowsTheScreenOnce) {
    StartPlaying();
    world->GameOver();
    StepSeconds(0.5f, Dt);
    world->GameOver(); // ignored: the timer keeps running from the first call
    EXPECT_EQ(world->CurrentGameState(), State::GameOverAnimation);
    StepSeconds(0.5f + 2 * Dt, Dt);
    EXPECT_EQ(world->CurrentGameState(), State::GameOver);
    world->GameOver();
    StepSeconds(2.0f, Dt);
    EXPECT_EQ(screens->GameOverShown, 1);
}

TEST_F(WorldTest, AContinuedRunStartsClearAndPlaysOnAndAFailedContinueEndsIt) {
    StartPlaying();
    world->GameOver();
    StepSeconds(1.0f + 2 * Dt, Dt);
    ASSERT_EQ(world->CurrentGameState(), State::GameOver);
    ASSERT_EQ(screens->GameOverShown, 1);
    // The player watched the video: the meadow is cleared of what beat them, then play goes on.
    const int returns = pools->ReturnAll;
    world->UIGameContinuePassed();
    EXPECT_EQ(world->CurrentGameState(), State::GameContinueAnimation);
    EXPECT_EQ(pools->ReturnAll, returns + 1);
    EXPECT_FALSE(screens->Pause->PauseEnabled());
    StepSeconds(1.0f + 2 * Dt, Dt);
    EXPECT_EQ(world->CurrentGameState(), State::GameContinuePlaying);
    EXPECT_EQ(world->PreviousGameState(), State::GameContinue); // passed through
    EXPECT_TRUE(screens->Pause->PauseEnabled());
    const int score = Record().Score;
    const int enemies = layout->Count("Enemy");
    StepSeconds(3.5f, Dt);
    EXPECT_GE(Record().Score, score + 3);
    EXPECT_GT(layout->Count("Enemy"), enemies);
    // Lost again, and this time the video is not watched: back to the game-over screen.
    world->GameOver();
    StepSeconds(1.0f + 2 * Dt, Dt);
    EXPECT_EQ(screens->GameOverShown, 2);
    world->UIGameContinueFailed();
    EXPECT_EQ(world->CurrentGameState(), State::GameOver);
    EXPECT_EQ(screens->GameOverShown, 3);
}

TEST_F(WorldTest, TutorialRunsInsteadOfPlayAndHandsOverInTheFirstPlayingFrame) {
    // The HUD's score text and hearts: hidden while the tutorial runs, back for normal play.
    auto* score = SceneObject::Create("Score");
    auto* hearts = SceneObject::Create("Hearts");
    world->SetHudObjects(score, hearts);
    screens->Tutorial->SetInProgress(true);
    screens->SetActiveUI(UIController::UIType::Tutorial);
    world->StartGame();
    Step(3, Dt);
    EXPECT_TRUE(world->IsRunningTutorial());
    EXPECT_EQ(world->CurrentTutorialState(), WorldController::TutorialStateType::TutorialMovement);
    EXPECT_EQ(layout->Count("Enemy"), 0);
    EXPECT_FALSE(score->ActiveSelf());
    EXPECT_FALSE(hearts->ActiveSelf());
    screens->Tutorial->SetInProgress(false);
    screens->SetActiveUI(UIController::UIType::Game);
    const int setups = player->Setups;
    StepSeconds(2.0f + 2 * Dt, Dt);
    EXPECT_FALSE(world->IsRunningTutorial());
    EXPECT_TRUE(score->ActiveSelf());
    EXPECT_TRUE(hearts->ActiveSelf());
    EXPECT_THAT(pools->ReturnedPools, ::testing::ElementsAre(PoolController::PoolType::Coin));
    EXPECT_EQ(player->Setups, setups + 1);
}

TEST_F(WorldTest, ClearGameReturnsEverythingAndSetsUpThePlayer) {
    StartPlaying();
    const int returns = pools->ReturnAll;
    const int setups = player->Setups;
    world->ClearGame();
    EXPECT_EQ(world->CurrentGameState(), State::GameNotPlaying);
    EXPECT_EQ(pools->ReturnAll, returns + 1);
    EXPECT_EQ(player->Setups, setups + 1);
}

// The whole core, as the game builds it: the real "Game" scene, with doubles taking over
// the screens and the player so the run is driven by hand. Coins, scores and switches
// persist across launches.
class HeadlessRunTest : public Harness {};

TEST_F(HeadlessRunTest, ARunStartsPlaysEndsAndItsProgressPersistsAcrossLaunches) {
    for (int launch = 0; launch < 2; ++launch) {
        SCOPED_TRACE(launch);
        for (auto* reset :
             {+[] { SaveGameController::Instance.Reset(); }, +[] { WorldController::Instance.Reset(); },
              +[] { GameController::Instance.Reset(); }, +[] { MissionController::Instance.Reset(); },
              +[] { AssetController::Instance.Reset(); }}) {
            reset();
        }
        Scenes::RegisterScenes(engine);
        engine.LoadScene(Scenes::GameSceneName);
        auto* screens = SceneObject::Create("Screens")->AddComponent<ScreensDouble>();
        auto* player = SceneObject::Create("Player")->AddComponent<PlayerDouble>();
        Step(1, 0.0f);
        auto& record = SaveGameController::Instance->SaveGameData();
        if (launch == 1) {
            EXPECT_EQ(record.Coin, 3);
            EXPECT_EQ(record.Score, 5);
            EXPECT_FALSE(record.TutorialEnabled);
            break;
        }
        // The game scene's world lays itself out: nothing is reported missing or out of range.
        EXPECT_FALSE(logs.Contains("no WorldLayout set"));
        EXPECT_FALSE(logs.Contains("WorldController:"));
        screens->SetActiveUI(UIController::UIType::Game);
        WorldController::Instance->StartGame();
        StepSeconds(1.0f + 2.0f / 60.0f);
        EXPECT_EQ(WorldController::Instance->CurrentGameState(), WorldController::GameStateType::GamePlaying);
        StepSeconds(5.5f);
        EXPECT_EQ(record.Score, 5);
        EXPECT_EQ(record.MissionCounterArray[0], 5); // Mission1 follows the score
        GameController::Instance->AddCoin(3, 0.0f);
        record.TutorialEnabled = false;
        player->SetMoving(false);
        WorldController::Instance->GameOver();
        StepSeconds(1.5f + 2.0f / 60.0f);
        EXPECT_EQ(WorldController::Instance->CurrentGameState(), WorldController::GameStateType::GameOver);
        EXPECT_EQ(screens->GameOverShown, 1);
        SaveGameController::Instance->SaveGame();
        engine.Clear(); // the app ends
    }
}
} // namespace
