#pragma once
// Weighted random choices over the game's one shared generator (Random).
#include "platform/engine/Random.h"

#include <array>
#include <cstddef>
#include <span>
#include <type_traits>

class RandomExtension {
public:
    // A yes with probability `truePercentage`, which despite its name is in [0, 1].
    // 0 or less is always no and draws nothing; 1 or more is always yes.
    static bool WeightedBool(float truePercentage);

    // Each weight is an independent chance, tried from the last index down; the first
    // index whose roll succeeds wins. Weights of 0 or less are skipped without a draw.
    // 0 when nothing wins (also for an empty input).
    static int WeightedFloatsMultipleRolls(std::span<const float> weights);

    // Roulette-wheel choice: index i with probability weights[i] / sum. Boundary ties go
    // to the lower index, a roll of exactly 0 gives index 0, and an empty input (or
    // rounding that leaves the wheel unspent) gives 0. Weights are expected to be >= 0.
    static int FitnessProportionateSelection(std::span<const float> weights);

    // A uniformly chosen value of an enumeration whose `Count` values are 0 .. Count - 1.
    template <typename E, int Count>
    requires std::is_enum_v<E> &&(Count > 0) static E UniformDistributionEnum() {
        return static_cast<E>(Random::Range(0, Count));
    }

    // A uniformly chosen one of the enumeration's declared values, for enumerations whose
    // values are not 0 .. n - 1. Each entry counts once.
    template <typename E, std::size_t N>
    requires std::is_enum_v<E> &&(N > 0) static E
        UniformDistributionEnum(const std::array<E, N>& declaredValues) {
        return declaredValues[static_cast<std::size_t>(Random::Range(0, static_cast<int>(N)))];
    }
};
