// The creature stays on screen and the view stays on the ground, however long the stick is
// held and whatever the window's shape: the world's edges stop the creature, and the
// camera's bounds come from the world's rectangle and what the view spans.
#include "camera/CameraController.h"
#include "platform/render/Render.h"
#include "platform/render/Sprite.h"
#include "world/MeadowFixture.h"

#include <cmath>

namespace {

class ViewBoundsTest : public MeadowTest, public ::testing::WithParamInterface<glm::ivec2> {};

TEST_P(ViewBoundsTest, HoldingTheStickAnyWayForHalfAMinuteKeepsTheCreatureInView) {
    const glm::ivec2 size = GetParam();
    Input::SetScreen(size.x, size.y, 0.0f);
    Load();
    StartQuietRun();
    Camera* camera = Camera::Main();
    ASSERT_NE(camera, nullptr);
    const glm::vec2 w = World().WorldWidth();
    const glm::vec2 h = World().WorldHeight();
    DrawList list;
    for (int d = 0; d < 8; ++d) {
        const float angle = static_cast<float>(d) * 0.785398f;
        const glm::vec2 direction(std::cos(angle), std::sin(angle));
        SCOPED_TRACE(d);
        Player().Setup();
        HoldStick(direction);
        const float dt = 0.1f;                      // five physics steps a frame
        for (int frame = 0; frame < 300; ++frame) { // 30 s
            Step(1, dt);
            if (frame % 5 != 4) {
                continue;
            }
            list.Clear();
            camera->Render(list, size.x, size.y);
            glm::vec3 p = Player().GetTransform().Position();
            // The edges hold the creature inside the world.
            ASSERT_GE(p.x, w.x - 0.01f);
            ASSERT_LE(p.x, w.y + 0.01f);
            ASSERT_GE(p.y, h.x - 0.01f);
            ASSERT_LE(p.y, h.y + 0.01f);
            glm::vec2 pixel;
            ASSERT_TRUE(camera->WorldToScreen(p, pixel));
            ASSERT_GE(pixel.x, 0.0f) << frame;
            ASSERT_LE(pixel.x, static_cast<float>(size.x)) << frame;
            ASSERT_GE(pixel.y, 0.0f) << frame;
            ASSERT_LE(pixel.y, static_cast<float>(size.y)) << frame;
            // The corners of the view all fall on the ground (80 units square, centred).
            for (glm::vec2 corner :
                 {glm::vec2(0, 0), glm::vec2(size.x, 0), glm::vec2(0, size.y), glm::vec2(size.x, size.y)}) {
                glm::vec3 g = camera->ScreenToGround(corner);
                ASSERT_LE(std::abs(g.x), 40.0f);
                ASSERT_LE(std::abs(g.y), 40.0f);
            }
        }
        // Held long enough, it has reached the edge it walked toward.
        glm::vec3 p = Player().GetTransform().Position();
        glm::vec2 centre((w.x + w.y) * 0.5f, (h.x + h.y) * 0.5f);
        EXPECT_GT(glm::length(glm::vec2(p) - centre), 8.0f);
        ReleaseStick();
    }
}

INSTANTIATE_TEST_SUITE_P(PortraitAndLandscape, ViewBoundsTest,
                         ::testing::Values(glm::ivec2(540, 960), glm::ivec2(960, 540)));

} // namespace
