// The part of the screen the overlays leave uncovered, and the camera keeping the creature
// in it: the box search on its own, the camera's offset and bounds from a view area, and the
// real game at the seven shapes with the stick held to each edge of the meadow, in a run and
// in the tutorial.
#include "camera/CameraController.h"
#include "camera/ViewArea.h"
#include "input/InputController.h"
#include "input/TessikJoystick.h"
#include "platform/ui/RectTransform.h"
#include "scenes/AuditShapes.h"
#include "support/Harness.h"
#include "support/ScreenBoxes.h"
#include "ui/UITutorial.h"
#include "world/MeadowFixture.h"

#include <string>

namespace {

TEST(ViewAreaTest, TheLargestClearBoxHasTheLongestShortSide) {
    const ScreenBox screen{{0, 0}, {100, 200}};
    struct Case {
        const char* Name;
        std::vector<ScreenBox> Covers;
        ScreenBox Expected;
    };
    const Case cases[] = {
        {"nothing over it", {}, screen},
        {"a bar along the top", {{{0, 170}, {100, 200}}}, {{0, 0}, {100, 170}}},
        {"a bar at the top and a stick in a lower corner",
         {{{0, 170}, {100, 200}}, {{0, 0}, {40, 40}}},
         {{0, 40}, {100, 170}}},
        {"a card over the top half and a stick low left: the taller box right of the stick",
         {{{0, 100}, {100, 200}}, {{0, 0}, {40, 60}}},
         {{40, 0}, {100, 100}}},
        {"covers reaching past the screen are cut to it", {{{-50, -50}, {150, 20}}}, {{0, 20}, {100, 200}}},
        {"covered everywhere", {{{0, 0}, {100, 200}}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ScreenBox got = LargestClearBox(screen, c.Covers.data(), static_cast<int>(c.Covers.size()));
        EXPECT_EQ(got, c.Expected) << got.Min.x << "," << got.Min.y << " " << got.Max.x << "," << got.Max.y;
    }
}

class CameraViewAreaTest : public Harness {
protected:
    CameraViewAreaTest() {
        CameraController::Instance.Reset();
        Input::SetScreen(400, 800, 0.0f);
    }
    ~CameraViewAreaTest() override { CameraController::Instance.Reset(); }
    SceneObject* target = SceneObject::Create("Player");
};

// With the lower half of the screen uncovered, the camera frames the target in that half's
// middle, and at the ground's edge it keeps that half, not the whole view, over the ground.
TEST_F(CameraViewAreaTest, TheTargetShowsInTheMiddleOfTheViewAreaWhichStaysOverTheGround) {
    SceneObject* rig = SceneObject::Create("Rig");
    SceneObject* zoom = SceneObject::Create("Zoom", rig);
    SceneObject* eye = SceneObject::Create("Eye", zoom);
    eye->AddComponent<Camera>(60.0f);
    zoom->GetTransform().SetLocalPosition({0, 0, -14.0f});
    CameraController::Settings s;
    s.Flags = CameraController::FollowTarget | CameraController::MovementBounds;
    s.FollowTargetTransform = Ref<SceneObject>(target);
    s.BoundsFromViewRect = true;
    s.ViewRectMin = {-20, -20};
    s.ViewRectMax = {20, 20};
    auto* camera = rig->AddComponent<CameraController>(std::move(s));
    const ScreenBox lower{{0, 0}, {400, 400}};
    camera->SetViewArea(lower);
    const glm::vec2 half = CameraController::VisibleHalfExtents();
    ASSERT_GT(half.y, 0.0f);
    EXPECT_NEAR(camera->ViewAreaOffset().x, 0.0f, 1e-4f);
    EXPECT_NEAR(camera->ViewAreaOffset().y, -half.y * 0.5f, 1e-4f);
    EXPECT_NEAR(camera->ViewAreaHalfExtents().y, half.y * 0.5f, 1e-4f);

    target->GetTransform().SetPosition({1.0f, 2.0f, 0.0f});
    camera->SnapCameraPositionToTarget();
    glm::vec2 at;
    ASSERT_TRUE(CameraController::GroundToScreen(target->GetTransform().Position(), at));
    EXPECT_NEAR(at.x, 200.0f, 0.5f);
    EXPECT_NEAR(at.y, 200.0f, 0.5f);

    // At the top edge of the ground: the view area's top edge stops at the ground's.
    target->GetTransform().SetPosition({0.0f, 19.5f, 0.0f});
    camera->SnapCameraPositionToTarget();
    const glm::vec3 p = rig->GetTransform().Position();
    const float areaTop = p.y + camera->ViewAreaOffset().y + camera->ViewAreaHalfExtents().y;
    EXPECT_NEAR(areaTop, 20.0f, 1e-3f);
    ASSERT_TRUE(CameraController::GroundToScreen(target->GetTransform().Position(), at));
    EXPECT_LT(at.y, 400.0f); // the target still inside the uncovered half
}

// --- the real game ------------------------------------------------------------------------

class CreatureInViewTest : public MeadowTest, public ::testing::WithParamInterface<AuditShape> {
protected:
    void SetUp() override {
        const AuditShape shape = GetParam();
        Input::SetScreen(shape.Width, shape.Height, shape.Dpi);
        Input::SetSafeArea(shape.Insets);
    }
    void TearDown() override { Input::SetSafeArea({}); }

    // What covers the world on the screen now, as the player sees it: the HUD's rows, the
    // tutorial's card, the joystick, the banner, and the device's edges.
    std::vector<ScreenBox> Covers() {
        std::vector<ScreenBox> covers;
        SceneObject* hud = SceneObject::Find("UI Game");
        for (const char* name : {"Top Bar", "Hearts", "Coins", "Mission Line", "Mission Complete Notice"}) {
            SceneObject* o = hud->FindInChildren(name);
            if (o && o->ActiveInHierarchy()) {
                covers.push_back(ScreenBoxOf(o));
            }
        }
        if (UIController::Instance->ActiveUI() == UIController::UIType::Tutorial) {
            covers.push_back(ScreenBoxOf(SceneObject::Find("UI Tutorial")->FindInChildren("Card")));
        }
        TessikJoystick* stick = InputController::Instance->Joystick(0);
        if (stick->GetSceneObject().ActiveInHierarchy()) {
            const glm::vec2 half = stick->BaseSize() * TessikJoystick::CanvasScaleFactor() * 0.5f;
            covers.push_back({stick->Center() - half, stick->Center() + half});
        }
        for (const char* name :
             {"No Wifi Banner Advertisement", "Custom Banner Advertisement", "Ads Banner"}) {
            SceneObject* o = SceneObject::Find(name);
            if (o && o->ActiveInHierarchy()) {
                covers.push_back(ScreenBoxOf(o));
            }
        }
        const AuditShape s = GetParam();
        const float w = static_cast<float>(s.Width), h = static_cast<float>(s.Height);
        covers.push_back({{0, h - s.Insets.Top}, {w, h}});
        covers.push_back({{0, 0}, {w, s.Insets.Bottom}});
        covers.push_back({{0, 0}, {s.Insets.Left, h}});
        covers.push_back({{w - s.Insets.Right, 0}, {w, h}});
        return covers;
    }
    // The creature, as drawn, lies on the screen clear of every cover.
    void ExpectInView(const std::string& when) {
        SCOPED_TRACE(when);
        glm::vec2 at;
        ASSERT_TRUE(CameraController::GroundToScreen(Player().GetTransform().DrawPosition(), at));
        const float r = 0.65f * static_cast<float>(Input::ScreenHeight()) * 0.5f /
                        CameraController::VisibleHalfExtents().y; // its body and claws
        const AuditShape s = GetParam();
        ASSERT_GE(at.x - r, 0.0f);
        ASSERT_LE(at.x + r, static_cast<float>(s.Width));
        ASSERT_GE(at.y - r, 0.0f);
        ASSERT_LE(at.y + r, static_cast<float>(s.Height));
        for (const ScreenBox& b : Covers()) {
            const glm::vec2 nearest = glm::clamp(at, b.Min, b.Max);
            ASSERT_GT(glm::length(at - nearest), r)
                << "creature at " << at.x << "," << at.y << " under " << b.Min.x << "," << b.Min.y << " "
                << b.Max.x << "," << b.Max.y;
        }
    }
    // Holds the stick each way in turn, long enough to cross the meadow, looking as it goes.
    void WalkToEveryEdge(const std::string& run) {
        const glm::vec2 ways[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {0.7071f, 0.7071f}, {-0.7071f, -0.7071f}};
        const char* names[] = {"right", "up", "left", "down", "up and right", "down and left"};
        for (int w = 0; w < 6; ++w) {
            HoldStick(ways[w]);
            for (int frame = 0; frame < 300; ++frame) { // 10 s: from one edge to the other
                Step(1, Dt);
                if (frame % 15 == 14) {
                    ExpectInView(run + ", walking " + names[w] + ", frame " + std::to_string(frame));
                    if (HasFatalFailure()) {
                        return;
                    }
                }
            }
            ReleaseStick();
        }
    }
};

TEST_P(CreatureInViewTest, HoldingTheStickToEachEdgeKeepsTheCreatureClearOfTheOverlays) {
    Load();
    StartQuietRun();
    ClearMeadow();
    WalkToEveryEdge("a run");
    if (HasFatalFailure()) {
        return;
    }
    // The tutorial, whose card stands over the meadow while the run is played under it.
    UIController::Instance->UIHide(); // pause
    StepSeconds(0.3f, Dt);
    UIController::Instance->DisplayUIMainMenu();
    StepSeconds(0.5f, Dt);
    SaveGameController::Instance->SaveGameData().TutorialEnabled = true;
    UIController::Instance->DisplayUIGame();
    StepSeconds(1.0f, Dt);
    ASSERT_EQ(UIController::Instance->ActiveUI(), UIController::UIType::Tutorial);
    HoldSpawners();
    WalkToEveryEdge("the tutorial");
}

INSTANTIATE_TEST_SUITE_P(Shapes, CreatureInViewTest, ::testing::ValuesIn(AuditShapes),
                         [](const auto& info) { return std::string(info.param.Name); });
} // namespace
