#include "util/RandomExtension.h"

#include "platform/engine/Random.h"

#include <array>
#include <gtest/gtest.h>
#include <vector>

namespace {
// Drops any scripted values a failed test may have left behind.
class RandomExtensionTest : public ::testing::Test {
protected:
    void SetUp() override { Random::SeedForTests(1234); }
    void TearDown() override { Random::SeedForTests(1234); }
};
} // namespace

TEST_F(RandomExtensionTest, FitnessProportionateSelectionWalksTheWheel) {
    const std::vector<float> weights{1.0f, 0.6f, 0.8f, 1.0f, 0.7f};
    struct Case {
        float Roll;
        int Index;
    };
    // Sum 4.1. A roll of 0.5 gives t = 2.05: 2.05 - 1.0 - 0.6 = 0.45 > 0, then 0.45 - 0.8 <= 0.
    const Case cases[] = {{0.5f, 2}, {0.0f, 0}, {0.2f, 0}, {0.3f, 1}, {0.99f, 4}};
    for (const auto& c : cases) {
        Random::QueueValuesForTests({c.Roll});
        EXPECT_EQ(RandomExtension::FitnessProportionateSelection(weights), c.Index) << "roll " << c.Roll;
    }

    // A full roll spends the single-precision sum down to 6e-8, not to 0: the wheel falls
    // through and gives index 0, as the selection is defined.
    Random::QueueValuesForTests({1.0f});
    EXPECT_EQ(RandomExtension::FitnessProportionateSelection(weights), 0);

    // The array form behaves the same.
    const std::array<float, 5> array{1.0f, 0.6f, 0.8f, 1.0f, 0.7f};
    Random::QueueValuesForTests({0.5f});
    EXPECT_EQ(RandomExtension::FitnessProportionateSelection(array), 2);
}

TEST_F(RandomExtensionTest, FitnessProportionateSelectionEdgeInputsGiveZero) {
    Random::QueueValuesForTests({0.7f});
    EXPECT_EQ(RandomExtension::FitnessProportionateSelection(std::vector<float>{0.0f, 0.0f, 0.0f}), 0);
    Random::QueueValuesForTests({0.7f});
    EXPECT_EQ(RandomExtension::FitnessProportionateSelection(std::vector<float>{}), 0);
    // A roll of exactly 0 picks index 0 even when its weight is 0.
    Random::QueueValuesForTests({0.0f});
    EXPECT_EQ(RandomExtension::FitnessProportionateSelection(std::vector<float>{0.0f, 1.0f}), 0);
    // A zero weight is never picked otherwise.
    Random::QueueValuesForTests({0.001f});
    EXPECT_EQ(RandomExtension::FitnessProportionateSelection(std::vector<float>{0.0f, 1.0f}), 1);
    // A tie on the boundary goes to the lower index.
    Random::QueueValuesForTests({0.5f});
    EXPECT_EQ(RandomExtension::FitnessProportionateSelection(std::vector<float>{1.0f, 1.0f}), 0);
}

TEST_F(RandomExtensionTest, WeightedBoolIsAProbability) {
    const auto before = Random::DrawCountForTests();
    for (float chance : {0.0f, -0.0f, -0.5f, -100.0f}) {
        EXPECT_FALSE(RandomExtension::WeightedBool(chance)) << chance;
    }
    EXPECT_EQ(Random::DrawCountForTests(), before) << "a chance of 0 or less must not use the generator";

    for (float roll : {0.0f, 0.5f, 1.0f}) {
        Random::QueueValuesForTests({roll});
        EXPECT_TRUE(RandomExtension::WeightedBool(1.0f)) << roll;
    }
    Random::QueueValuesForTests({1.0f});
    EXPECT_TRUE(RandomExtension::WeightedBool(5.0f));

    // True when the roll is at most the chance.
    Random::QueueValuesForTests({0.3f, 0.30001f});
    EXPECT_TRUE(RandomExtension::WeightedBool(0.3f));
    EXPECT_FALSE(RandomExtension::WeightedBool(0.3f));
}

TEST_F(RandomExtensionTest, WeightedFloatsMultipleRollsTriesFromTheBack) {
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(RandomExtension::WeightedFloatsMultipleRolls(std::vector<float>{1.0f, 1.0f, 1.0f}), 2);
    }
    const auto before = Random::DrawCountForTests();
    EXPECT_EQ(RandomExtension::WeightedFloatsMultipleRolls(std::vector<float>{0.0f, 0.0f}), 0);
    EXPECT_EQ(RandomExtension::WeightedFloatsMultipleRolls(std::vector<float>{}), 0);
    EXPECT_EQ(RandomExtension::WeightedFloatsMultipleRolls(std::vector<float>{-1.0f, 0.0f}), 0);
    EXPECT_EQ(Random::DrawCountForTests(), before) << "weights of 0 or less are skipped without a draw";

    // Index 2 fails its roll, index 1 wins; index 0 is never tried.
    Random::QueueValuesForTests({0.9f, 0.2f});
    EXPECT_EQ(RandomExtension::WeightedFloatsMultipleRolls(std::array<float, 3>{1.0f, 0.5f, 0.5f}), 1);
    EXPECT_EQ(Random::DrawCountForTests(), before + 2);
    // Every roll fails: 0, although index 0 has a weight of its own.
    Random::QueueValuesForTests({0.9f, 0.9f});
    EXPECT_EQ(RandomExtension::WeightedFloatsMultipleRolls(std::vector<float>{0.5f, 0.5f}), 0);
}

TEST_F(RandomExtensionTest, UniformDistributionEnumCoversEveryValue) {
    enum class Kind { A, B, C, D };
    std::array<int, 4> seen{};
    for (int i = 0; i < 400; ++i) {
        Kind k = RandomExtension::UniformDistributionEnum<Kind, 4>();
        ASSERT_GE(static_cast<int>(k), 0);
        ASSERT_LT(static_cast<int>(k), 4);
        ++seen[static_cast<std::size_t>(k)];
    }
    for (int count : seen) {
        EXPECT_GT(count, 0);
    }

    enum class Sparse { One = 1, Ten = 10, Hundred = 100 };
    const std::array<Sparse, 3> values{Sparse::One, Sparse::Ten, Sparse::Hundred};
    for (int i = 0; i < 50; ++i) {
        Sparse s = RandomExtension::UniformDistributionEnum(values);
        EXPECT_TRUE(s == Sparse::One || s == Sparse::Ten || s == Sparse::Hundred);
    }
}
