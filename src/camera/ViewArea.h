#pragma once
// The part of the screen the player can see the world through: what the HUD, the tutorial's
// card, the joystick and the banner leave uncovered. The camera keeps the creature in its
// middle (CameraController::SetViewArea).
#include <glm/vec2.hpp>

// A rectangle of the screen in pixels, origin bottom left.
struct ScreenBox {
    glm::vec2 Min{0.0f};
    glm::vec2 Max{0.0f};
    float Width() const { return Max.x - Min.x; }
    float Height() const { return Max.y - Min.y; }
    bool Empty() const { return !(Max.x > Min.x) || !(Max.y > Min.y); }
    bool operator==(const ScreenBox&) const = default;
};

// The largest rectangle inside `area` that none of the `count` covers overlaps: the one
// whose shorter side is longest (from its middle the creature sees furthest every way),
// then the larger of those. `area` itself when nothing covers it; an empty box when the
// covers leave nothing.
ScreenBox LargestClearBox(const ScreenBox& area, const ScreenBox* covers, int count);
