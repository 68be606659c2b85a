// The in-game screens: showing the game-over screen with a full last-ten list (its texts,
// the saves it makes and the layout of the whole UI), and a HUD frame during play, with
// the allocations it makes.
#include "AllocationCounter.h"
#include "core/GameController.h"
#include "core/SaveGameController.h"
#include "platform/device/Input.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/engine/Tween.h"
#include "platform/storage/Storage.h"
#include "platform/ui/Canvas.h"
#include "scenes/GameScreens.h"
#include "ui/UIController.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <unistd.h>

namespace {
// The screens with a save record and the game controller, on the HUD. The save goes to a
// memory-backed folder where one exists, so the disk's flush time stays out of the figure.
struct ScreensScene {
    Engine engine;
    UIController* screens = nullptr;
    SaveGameController* save = nullptr;
    GameController* game = nullptr;
    Canvas* canvas = nullptr;
    std::filesystem::path dir;
    ScreensScene() {
        std::filesystem::path base =
            std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        dir = base / ("clawmeadow-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        Storage::SetPersistentDataPath(dir.string());
        Input::SetScreen(1080, 1920, 0.0f);
        TweenManager::Get().Clear();
        Time::SetTimeScale(1.0f);
        RegisterScreensOnlyScene(engine);
        engine.LoadScene(ScreensOnlySceneName());
        save = SceneObject::Create("Save")->AddComponent<SaveGameController>();
        game = SceneObject::Create("Game")->AddComponent<GameController>();
        engine.Step(1.0f / 60.0f);
        screens = UIController::Instance.Get();
        canvas = screens->UICanvas();
        screens->DisplayUIMainMenu();
        screens->DisplayUIGame();
        for (int i = 0; i < 30; ++i) {
            engine.Step(1.0f / 60.0f);
        }
    }
    ~ScreensScene() {
        engine.Clear();
        Time::SetTimeScale(1.0f);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

void BM_GameOverScreenShow(benchmark::State& state) {
    ScreensScene s;
    SaveGameData& record = s.save->SaveGameData();
    record.GameOverScoreList = {12, 480, 7, 1033, 64, 250, 99, 3, 1480, 21};
    DrawList list;
    int run = 0;
    for (auto _ : state) {
        record.Score = 100 + (run++ * 37) % 2000;
        s.screens->DisplayUIGameOver(); // scores, best, the last ten, two saves
        list.Clear();
        s.canvas->Draw(list, 1080, 1920); // layout and the texts laid out
        benchmark::DoNotOptimize(list.QuadCount());
        state.PauseTiming();
        s.screens->DisplayUIGame(); // play again, for the next show
        Time::SetTimeScale(1.0f);
        state.ResumeTiming();
    }
    state.counters["scores"] = static_cast<double>(record.GameOverScoreList.size());
}
BENCHMARK(BM_GameOverScreenShow)->Unit(benchmark::kMicrosecond);

// A frame on the HUD during play: the loop's step and the UI's layout and draw list, with
// the score rising once a second as in a run.
void BM_HudFramePlaying(benchmark::State& state) {
    ScreensScene s;
    DrawList list;
    int frame = 0;
    auto one = [&] {
        if (++frame % 60 == 0) {
            s.game->AddScore(1, 0.0f);
        }
        s.engine.Step(1.0f / 60.0f);
        list.Clear();
        s.canvas->Draw(list, 1080, 1920);
    };
    for (int i = 0; i < 240; ++i) { // warm: every count the run will show has been laid once
        one();
    }
    const std::uint64_t before = AllocationCounter::Count();
    std::uint64_t frames = 0;
    for (auto _ : state) {
        one();
        ++frames;
    }
    // Where they come from, over one more second of frames: the loop's step, or the UI.
    std::uint64_t inStep = 0, inDraw = 0;
    for (int i = 0; i < 60; ++i) {
        std::uint64_t a = AllocationCounter::Count();
        s.engine.Step(1.0f / 60.0f);
        std::uint64_t b = AllocationCounter::Count();
        list.Clear();
        s.canvas->Draw(list, 1080, 1920);
        inStep += b - a;
        inDraw += AllocationCounter::Count() - b;
    }
    state.counters["step_allocs_per_frame"] = static_cast<double>(inStep) / 60.0;
    state.counters["ui_allocs_per_frame"] = static_cast<double>(inDraw) / 60.0;
    state.counters["allocs_per_frame"] = static_cast<double>(AllocationCounter::Count() - before) /
                                         static_cast<double>(std::max<std::uint64_t>(1, frames));
}
BENCHMARK(BM_HudFramePlaying)->Unit(benchmark::kMicrosecond);
} // namespace
