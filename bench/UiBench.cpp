// A UI frame with 300 elements: layout, a hit test and the draw list (no GPU).
#include "platform/device/Input.h"
#include "platform/engine/Engine.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

#include <benchmark/benchmark.h>

namespace {
// 50 panels, each with an image, a button with a label, and three more images: 300.
Canvas* BuildUi300(EventSystem*& events) {
    Input::SetScreen(1080, 1920, 0.0f);
    RectTransform* root = RectTransform::CreateStretched("Canvas", nullptr);
    auto* canvas = root->GetSceneObject().AddComponent<Canvas>();
    root->GetSceneObject().AddComponent<CanvasScaler>();
    events = SceneObject::Create("Events")->AddComponent<EventSystem>();
    for (int i = 0; i < 50; ++i) {
        RectTransform* panel = RectTransform::Create(
            "Panel", &root->GetSceneObject(), {0.5f, 0.5f}, {0.5f, 0.5f},
            {static_cast<float>(i % 10) * 40 - 200, static_cast<float>(i / 10) * 60 - 150}, {36, 56});
        panel->GetSceneObject().AddComponent<Image>();
        RectTransform* b =
            RectTransform::Create("Button", &panel->GetSceneObject(), {0, 0}, {1, 0}, {0, 10}, {0, 16});
        b->GetSceneObject().AddComponent<Image>();
        b->GetSceneObject().AddComponent<Button>();
        RectTransform* l = RectTransform::CreateStretched("Label", &b->GetSceneObject());
        auto* t = l->GetSceneObject().AddComponent<Text>();
        t->SetText("Go");
        t->SetFontSize(10);
        for (int k = 0; k < 3; ++k) {
            RectTransform::Create("Icon", &panel->GetSceneObject(), {0.5f, 1}, {0.5f, 1},
                                  {0, -10.0f - 12 * k}, {10, 10})
                ->GetSceneObject()
                .AddComponent<Image>();
        }
    }
    return canvas;
}
} // namespace

// A frame in which the whole tree is laid out again (as after a screen-size change), then
// drawn and hit-tested.
static void BM_UiFrame300Elements(benchmark::State& state) {
    Engine engine;
    EventSystem* events = nullptr;
    Canvas* canvas = BuildUi300(events);
    DrawList list;
    canvas->Draw(list, 1080, 1920); // warm the text layouts and the list's storage
    for (auto _ : state) {
        list.Clear();
        canvas->ForceFullLayout(1080, 1920);
        canvas->Draw(list, 1080, 1920); // layout + draw list
        benchmark::DoNotOptimize(events->RaycastGraphic({540, 960}));
        benchmark::DoNotOptimize(list.QuadCount());
    }
    state.counters["graphics"] = static_cast<double>(canvas->GraphicCount());
    engine.Clear();
}
BENCHMARK(BM_UiFrame300Elements)->Unit(benchmark::kMicrosecond);

// The same tree in a frame in which nothing changed: layout is skipped, the draw list and
// the hit test remain.
static void BM_UiFrame300Static(benchmark::State& state) {
    Engine engine;
    EventSystem* events = nullptr;
    Canvas* canvas = BuildUi300(events);
    DrawList list;
    canvas->Draw(list, 1080, 1920);
    list.Clear();
    canvas->Draw(list, 1080, 1920); // texts measured at their drawn size
    std::uint64_t layouts = canvas->LayoutCount();
    for (auto _ : state) {
        list.Clear();
        canvas->Draw(list, 1080, 1920);
        benchmark::DoNotOptimize(events->RaycastGraphic({540, 960}));
        benchmark::DoNotOptimize(list.QuadCount());
    }
    state.counters["graphics"] = static_cast<double>(canvas->GraphicCount());
    state.counters["layouts"] = static_cast<double>(canvas->LayoutCount() - layouts);
    engine.Clear();
}
BENCHMARK(BM_UiFrame300Static)->Unit(benchmark::kMicrosecond);
