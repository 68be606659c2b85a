// Showing the mission screen with its 20 rows: each row's looks and texts from the ladder,
// then the layout and draw list of the screen canvas (no GPU). The game scene is the real
// one, built as the shell builds it.
#include "core/AssetController.h"
#include "platform/device/Input.h"
#include "platform/engine/Engine.h"
#include "platform/render/Render.h"
#include "platform/storage/Storage.h"
#include "platform/ui/Canvas.h"
#include "progression/MissionController.h"
#include "scenes/Scenes.h"
#include "ui/UIController.h"
#include "ui/UIMission.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {
void BM_MissionScreenLayout(benchmark::State& state) {
    ::setenv("ALSOFT_DRIVERS", "null", 0); // no sound card needed
    const auto folder =
        std::filesystem::temp_directory_path() / ("clawmeadow-mission-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    Storage::SetPersistentDataPath(folder.string());
    Input::SetScreen(540, 960, 0.0f);
    {
        Engine engine;
        Scenes::RegisterScenes(engine);
        engine.LoadScene(Scenes::LoaderSceneName);
        for (int i = 0; i < 300; ++i) { // past the loader's logo to the main menu
            engine.Step(1.0f / 60.0f);
            Input::BeginFrame();
        }
        UIController* ui = UIController::Instance.Get();
        UIMission* screen = ui ? ui->UIMission() : nullptr;
        MissionController* missions = MissionController::Instance.Get();
        if (!screen || !missions) {
            state.SkipWithError("the game scene has no mission screen");
            return;
        }
        Canvas* canvas = ui->UICanvas();
        MissionData* current = missions->CurrentMissionData();
        DrawList list;
        canvas->Draw(list, 540, 960); // warm the text layouts and the list's storage
        int counter = 0;
        for (auto _ : state) {
            // A run moved the current mission on since the screen was last shown.
            current->CurrentCounter = ++counter % current->MaxCounter;
            screen->Display(false);
            list.Clear();
            canvas->Draw(list, 540, 960);
            benchmark::DoNotOptimize(list.QuadCount());
            state.PauseTiming();
            screen->Hide(false);
            state.ResumeTiming();
        }
        state.counters["rows"] = static_cast<double>(screen->Missions().size());
        state.counters["graphics"] = static_cast<double>(canvas->GraphicCount());
        engine.Clear();
    }
    std::filesystem::remove_all(folder);
}
} // namespace
BENCHMARK(BM_MissionScreenLayout)->Unit(benchmark::kMicrosecond);
