/*
 * Picks yes/no answers or indexes at random by weight, drawing from the shared generator.
 */
#include "util/RandomExtension.h"

bool RandomExtension::WeightedBool(float truePercentage) {
    if (truePercentage <= 0.0f) {
        return false;
    }
    return Random::Value() <= truePercentage;
}

int RandomExtension::WeightedFloatsMultipleRolls(std::span<const float> weights) {
    for (std::size_t i = weights.size(); i-- > 0;) {
        float weight = weights[i];
        if (weight > 0.0f && Random::Value() <= weight) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

int RandomExtension::FitnessProportionateSelection(std::span<const float> weights) {
    float sum = 0.0f;
    for (float weight : weights) {
        sum += weight;
    }
    // With weights 1 and 3 and a roll of 0.5 the wheel starts at 2, falls to 1, then to -2, so
    // index 1 wins.
    float wheel = sum * Random::Value();
    for (std::size_t i = 0; i < weights.size(); ++i) {
        wheel -= weights[i];
        if (wheel <= 0.0f) {
            return static_cast<int>(i);
        }
    }
    return 0;
}
