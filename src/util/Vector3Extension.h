/*
 * Supplies compile-time 3D constants, with y as up and z as forward, and helpers that build a new
 * vector from a copy. The caller must store the result, since the argument itself is not modified.
 */
#pragma once
// 3D vector constants and copies with some components replaced.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

class Vector3Extension {
public:
    static constexpr glm::vec3 back{0.0f, 0.0f, -1.0f};
    static constexpr glm::vec3 down{0.0f, -1.0f, 0.0f};
    static constexpr glm::vec3 forward{0.0f, 0.0f, 1.0f};
    static constexpr glm::vec3 left{-1.0f, 0.0f, 0.0f};
    static constexpr glm::vec3 one{1.0f, 1.0f, 1.0f};
    static constexpr glm::vec3 right{1.0f, 0.0f, 0.0f};
    static constexpr glm::vec3 up{0.0f, 1.0f, 0.0f};
    static constexpr glm::vec3 zero{0.0f, 0.0f, 0.0f};

    // Drops z, so a round trip through Vector2Extension::ToVector3 brings it back as 0.
    static constexpr glm::vec2 ToVector2(glm::vec3 v) { return {v.x, v.y}; }
    static constexpr glm::vec3 NewX(glm::vec3 v, float x) { return {x, v.y, v.z}; }
    static constexpr glm::vec3 NewY(glm::vec3 v, float y) { return {v.x, y, v.z}; }
    static constexpr glm::vec3 NewZ(glm::vec3 v, float z) { return {v.x, v.y, z}; }
    static constexpr glm::vec3 NewXY(glm::vec3 v, float x, float y) { return {x, y, v.z}; }
    // The untouched component keeps its place: (1, 2, 3) with x 7 and z 9 gives (7, 2, 9).
    static constexpr glm::vec3 NewXZ(glm::vec3 v, float x, float z) { return {x, v.y, z}; }
    static constexpr glm::vec3 NewYZ(glm::vec3 v, float y, float z) { return {v.x, y, z}; }
};
