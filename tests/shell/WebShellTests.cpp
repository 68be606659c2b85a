// What the browser's page reads of the game (shell/WebShell.h), through the real game
// scene: the active screen's name, the score the game screen shows and where the buttons
// and the run's parts are; and the browser loop's choice of animation frames.
#include "scenes/GameSceneFixture.h"

#include "shell/WebShell.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {
using Box = WebTapTargets::Box;

class WebShellTest : public GameSceneFixture {
protected:
    // The page's box (from the top left) is the object's own rectangle (from the bottom
    // left) turned upside down.
    void ExpectBoxOf(const WebTapTargets& targets, Box box, const char* screen, const char* child) {
        ASSERT_TRUE(targets.IsShown(box)) << child;
        SceneObject* object = SceneObject::Find(screen);
        ASSERT_NE(object, nullptr) << screen;
        if (*child) {
            object = object->FindInChildren(child);
            ASSERT_NE(object, nullptr) << child;
        }
        glm::vec2 c[4];
        RectOf(object)->GetScreenCorners(c);
        const glm::vec2 middle = (c[0] + c[2]) * 0.5f;
        const WebBox& b = targets.Get(box);
        const float height = static_cast<float>(Input::ScreenHeight());
        EXPECT_NEAR(b.X + b.Width * 0.5f, middle.x, 1.0f) << child;
        EXPECT_NEAR(b.Y + b.Height * 0.5f, height - middle.y, 1.0f) << child;
        EXPECT_NEAR(b.Width, std::abs(c[2].x - c[0].x), 1.0f) << child;
    }
    static bool OnlyShown(const WebTapTargets& t, std::initializer_list<Box> buttons) {
        std::uint32_t wanted = 0;
        for (Box b : buttons) {
            wanted |= 1u << b;
        }
        const std::uint32_t buttonBits = (1u << WebTapTargets::FirstLayoutBox) - 1u;
        return (t.Shown & buttonBits) == wanted;
    }
};

TEST_F(WebShellTest, NamesTheScreenTheScoreAndWhereItsButtonsAreFromLoaderToRunToPause) {
    EXPECT_EQ(std::string(WebStateName()), "loading") << "the loader's logo is up";
    EXPECT_EQ(WebShownScore(), 0);
    EXPECT_EQ(WebTargets().Shown, 0u);
    ToMainMenu();
    EXPECT_EQ(std::string(WebStateName()), "menu");
    WebTapTargets targets = WebTargets();
    ExpectBoxOf(targets, WebTapTargets::Play, "UI Main Menu", "Play");
    ExpectBoxOf(targets, WebTapTargets::Quit, "UI Main Menu", "Quit");
    EXPECT_TRUE(OnlyShown(targets, {WebTapTargets::Play, WebTapTargets::Quit}));
    EXPECT_FALSE(targets.IsShown(WebTapTargets::TopBar)) << "no run yet";

    // A dialog over the menu: only its own buttons take taps.
    TapButton("UI Main Menu", "Quit");
    EXPECT_EQ(std::string(WebStateName()), "confirm");
    targets = WebTargets();
    ExpectBoxOf(targets, WebTapTargets::Yes, "UI Confirm", "Yes");
    ExpectBoxOf(targets, WebTapTargets::No, "UI Confirm", "No");
    EXPECT_TRUE(OnlyShown(targets, {WebTapTargets::Yes, WebTapTargets::No}));
    TapButton("UI Confirm", "No");
    EXPECT_EQ(std::string(WebStateName()), "menu");

    SaveGameController::Instance->SaveGameData().TutorialEnabled = false;
    TapButton("UI Main Menu", "Play");
    StepSeconds(0.7f);
    ASSERT_TRUE(WorldController::Instance->GamePlaying());
    EXPECT_EQ(std::string(WebStateName()), "run");
    targets = WebTargets();
    EXPECT_TRUE(OnlyShown(targets, {}));
    ExpectBoxOf(targets, WebTapTargets::TopBar, "UI Game", "Top Bar");
    ExpectBoxOf(targets, WebTapTargets::PauseButton, "UI Game", "Pause Button");
    ASSERT_TRUE(targets.JoystickShown);
    // At the lower left, as drawn.
    const float height = static_cast<float>(Input::ScreenHeight());
    EXPECT_LT(targets.JoystickX, Input::ScreenWidth() * 0.5f);
    EXPECT_GT(targets.JoystickY, height * 0.5f);
    EXPECT_GT(targets.JoystickRadius, 10.0f);
    // The score rises by one for every whole second of movement (the arrow keys steer on
    // the desktop); the counter counts up to it.
    Input::FeedKey(KeyCode::Right, true);
    StepSeconds(3.5f);
    Input::FeedKey(KeyCode::Right, false);
    EXPECT_GE(WebShownScore(), 2);
    EXPECT_LE(WebShownScore(), 4);
    // The banner shows during the run, at the bottom.
    targets = WebTargets();
    ASSERT_TRUE(targets.IsShown(WebTapTargets::Banner));
    EXPECT_GT(targets.Get(WebTapTargets::Banner).Y, height * 0.5f);

    TapButton("UI Game", "Pause Button");
    EXPECT_EQ(std::string(WebStateName()), "pause");
    targets = WebTargets();
    ExpectBoxOf(targets, WebTapTargets::Resume, "UI Pause", "Resume");
    ExpectBoxOf(targets, WebTapTargets::Home, "UI Pause", "Home");
    EXPECT_TRUE(OnlyShown(targets, {WebTapTargets::Resume, WebTapTargets::Home}));
}

TEST_F(WebShellTest, TellsThePageTheSafeAreaTheGameLaysOutIn) {
    ToMainMenu();
    EXPECT_EQ(WebTargets().SafeArea, SafeAreaInsets{});
    Input::SetSafeArea({88.0f, 0.0f, 68.0f, 0.0f});
    EXPECT_EQ(WebTargets().SafeArea, (SafeAreaInsets{88.0f, 0.0f, 68.0f, 0.0f}));
    Input::SetSafeArea({});
    // The page measures CSS pixels; a phone at three device pixels to one has three times
    // as many screen pixels, and a ratio it could not read leaves them as they are.
    EXPECT_EQ(ScaledSafeArea({47.0f, 0.0f, 34.0f, 1.0f}, 3.0f), (SafeAreaInsets{141.0f, 0.0f, 102.0f, 3.0f}));
    EXPECT_EQ(ScaledSafeArea({47.0f, 0.0f, 0.0f, 0.0f}, NAN), (SafeAreaInsets{47.0f, 0.0f, 0.0f, 0.0f}));
}

TEST(WebShellNamesTest, OneNamePerBoxWithTheButtonsAndTheLayoutBoxesApart) {
    const std::string names = WebBoxNames;
    const std::string buttons = names.substr(0, names.find(';'));
    EXPECT_EQ(std::count(buttons.begin(), buttons.end(), ',') + 1, WebTapTargets::FirstLayoutBox);
    EXPECT_EQ(std::count(names.begin(), names.end(), ',') + 2, WebTapTargets::BoxCount);
    EXPECT_EQ(buttons.substr(0, 5), "Play,");
}

// Frames the game runs in one second of animation frames at `displayHz`, each arriving up
// to `jitterMs` early or late (a fixed pattern), with the frame rate target `targetFps`.
int FramesInASecond(double displayHz, int targetFps, double jitterMs = 0.0, double startMs = 1000.0) {
    WebFrameGate gate;
    const double interval = 1000.0 / displayHz;
    const int frames = static_cast<int>(std::lround(displayHz));
    int ran = 0;
    // A second to settle, then one counted.
    for (int i = 0; i < 2 * frames; ++i) {
        const double jitter = jitterMs * ((i * 7) % 5 - 2) / 2.0; // -j .. +j
        if (gate.Due(startMs + i * interval + jitter, targetFps) && i >= frames) {
            ++ran;
        }
    }
    return ran;
}

TEST(WebFrameGateTest, RunsAtTheTargetsPaceOnAnimationFramesOfAnyDisplay) {
    struct Case {
        double DisplayHz;
        int TargetFps;
        double JitterMs;
        int Low, High;
    };
    const Case cases[] = {
        {60, 60, 0, 60, 60},  {60, 60, 2, 60, 60},  {60.5, 60, 1, 60, 61},  {59.9, 60, 1, 59, 60},
        {60, 30, 0, 30, 30},  {60, 30, 2, 30, 30},  {60.5, 30, 1, 30, 31},  {59.9, 30, 1, 29, 30},
        {120, 60, 1, 60, 60}, {120, 30, 1, 30, 30}, {90, 60, 1, 90, 90},    {144, 60, 1, 72, 72},
        {60, 0, 0, 60, 60},   {60, -1, 0, 60, 60},  {120, -1, 0, 120, 120}, {30, 60, 0, 30, 30},
    };
    for (const Case& c : cases) {
        const int ran = FramesInASecond(c.DisplayHz, c.TargetFps, c.JitterMs);
        EXPECT_GE(ran, c.Low) << c.DisplayHz << " Hz, target " << c.TargetFps << ", jitter " << c.JitterMs;
        EXPECT_LE(ran, c.High) << c.DisplayHz << " Hz, target " << c.TargetFps << ", jitter " << c.JitterMs;
    }
}

TEST(WebFrameGateTest, ABusyPagesIrregularFramesAllRunAtTheDisplaysRate) {
    // A 60 Hz display on a loaded machine: frames that missed a refresh, and early ones
    // right after them. At the 60 target every one of them runs; at 30 about every other.
    const double pattern[] = {16.7, 16.6, 25.0, 8.4, 16.7, 33.4, 16.6, 3.0, 13.7, 16.7, 16.7, 20.0, 13.3};
    WebFrameGate sixty, thirty;
    double t = 0.0;
    int calls = 0, ranSixty = 0, ranThirty = 0;
    for (int round = 0; round < 10; ++round) {
        for (double step : pattern) {
            t += step;
            ++calls;
            ranSixty += sixty.Due(t, 60) ? 1 : 0;
            ranThirty += thirty.Due(t, 30) ? 1 : 0;
        }
    }
    EXPECT_EQ(ranSixty, calls);
    const double thirtyFps = ranThirty * 1000.0 / t;
    EXPECT_GE(thirtyFps, 27.0);
    EXPECT_LE(thirtyFps, 33.0);
}

TEST(WebFrameGateTest, AfterAStallOrAMissedRefreshTheNextFrameRunsAtOnce) {
    WebFrameGate gate;
    const double frame = 1000.0 / 60.0;
    double t = 0.0;
    for (int i = 0; i < 8; ++i, t += frame) {
        EXPECT_EQ(gate.Due(t, 30), i % 2 == 0) << i;
    }
    // Half a second without animation frames (a hidden tab): the first one runs, then
    // every other one again.
    t += 500.0;
    EXPECT_TRUE(gate.Due(t, 30));
    EXPECT_FALSE(gate.Due(t += frame, 30));
    EXPECT_TRUE(gate.Due(t += frame, 30));
    // A refresh the browser missed: the late frame runs.
    EXPECT_TRUE(gate.Due(t += 2 * frame, 30));
    EXPECT_FALSE(gate.Due(t += frame, 30));
    // A new target takes effect at once.
    EXPECT_TRUE(gate.Due(t += frame, 60));
    EXPECT_TRUE(gate.Due(t += frame, 60));
}
} // namespace
