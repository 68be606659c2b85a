// Frame-loop costs: component callbacks and routine resumption.
#include "platform/engine/Engine.h"

#include <benchmark/benchmark.h>

namespace {
struct Spinner : Component {
    float Angle = 0.0f;
    void Update() override { Angle += 0.01f; }
};
struct Follower : Component {
    float X = 0.0f;
    void LateUpdate() override { X += 1.0f; }
};

// A frame with 1,000 objects of two components each (Update + LateUpdate), at one fixed
// step per frame (dt 0.02).
void BM_FrameThousandObjects(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < 1000; ++i) {
        SceneObject* o = SceneObject::Create("Obj");
        o->AddComponent<Spinner>();
        o->AddComponent<Follower>();
    }
    engine.Step(0.02f);
    for (auto _ : state) {
        engine.Step(0.02f);
    }
    state.SetLabel("1000 objects x 2 components");
}
BENCHMARK(BM_FrameThousandObjects)->Unit(benchmark::kMicrosecond);

struct Host : Component {
    int Ticks = 0;
};
Routine Loop(Host& h) {
    for (;;) {
        ++h.Ticks;
        co_await NextFrame{};
    }
}

// 1,000 routines resumed in one frame (one owner each).
void BM_ThousandRoutines(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < 1000; ++i) {
        Host* h = SceneObject::Create("R")->AddComponent<Host>();
        h->StartRoutine(Loop(*h));
    }
    engine.Step(0.0f);
    for (auto _ : state) {
        engine.Step(0.0f); // no fixed steps: the routine pass dominates
    }
    state.SetLabel("1000 routines");
}
BENCHMARK(BM_ThousandRoutines)->Unit(benchmark::kMicrosecond);
} // namespace
