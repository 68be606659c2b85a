/*
 * Drives a camera controller step by step on a small hand-built scene and checks where its rig,
 * shake and zoom objects end up. Each test fills in a settings value, hands it to the fixture's
 * Make, which builds the rig and attaches the controller, then moves the target and calls the
 * follow, snap, shake, zoom or glow methods directly. Shakes and zooms play out only as the
 * harness steps time, so those tests step between a call and its check. The controller's static
 * instance is shared state, reset before and after each test.
 */
#include "camera/CameraController.h"
#include "platform/engine/Tween.h"
#include "support/Harness.h"

#include <cmath>

namespace {
using Flags = CameraController::ConfigurationFlags;

class CameraTest : public Harness {
protected:
    CameraTest() { CameraController::Instance.Reset(); }
    ~CameraTest() override { CameraController::Instance.Reset(); }
    // Must run before a test uses the rig or shake, which are null until then. It takes the
    // settings by value and overwrites the shake and follow transforms, so a test sets only what
    // it cares about. Everything has to be in the settings before this call, since they are moved
    // into the component here.
    CameraController* Make(CameraController::Settings s) {
        rig = SceneObject::Create("Rig");
        shake = SceneObject::Create("Shake", rig);
        // A rest position away from zero, so a shake that ends by zeroing the offset instead of
        // restoring it fails the checks.
        shake->GetTransform().SetLocalPosition({0, 0, 0.5f});
        s.CameraShakeTransform = Ref<SceneObject>(shake);
        s.FollowTargetTransform = Ref<SceneObject>(target);
        return rig->AddComponent<CameraController>(std::move(s));
    }
    SceneObject* target = SceneObject::Create("Player");
    SceneObject* rig = nullptr;
    SceneObject* shake = nullptr;
};

TEST_F(CameraTest, FollowSmoothsCriticallyDampedAndNeverOvershoots) {
    CameraController::Settings s;
    s.Flags = Flags::FollowTarget;
    auto* cam = Make(s);
    target->GetTransform().SetPosition({10, 0, 0});
    cam->FollowStep(0.02f);
    // omega = 16, x = 0.32: the first step from rest.
    float x = 0.32f;
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float temp = (16.0f * -10.0f) * 0.02f;
    float expected = 10.0f + (-10.0f + temp) * e;
    EXPECT_NEAR(rig->GetTransform().Position().x, expected, 1e-4f);
    EXPECT_NEAR(cam->ReferenceVelocity().x, (0.0f - 16.0f * temp) * e, 1e-3f);
    // Four seconds of steps. The bound is checked on each one, because an overshoot that later
    // settled would pass the final check.
    for (int i = 0; i < 200; ++i) {
        cam->FollowStep(0.02f);
        ASSERT_LE(rig->GetTransform().Position().x, 10.0f);
    }
    EXPECT_NEAR(rig->GetTransform().Position().x, 10.0f, 1e-3f);
    // A huge step lands on the point instead of flying past it.
    target->GetTransform().SetPosition({-5, 3, 0});
    cam->FollowStep(1000.0f);
    EXPECT_NEAR(glm::length(rig->GetTransform().Position() - glm::vec3(-5, 3, 0)), 0.0f, 1e-5f);
    EXPECT_LT(glm::length(cam->ReferenceVelocity()), 1e-3f);
}

// The camera follows where its target is drawn (an interpolated body between two physics
// steps), not where the simulation has it, so it moves with the sprites on every frame.
TEST_F(CameraTest, FollowsTheTargetsDrawnPosition) {
    CameraController::Settings s;
    s.Flags = Flags::FollowTarget;
    auto* cam = Make(s);
    target->GetTransform().SetPosition({4, 1, 0});
    target->GetTransform().SetDrawOffset({-0.3f, 0.1f, 0});
    cam->SnapCameraPositionToTarget();
    EXPECT_NEAR(glm::length(rig->GetTransform().Position() - glm::vec3(3.7f, 1.1f, 0)), 0.0f, 1e-5f);
    // A move by game code ends the offset: followed at once where it was put.
    target->GetTransform().SetPosition({-2, 0, 0});
    cam->SnapCameraPositionToTarget();
    EXPECT_NEAR(glm::length(rig->GetTransform().Position() - glm::vec3(-2, 0, 0)), 0.0f, 1e-5f);
}

TEST_F(CameraTest, BoundsIgnoreTheSignOfTheDistance) {
    CameraController::Settings s;
    s.Flags = Flags::FollowTarget | Flags::MovementBounds;
    // The negative distance must act as its magnitude: the target at (20, 20) holds the rig at (5,
    // 3), while (4, -1) lies inside and is followed exactly. Used raw, -5 would give a lower limit
    // above the upper one.
    s.CameraBoundingDistanceFromOrigin = {-5.0f, 3.0f};
    auto* cam = Make(s);
    for (glm::vec3 p : {glm::vec3(20, 20, 0), glm::vec3(-20, -20, 0), glm::vec3(4, -1, 0)}) {
        target->GetTransform().SetPosition(p);
        cam->SnapCameraPositionToTarget();
        glm::vec3 r = rig->GetTransform().Position();
        EXPECT_EQ(r.x, std::clamp(p.x, -5.0f, 5.0f));
        EXPECT_EQ(r.y, std::clamp(p.y, -3.0f, 3.0f));
    }
}

TEST_F(CameraTest, RotateOverTimeTurnsFifteenDegreesPerStepWhateverTheFrameTime) {
    CameraController::Settings s;
    s.Flags = Flags::FollowTarget;
    s.Rotation = CameraController::RotationBehaviour::RotateOverTime;
    s.SmoothingRate = 100.0f; // the rig barely moves: the needed turn stays put
    s.TargetPositionOffset = {0.0f, 0.0f};
    auto* cam = Make(s);
    // The rig sits at a 100 degree turn from up, seen from the target.
    float a = glm::radians(100.0f);
    rig->GetTransform().SetPosition({-std::sin(a) * 10.0f, std::cos(a) * 10.0f, 0.0f});
    target->GetTransform().SetPosition({0, 0, 0});
    // Very uneven frame times, each expected to add the same 15 degrees. Three steps reach 45,
    // well short of the needed 100, so the turn is never cut short by arriving.
    float steps[] = {0.001f, 0.5f, 0.02f};
    float expected = 0.0f;
    for (float dt : steps) {
        cam->FollowStep(dt);
        expected += 15.0f;
        glm::vec3 up = rig->GetTransform().Up();
        // Reads the turn back from the up vector, counter-clockwise positive: up at (0, 1) is 0
        // degrees and (-1, 0) is 90.
        EXPECT_NEAR(glm::degrees(std::atan2(-up.x, up.y)), expected, 0.5f) << dt;
    }
}

TEST_F(CameraTest, ShakeIsGatedFixedInStrengthAndRestoresTheRestPosition) {
    CameraController::Settings s;
    s.Flags = Flags::EnableCameraShake | Flags::FollowTarget;
    auto* cam = Make(s);
    // A fixed seed keeps the shake's offsets the same on every run.
    Random::SeedForTests(7);
    cam->ShakeCamera(0.5f, 100.0f, false);
    EXPECT_TRUE(cam->CameraIsShaking());
    float furthest = 0.0f;
    // Ten steps cover 0.2 of the shake's 0.5 seconds, so it is still running at each repeated
    // call. The magnitude of 100 must not push the offset past the fixed strength.
    for (int i = 0; i < 10; ++i) {
        Step(1, 0.02f);
        furthest =
            std::max(furthest, glm::length(shake->GetTransform().LocalPosition() - glm::vec3(0, 0, 0.5f)));
        cam->ShakeCamera(0.5f, 1.0f, false); // ignored while shaking
    }
    EXPECT_LE(furthest, CameraController::ShakeStrength + 1e-4f);
    EXPECT_GT(furthest, 0.0f);
    EXPECT_FLOAT_EQ(cam->LastShakeMagnitude(), 100.0f);
    cam->ShakeCamera(0.5f, 2.0f, true); // overwrite: killed and started anew
    EXPECT_FLOAT_EQ(cam->LastShakeMagnitude(), 2.0f);
    // Just longer than the 0.5 second shake, so it ends by itself; the later one is killed 0.06
    // seconds into its full second. Both endings must restore the rest position exactly.
    StepSeconds(0.6f, 0.02f);
    EXPECT_FALSE(cam->CameraIsShaking());
    EXPECT_EQ(shake->GetTransform().LocalPosition(), glm::vec3(0, 0, 0.5f));
    cam->ShakeCamera(1.0f, 1.0f, false);
    Step(3, 0.02f);
    cam->KillShake();
    EXPECT_FALSE(cam->CameraIsShaking());
    EXPECT_EQ(shake->GetTransform().LocalPosition(), glm::vec3(0, 0, 0.5f));
}

TEST_F(CameraTest, FlagGatesAndALostTarget) {
    CameraController::Settings s;
    // With only following enabled, the position, shake, glow and zoom calls below must all leave
    // the state unchanged.
    s.Flags = Flags::FollowTarget;
    auto* cam = Make(s);
    cam->SetCameraPosition({5, 5});
    EXPECT_EQ(rig->GetTransform().Position(), glm::vec3(0.0f));
    cam->ShakeCamera(1, 1, false);
    EXPECT_FALSE(cam->CameraIsShaking());
    cam->SetScreenGlowValue(0.5f);
    EXPECT_EQ(cam->ScreenGlowValue(), 0.0f);
    cam->StartCameraZoom(CameraController::CameraZoomTarget::View_GameOver, Ease::Linear, 1.0f);
    EXPECT_FALSE(cam->CameraIsZooming());
    SceneObject::Destroy(target);
    // Lets the destruction take effect before the follow step looks for its target.
    Step(2);
    cam->FollowStep(0.02f); // the target is gone: nothing moves, nothing breaks
    EXPECT_EQ(rig->GetTransform().Position(), glm::vec3(0.0f));
}

TEST_F(CameraTest, ZoomViewsAndGlow) {
    CameraController::Settings s;
    s.Flags = Flags::EnableZoomControls | Flags::EnableScreenGlow | Flags::FollowTarget;
    auto* zoom = SceneObject::Create("Zoom");
    s.CameraZoomTransform = Ref<SceneObject>(zoom);
    s.CameraZoomTargetDictionary = {{CameraController::CameraZoomTarget::View_Game, -20.0f},
                                    {CameraController::CameraZoomTarget::View_GameOver, -12.0f}};
    s.ScreenGlowGradient = Gradient::FromTo(Color(1, 0, 0, 0), Color(1, 0, 0, 1));
    Color tint;
    s.SetScreenGlowTint = [&tint](const Color& c) { tint = c; };
    auto* glow = SceneObject::Create("Glow");
    s.ScreenGlowImage = Ref<SceneObject>(glow);
    auto* cam = Make(s);
    // Attaching the controller already places the zoom at the game view's distance and hides the
    // glow image.
    EXPECT_EQ(zoom->GetTransform().LocalPosition(), glm::vec3(0, 0, -20.0f));
    EXPECT_FALSE(glow->ActiveSelf());
    cam->StartCameraZoom(CameraController::CameraZoomTarget::View_Game, Ease::Linear, 1.0f); // same: refused
    EXPECT_FALSE(cam->CameraIsZooming());
    cam->StartCameraZoom(CameraController::CameraZoomTarget::View_GameOver, Ease::Linear, 1.0f);
    EXPECT_TRUE(cam->CameraIsZooming());
    StepSeconds(0.5f, 0.02f);
    // Halfway through a linear second from -20 to -12 is -16. One step moves 0.16, so the
    // tolerance allows about a step either way.
    EXPECT_NEAR(zoom->GetTransform().LocalPosition().z, -16.0f, 0.3f);
    cam->SetCameraZoom(CameraController::CameraZoomTarget::View_Game); // cancels and jumps
    EXPECT_FALSE(cam->CameraIsZooming());
    // Runs well past the cancelled zoom's end: a tween still alive would have carried the distance
    // on to -12.
    StepSeconds(1.0f, 0.02f);
    EXPECT_EQ(zoom->GetTransform().LocalPosition(), glm::vec3(0, 0, -20.0f));
    EXPECT_EQ(cam->CurrentZoomTarget(), CameraController::CameraZoomTarget::View_Game);
    cam->SetCameraZoom(CameraController::CameraZoomTarget::View_MainMenu); // no entry: logged, nothing
    EXPECT_EQ(cam->CurrentZoomTarget(), CameraController::CameraZoomTarget::View_Game);
    cam->ActivateScreenGlow();
    // Past the top of the range, so it is held at 1, where the gradient's alpha is also 1.
    cam->SetScreenGlowValue(1.7f);
    EXPECT_EQ(cam->ScreenGlowValue(), 1.0f);
    EXPECT_FLOAT_EQ(tint.a, 1.0f);
    EXPECT_TRUE(glow->ActiveSelf());
}

} // namespace
