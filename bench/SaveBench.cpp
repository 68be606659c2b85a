// The cost of a save and of a load of a record with a played-in amount of progress.
//  - SaveText: both serialisations and the digest (the CPU part of every save).
//  - BM_SaveGameMainThread: what SaveGame costs the main thread (text, digest, hand-over).
//  - BM_SaveGameUntilDurable: SaveGame until the file and its backup are on the disk.
//  - LoadFromDisk: reading, parsing and checking the file.
#include "core/SaveGameFile.h"
#include "core/SaveGameStore.h"
#include "platform/storage/Storage.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <unistd.h>

namespace {

void FillProgress(SaveGameData& d) {
    d.Version = "0.1.0";
    d.Score = 1234;
    d.HighScore = 5678;
    d.GamePlayCounter = 321;
    d.GameOverScoreList = {1234, 99, 5678, 12, 0, 45, 300, 2, 17, 800};
    d.BackgroundMusicVolume = 0.734f;
    d.SoundEffectsVolume = 0.25f;
    d.CrossPromotionUsedPidList = {11, 12, 13};
    d.AgeRangeType = AgeRangeType::EighteenAndOlder;
    d.Coin = 98765;
    for (std::size_t i = 0; i < 20; ++i) {
        d.OwnShopItemArray[i] = i % 3 == 0;
        d.MissionCounterArray[i] = static_cast<int>(i * 250);
        d.MissionClaimedCounterArray[i] = 1;
    }
    d.CurrentMissionType = MissionType::Mission21;
    d.AdAction = "show";
}

class DataFolder {
public:
    DataFolder() {
        _path = std::filesystem::temp_directory_path() / ("clawmeadow-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(_path);
        Storage::SetPersistentDataPath(_path.string());
    }
    ~DataFolder() {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }

private:
    std::filesystem::path _path;
};

void SaveText(benchmark::State& state) {
    SaveGameData d;
    FillProgress(d);
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = SaveGameFile::BuildText(d);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(SaveText)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// The main thread's share of a save: both serialisations, the digest and the hand-over to
// the storage writer (which writes on its own thread meanwhile). Every coin pick-up pays
// this; the target is a median under 0.1 ms.
void BM_SaveGameMainThread(benchmark::State& state) {
    DataFolder folder;
    SaveGameStore store;
    store.LoadGame();
    FillProgress(store.SaveGameData());
    for (auto _ : state) {
        store.SaveGameData().Coin += 1;
        if (!store.SaveGame()) {
            state.SkipWithError("save refused");
            break;
        }
    }
    store.Flush(); // after the timed loop
    if (store.Writes().LastFailed) {
        state.SkipWithError("a write failed");
    }
}
BENCHMARK(BM_SaveGameMainThread)
    ->UseRealTime()
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// From SaveGame until the bytes are durable: the file and its backup each written to a
// temporary file, fsynced, renamed, and their folder fsynced.
void BM_SaveGameUntilDurable(benchmark::State& state) {
    DataFolder folder;
    SaveGameStore store;
    store.LoadGame();
    FillProgress(store.SaveGameData());
    for (auto _ : state) {
        store.SaveGameData().Coin += 1;
        store.SaveGame();
        store.Flush();
    }
    if (store.Writes().LastFailed) {
        state.SkipWithError("a write failed");
    }
}
BENCHMARK(BM_SaveGameUntilDurable)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

void LoadFromDisk(benchmark::State& state) {
    DataFolder folder;
    {
        SaveGameStore writer;
        writer.LoadGame();
        FillProgress(writer.SaveGameData());
        (void)writer.SaveGame();
    }
    for (auto _ : state) {
        SaveGameStore store;
        store.LoadGame();
        benchmark::DoNotOptimize(store.SaveGameData().Coin);
        if (store.Hacked()) {
            state.SkipWithError("digest mismatch");
            break;
        }
    }
}
BENCHMARK(LoadFromDisk)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

} // namespace
