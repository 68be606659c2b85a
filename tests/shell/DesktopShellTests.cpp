// The desktop additions to the phone game, through the real game scene: the arrow keys and
// W, A, S, D steer the creature as a second input to the joystick, only while a run is in
// play; losing the window's focus during a run opens the pause screen.
#include "core/SaveGameController.h"
#include "core/WorldController.h"
#include "input/InputController.h"
#include "platform/engine/Tween.h"
#include "platform/ui/RectTransform.h"
#include "scenes/Scenes.h"
#include "shell/DesktopShell.h"
#include "support/Harness.h"
#include "ui/UIController.h"
#include "world/PlayerController.h"

namespace {
using UI = UIController::UIType;

class DesktopShellTest : public Harness {
protected:
    DesktopShellTest() {
        TweenManager::Get().Clear();
        Time::SetTimeScale(1.0f);
        Input::SetScreen(540, 960, 0.0f);
        Scenes::RegisterScenes(engine);
        engine.LoadScene(Scenes::LoaderSceneName);
        StepSeconds(4.5f); // the loader's logo hold
    }
    ~DesktopShellTest() override { Time::SetTimeScale(1.0f); }

    void StartRun() {
        // A fresh save plays the tutorial first; these runs start straight into play.
        SaveGameController::Instance->SaveGameData().TutorialEnabled = false;
        SceneObject* play = SceneObject::Find("UI Main Menu")->FindInChildren("Play");
        glm::vec2 c[4];
        RectOf(play)->GetScreenCorners(c);
        Input::FeedMouseMove((c[0] + c[2]) * 0.5f);
        Input::FeedMouseButton(0, true);
        Step();
        Input::FeedMouseButton(0, false);
        StepSeconds(1.2f); // the start animation
        ASSERT_EQ(WorldController::Instance->CurrentGameState(), WorldController::GameStateType::GamePlaying);
    }
    void Hold(std::initializer_list<KeyCode> keys, bool down) {
        for (KeyCode k : keys) {
            Input::FeedKey(k, down);
        }
    }
    glm::vec2 Position() const {
        glm::vec3 p = PlayerController::Instance->GetTransform().Position();
        return {p.x, p.y};
    }
};

TEST_F(DesktopShellTest, KeysSteerTheCreatureOnlyDuringARun) {
    ASSERT_EQ(UIController::Instance->ActiveUI(), UI::MainMenu);
    Hold({KeyCode::Right}, true);
    Step();
    EXPECT_FALSE(InputController::Instance->HasInput(0)) << "the menu is up: keys do not steer";
    Hold({KeyCode::Right}, false);
    Step();

    StartRun();
    const struct {
        std::initializer_list<KeyCode> Keys;
        glm::vec2 Direction;
    } cases[] = {
        {{KeyCode::Right}, {1, 0}},
        {{KeyCode::A}, {-1, 0}},
        {{KeyCode::W}, {0, 1}},
        {{KeyCode::Down}, {0, -1}},
        {{KeyCode::W, KeyCode::D}, {0.7071f, 0.7071f}},
        {{KeyCode::Left, KeyCode::Right}, {0, 0}}, // opposite keys cancel
    };
    for (const auto& c : cases) {
        Hold(c.Keys, true);
        Step();
        InputController& input = *InputController::Instance.Get();
        EXPECT_NEAR(input.GetXAxis(0), c.Direction.x, 1e-3f);
        EXPECT_NEAR(input.GetYAxis(0), c.Direction.y, 1e-3f);
        StepSeconds(0.6f); // the creature turns towards the keys' direction
        glm::vec2 before = Position();
        StepSeconds(0.3f);
        glm::vec2 moved = Position() - before;
        if (c.Direction == glm::vec2(0, 0)) {
            EXPECT_LT(glm::length(moved), 1e-3f);
        } else {
            EXPECT_GT(glm::dot(glm::normalize(moved), c.Direction), 0.9f) << moved.x << "," << moved.y;
        }
        Hold(c.Keys, false);
        StepSeconds(0.3f);
    }
}

TEST_F(DesktopShellTest, LosingFocusPausesARunAndNothingElse) {
    OpenPauseOnFocusLoss();
    Step();
    EXPECT_EQ(UIController::Instance->ActiveUI(), UI::MainMenu);

    StartRun();
    OpenPauseOnFocusLoss();
    StepSeconds(0.3f);
    EXPECT_EQ(UIController::Instance->ActiveUI(), UI::Pause);
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    OpenPauseOnFocusLoss(); // already paused: stays as it is
    StepSeconds(0.3f);
    EXPECT_EQ(UIController::Instance->UIStack().back(), UI::Pause);
    EXPECT_EQ(UIController::Instance->UIStack().size(), 3u);
}
} // namespace
