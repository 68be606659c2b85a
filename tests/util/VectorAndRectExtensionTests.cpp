/*
 * Checks the vector constants and copy helpers, the anchor presets and the pivot change of a
 * rectangle. The rectangle helpers are templates, so FakeRect and FakeTransform stand in for a
 * real UI rectangle by offering the same getters and setters over plain fields. Each test applies
 * a helper to a fresh FakeRect and then reads the fields directly, both those that must change and
 * those that must not.
 */
#include "util/RectExtension.h"
#include "util/Vector2Extension.h"
#include "util/Vector3Extension.h"

#include <gtest/gtest.h>
#include <string>

namespace {
// The shape of a UI rectangle, enough for the helpers.
struct FakeTransform {
    glm::vec3 Position{0.0f};
    glm::vec3 Scale{1.0f};
    glm::vec3 Euler{0.0f};
    glm::vec3 LocalScale() const { return Scale; }
    glm::vec3 EulerAngles() const { return Euler; }
    glm::vec3 LocalPosition() const { return Position; }
    void SetLocalPosition(glm::vec3 p) { Position = p; }
};
struct FakeRect {
    // The anchor defaults use values that occur in no preset (those use 0, 0.5 and 1), so a setter
    // that leaves one component alone shows up.
    glm::vec2 Min{0.25f, 0.75f};
    glm::vec2 Max{0.3f, 0.8f};
    glm::vec2 PivotValue{0.5f, 0.5f};
    glm::vec2 Size{100.0f, 50.0f};
    FakeTransform Transform;
    glm::vec2 AnchorMin() const { return Min; }
    void SetAnchorMin(glm::vec2 v) { Min = v; }
    glm::vec2 AnchorMax() const { return Max; }
    void SetAnchorMax(glm::vec2 v) { Max = v; }
    glm::vec2 Pivot() const { return PivotValue; }
    void SetPivot(glm::vec2 v) { PivotValue = v; }
    glm::vec2 SizeDelta() const { return Size; }
    // This returns a reference, because a new position set through a copy would be lost.
    FakeTransform& GetTransform() { return Transform; }
};

// The tolerance is there for the rotated cases, where sine and cosine in floats do not give exact
// results.
void ExpectNear(glm::vec3 a, glm::vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}
} // namespace

TEST(VectorExtension, ConstantsAndCopies) {
    // These are checked while compiling, which also requires the constants to be usable in
    // constant expressions.
    static_assert(Vector2Extension::down == glm::vec2(0, -1) &&
                  Vector2Extension::half == glm::vec2(0.5f, 0.5f));
    static_assert(Vector3Extension::back == glm::vec3(0, 0, -1) &&
                  Vector3Extension::forward == glm::vec3(0, 0, 1));
    // The source is const, so each helper has to return a changed copy.
    const glm::vec3 v{1, 2, 3};
    EXPECT_EQ(Vector3Extension::NewX(v, 9), glm::vec3(9, 2, 3));
    EXPECT_EQ(Vector3Extension::NewY(v, 9), glm::vec3(1, 9, 3));
    EXPECT_EQ(Vector3Extension::NewZ(v, 9), glm::vec3(1, 2, 9));
    EXPECT_EQ(Vector3Extension::NewXY(v, 8, 9), glm::vec3(8, 9, 3));
    EXPECT_EQ(Vector3Extension::NewXZ(v, 8, 9), glm::vec3(8, 2, 9));
    EXPECT_EQ(Vector3Extension::NewYZ(v, 8, 9), glm::vec3(1, 8, 9));
    EXPECT_EQ(Vector3Extension::ToVector2(v), glm::vec2(1, 2));
    EXPECT_EQ(Vector2Extension::ToVector3({4, 5}), glm::vec3(4, 5, 0));
    EXPECT_EQ(Vector2Extension::NewX({4, 5}, 9), glm::vec2(9, 5));
    EXPECT_EQ(Vector2Extension::NewY({4, 5}, 9), glm::vec2(4, 9));
}

TEST(RectExtension, AnchorPresetsSetOnlyTheAnchors) {
    struct Case {
        const char* Name;
        // Instantiating each template for FakeRect gives plain functions of one type, so a single
        // loop can run them all.
        void (*Apply)(FakeRect&);
        glm::vec2 Min;
        glm::vec2 Max;
    };
    // The first word sets the vertical placement and the second the horizontal one, with y = 1 at
    // the top. Stretch spreads min and max over 0 to 1 on its axis: TopStretch runs from (0, 1) to
    // (1, 1), StretchLeft from (0, 0) to (0, 1).
    const Case cases[] = {
        {"TopLeft", RectExtension::SetTopLeftAnchor<FakeRect>, {0, 1}, {0, 1}},
        {"TopCenter", RectExtension::SetTopCenterAnchor<FakeRect>, {0.5f, 1}, {0.5f, 1}},
        {"TopRight", RectExtension::SetTopRightAnchor<FakeRect>, {1, 1}, {1, 1}},
        {"TopStretch", RectExtension::SetTopStretchAnchor<FakeRect>, {0, 1}, {1, 1}},
        {"MiddleLeft", RectExtension::SetMiddleLeftAnchor<FakeRect>, {0, 0.5f}, {0, 0.5f}},
        {"MiddleCenter", RectExtension::SetMiddleCenterAnchor<FakeRect>, {0.5f, 0.5f}, {0.5f, 0.5f}},
        {"MiddleRight", RectExtension::SetMiddleRightAnchor<FakeRect>, {1, 0.5f}, {1, 0.5f}},
        {"MiddleStretch", RectExtension::SetMiddleStretchAnchor<FakeRect>, {0, 0.5f}, {1, 0.5f}},
        {"BottomLeft", RectExtension::SetBottomLeftAnchor<FakeRect>, {0, 0}, {0, 0}},
        {"BottomCenter", RectExtension::SetBottomCenterAnchor<FakeRect>, {0.5f, 0}, {0.5f, 0}},
        {"BottomRight", RectExtension::SetBottomRightAnchor<FakeRect>, {1, 0}, {1, 0}},
        {"BottomStretch", RectExtension::SetBottomStretchAnchor<FakeRect>, {0, 0}, {1, 0}},
        {"StretchLeft", RectExtension::SetStretchLeftAnchor<FakeRect>, {0, 0}, {0, 1}},
        {"StretchCenter", RectExtension::SetStretchCenterAnchor<FakeRect>, {0.5f, 0}, {0.5f, 1}},
        {"StretchRight", RectExtension::SetStretchRightAnchor<FakeRect>, {1, 0}, {1, 1}},
        {"StretchStretch", RectExtension::SetStretchStretchAnchor<FakeRect>, {0, 0}, {1, 1}},
    };
    for (const auto& c : cases) {
        FakeRect rect;
        // A position other than zero reveals a preset that resets it.
        rect.Transform.Position = {3, 4, 5};
        c.Apply(rect);
        EXPECT_EQ(rect.Min, c.Min) << c.Name;
        EXPECT_EQ(rect.Max, c.Max) << c.Name;
        EXPECT_EQ(rect.PivotValue, glm::vec2(0.5f, 0.5f)) << c.Name;
        EXPECT_EQ(rect.Size, glm::vec2(100, 50)) << c.Name;
        EXPECT_EQ(rect.Transform.Position, glm::vec3(3, 4, 5)) << c.Name;
    }
}

TEST(RectExtension, SetPivotKeepsTheRectangleInPlace) {
    struct Case {
        const char* Name;
        glm::vec3 Scale;
        // In degrees, counter-clockwise. At 90 the offset (50, 25) turns into (-25, 50); taking
        // that off (10, 20) gives (35, -30), while z stays at 7.
        float AngleZ;
        glm::vec3 Expected;
    };
    // Pivot (0.5, 0.5) -> (0, 0) on a 100 x 50 rectangle at (10, 20, 7): the offset is
    // (50, 25) times the scale, rotated by the angle, and taken off the position.
    const Case cases[] = {
        {"plain", {1, 1, 1}, 0.0f, {10 - 50, 20 - 25, 7}},
        {"scaled", {2, 3, 1}, 0.0f, {10 - 100, 20 - 75, 7}},
        {"quarter turn", {1, 1, 1}, 90.0f, {10 + 25, 20 - 50, 7}},
        {"half turn", {1, 1, 1}, 180.0f, {10 + 50, 20 + 25, 7}},
    };
    for (const auto& c : cases) {
        FakeRect rect;
        rect.Transform.Position = {10, 20, 7};
        rect.Transform.Scale = c.Scale;
        rect.Transform.Euler = {0, 0, c.AngleZ};
        // The position tells where the pivot sits, so changing the pivot alone would shift the
        // rectangle on screen. The position has to move along with it.
        RectExtension::SetPivot(rect, {0.0f, 0.0f});
        // ExpectNear takes no message, so the trace is what names the case when it fails.
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(rect.PivotValue, glm::vec2(0, 0));
        ExpectNear(rect.Transform.Position, c.Expected);
        EXPECT_EQ(rect.Min, glm::vec2(0.25f, 0.75f));
    }
}
