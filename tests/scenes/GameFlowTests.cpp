// The game as the shell starts it: the loader scene, then the "Game" scene with every
// controller, the meadow and the screens, driven through taps and the joystick only.
#include "core/SaveGameController.h"
#include "core/WorldController.h"
#include "input/InputController.h"
#include "input/TessikJoystick.h"
#include "platform/engine/Tween.h"
#include "platform/ui/RectTransform.h"
#include "scenes/Scenes.h"
#include "support/Harness.h"
#include "ui/UIController.h"
#include "ui/UIScrollRectSnapScroll.h"
#include "ui/UITutorial.h"
#include "world/PlayerController.h"

namespace {
using State = WorldController::GameStateType;
using UI = UIController::UIType;

class GameFlowTest : public Harness {
protected:
    GameFlowTest() {
        TweenManager::Get().Clear();
        Time::SetTimeScale(1.0f);
        Input::SetScreen(540, 960, 0.0f);
        Scenes::RegisterScenes(engine);
        engine.LoadScene(Scenes::LoaderSceneName);
    }
    ~GameFlowTest() override { Time::SetTimeScale(1.0f); }

    // Taps the centre of a screen's button with the mouse, down and up in two frames.
    void TapButton(const std::string& screen, const std::string& button) {
        SceneObject* s = SceneObject::Find(screen);
        ASSERT_NE(s, nullptr) << screen;
        SceneObject* b = s->FindInChildren(button);
        ASSERT_NE(b, nullptr) << button;
        glm::vec2 c[4];
        RectOf(b)->GetScreenCorners(c);
        glm::vec2 p = (c[0] + c[2]) * 0.5f;
        Input::FeedMouseMove(p);
        Input::FeedMouseButton(0, true);
        Step();
        Input::FeedMouseButton(0, false);
        Step();
    }
    UIController& Screens() { return *UIController::Instance.Get(); }
    WorldController& World() { return *WorldController::Instance.Get(); }
};

TEST_F(GameFlowTest, FromTheLoaderThroughARunToGameOverAndHome) {
    // The loader holds its logo for 4.1 s, then the main menu opens.
    StepSeconds(4.0f);
    EXPECT_EQ(UIController::Instance.Get(), nullptr);
    StepSeconds(0.5f);
    ASSERT_NE(UIController::Instance.Get(), nullptr);
    EXPECT_EQ(Screens().ActiveUI(), UI::MainMenu);

    SaveGameController::Instance->SaveGameData().TutorialEnabled = false; // straight into play
    TapButton("UI Main Menu", "Play");
    EXPECT_EQ(Screens().ActiveUI(), UI::Game);
    StepSeconds(1.2f); // the start animation
    ASSERT_EQ(World().CurrentGameState(), State::GamePlaying);

    // Hold the stick up: the creature walks and the score counts whole seconds of movement.
    PlayerController* player = PlayerController::Instance.Get();
    ASSERT_NE(player, nullptr);
    glm::vec3 start = player->GetTransform().Position();
    float scale = TessikJoystick::CanvasScaleFactor();
    glm::vec2 centre = InputController::Instance->Joystick(0)->Center();
    // A press off the stick's very centre: a zero input stops the creature, and stopping
    // resets the stick, so a press exactly on the centre would need a second press.
    Input::FeedMouseMove(centre + glm::vec2(0.0f, 20.0f * scale));
    Input::FeedMouseButton(0, true);
    Step();
    Input::FeedMouseMove(centre + glm::vec2(0.0f, 60.0f * scale));
    StepSeconds(3.1f);
    glm::vec3 moved = player->GetTransform().Position();
    EXPECT_GT(glm::length(glm::vec2(moved - start)), 1.0f);
    int score = SaveGameController::Instance->SaveGameData().Score;
    EXPECT_GE(score, 2);
    EXPECT_LE(score, 3);
    Input::FeedMouseButton(0, false);
    Step();

    // Three hits and the run ends on the game-over screen.
    for (int i = 0; i < 3; ++i) {
        player->TakeDamage(1);
        StepSeconds(0.3f);
    }
    EXPECT_TRUE(player->IsDead());
    StepSeconds(3.0f);
    EXPECT_EQ(World().CurrentGameState(), State::GameOver);
    EXPECT_EQ(Screens().ActiveUI(), UI::GameOver);
    // The first game over shows an interstitial over everything; its close button comes
    // after a few seconds.
    ASSERT_TRUE(AdsService::Get().FullScreenShowing());
    StepSeconds(AdsService::Get().GetOptions().InterstitialCloseSeconds + 0.1f);
    TapButton("Ads Service Overlay", "Close Button");
    EXPECT_FALSE(AdsService::Get().FullScreenShowing());

    // Home clears the world; play again from the menu starts a fresh run.
    TapButton("UI Game Over", "Home");
    StepSeconds(0.5f);
    EXPECT_EQ(Screens().ActiveUI(), UI::MainMenu);
    EXPECT_EQ(World().CurrentGameState(), State::GameNotPlaying);
    TapButton("UI Main Menu", "Play");
    StepSeconds(1.2f);
    EXPECT_EQ(World().CurrentGameState(), State::GamePlaying);
    EXPECT_FALSE(player->IsDead());
    EXPECT_EQ(player->CurrentHealth(), 3);
}

TEST_F(GameFlowTest, PauseStopsTheRunUntilResumed) {
    StepSeconds(4.5f);
    SaveGameController::Instance->SaveGameData().TutorialEnabled = false; // straight into play
    TapButton("UI Main Menu", "Play");
    StepSeconds(1.2f);
    ASSERT_EQ(World().CurrentGameState(), State::GamePlaying);
    TapButton("UI Game", "Pause Button");
    StepSeconds(0.3f);
    EXPECT_EQ(Screens().ActiveUI(), UI::Pause);
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    // The phone's back key leaves the pause screen alone; its resume button closes it.
    Input::FeedKey(KeyCode::Back, true);
    Step();
    Input::FeedKey(KeyCode::Back, false);
    StepSeconds(0.3f);
    EXPECT_EQ(Screens().ActiveUI(), UI::Pause);
    TapButton("UI Pause", "Resume");
    StepSeconds(0.3f);
    EXPECT_EQ(Screens().ActiveUI(), UI::Game);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
}
TEST_F(GameFlowTest, TheShopPagesThroughItsClawLooksByButtonAndDrag) {
    StepSeconds(4.5f);
    TapButton("UI Main Menu", "Shop");
    StepSeconds(0.5f);
    ASSERT_EQ(Screens().ActiveUI(), UI::Shop);
    auto* pager = engine.FindObjectOfType<UIScrollRectSnapScroll>();
    ASSERT_NE(pager, nullptr);
    EXPECT_GE(pager->PageCount(), 2);
    EXPECT_EQ(pager->CurrentPage(), 0);
    TapButton("UI Shop", "Next Page");
    StepSeconds(0.5f);
    EXPECT_EQ(pager->CurrentPage(), 1);
    // A slow drag to the right brings the first page back.
    SceneObject* view = SceneObject::Find("UI Shop")->FindInChildren("Shop Pager");
    glm::vec2 c[4];
    RectOf(view)->GetScreenCorners(c);
    glm::vec2 from = (c[0] + c[2]) * 0.5f;
    Input::FeedMouseMove(from);
    Input::FeedMouseButton(0, true);
    Step();
    for (int i = 1; i <= 30; ++i) {
        Input::FeedMouseMove(from + glm::vec2(9.0f * static_cast<float>(i), 0.0f));
        Step();
    }
    Input::FeedMouseButton(0, false);
    StepSeconds(0.8f);
    EXPECT_EQ(pager->CurrentPage(), 0);
    TapButton("UI Shop", "Back");
    StepSeconds(0.5f);
    EXPECT_EQ(Screens().ActiveUI(), UI::MainMenu);
}
TEST_F(GameFlowTest, AHitDuringTheTutorialFlashesButCostsNoHealth) {
    StepSeconds(4.5f);
    SaveGameController::Instance->SaveGameData().TutorialEnabled = false; // straight into play
    TapButton("UI Main Menu", "Play");
    StepSeconds(1.2f);
    ASSERT_EQ(World().CurrentGameState(), State::GamePlaying);
    UITutorial* tutorial = Screens().UITutorial();
    ASSERT_NE(tutorial, nullptr);
    tutorial->SetTutorialInProgress(true);
    Screens().DisplayUITutorial();
    StepSeconds(0.3f);
    ASSERT_EQ(Screens().ActiveUI(), UI::Tutorial);
    ASSERT_TRUE(World().IsRunningTutorial());
    PlayerController* player = PlayerController::Instance.Get();
    player->TakeDamage(1);
    StepSeconds(0.3f);
    EXPECT_EQ(player->CurrentHealth(), 3);
    EXPECT_FALSE(player->IsDead());
    // Back in play the same hit costs a heart.
    tutorial->SetTutorialInProgress(false);
    Screens().UIHide();
    StepSeconds(0.3f);
    ASSERT_EQ(Screens().ActiveUI(), UI::Game);
    EXPECT_FALSE(World().IsRunningTutorial());
    player->TakeDamage(1);
    EXPECT_EQ(player->CurrentHealth(), 2);
}
} // namespace
