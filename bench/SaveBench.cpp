// The cost of a save and of a load of a record with a played-in amount of progress.
//  - SaveText: both serialisations and the digest (the CPU part of every save).
//  - SaveToDisk: the whole SaveGame, with the two atomic writes (file and backup, each
//    to a temporary file, fsync and rename).
//  - LoadFromDisk: reading, parsing and checking the file.
#include "core/SaveGameFile.h"
#include "core/SaveGameStore.h"
#include "platform/Storage.h"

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

void SaveToDisk(benchmark::State& state) {
    DataFolder folder;
    SaveGameStore store;
    store.LoadGame();
    FillProgress(store.SaveGameData());
    for (auto _ : state) {
        store.SaveGameData().Coin += 1;
        if (!store.SaveGame()) {
            state.SkipWithError("save failed");
            break;
        }
    }
}
// Real time as well: most of a save to disk is spent waiting for fsync.
BENCHMARK(SaveToDisk)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(SaveToDisk)->Name("SaveToDisk/cpu")->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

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
