/*
 * Serves random floats, integers and points from one Mersenne Twister kept in a function-local
 * static, seeded from the system on first use. Floats and circle points go through Value, which
 * hands out scripted values before it draws; integer Range draws from the generator directly and
 * leaves that queue alone.
 */
#include "platform/engine/Random.h"

#include <cmath>
#include <deque>
#include <random>

namespace {
struct State {
    std::mt19937 Engine{std::random_device{}()};
    std::deque<float> Scripted;
    std::uint64_t Draws = 0;
};
State& GetState() {
    static State state;
    return state;
}
} // namespace

float Random::Value() {
    State& s = GetState();
    ++s.Draws;
    if (!s.Scripted.empty()) {
        float v = s.Scripted.front();
        s.Scripted.pop_front();
        return v;
    }
    // Divide by the largest draw so that both 0 and 1 are possible.
    return static_cast<float>(static_cast<double>(s.Engine()) / static_cast<double>(std::mt19937::max()));
}

float Random::Range(float min, float max) {
    return min + (max - min) * Value();
}

int Random::Range(int min, int max) {
    if (max <= min) {
        return min;
    }
    State& s = GetState();
    ++s.Draws;
    std::uniform_int_distribution<int> dist(min, max - 1);
    return dist(s.Engine);
}

glm::vec2 Random::InsideUnitCircle() {
    // Square root of a uniform radius keeps the density even over the area.
    float radius = std::sqrt(Value());
    float angle = Value() * 6.28318530718f;
    return {radius * std::cos(angle), radius * std::sin(angle)};
}

void Random::SeedForTests(std::uint32_t seed) {
    GetState().Engine.seed(seed);
    GetState().Scripted.clear();
}

void Random::QueueValuesForTests(std::initializer_list<float> values) {
    for (float v : values) {
        GetState().Scripted.push_back(v);
    }
}

std::uint64_t Random::DrawCountForTests() {
    return GetState().Draws;
}
