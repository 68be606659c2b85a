// The game scene's world as a player sees it: the creature and the camera move smoothly
// at any display rate.
#include "camera/CameraController.h"
#include "core/WorldController.h"
#include "input/TessikJoystick.h"
#include "platform/Tween.h"
#include "platform/ui/RectTransform.h"
#include "scenes/Scenes.h"
#include "support/Harness.h"
#include "ui/UIController.h"
#include "world/PlayerController.h"

#include <glm/geometric.hpp>

namespace {

class GameWorldTest : public Harness {
protected:
    GameWorldTest() {
        TweenManager::Get().Clear();
        Time::SetTimeScale(1.0f);
        Input::SetScreen(540, 960, 0.0f);
        Scenes::RegisterScenes(engine);
        engine.LoadScene(Scenes::LoaderSceneName);
    }
    ~GameWorldTest() override { Time::SetTimeScale(1.0f); }

    // From the loader to a run in play, through the main menu's play button.
    void StartRun() {
        StepSeconds(4.5f);
        ASSERT_NE(UIController::Instance.Get(), nullptr);
        SceneObject* play = SceneObject::Find("UI Main Menu")->FindInChildren("Play");
        glm::vec2 c[4];
        RectOf(play)->GetScreenCorners(c);
        Input::FeedMouseMove((c[0] + c[2]) * 0.5f);
        Input::FeedMouseButton(0, true);
        Step();
        Input::FeedMouseButton(0, false);
        StepSeconds(1.2f);
        ASSERT_TRUE(WorldController::Instance->GamePlaying());
    }
    TessikJoystick& Joystick() { return *engine.FindObjectOfType<TessikJoystick>(); }
};

// Physics steps at 50 Hz; the creature is drawn between steps, and the camera follows the
// drawn creature, so at 60 and at 144 frames a second both move on every frame.
TEST_F(GameWorldTest, TheCreatureAndTheCameraMoveOnEveryFrameWhileTheStickIsHeld) {
    StartRun();
    PlayerController* player = PlayerController::Instance.Get();
    CameraController* camera = CameraController::Instance.Get();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(camera, nullptr);
    glm::vec2 centre = Joystick().Center();
    float reach = Joystick().Configuration()->KnobMovementRadiusInPixels;
    ASSERT_GT(reach, 0.0f);
    // Press off the centre, then hold the stick to the upper right.
    Input::FeedMouseMove(centre + glm::vec2(0.0f, reach * 0.3f));
    Input::FeedMouseButton(0, true);
    Step();
    Input::FeedMouseMove(centre + glm::vec2(reach * 0.6f, reach * 0.6f));
    StepSeconds(0.5f); // the creature turns toward the stick and gets going
    for (float dt : {1.0f / 60.0f, 1.0f / 144.0f}) {
        SCOPED_TRACE(dt);
        const Transform& t = player->GetTransform();
        glm::vec3 lastDrawn = t.DrawPosition();
        glm::vec3 lastSimulated = t.Position();
        glm::vec3 lastCamera = camera->GetTransform().Position();
        int stillSimulated = 0;
        for (int frame = 0; frame < 60; ++frame) {
            Step(1, dt);
            glm::vec3 drawn = t.DrawPosition();
            glm::vec3 cam = camera->GetTransform().Position();
            // At 3 units a second the creature covers 0.05 a frame at 60 Hz, 0.02 at 144.
            EXPECT_GT(glm::length(glm::vec2(drawn - lastDrawn)), 0.25f * 3.0f * dt) << "frame " << frame;
            EXPECT_GT(glm::length(glm::vec2(cam - lastCamera)), 0.0f) << "frame " << frame;
            stillSimulated += t.Position() == lastSimulated ? 1 : 0;
            lastDrawn = drawn;
            lastSimulated = t.Position();
            lastCamera = cam;
        }
        // The simulation itself stands still on the frames without a step.
        EXPECT_GT(stillSimulated, 0);
    }
}

} // namespace
