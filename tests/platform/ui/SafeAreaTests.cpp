// A rectangle kept inside the screen's safe area: placed from the insets in canvas units,
// moved again when the insets (a turned phone) or the screen change, and sane with insets
// that make no sense.
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/SafeArea.h"
#include "support/Harness.h"

namespace {

class SafeAreaTest : public Harness {
protected:
    SafeAreaTest() {
        Input::SetScreen(1000, 500, 0.0f);
        RectTransform* root = RectTransform::CreateStretched("Canvas", nullptr);
        canvas = root->GetSceneObject().AddComponent<Canvas>();
        auto* scaler = root->GetSceneObject().AddComponent<CanvasScaler>();
        scaler->UiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
        scaler->ConstantScaleFactor = 2.0f; // two pixels a unit
        area = RectTransform::CreateStretched("Safe Area", &root->GetSceneObject());
        fit = area->GetSceneObject().AddComponent<SafeAreaRect>();
        corner = RectTransform::Create("Corner", &area->GetSceneObject(), {1, 1}, {1, 1}, {-5, -5}, {10, 10});
        corner->GetSceneObject().AddComponent<Image>();
    }
    ~SafeAreaTest() override { Input::SetSafeArea({}); }
    // The screen box of a rectangle after a frame and a layout.
    glm::vec4 Box(RectTransform* r) {
        Step();
        canvas->UpdateLayout(Input::ScreenWidth(), Input::ScreenHeight());
        glm::vec2 c[4];
        r->GetScreenCorners(c);
        return {c[0].x, c[0].y, c[2].x, c[2].y};
    }
    Canvas* canvas = nullptr;
    RectTransform* area = nullptr;
    RectTransform* corner = nullptr;
    SafeAreaRect* fit = nullptr;
};

TEST_F(SafeAreaTest, TheRectangleFollowsTheInsetsTheScreenAndItsOwner) {
    struct Case {
        const char* Name;
        int Width, Height;
        SafeAreaInsets Insets;
        glm::vec4 Area; // x0, y0, x1, y1 in pixels
    };
    const Case cases[] = {
        {"no insets: the whole screen", 1000, 500, {}, {0, 0, 1000, 500}},
        {"a notch at the left and a home indicator", 1000, 500, {0, 0, 20, 60}, {60, 20, 1000, 500}},
        {"turned upright: the notch at the top", 500, 1000, {60, 0, 34, 0}, {0, 34, 500, 940}},
        {"insets past the screen leave a pixel", 500, 1000, {800, 0, 800, 0}, {0, 499.75f, 500, 500.25f}},
        {"nonsense counts as none", 500, 1000, {-5, NAN, INFINITY, 0}, {0, 0, 500, 1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Input::SetScreen(c.Width, c.Height, 0.0f);
        Input::SetSafeArea(c.Insets);
        const glm::vec4 b = Box(area);
        EXPECT_NEAR(b.x, c.Area.x, 0.51f);
        EXPECT_NEAR(b.y, c.Area.y, 0.51f);
        EXPECT_NEAR(b.z, c.Area.z, 0.51f);
        EXPECT_NEAR(b.w, c.Area.w, 0.51f);
        // What it holds moves with it: a corner stays in the safe corner.
        const glm::vec4 k = Box(corner);
        EXPECT_NEAR(k.z, b.z, 0.51f);
        EXPECT_NEAR(k.w, b.w, 0.51f);
    }
    // An owner that keeps a strip free of its own (a banner at the bottom).
    Input::SetScreen(1000, 500, 0.0f);
    Input::SetSafeArea({0, 0, 20, 0});
    fit->Insets = [] {
        SafeAreaInsets in = Input::SafeArea();
        in.Bottom += 100.0f;
        return in;
    };
    EXPECT_NEAR(Box(area).y, 120.0f, 0.51f);
}
} // namespace
