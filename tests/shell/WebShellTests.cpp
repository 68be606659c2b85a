// What the browser's page reads of the game (shell/WebShell.h), through the real game
// scene: the active screen's name and the score the game screen shows.
#include "scenes/GameSceneFixture.h"

#include "shell/WebShell.h"

#include <string>

namespace {
class WebShellTest : public GameSceneFixture {};

TEST_F(WebShellTest, NamesTheScreenAndTheShownScoreFromLoaderToRunToPause) {
    EXPECT_EQ(std::string(WebStateName()), "loading") << "the loader's logo is up";
    EXPECT_EQ(WebShownScore(), 0);
    ToMainMenu();
    EXPECT_EQ(std::string(WebStateName()), "menu");
    // The page taps Play where the game says it is: the rectangle holds the button's centre
    // (screen pixels upwards, the page's downwards).
    WebTapTargets targets = WebTargets();
    ASSERT_TRUE(targets.PlayShown);
    glm::vec2 corners[4];
    RectOf(SceneObject::Find("UI Main Menu")->FindInChildren("Play"))->GetScreenCorners(corners);
    const glm::vec2 play = (corners[0] + corners[2]) * 0.5f;
    const float height = static_cast<float>(Input::ScreenHeight());
    EXPECT_NEAR(targets.PlayX + targets.PlayWidth * 0.5f, play.x, 1.0f);
    EXPECT_NEAR(targets.PlayY + targets.PlayHeight * 0.5f, height - play.y, 1.0f);
    EXPECT_GT(targets.PlayWidth, targets.PlayHeight);

    SaveGameController::Instance->SaveGameData().TutorialEnabled = false;
    TapButton("UI Main Menu", "Play");
    StepSeconds(0.7f);
    ASSERT_TRUE(WorldController::Instance->GamePlaying());
    EXPECT_EQ(std::string(WebStateName()), "run");
    targets = WebTargets();
    EXPECT_FALSE(targets.PlayShown);
    ASSERT_TRUE(targets.JoystickShown);
    // At the lower left, as drawn.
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

    TapButton("UI Game", "Pause Button");
    EXPECT_EQ(std::string(WebStateName()), "pause");
}
} // namespace
