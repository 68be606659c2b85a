/*
 * Checks the value ranges of the shared random generator, and that tests can fix its output either
 * by seeding it or by queueing exact values.
 */
#include "support/Harness.h"

namespace {
TEST(RandomTest, RangesHonourTheirEnds) {
    Random::SeedForTests(99);
    bool sawLow = false;
    for (int i = 0; i < 20000; ++i) {
        int v = Random::Range(3, 6);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 6); // upper bound excluded
        sawLow |= v == 3;
        float f = Random::Value();
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f);
        glm::vec2 p = Random::InsideUnitCircle();
        ASSERT_LE(p.x * p.x + p.y * p.y, 1.0f + 1e-5f);
    }
    EXPECT_TRUE(sawLow);
    EXPECT_EQ(Random::Range(5, 5), 5);
    // An empty or reversed range yields its first argument: Range(5, 2) is 5, without swapping the
    // ends.
    EXPECT_EQ(Random::Range(5, 2), 5);
    // Scripted draws come first, then the generator resumes; seeding is repeatable.
    Random::QueueValuesForTests({0.0f, 1.0f});
    EXPECT_EQ(Random::Value(), 0.0f);
    EXPECT_EQ(Random::Value(), 1.0f);
    Random::SeedForTests(7);
    float a = Random::Value();
    Random::SeedForTests(7);
    EXPECT_EQ(Random::Value(), a);
}
} // namespace
