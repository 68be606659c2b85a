#pragma once
// The one shared uniform random generator of the game. It is seeded from the system at
// start; the desktop shell may seed it (--seed N, for repeatable runs), and tests through
// SeedForTests.
#include <cstdint>
#include <glm/vec2.hpp>
#include <initializer_list>

class Random {
public:
    // A float in [0, 1], both ends possible.
    static float Value();
    // A float in [min, max], both ends possible.
    static float Range(float min, float max);
    // An integer in [min, max), max excluded; min when max <= min.
    static int Range(int min, int max);
    // A point inside (or on) the unit circle, uniform over its area.
    static glm::vec2 InsideUnitCircle();

    static void Seed(std::uint32_t seed) { SeedForTests(seed); }
    static void SeedForTests(std::uint32_t seed);
    // Tests can script the next floats Value() returns (then the generator resumes).
    static void QueueValuesForTests(std::initializer_list<float> values);
    static std::uint64_t DrawCountForTests();
};
