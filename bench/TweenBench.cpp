/*
 * Times one manager update per iteration at a step of 1/60 s, first over separate tweens and then
 * over chained ones. Both benchmarks use the one shared TweenManager, so each clears it before
 * building its tweens and again before returning. The setters write through raw pointers into
 * vectors local to the benchmark, so those vectors must outlive the tweens.
 */
#include "platform/engine/Tween.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

// One frame of 1,000 running tweens, half float and half vec3, each writing its value.
void BM_TweenUpdate1000(benchmark::State& state) {
    auto& manager = TweenManager::Get();
    manager.Clear();
    std::vector<float> floats(500, 0.0f);
    std::vector<glm::vec3> vectors(500, glm::vec3(0.0f));
    for (std::size_t i = 0; i < floats.size(); ++i) {
        // Captured by value below, so the pointer itself may go out of scope, but resizing floats
        // could leave the copies dangling.
        float* f = &floats[i];
        Tween::To<float>([f] { return *f; }, [f](float v) { *f = v; }, 1.0f, 2.0f)
            .SetEase(Ease::OutBack)
            .SetLoops(-1, LoopType::Yoyo);
        glm::vec3* v = &vectors[i];
        Tween::To<glm::vec3>([v] { return *v; }, [v](glm::vec3 x) { *v = x; }, glm::vec3(1, 2, 3), 2.0f)
            .SetLoops(-1, LoopType::Yoyo);
    }
    manager.Update(0.001f, 0.001f); // start-up: getters read, pools warm
    for (auto _ : state) {
        manager.Update(1.0f / 60.0f, 1.0f / 60.0f);
        benchmark::DoNotOptimize(floats.data());
        benchmark::DoNotOptimize(vectors.data());
    }
    state.counters["tweens"] = static_cast<double>(manager.ActiveCount());
    manager.Clear();
}
BENCHMARK(BM_TweenUpdate1000)->Unit(benchmark::kMicrosecond);

// The same number of tweens, as 250 four-step sequences (the animators' shape).
void BM_TweenSequences250(benchmark::State& state) {
    auto& manager = TweenManager::Get();
    manager.Clear();
    std::vector<glm::vec3> scales(250, glm::vec3(1.0f));
    for (auto& s : scales) {
        glm::vec3* p = &s;
        auto get = [p] { return *p; };
        auto set = [p](glm::vec3 x) { *p = x; };
        // Four steps of 0.2 s make a pass of 0.8 s, or about 48 updates of 1/60 s.
        Sequence::Create()
            .Append(Tween::To<glm::vec3>(get, set, glm::vec3(1.04f), 0.2f))
            .Append(Tween::To<glm::vec3>(get, set, glm::vec3(1.0f), 0.2f))
            .Append(Tween::To<glm::vec3>(get, set, glm::vec3(1.08f), 0.2f))
            .Append(Tween::To<glm::vec3>(get, set, glm::vec3(1.0f), 0.2f))
            .SetEase(Ease::OutSine)
            .SetLoops(-1);
    }
    // Kept out of the timed loop so that first-update work does not count in the figure.
    manager.Update(0.001f, 0.001f);
    for (auto _ : state) {
        manager.Update(1.0f / 60.0f, 1.0f / 60.0f);
        benchmark::DoNotOptimize(scales.data());
    }
    manager.Clear();
}
BENCHMARK(BM_TweenSequences250)->Unit(benchmark::kMicrosecond);

} // namespace
