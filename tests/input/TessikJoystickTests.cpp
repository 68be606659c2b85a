#include "input/InputController.h"
#include "input/TessikJoystick.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "support/Harness.h"

#include <cmath>

namespace {
using Config = JoystickConfiguration;
using Dir = TessikJoystick::JoystickDirection;
const glm::vec2 Centre{200.0f, 150.0f};

class JoystickTest : public Harness {
protected:
    // A fixed scale of 2 makes the knob travel 60 pixels, so an offset of 30 pixels reads as 0.5
    // on an axis throughout these tests.
    JoystickTest() {
        TessikJoystick::CanvasScaleFactorSource = [] { return 2.0f; };
    }
    // The source is static and may hold a lambda that refers to a test's local variable, so it
    // must not outlast the test.
    ~JoystickTest() override { TessikJoystick::CanvasScaleFactorSource = nullptr; }

    TessikJoystick* Make(Config c = {}) {
        auto* j = SceneObject::Create("Joystick")->AddComponent<TessikJoystick>(c, Centre);
        Step(); // Start derives the pixel radii
        return j;
    }
    // Feeds one touch for a frame and runs the joystick's frame step with the gate open.
    void Touch(TessikJoystick* j, glm::vec2 offset, long long finger = 1) {
        // The first call for a finger feeds a press, later ones feed moves. After Input::Reset the
        // map must be cleared too, or the next call would send a move for a finger that is not
        // down.
        Input::BeginFrame();
        if (!down[finger]) {
            Input::FeedTouchDown(finger, Centre + offset);
            down[finger] = true;
        } else {
            Input::FeedTouchMove(finger, Centre + offset);
        }
        j->ProcessInput();
    }
    // Fingers that Touch has already pressed. Reading an unknown finger through operator[] adds it
    // as false, which is why the first call needs no setup.
    std::map<long long, bool> down;
};

TEST_F(JoystickTest, PixelRadiiComeFromTheCanvasScaleAndTheTapRadiusIsInclusive) {
    auto* j = Make();
    const Config& c = *j->Configuration();
    EXPECT_FLOAT_EQ(c.TapRadiusInPixels, 72.0f); // 60 x 1.2 x 2 x 0.5
    EXPECT_FLOAT_EQ(c.InputRadiusInPixels, 72.0f);
    EXPECT_FLOAT_EQ(c.KnobMovementRadiusInPixels, 60.0f);
    Touch(j, {72.0f, 0.0f});
    EXPECT_TRUE(j->HasInput());
    EXPECT_FLOAT_EQ(j->GetXAxis(), 1.0f); // beyond the travel: unit length
    // The joystick, the map and the input are all reset so that the next touch is a fresh press,
    // judged by the tap radius and not as a drag of the old one.
    j->ResetJoystick();
    down.clear();
    Input::Reset();
    Touch(j, {73.0f, 0.0f});
    EXPECT_FALSE(j->HasInput());
    EXPECT_EQ(j->KnobPosition(), Centre);
}

// The joystick's centre is its own UI rectangle's place: laid out by a canvas it follows
// the layout, on no canvas it is placed on the whole screen; a resize moves it, and the
// radii follow a new scale factor.
TEST_F(JoystickTest, TheCentreFollowsTheUIRectangleAndTheRadiiTheScaleFactor) {
    float scale = 2.0f;
    // The lambda reads the local variable on each call, so changing scale further down is enough
    // to change the factor.
    TessikJoystick::CanvasScaleFactorSource = [&scale] { return scale; };
    auto* canvasObject = SceneObject::Create("Canvas");
    canvasObject->AddComponent<RectTransform>();
    auto* canvas = canvasObject->AddComponent<Canvas>(); // no scaler: 1 pixel a unit
    // Anchored to the lower right corner, 50 to the left and 60 up: x is 540 - 50 = 490 at first
    // and 960 - 50 = 910 after the resize, while y stays 60.
    RectTransform* onCanvas =
        RectTransform::Create("Joystick On Canvas", canvasObject, {1, 0}, {1, 0}, {-50, 60});
    auto* laidOut = onCanvas->GetSceneObject().AddComponent<TessikJoystick>(Config{});
    RectTransform* onScreen = RectTransform::Create("Joystick", nullptr, {0, 0}, {0, 0}, {70, 70});
    auto* placed = onScreen->GetSceneObject().AddComponent<TessikJoystick>(Config{});
    Input::SetScreen(540, 960, 0.0f);
    // The layout is updated before the step because the joystick takes its centre from the
    // rectangle during the frame.
    canvas->UpdateLayout(540, 960);
    Step();
    EXPECT_EQ(laidOut->Center(), glm::vec2(490, 60));
    EXPECT_EQ(placed->Center(), glm::vec2(140, 140)); // 70 units at 2 pixels a unit
    EXPECT_EQ(placed->KnobPosition(), placed->Center());
    EXPECT_FLOAT_EQ(placed->Configuration()->TapRadiusInPixels, 72.0f);

    Input::SetScreen(960, 540, 0.0f);
    scale = 3.0f;
    canvas->UpdateLayout(960, 540);
    Step();
    EXPECT_EQ(laidOut->Center(), glm::vec2(910, 60));
    // The same 70 units at the new scale of 3 give 210, so position and radii must both be worked
    // out again, not just once at the start.
    EXPECT_EQ(placed->Center(), glm::vec2(210, 210));
    EXPECT_EQ(placed->KnobPosition(), placed->Center());
    EXPECT_FLOAT_EQ(placed->Configuration()->TapRadiusInPixels, 108.0f); // 60 x 1.2 x 3 x 0.5
    // The travel grows in line with the scale: 60 pixels at 2, 90 at 3.
    EXPECT_FLOAT_EQ(placed->Configuration()->KnobMovementRadiusInPixels, 90.0f);
}

// Without a screen controller (and no scene or test supplying one) the scale factor is 0.
TEST_F(JoystickTest, WithoutAScreenControllerTheScaleFactorIsZero) {
    TessikJoystick::CanvasScaleFactorSource = nullptr;
    EXPECT_EQ(TessikJoystick::CanvasScaleFactor(), 0.0f);
}

TEST_F(JoystickTest, ADraggedTouchKeepsWorkingOutToTheInputRadius) {
    Config c;
    c.InputRadiusRatio = 2.0f; // 120 px
    auto* j = Make(c);
    Touch(j, {30.0f, 0.0f});
    EXPECT_FLOAT_EQ(j->GetXAxis(), 0.5f);
    EXPECT_EQ(j->KnobPosition(), Centre + glm::vec2(30.0f, 0.0f));
    // 110 pixels is past the 72 pixel tap radius but inside the 120 pixel input radius. A touch
    // that is already tracked is held to the larger one, while axis and knob stop at the travel:
    // -1 and 60 pixels.
    Touch(j, {0.0f, -110.0f});
    EXPECT_TRUE(j->HasInput());
    EXPECT_FLOAT_EQ(j->GetYAxis(), -1.0f);
    EXPECT_EQ(j->KnobPosition(), Centre + glm::vec2(0.0f, -60.0f));
    // One pixel past the input radius lets the touch go, and the axis falls back to 0.
    Touch(j, {0.0f, -121.0f});
    EXPECT_FALSE(j->HasInput());
    EXPECT_EQ(j->GetYAxis(), 0.0f);
}

TEST_F(JoystickTest, ShapingTable) {
    struct Case {
        Config::JoystickInputType Type;
        Config::PadValueVariance Variance;
        glm::vec2 Offset;
        // Offset is in pixels and X and Y are in axis units, so {30, -12} over a travel of 60
        // means (0.5, -0.2).
        float X, Y;
        Dir Direction;
    };
    using T = Config::JoystickInputType;
    using V = Config::PadValueVariance;
    // The nearest diagonal point has both parts equal to the mean: (0.5 + 0.2) / 2 = 0.35.
    const float diag = 0.35f; // nearest point on the diagonal to (0.5, 0.2)
    // The pads snap the direction, and the variance picks the strength: Absolute gives full values
    // (1, or 0.7 on each axis of a diagonal), Default keeps the touch's own. The first three types
    // report no direction, even for a clear push.
    const Case cases[] = {
        {T::Default, V::Default, {30, -12}, 0.5f, -0.2f, Dir::None},
        {T::Horizontal, V::Default, {30, -12}, 0.5f, 0.0f, Dir::None},
        {T::Vertical, V::Default, {30, -12}, 0.0f, -0.2f, Dir::None},
        {T::DPad, V::Absolute, {10, 10}, 0.0f, 1.0f, Dir::Up}, // a tie goes to Y
        {T::DPad, V::Absolute, {-10, 3}, -1.0f, 0.0f, Dir::Left},
        {T::DPad, V::Default, {-30, 6}, -0.5f, 0.0f, Dir::Left},
        {T::XPad, V::Absolute, {-5, -40}, -0.7f, -0.7f, Dir::DiagonalDownLeft},
        {T::XPad, V::Default, {30, 12}, diag, diag, Dir::DiagonalUpRight},
        {T::XPad, V::Default, {30, 0}, 0.5f, 0.0f, Dir::None},           // on the axis: untouched
        {T::EightDirection, V::Absolute, {12, 54}, 0.0f, 1.0f, Dir::Up}, // 0.2 is not above 0.2
        {T::EightDirection, V::Absolute, {12.6f, 54}, 0.7f, 0.7f, Dir::DiagonalUpRight}, // 0.21
    };
    for (const Case& k : cases) {
        Config c;
        c.JoystickType = k.Type;
        c.PadVariance = k.Variance;
        auto* j = Make(c);
        // Each case has a new joystick, so finger 1 must be forgotten and pressed again for it.
        down.clear();
        Input::Reset();
        Touch(j, k.Offset);
        std::string what = std::to_string(static_cast<int>(k.Type)) + "/" + std::to_string(k.Offset.x);
        EXPECT_NEAR(j->GetXAxis(), k.X, 1e-5f) << what;
        EXPECT_NEAR(j->GetYAxis(), k.Y, 1e-5f) << what;
        EXPECT_EQ(j->GetJoystickDirection(), k.Direction) << what;
        SceneObject::Destroy(&j->GetSceneObject());
    }
}

TEST_F(JoystickTest, CurvesShapeSymmetricallyAndTheDeadZoneHoldsTheTouch) {
    Config c;
    // The curve runs from 0 to 0.5, so it halves the input. It is applied to the size and the sign
    // is put back: -30 pixels is -0.5 and becomes -0.25.
    c.AnimationCurve = AnimationCurve::Linear(0, 0, 1, 0.5f);
    c.DeadZoneRadius = 20.0f; // 20 px
    auto* j = Make(c);
    Touch(j, {-30.0f, 0.0f});
    EXPECT_FLOAT_EQ(j->GetXAxis(), -0.25f);
    // Exactly on the edge still counts as inside the dead zone. The axes and the distance read 0,
    // but the touch stays tracked, so HasInput is true.
    Touch(j, {-20.0f, 0.0f});
    EXPECT_TRUE(j->HasInput());
    EXPECT_EQ(j->GetXAxis(), 0.0f);
    EXPECT_EQ(j->Configuration()->DistanceBetweenTouchAndJoystick, 0.0f);
}

TEST_F(JoystickTest, TheNearerOfTwoFingersDrivesWhicheverCameFirst) {
    auto* j = Make();
    // Both fingers must be down in the same frame. Touch opens a new frame on each call, so the
    // events are fed by hand here.
    Input::BeginFrame();
    Input::FeedTouchDown(1, Centre + glm::vec2(0.0f, 300.0f)); // far away, first
    Input::FeedTouchDown(2, Centre + glm::vec2(-30.0f, 0.0f));
    j->ProcessInput();
    EXPECT_TRUE(j->HasInput());
    EXPECT_FLOAT_EQ(j->GetXAxis(), -0.5f);
    EXPECT_FLOAT_EQ(j->GetYAxis(), 0.0f);
}

TEST_F(JoystickTest, TheMouseDrivesOnlyFromAPressInsideAndWhileHeld) {
    auto* j = Make();
    Input::BeginFrame();
    Input::FeedMouseMove(Centre + glm::vec2(20.0f, 0.0f));
    j->ProcessInput();
    EXPECT_FALSE(j->HasInput()); // hovering is not a press
    Input::FeedMouseButton(0, true);
    j->ProcessInput();
    EXPECT_TRUE(j->HasInput());
    // In the new frame the button is still held, so the move alone is enough to steer.
    Input::BeginFrame();
    Input::FeedMouseMove(Centre + glm::vec2(0.0f, 40.0f));
    j->ProcessInput();
    EXPECT_FLOAT_EQ(j->GetYAxis(), 40.0f / 60.0f);
    Input::BeginFrame();
    Input::FeedMouseButton(0, false);
    j->ProcessInput();
    EXPECT_FALSE(j->HasInput());
}

TEST_F(JoystickTest, ATrackedTouchOnAnIgnoredRectIsReleasedThenTakenUpAgain) {
    Config c;
    // 20 pixels wide and high around an offset of (20, 0), the rectangle covers vertical offsets
    // from -10 to 10. The top edge at 10 belongs to it, the bottom edge at -10 does not.
    c.IgnoreInputWhenTouchingTheseRects.push_back({Centre + glm::vec2(20.0f, 0.0f), {10.0f, 10.0f}}); // 20 px
    auto* j = Make(c);
    Touch(j, {20.0f, 10.0f}); // on the rectangle, but not yet tracked: taken
    EXPECT_TRUE(j->HasInput());
    Touch(j, {20.0f, 10.0f}); // tracked and on it: released
    EXPECT_FALSE(j->HasInput());
    // The finger was never lifted, so this is a move and not a new press, and the joystick still
    // takes it up again.
    Touch(j, {20.0f, -10.0f}); // the lower edge is outside the rectangle
    EXPECT_TRUE(j->HasInput());
    Touch(j, {20.0f, -10.0f});
    EXPECT_TRUE(j->HasInput());
}

TEST_F(JoystickTest, WithTheGateShutTheLastAxesStayFrozen) {
    auto* j = Make();
    Touch(j, {30.0f, 0.0f});
    ASSERT_FLOAT_EQ(j->GetXAxis(), 0.5f);
    // No game in play (no world controller): the frame step changes nothing, even when
    // the finger lifts.
    Input::FeedTouchUp(1, Centre + glm::vec2(30.0f, 0.0f));
    // Step goes through the joystick's own frame step, where the gate applies, unlike Touch, which
    // calls ProcessInput itself.
    Step(3);
    EXPECT_TRUE(j->HasInput());
    EXPECT_FLOAT_EQ(j->GetXAxis(), 0.5f);
    // Disabling clears the frozen values even while the gate is shut.
    j->DisableJoystick();
    EXPECT_FALSE(j->HasInput());
    EXPECT_EQ(j->GetXAxis(), 0.0f);
}

TEST_F(JoystickTest, BadInputAndZeroRadiiNeverGiveNaN) {
    Config c;
    // With both radii at 0 a touch on the centre has distance 0 and travel 0; dividing one by the
    // other would give NaN, so the axis must come out as 0.
    c.BaseRadius = 0.0f;
    c.KnobMovementRadius = 0.0f;
    auto* j = Make(c);
    Touch(j, {0.0f, 0.0f}); // exactly on the centre: within a zero radius
    EXPECT_TRUE(j->HasInput());
    EXPECT_EQ(j->GetXAxis(), 0.0f);
    // The square of 1e30 does not fit a float, so a length taken that way becomes infinite; such a
    // touch must count as outside.
    Touch(j, {1e30f, -1e30f});
    EXPECT_FALSE(j->HasInput());
    Input::BeginFrame();
    Input::FeedTouchDown(7, {std::nanf(""), 5.0f});
    j->ProcessInput();
    EXPECT_FALSE(std::isnan(j->GetXAxis()));
    EXPECT_FALSE(std::isnan(j->KnobPosition().x));
    // Without a configuration everything reads idle.
    auto* none = SceneObject::Create("None")->AddComponent<TessikJoystick>();
    // Made without a configuration, the joystick has no radii to work with, and these calls must
    // still return normally.
    none->ResetJoystick();
    none->EnableJoystick();
    EXPECT_FALSE(none->HasInput());
    EXPECT_EQ(none->GetJoystickDirection(), Dir::None);
    EXPECT_EQ(none->GetYAxis(), 0.0f);
}

TEST_F(JoystickTest, InputControllerModes) {
    // The instance is static, so it is cleared before, between and after the two controllers; one
    // left over would affect whichever comes next.
    InputController::Instance.Reset();
    auto* j = Make();
    auto* input = SceneObject::Create("Input")->AddComponent<InputController>(
        InputController::JoystickMode::SingleJoystick, j);
    Step();
    EXPECT_EQ(input->ActiveJoystickCount(), 1u);
    // The touch goes to the joystick itself and the value is read through the controller at index
    // 0, which shows that the controller passes it on unchanged.
    Touch(j, {-30.0f, 0.0f});
    EXPECT_FLOAT_EQ(input->GetXAxis(0), -0.5f);
    EXPECT_EQ(input->GetXAxis(1), 0.0f); // not active: idle, logged
    EXPECT_TRUE(logs.Contains("joystick 1 is not active"));
    input->ResetJoystick(0);
    EXPECT_FALSE(input->HasInput(0));
    SceneObject::Destroy(&input->GetSceneObject());
    Step();
    InputController::Instance.Reset();
    auto* unassigned = SceneObject::Create("Input2")->AddComponent<InputController>(
        InputController::JoystickMode::Unassigned, j);
    Step();
    // In this mode the controller switches its own object off and counts no joystick, although one
    // was passed in.
    EXPECT_FALSE(unassigned->GetSceneObject().ActiveSelf());
    EXPECT_EQ(unassigned->ActiveJoystickCount(), 0u);
    InputController::Instance.Reset();
}

// A gamepad feeds joystick 0 as a thumb would: its stick past a dead zone for the stick's own
// wobble, rescaled to the rim and shaped by the joystick's dead zone and curves; the D-pad as
// four keys; keys win over the stick, the stick over the D-pad; nothing while the gate is shut.
TEST_F(JoystickTest, AGamepadSteersJoystickZeroThroughTheJoysticksOwnShaping) {
    constexpr float Dz = InputController::GamepadStickDeadZone;
    const float half = Dz + 0.5f * (1.0f - Dz); // half way from the pad's dead zone to the rim
    struct Case {
        const char* What;
        glm::vec2 Stick;
        GamepadButton Dpad; // Guide: none held
        KeyCode Key;        // Escape: none held
        bool InPlay;
        float DeadZone, CurveEnd; // the joystick's dead zone (of 60 units' travel), its curve at 1
        glm::vec2 Expected;
    };
    using B = GamepadButton;
    using K = KeyCode;
    const Case cases[] = {
        {"wobble at rest", {0.2f, 0.1f}, B::Guide, K::Escape, true, 0, 1, {0, 0}},
        {"half way", {half, 0}, B::Guide, K::Escape, true, 0, 1, {0.5f, 0}},
        {"the rim and past it", {0, -1.3f}, B::Guide, K::Escape, true, 0, 1, {0, -1}},
        {"curved", {-1, 0}, B::Guide, K::Escape, true, 0, 0.5f, {-0.5f, 0}},
        {"inside the joystick's dead zone", {half, 0}, B::Guide, K::Escape, true, 33, 1, {0, 0}},
        {"past the joystick's dead zone", {half, 0}, B::Guide, K::Escape, true, 27, 1, {0.5f, 0}},
        {"D-pad", {0, 0}, B::DpadDown, K::Escape, true, 0, 1, {0, -1}},
        {"stick over D-pad", {half, 0}, B::DpadDown, K::Escape, true, 0, 1, {0.5f, 0}},
        {"keys over stick", {half, 0}, B::Guide, K::W, true, 0, 1, {0, 1}},
        {"gate shut", {1, 0}, B::DpadUp, K::Escape, false, 0, 1, {0, 0}},
    };
    bool inPlay = true;
    TessikJoystick::GameInPlaySource = [&inPlay] { return inPlay; };
    for (const Case& k : cases) {
        InputController::Instance.Reset();
        Config c;
        c.DeadZoneRadius = k.DeadZone;
        c.AnimationCurve = AnimationCurve::Linear(0, 0, 1, k.CurveEnd);
        auto* j = Make(c);
        auto* input = SceneObject::Create("Input")->AddComponent<InputController>(
            InputController::JoystickMode::SingleJoystick, j);
        Step();
        inPlay = k.InPlay;
        Input::Reset();
        Input::FeedGamepadAxis(GamepadAxis::LeftX, k.Stick.x);
        Input::FeedGamepadAxis(GamepadAxis::LeftY, k.Stick.y);
        Input::FeedGamepadButton(k.Dpad, k.Dpad != B::Guide);
        Input::FeedKey(k.Key, k.Key != K::Escape);
        EXPECT_NEAR(input->GetXAxis(0), k.Expected.x, 1e-4f) << k.What;
        EXPECT_NEAR(input->GetYAxis(0), k.Expected.y, 1e-4f) << k.What;
        EXPECT_EQ(input->HasInput(0), k.Expected != glm::vec2(0.0f)) << k.What;
        SceneObject::Destroy(&input->GetSceneObject());
        SceneObject::Destroy(&j->GetSceneObject());
        Step();
    }
    TessikJoystick::GameInPlaySource = nullptr;
    InputController::Instance.Reset();
    Input::Reset();
}

} // namespace
