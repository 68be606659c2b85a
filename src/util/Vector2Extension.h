/*
 * Supplies compile-time 2D constants and helpers that take vectors by value and return new ones,
 * so the caller's vector stays unchanged.
 */
#pragma once
// 2D vector constants and one-component copies.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

class Vector2Extension {
public:
    static constexpr glm::vec2 down{0.0f, -1.0f};
    static constexpr glm::vec2 left{-1.0f, 0.0f};
    static constexpr glm::vec2 one{1.0f, 1.0f};
    static constexpr glm::vec2 right{1.0f, 0.0f};
    static constexpr glm::vec2 up{0.0f, 1.0f};
    static constexpr glm::vec2 zero{0.0f, 0.0f};
    static constexpr glm::vec2 half{0.5f, 0.5f};

    // The added z is 0: (2, 3) becomes (2, 3, 0).
    static constexpr glm::vec3 ToVector3(glm::vec2 v) { return {v.x, v.y, 0.0f}; }
    static constexpr glm::vec2 NewX(glm::vec2 v, float x) { return {x, v.y}; }
    static constexpr glm::vec2 NewY(glm::vec2 v, float y) { return {v.x, y}; }
};
