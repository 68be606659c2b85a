// The first run's tutorial as a new player plays it in the game scene: each step's count in
// its mission label, "DONE!" and the way on, the world set up as the steps are entered, and
// the hand-over to normal play.
#include "core/SaveGameController.h"
#include "input/InputController.h"
#include "input/TessikJoystick.h"
#include "platform/ui/Text.h"
#include "scenes/Autoplay.h"
#include "scenes/GameSceneFixture.h"
#include "ui/UITutorial.h"
#include "world/PlayerController.h"

namespace {
using UI = UIController::UIType;
using Tut = WorldController::TutorialStateType;

class TutorialRunTest : public GameSceneFixture {
protected:
    // From the main menu of a fresh save into the tutorial's first page.
    void StartTutorial() {
        ToMainMenu();
        ASSERT_TRUE(SaveGameController::Instance->SaveGameData().TutorialEnabled);
        TapButton("UI Main Menu", "Play");
        ASSERT_EQ(Screens().ActiveUI(), UI::Tutorial);
        Step();
        ASSERT_TRUE(World().IsRunningTutorial());
    }
    WorldController& World() { return *WorldController::Instance.Get(); }
    UITutorial& Pages() { return *Screens().UITutorial(); }
    std::string Label(Tut step) {
        SceneObject* page =
            SceneObject::Find("UI Tutorial")
                ->FindInChildren("Tutorial Page " + std::to_string(static_cast<int>(step) + 1));
        return page->FindInChildren("Mission Text")->GetComponent<Text>()->GetText();
    }
    SceneObject* Callout(const char* name) { return SceneObject::Find("UI Tutorial")->FindInChildren(name); }
    // Holds the stick up and to the right (both axes off zero) for `seconds`.
    void Steer(float seconds) {
        float scale = TessikJoystick::CanvasScaleFactor();
        glm::vec2 centre = InputController::Instance->Joystick(0)->Center();
        Input::FeedMouseMove(centre + glm::vec2(15.0f, 15.0f) * scale);
        Input::FeedMouseButton(0, true);
        Step();
        Input::FeedMouseMove(centre + glm::vec2(45.0f, 45.0f) * scale);
        StepSeconds(seconds);
        Input::FeedMouseButton(0, false);
        Step();
    }
    void NextPage() {
        Step();
        TapButton("UI Tutorial", "Next");
    }
};

TEST_F(TutorialRunTest, MovingCountsDownOnlyWhileMovingThenDoneOpensTheWayOn) {
    StartTutorial();
    EXPECT_EQ(World().CurrentTutorialState(), Tut::TutorialMovement);
    EXPECT_EQ(Label(Tut::TutorialMovement), "Keep moving: <b>3.0</b> s");
    EXPECT_TRUE(Callout("Player Text")->ActiveSelf());
    StepSeconds(1.0f); // standing still
    EXPECT_FLOAT_EQ(World().CurrentMissionCount(), 3.0f);
    EXPECT_FALSE(Pages().NextButton()->ActiveSelf());
    Steer(1.0f);
    EXPECT_FALSE(Callout("Player Text")->ActiveSelf()); // steering hides the pointer
    EXPECT_LT(World().CurrentMissionCount(), 2.2f);
    EXPECT_GT(World().CurrentMissionCount(), 1.8f);
    Steer(2.2f);
    EXPECT_EQ(Label(Tut::TutorialMovement), WorldController::TutorialDoneText);
    EXPECT_TRUE(Pages().TutorialCheckpointIsComplete());
    EXPECT_TRUE(Pages().NextButton()->ActiveSelf());
}

TEST_F(TutorialRunTest, EachStepCountsItsOwnWayAndPagingBackDoesNotSetAStepUpTwice) {
    StartTutorial();
    World().ChangeTutorialMissionCount(-5.0f); // the movement step done
    NextPage();
    // The attack step: one per enemy that dies, shown as a whole number.
    EXPECT_EQ(World().CurrentTutorialState(), Tut::TutorialAttack);
    EXPECT_TRUE(Callout("Claws Text")->ActiveSelf());
    for (const char* shown : {"4", "3", "2", "1"}) {
        World().ChangeTutorialMissionCount(-1.0f);
        Step();
        EXPECT_EQ(Label(Tut::TutorialAttack), std::string("Bugs left: <b>") + shown + "</b>");
    }
    World().ChangeTutorialMissionCount(-0.3f); // 0.7 left: still shown as 0, not done
    Step();
    EXPECT_EQ(Label(Tut::TutorialAttack), "Bugs left: <b>0</b>");
    EXPECT_FALSE(Pages().TutorialCheckpointIsComplete());
    // Back to the movement page and forward again: the count is where it was.
    Pages().PreviousTutorialPageUsingPreviousButton();
    StepSeconds(0.1f);
    EXPECT_EQ(World().CurrentTutorialState(), Tut::TutorialMovement);
    Pages().NextTutorialPageUsingNextButton();
    Step();
    EXPECT_EQ(World().CurrentTutorialState(), Tut::TutorialAttack);
    EXPECT_NEAR(World().CurrentMissionCount(), 0.7f, 1e-4f);
    World().ChangeTutorialMissionCount(-1.0f);
    Step();
    EXPECT_EQ(Label(Tut::TutorialAttack), WorldController::TutorialDoneText);
    NextPage();

    // The tree step: a hit in the open starts it over, unless it is done; its text has no count.
    EXPECT_EQ(World().CurrentTutorialState(), Tut::TutorialTree);
    EXPECT_EQ(Label(Tut::TutorialTree), "Hide under a tree from the leaves!");
    World().ChangeTutorialMissionCount(-2.0f);
    World().ResetTutorialMissionCount();
    EXPECT_FLOAT_EQ(World().CurrentMissionCount(), 3.0f);
    World().ChangeTutorialMissionCount(-3.0f);
    World().ResetTutorialMissionCount();
    EXPECT_FLOAT_EQ(World().CurrentMissionCount(), 0.0f);
    NextPage();

    // The health step: the hearts and their labels up, the joystick away, four seconds.
    EXPECT_EQ(World().CurrentTutorialState(), Tut::TutorialHealth);
    SceneObject* stick = &InputController::Instance->Joystick(0)->GetSceneObject();
    EXPECT_FALSE(stick->ActiveSelf());
    EXPECT_TRUE(Callout("Health Text")->ActiveSelf());
    StepSeconds(3.3f); // 3.8 s since the page turned
    EXPECT_FALSE(Pages().TutorialCheckpointIsComplete());
    StepSeconds(0.3f);
    EXPECT_TRUE(Pages().TutorialCheckpointIsComplete());
    NextPage();

    // The coins step: the joystick back, six seconds, then the play button.
    EXPECT_EQ(World().CurrentTutorialState(), Tut::TutorialCurrency);
    EXPECT_TRUE(stick->ActiveSelf());
    EXPECT_FALSE(Pages().PlayButton()->ActiveSelf());
    StepSeconds(6.1f);
    Step();
    EXPECT_TRUE(Pages().PlayButton()->ActiveSelf());
    TapButton("UI Tutorial", "Play");
    StepSeconds(1.2f);
    EXPECT_TRUE(World().GamePlaying());
    EXPECT_FALSE(World().IsRunningTutorial());
    EXPECT_FALSE(SaveGameController::Instance->SaveGameData().TutorialEnabled);
    EXPECT_EQ(World().CurrentTutorialState(), Tut::TutorialCurrency); // kept after the tutorial
}
} // namespace

namespace {
// A new player's first launch at the hands of the autoplayer: the tutorial is played step by
// step in the world (its tasks done, not skipped), then the run goes on as normal play.
TEST_F(TutorialRunTest, TheAutoplayerPlaysEveryStepThenNormalPlayBegins) {
    Autoplay autoplay;
    const float dt = 1.0f / 30.0f;
    int furthest = -1;
    bool handedOver = false;
    for (int frame = 0; frame < 30 * 120 && !handedOver; ++frame) {
        autoplay.BeforeFrame(dt);
        Step(1, dt);
        WorldController* world = WorldController::Instance.Get();
        if (world && world->IsRunningTutorial()) {
            furthest = std::max(furthest, static_cast<int>(world->CurrentTutorialState()));
        }
        handedOver = world && furthest == 4 && !world->IsRunningTutorial() && world->GamePlaying();
    }
    EXPECT_EQ(furthest, 4);
    EXPECT_TRUE(handedOver);
    EXPECT_FALSE(SaveGameController::Instance->SaveGameData().TutorialEnabled);
}
} // namespace
