/*
 * Drives the screen controller through its own calls, button taps and the back key, then compares
 * the history stack, the active screen, click and log counts, and the panels' positions and
 * scales. The history keeps Display at its bottom; opening a screen adds an entry or replaces the
 * top, and hiding one usually uncovers the entry below. A switch changes the active screen at once
 * while its animation needs frames, so tests let the panels settle before they tap or measure a
 * finished transition.
 */
#include "ui/UiTestSupport.h"

using ::testing::ElementsAre;

namespace {
using UIControllerTest = ScreensFixture;
using T = UIController::UIType;

TEST_F(UIControllerTest, LaunchParksEveryScreenButTheFirstAndStartsTheHistory) {
    EXPECT_THAT(Stack(), ElementsAre(T::Display));
    EXPECT_EQ(C().ActiveUI(), T::Display);
    // Every panel is parked below the view except the main menu's, which is centred.
    for (const char* name : {"UI Game", "UI Options", "UI Pause", "UI Confirm", "UI Info"}) {
        auto* panel = C().UIConfirm() ? Find(name, "Panel") : nullptr;
        // A missing confirm screen also gives a null panel, so the test stops here with the
        // screen's name instead of dereferencing null.
        ASSERT_NE(panel, nullptr) << name;
        EXPECT_EQ(RectOf(panel)->AnchoredPosition(), glm::vec2(0, -1000)) << name;
    }
    EXPECT_EQ(RectOf(Find("UI Main Menu", "Panel"))->AnchoredPosition(), glm::vec2(0, 0));
    // One background, under the canvas, drawn behind all screens.
    SceneObject* bg = C().UIBackgroundObject();
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->Name(), "UI Background");
    EXPECT_EQ(bg->SiblingIndex(), 0);
    EXPECT_EQ(bg->Parent(), &C().UICanvas()->GetSceneObject());
}

TEST_F(UIControllerTest, HistoryFollowsTheUsualFlowsIncludingTheDoubleGameEntry) {
    C().DisplayUIMainMenu();
    EXPECT_THAT(Stack(), ElementsAre(T::Display, T::MainMenu));
    C().DisplayUIGame();
    EXPECT_THAT(Stack(), ElementsAre(T::Display, T::Game));
    // Game replaced MainMenu in the stack, so the menu is remembered apart from it. PreviousUI,
    // checked below, is the entry directly under the top.
    EXPECT_EQ(C().PreviouslyUsedUI(), T::MainMenu);
    C().DisplayUIPause();
    EXPECT_THAT(Stack(), ElementsAre(T::Display, T::Game, T::Pause));
    EXPECT_EQ(C().PreviousUI(), T::Game);
    C().UIHide(); // resume
    EXPECT_THAT(Stack(), ElementsAre(T::Display, T::Game));
    C().DisplayUIGameOver();
    EXPECT_THAT(Stack(), ElementsAre(T::Display, T::Game, T::GameOver));
    C().UIHide(); // play again
    // Leaving the game-over screen puts a second Game in its place instead of uncovering the first
    // one.
    EXPECT_THAT(Stack(), ElementsAre(T::Display, T::Game, T::Game));
    C().DisplayUIPause();
    // The stack is Display, Game, Game, Pause before going home, so one Game remains beneath
    // MainMenu afterwards.
    C().DisplayUIMainMenu(); // home from pause pops Pause and one Game
    EXPECT_THAT(Stack(), ElementsAre(T::Display, T::Game, T::MainMenu));
    EXPECT_EQ(C().ActiveUI(), T::MainMenu);
    // Every round must end on MainMenu, because the next screen is opened from there.
    for (auto [open, type] : {std::pair{&UIController::DisplayUIOptions, T::Options},
                              std::pair{&UIController::DisplayUICredits, T::Credits},
                              std::pair{&UIController::DisplayUIShop, T::Shop},
                              std::pair{&UIController::DisplayUIMission, T::Mission}}) {
        (C().*open)();
        EXPECT_EQ(C().ActiveUI(), type);
        C().UIHide();
        EXPECT_EQ(C().ActiveUI(), T::MainMenu);
    }
}

TEST_F(UIControllerTest, RefusedSwitchesLogAndStillClickExceptTheSilentOnes) {
    ToGame();
    // Drops the clicks made on the way to the game, so the counts below belong to this test's own
    // calls.
    clicks = 0;
    C().DisplayUIOptions();
    EXPECT_EQ(C().ActiveUI(), T::Game);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(LogCount(UIController::DisplayRefused), 1);
    C().DisplayUIConfirm(); // allowed on Game, no click of its own
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(C().ActiveUI(), T::Confirm);
    C().DisplayUIInfo(); // on Confirm: nothing and no line
    EXPECT_EQ(C().ActiveUI(), T::Confirm);
    C().DisplayUITutorial(); // refused, without a click
    // Both counts are totals over the last two calls. As the tutorial makes no click, the second
    // click is the info call's, while the second log line is the tutorial's.
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(LogCount(UIController::DisplayRefused), 2);
    C().UIHide();
    C().UIInfo()->SentFeedback();
    // Stops the test if Info did not open, since the next check is about staying on it.
    ASSERT_EQ(C().ActiveUI(), T::Info);
    C().DisplayUIMainMenu(); // on Info: nothing and no line
    EXPECT_EQ(C().ActiveUI(), T::Info);
    EXPECT_EQ(LogCount(UIController::DisplayRefused), 2);
}

TEST_F(UIControllerTest, HideOnScreensWithoutAHideLogsAndDisabledHideDoesNothing) {
    C().UIHide(); // Display
    EXPECT_EQ(LogCount(UIController::HideRefused), 1);
    ToMainMenu();
    C().DisplayUIOptions();
    C().DisableUIHide();
    // With hiding disabled the call returns without a click or a change of screen; after enabling,
    // the same call works again.
    clicks = 0;
    C().UIHide();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(C().ActiveUI(), T::Options);
    C().EnableUIHide();
    C().UIHide();
    EXPECT_EQ(C().ActiveUI(), T::MainMenu);
}

// Back key and background taps by screen kind.
struct BackCase {
    const char* Name;
    std::function<void(ScreensFixture&, UIController&)> Open;
    T Before;
    // Equal to Before where the key must be ignored, as in the pause row.
    T AfterBack;
};

TEST_F(UIControllerTest, BackKeyPerScreenKind) {
    auto toGame = [](ScreensFixture&, UIController& c) {
        c.DisplayUIMainMenu();
        c.DisplayUIGame();
    };
    const BackCase cases[] = {
        {"menu asks to exit", [](auto&, UIController& c) { c.DisplayUIMainMenu(); }, T::MainMenu, T::Confirm},
        {"game pauses", toGame, T::Game, T::Pause},
        {"options back to menu",
         [](auto&, UIController& c) {
             c.DisplayUIMainMenu();
             c.DisplayUIOptions();
         },
         T::Options, T::MainMenu},
        {"pause ignores",
         [toGame](auto& f, UIController& c) {
             toGame(f, c);
             c.DisplayUIPause();
         },
         T::Pause, T::Pause},
        {"game over ignores",
         [toGame](auto& f, UIController& c) {
             toGame(f, c);
             c.DisplayUIGameOver();
         },
         T::GameOver, T::GameOver},
        {"tutorial ignores",
         [toGame](auto& f, UIController& c) {
             toGame(f, c);
             c.DisplayUITutorial();
         },
         T::Tutorial, T::Tutorial},
        {"confirm closes",
         [](auto&, UIController& c) {
             c.DisplayUIMainMenu();
             c.UIConfirm()->ResetGame();
         },
         T::Confirm, T::MainMenu},
    };
    for (const BackCase& bc : cases) {
        SCOPED_TRACE(bc.Name);
        // All rows share one controller. Popping down to one entry leaves Display as the base, as
        // at launch, and HideAllUI then clears away the panels that the previous row left up.
        while (C().UIStack().size() > 1) {
            C().PopUI();
        }
        C().HideAllUI();
        bc.Open(*this, C());
        Settle();
        // Confirms the starting screen first: in a row where the key is ignored, a wrong start
        // could not be told from a wrong reaction.
        ASSERT_EQ(C().ActiveUI(), bc.Before);
        PressBack(KeyCode::Back);
        EXPECT_EQ(C().ActiveUI(), bc.AfterBack);
    }
}

TEST_F(UIControllerTest, BackKeyIsNeverHandledOnIPhone) {
    ToMainMenu();
    Application::SetPlatformForTests(RuntimePlatform::IPhone);
    PressBack();
    EXPECT_EQ(C().ActiveUI(), T::MainMenu);
    // The same press on the desktop opens the exit question, which shows that the platform alone
    // made the first one do nothing. It also puts back a setting shared by the whole process.
    Application::SetPlatformForTests(RuntimePlatform::Desktop);
    PressBack();
    EXPECT_EQ(C().ActiveUI(), T::Confirm);
}

TEST_F(UIControllerTest, DialogOverGameOverKeepsTheBackgroundThereAndOverTheMenuTakesItAway) {
    ToGame();
    C().DisplayUIGameOver();
    Settle();
    C().UIConfirm()->MissionComplete();
    Settle();
    SceneObject* bg = C().UIBackgroundObject();
    // The one background is moved under whichever screen needs it, here from the game-over screen
    // to the dialog on top of it.
    EXPECT_EQ(bg->Parent(), &C().UIConfirm()->GetSceneObject());
    // A tap on the background (outside the dialog's panel) closes the dialog.
    Tap({10, 10});
    EXPECT_EQ(C().ActiveUI(), T::GameOver);
    EXPECT_EQ(bg->Parent(), &C().UIGameOver()->GetSceneObject());
    // Being the first child again, it is drawn behind the game-over panel and does not cover its
    // buttons.
    EXPECT_EQ(bg->SiblingIndex(), 0);
    EXPECT_EQ(RectOf(bg)->AnchoredPosition(), glm::vec2(0, 0));
    // On the game-over screen the background blocks taps without closing anything.
    Tap({10, 10});
    EXPECT_EQ(C().ActiveUI(), T::GameOver);

    // The menu cannot be opened straight from game over in this flow, so the test resumes play,
    // pauses and goes home.
    C().UIHide(); // play again
    C().DisplayUIPause();
    C().DisplayUIMainMenu();
    Settle();
    C().UIHide(); // exit question over the menu
    Settle();
    ASSERT_EQ(C().ActiveUI(), T::Confirm);
    Tap({10, 10});
    EXPECT_EQ(C().ActiveUI(), T::MainMenu);
    EXPECT_EQ(RectOf(bg)->AnchoredPosition(), glm::vec2(0, -1000));
    // Parked and not interactable, the background can no longer catch taps meant for the menu.
    EXPECT_FALSE(bg->GetComponent<Button>()->Interactable());
}

TEST_F(UIControllerTest, ButtonsOnScreenDriveTheFlowAndTapsOutsideDoNothing) {
    ToMainMenu();
    Tap({2, 318}); // a corner with nothing under it
    EXPECT_EQ(C().ActiveUI(), T::MainMenu);
    Tap(CentreOf(Find("UI Main Menu", "Play")));
    EXPECT_EQ(C().ActiveUI(), T::Game);
    // A panel grows from scale zero, so a button's centre is measured only once the panel is at
    // rest.
    Settle();
    Tap(CentreOf(Find("UI Game", "Pause Button")));
    EXPECT_EQ(C().ActiveUI(), T::Pause);
    Settle();
    Tap(CentreOf(Find("UI Pause", "Home")));
    EXPECT_EQ(C().ActiveUI(), T::MainMenu);
}

TEST_F(UIControllerTest, OrientationSetsTheReferenceAndTheScaleIsTheAreaRatio) {
    auto* scaler = C().UICanvas()->GetSceneObject().GetComponent<CanvasScaler>();
    C().SetDeviceOrientation(UIController::DeviceOrientationType::Landscape);
    EXPECT_EQ(scaler->ReferenceResolution, glm::vec2(320, 480));
    C().SetDeviceOrientation(UIController::DeviceOrientationType::Portrait);
    EXPECT_EQ(scaler->ReferenceResolution, glm::vec2(480, 320));
    EXPECT_FLOAT_EQ(scaler->MatchWidthOrHeight, 0.5f);
    for (auto [w, h] : {std::pair{480, 320}, {1080, 1920}, {1920, 1080}, {750, 1334}}) {
        // A match of 0.5 takes the geometric mean of the width and height ratios. For 1080x1920
        // that is the square root of 2073600 / 153600 = 13.5, about 3.674. Swapping the
        // reference's sides keeps the product 153600, so both orientations must give the same
        // factor.
        float expected = std::sqrt(static_cast<float>(w) * static_cast<float>(h) / (480.0f * 320.0f));
        EXPECT_NEAR(scaler->ComputeScaleFactor(w, h), expected, 1e-4f) << w << "x" << h;
        C().SetDeviceOrientation(UIController::DeviceOrientationType::Landscape);
        EXPECT_NEAR(scaler->ComputeScaleFactor(w, h), expected, 1e-4f) << w << "x" << h;
        C().SetDeviceOrientation(UIController::DeviceOrientationType::Portrait);
    }
}

TEST_F(UIControllerTest, DefaultTransitionsGrowAndShrinkOnRealTimeWhilePaused) {
    ToMainMenu();
    // Stops game time; a transition running on scaled time would stay at its first value for the
    // rest of this test.
    Time::SetTimeScale(0.0f);
    C().DisplayUIOptions();
    RectTransform* panel = RectOf(Find("UI Options", "Panel"));
    // No frame has run yet: the call itself centres the panel and shrinks it to nothing, so it
    // cannot flash at full size.
    EXPECT_EQ(panel->LocalScale(), glm::vec3(0.0f));
    EXPECT_EQ(panel->AnchoredPosition(), glm::vec2(0.0f));
    float peak = 0.0f;
    for (int i = 0; i < 9; ++i) { // 0.15 s
        Step(1, 1.0f / 60.0f);
        // Sampled on every frame, because the overshoot is over by the time the scale settles at
        // 1.
        peak = std::max(peak, panel->LocalScale().x);
    }
    EXPECT_GT(peak, 1.0f); // OutBack overshoots a little
    EXPECT_LT(peak, 1.15f);
    EXPECT_FLOAT_EQ(panel->LocalScale().x, 1.0f);
    C().UIHide();
    Step(6, 1.0f / 60.0f); // 0.1 s
    EXPECT_NEAR(panel->LocalScale().x, 0.0f, 1e-5f);
    // The next show of a scale type starts again from nothing.
    C().DisplayUIOptions();
    EXPECT_EQ(panel->LocalScale(), glm::vec3(0.0f));
}

TEST_F(UIControllerTest, SlideTypesJumpToTheirStartAndHideUIParksAShrunkPanel) {
    ToMainMenu();
    UIAnimator* a = C().UIOptions()->Animator();
    a->DisplayAnimationKind = UIAnimator::DisplayAnimationType::TopToCenter;
    a->HideAnimationKind = UIAnimator::HideAnimationType::ScaleNormalToBigAtCenter;
    C().DisplayUIOptions();
    RectTransform* panel = RectOf(Find("UI Options", "Panel"));
    // A step of one millisecond shows the start of the slide before the panel has moved far from
    // the top.
    Step(1, 0.001f);
    EXPECT_GT(panel->AnchoredPosition().y, 900.0f);
    Settle();
    EXPECT_EQ(panel->AnchoredPosition(), glm::vec2(0.0f));
    C().UIHide();
    Settle();
    EXPECT_EQ(panel->LocalScale(), glm::vec3(0.0f)); // big, then at once nothing
    // HideUI acts at once, without a frame: it moves the panel to its parking place and leaves the
    // scale at zero, whereas the animated hide ended at the centre.
    a->HideUI();
    EXPECT_EQ(panel->AnchoredPosition(), glm::vec2(0, -1000));
    EXPECT_EQ(panel->LocalScale(), glm::vec3(0.0f));
}
} // namespace
