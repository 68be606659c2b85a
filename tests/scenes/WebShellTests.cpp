// What the browser's page reads of the game (scenes/WebShell.h), through the real game
// scene: the active screen's name and the score the game screen shows.
#include "GameSceneFixture.h"

#include "scenes/WebShell.h"

#include <string>

namespace {
class WebShellTest : public GameSceneFixture {};

TEST_F(WebShellTest, NamesTheScreenAndTheShownScoreFromLoaderToRunToPause) {
    EXPECT_EQ(std::string(WebStateName()), "loading") << "the loader's logo is up";
    EXPECT_EQ(WebShownScore(), 0);
    ToMainMenu();
    EXPECT_EQ(std::string(WebStateName()), "menu");

    SaveGameController::Instance->SaveGameData().TutorialEnabled = false;
    TapButton("UI Main Menu", "Play");
    StepSeconds(0.7f);
    ASSERT_TRUE(WorldController::Instance->GamePlaying());
    EXPECT_EQ(std::string(WebStateName()), "run");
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
