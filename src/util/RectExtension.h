#pragma once
// Anchor presets and a pivot change that keeps a UI rectangle where it is on screen.
//
// Written against any rectangle type with the UI rectangle's shape:
//   glm::vec2 AnchorMin() / SetAnchorMin(glm::vec2), AnchorMax() / SetAnchorMax(glm::vec2),
//   glm::vec2 Pivot() / SetPivot(glm::vec2), glm::vec2 SizeDelta(),
//   and GetTransform() giving LocalScale(), EulerAngles() (world, degrees),
//   LocalPosition() and SetLocalPosition(glm::vec3).
#include <cmath>
#include <concepts>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

template <typename R>
concept AnchoredRect = requires(R& rect, glm::vec2 v) {
    { rect.AnchorMin() } -> std::convertible_to<glm::vec2>;
    { rect.AnchorMax() } -> std::convertible_to<glm::vec2>;
    rect.SetAnchorMin(v);
    rect.SetAnchorMax(v);
};

template <typename R>
concept PivotedRect = AnchoredRect<R> && requires(R& rect, glm::vec2 v, glm::vec3 p) {
    { rect.Pivot() } -> std::convertible_to<glm::vec2>;
    rect.SetPivot(v);
    { rect.SizeDelta() } -> std::convertible_to<glm::vec2>;
    { rect.GetTransform().LocalScale() } -> std::convertible_to<glm::vec3>;
    { rect.GetTransform().EulerAngles() } -> std::convertible_to<glm::vec3>;
    { rect.GetTransform().LocalPosition() } -> std::convertible_to<glm::vec3>;
    rect.GetTransform().SetLocalPosition(p);
};

class RectExtension {
public:
    // Changes the pivot and moves the rectangle by the same amount the other way, so that
    // a rotated and scaled rectangle stays put on screen.
    template <PivotedRect R> static void SetPivot(R& rectangle, glm::vec2 pivot) {
        glm::vec2 oldPivot = rectangle.Pivot();
        glm::vec2 size = rectangle.SizeDelta();
        auto& transform = rectangle.GetTransform();
        glm::vec3 scale = transform.LocalScale();
        float angle = transform.EulerAngles().z * 3.14159265358979f / 180.0f;

        rectangle.SetPivot(pivot);
        float dx = (oldPivot.x - pivot.x) * size.x * scale.x;
        float dy = (oldPivot.y - pivot.y) * size.y * scale.y;
        glm::vec3 position = transform.LocalPosition();
        position.x -= dx * std::cos(angle) - dy * std::sin(angle);
        position.y -= dx * std::sin(angle) + dy * std::cos(angle);
        transform.SetLocalPosition(position);
    }

    // Each preset sets the minimum and maximum anchors and nothing else.
    template <AnchoredRect R> static void SetTopLeftAnchor(R& r) { Set(r, {0.0f, 1.0f}, {0.0f, 1.0f}); }
    template <AnchoredRect R> static void SetTopCenterAnchor(R& r) { Set(r, {0.5f, 1.0f}, {0.5f, 1.0f}); }
    template <AnchoredRect R> static void SetTopRightAnchor(R& r) { Set(r, {1.0f, 1.0f}, {1.0f, 1.0f}); }
    template <AnchoredRect R> static void SetTopStretchAnchor(R& r) { Set(r, {0.0f, 1.0f}, {1.0f, 1.0f}); }

    template <AnchoredRect R> static void SetMiddleLeftAnchor(R& r) { Set(r, {0.0f, 0.5f}, {0.0f, 0.5f}); }
    template <AnchoredRect R> static void SetMiddleCenterAnchor(R& r) { Set(r, {0.5f, 0.5f}, {0.5f, 0.5f}); }
    template <AnchoredRect R> static void SetMiddleRightAnchor(R& r) { Set(r, {1.0f, 0.5f}, {1.0f, 0.5f}); }
    template <AnchoredRect R> static void SetMiddleStretchAnchor(R& r) { Set(r, {0.0f, 0.5f}, {1.0f, 0.5f}); }

    template <AnchoredRect R> static void SetBottomLeftAnchor(R& r) { Set(r, {0.0f, 0.0f}, {0.0f, 0.0f}); }
    template <AnchoredRect R> static void SetBottomCenterAnchor(R& r) { Set(r, {0.5f, 0.0f}, {0.5f, 0.0f}); }
    template <AnchoredRect R> static void SetBottomRightAnchor(R& r) { Set(r, {1.0f, 0.0f}, {1.0f, 0.0f}); }
    template <AnchoredRect R> static void SetBottomStretchAnchor(R& r) { Set(r, {0.0f, 0.0f}, {1.0f, 0.0f}); }

    template <AnchoredRect R> static void SetStretchLeftAnchor(R& r) { Set(r, {0.0f, 0.0f}, {0.0f, 1.0f}); }
    template <AnchoredRect R> static void SetStretchCenterAnchor(R& r) { Set(r, {0.5f, 0.0f}, {0.5f, 1.0f}); }
    template <AnchoredRect R> static void SetStretchRightAnchor(R& r) { Set(r, {1.0f, 0.0f}, {1.0f, 1.0f}); }
    template <AnchoredRect R> static void SetStretchStretchAnchor(R& r) {
        Set(r, {0.0f, 0.0f}, {1.0f, 1.0f});
    }

private:
    template <AnchoredRect R> static void Set(R& r, glm::vec2 min, glm::vec2 max) {
        r.SetAnchorMin(min);
        r.SetAnchorMax(max);
    }
};
