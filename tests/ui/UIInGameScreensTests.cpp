// The HUD, pause and game-over screens in the real game scene: the last-ten list and the
// best score, pausing only where the state machine allows it, the mission line and the
// claim question, the ads calls in their order, and the tutorial hand-over.
#include "core/AssetController.h"
#include "core/GameController.h"
#include "core/SaveGameController.h"
#include "core/WorldController.h"
#include "platform/engine/Tween.h"
#include "platform/storage/Storage.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "progression/MissionController.h"
#include "scenes/Scenes.h"
#include "support/Harness.h"
#include "ui/ScreenAds.h"
#include "ui/UIConfirm.h"
#include "ui/UIController.h"
#include "ui/UIScreens.h"
#include "ui/UITutorial.h"
#include "util/ColorExtension.h"

#include <fstream>
#include <sstream>

namespace {
using State = WorldController::GameStateType;
using UI = UIController::UIType;

Color Flash() {
    return ColorExtension::HexToColor(UIGame::FlairColorHex);
}
bool Near(const Color& a, const Color& b) {
    return std::abs(a.r - b.r) < 0.01f && std::abs(a.g - b.g) < 0.01f && std::abs(a.b - b.b) < 0.01f;
}

class InGameScreensTest : public Harness {
protected:
    InGameScreensTest() {
        TweenManager::Get().Clear();
        Time::SetTimeScale(1.0f);
        Input::SetScreen(540, 960, 0.0f);
        ButtonClickSinkForTests = [this] { ++clicks; };
        ScreenAds::TraceForTests = [this](const char* call) { ads.emplace_back(call); };
        Scenes::RegisterScenes(engine);
        engine.LoadScene(Scenes::GameSceneName);
        StepSeconds(0.5f); // the main menu is up
        // A fresh save opens the tutorial first; these runs start straight into play.
        SaveGameController::Instance->SaveGameData().TutorialEnabled = false;
    }
    ~InGameScreensTest() override {
        ButtonClickSinkForTests = nullptr;
        ScreenAds::TraceForTests = nullptr;
        Time::SetTimeScale(1.0f);
    }
    UIController& Screens() { return *UIController::Instance.Get(); }
    WorldController& World() { return *WorldController::Instance.Get(); }
    SaveGameData& Record() { return SaveGameController::Instance->SaveGameData(); }
    Text* Label(const std::string& screen, const std::string& name) {
        SceneObject* o = SceneObject::Find(screen)->FindInChildren(name);
        return o ? o->GetComponentInChildren<Text>(true) : nullptr;
    }
    // Plays a run to the game-over screen with the given score (added by the game
    // controller, as the main loop does), and leaves the claim question closed.
    void RunTo(int score) {
        if (Screens().ActiveUI() == UI::Confirm) {
            Screens().UIHide();
        }
        Screens().DisplayUIGame();
        StepSeconds(1.1f);
        ASSERT_EQ(World().CurrentGameState(), State::GamePlaying);
        GameController::Instance->AddScore(score, 0.0f);
        World().GameOver();
        StepSeconds(1.7f);
        ASSERT_EQ(World().CurrentGameState(), State::GameOver);
    }
    std::string SavedText() {
        // The save writer's thread writes the file: wait for it before reading.
        SaveGameController::Instance->Flush();
        std::ifstream in(Storage::PersistentDataPath() + "/GameData.dat");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    int clicks = 0;
    std::vector<std::string> ads;
};

TEST_F(InGameScreensTest, GameOverKeepsTheLastTenNewestFirstAndTheBestScore) {
    const int scores[] = {3, 12, 7, 30, 1, 30, 18, 5, 9, 2, 11};
    std::vector<int> expected;
    int best = 0;
    for (int s : scores) {
        RunTo(s);
        expected.insert(expected.begin(), s);
        if (expected.size() > 10) {
            expected.pop_back();
        }
        best = std::max(best, s);
        EXPECT_EQ(Record().GameOverScoreList, expected);
        EXPECT_EQ(Record().HighScore, best);
    }
    EXPECT_EQ(Record().GameOverScoreList.size(), 10u);
    EXPECT_EQ(Record().GameOverScoreList.front(), 11);
    EXPECT_EQ(Record().GameOverScoreList.back(), 12); // the first run's 3 has gone
    // The screen shows them, and they are stored.
    EXPECT_EQ(Label("UI Game Over", "Score")->GetText(), "Score 11 m");
    EXPECT_EQ(Label("UI Game Over", "Best Score")->GetText(), "Best 30 m");
    EXPECT_EQ(Label("UI Game Over", "Last Score 1")->GetText(), "1.  11 m");
    EXPECT_EQ(Label("UI Game Over", "Last Score 10")->GetText(), "10.  12 m");
    EXPECT_NE(SavedText().find("\"HighScore\": 30"), std::string::npos);
    EXPECT_EQ(Time::TimeScale(), 0.0f); // the game-over screen stops game time
    EXPECT_EQ(GameController::Instance->GameOverCounter(), 11);

    // A list longer than ten (a hand-edited file) is cut to the ten newest as well.
    Record().GameOverScoreList.assign(14, 4);
    RunTo(6);
    EXPECT_EQ(Record().GameOverScoreList.size(), 10u);
    EXPECT_EQ(Record().GameOverScoreList.front(), 6);
}

TEST_F(InGameScreensTest, PauseOpensOnlyWhileTheStateMachineAllowsIt) {
    Screens().DisplayUIGame();
    Step();
    ASSERT_EQ(World().CurrentGameState(), State::GameStartAnimation);
    const auto before = Screens().UIStack();
    Screens().DisplayUIPause(); // during the start animation: refused
    Step();
    EXPECT_EQ(Screens().UIStack(), before);
    EXPECT_EQ(Time::TimeScale(), 1.0f);

    StepSeconds(1.1f);
    ASSERT_EQ(World().CurrentGameState(), State::GamePlaying);
    ads.clear();
    const int clicksBefore = clicks;
    Screens().DisplayUIPause();
    StepSeconds(0.3f);
    EXPECT_EQ(Screens().ActiveUI(), UI::Pause);
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    EXPECT_THAT(ads, ::testing::ElementsAre("CheckInternetConnectionAndRequest"));
    Screens().UIHide(); // resume
    StepSeconds(0.3f);
    EXPECT_EQ(Screens().ActiveUI(), UI::Game);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_EQ(clicks - clicksBefore, 2); // pause and resume each click

    World().GameOver(); // during the game-over animation: refused again
    Step();
    Screens().DisplayUIPause();
    Step();
    EXPECT_EQ(Screens().ActiveUI(), UI::Game);
    EXPECT_FALSE(Screens().UIPause()->PauseEnabled());
}

TEST_F(InGameScreensTest, TheMissionLineFollowsTheCountAndACompletedMissionIsOfferedOnce) {
    ads.clear();
    Screens().DisplayUIGame();
    StepSeconds(1.1f);
    // The main menu closing hides the cross-promotion; the HUD shows the banner and draws a
    // new cross-promotion game, and hides the rewarded-video coins control while it is up.
    EXPECT_THAT(ads, ::testing::ElementsAre("HideCrossPromotion", "DisplayBanner", "UpdateCrossPromotionGame",
                                            "HideCrossPromotion"));
    EXPECT_FALSE(Screens().UIGame()->RewardBasedVideoAdCurrencyButtonObject()->ActiveSelf());
    const MissionData* mission = MissionController::Instance->CurrentMissionData();
    ASSERT_NE(mission, nullptr);
    EXPECT_EQ(Label("UI Game", "Mission Content")->GetText(), mission->Content);
    EXPECT_EQ(Label("UI Game", "Mission Current Counter")->GetText(), "0");
    // Built in two steps: GCC 12 warns falsely (-Wrestrict) on "literal" + std::string here.
    std::string target = "/";
    target += std::to_string(mission->MaxCounter);
    EXPECT_EQ(Label("UI Game", "Mission Max Counter")->GetText(), target);

    GameController::Instance->AddScore(4, 0.0f);
    EXPECT_EQ(Label("UI Game", "Mission Current Counter")->GetText(), "4");
    Step();
    EXPECT_TRUE(Near(Label("UI Game", "Mission Current Counter")->GetColor(), Flash()));
    StepSeconds(0.6f);
    EXPECT_FALSE(Near(Label("UI Game", "Mission Current Counter")->GetColor(), Flash()));

    // Completing the mission: the line shows the mission just done and the notice, once.
    const std::string done = mission->Content;
    GameController::Instance->AddScore(mission->MaxCounter, 0.0f);
    EXPECT_TRUE(MissionController::Instance->MissionCompleteDuringGameplay());
    EXPECT_EQ(Label("UI Game", "Mission Content")->GetText(), done);
    EXPECT_EQ(Label("UI Game", "Mission Current Counter")->GetText(), "");
    EXPECT_TRUE(SceneObject::Find("UI Game")->FindInChildren("Mission Complete Notice")->ActiveSelf());

    // Game over asks to claim on top of the game-over screen, in the Part's ads order.
    ads.clear();
    World().GameOver();
    StepSeconds(1.7f);
    EXPECT_EQ(Screens().ActiveUI(), UI::Confirm);
    EXPECT_EQ(Screens().PreviousUI(), UI::GameOver);
    EXPECT_EQ(Screens().UIConfirm()->Confirm(), UIConfirm::ConfirmType::MissionComplete);
    EXPECT_FALSE(MissionController::Instance->MissionCompleteDuringGameplay());
    EXPECT_THAT(ads, ::testing::ElementsAre("CheckInternetConnectionAndRequest", "HideBanner",
                                            "DisplayInterstitial", "DisplayBanner"));
    // The next run's game over does not ask again, and its line is back to counting.
    RunTo(0);
    EXPECT_EQ(Screens().ActiveUI(), UI::GameOver);
    EXPECT_FALSE(SceneObject::Find("UI Game")->FindInChildren("Mission Complete Notice")->ActiveSelf());
}

TEST_F(InGameScreensTest, AFinishedLadderReadsMissionsComplete) {
    Screens().DisplayUIGame();
    StepSeconds(1.1f);
    MissionData* mission = MissionController::Instance->CurrentMissionData();
    ASSERT_NE(mission, nullptr);
    mission->CurrentCounter = mission->MaxCounter; // the last row stays done
    Screens().UIGame()->UpdateMissionInfo();
    EXPECT_EQ(Label("UI Game", "Mission Content")->GetText(), "Missions Complete!");
    EXPECT_EQ(Label("UI Game", "Mission Current Counter")->GetText(), "");
    EXPECT_EQ(Label("UI Game", "Mission Max Counter")->GetText(), "");
}

TEST_F(InGameScreensTest, TheTutorialTakesOverTheHudUntilItsPlayButton) {
    UITutorial* tutorial = Screens().UITutorial();
    tutorial->SetTutorialEnabled(true);
    Record().TutorialEnabled = true;
    Screens().DisplayUIGame();
    StepSeconds(0.5f);
    EXPECT_EQ(Screens().ActiveUI(), UI::Tutorial);
    EXPECT_TRUE(tutorial->TutorialInProgress());
    auto* pause = SceneObject::Find("UI Game")->FindInChildren("Pause Button")->GetComponent<Button>();
    EXPECT_FALSE(pause->Interactable());
    // The state machine runs the tutorial and hides the HUD's score and hearts meanwhile.
    EXPECT_EQ(World().CurrentGameState(), State::GameStartAnimation);
    EXPECT_TRUE(World().IsRunningTutorial());
    SceneObject* score = SceneObject::Find("UI Game")->FindInChildren("Score");
    SceneObject* hearts = SceneObject::Find("UI Game")->FindInChildren("Hearts");
    EXPECT_FALSE(score->ActiveSelf());
    EXPECT_FALSE(hearts->ActiveSelf());

    tutorial->EntireTutorialSuccessfullyComplete();
    StepSeconds(1.2f);
    EXPECT_EQ(Screens().ActiveUI(), UI::Game);
    EXPECT_FALSE(Record().TutorialEnabled);
    EXPECT_TRUE(pause->Interactable());
    EXPECT_EQ(World().CurrentGameState(), State::GamePlaying);
    EXPECT_FALSE(World().IsRunningTutorial());
    EXPECT_TRUE(score->ActiveSelf());
    EXPECT_TRUE(hearts->ActiveSelf());
}
} // namespace
