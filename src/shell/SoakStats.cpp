/*
 * Collects figures from the engine, the pools and the game's controllers and writes them as one
 * line of key=value pairs. Each controller is looked up afresh on every call and may be absent, in
 * which case its figures keep their starting values. Nothing is kept between calls, so each line
 * stands for the moment it was printed.
 */
#include "shell/SoakStats.h"

#include "core/GameController.h"
#include "core/SaveGameController.h"
#include "core/WorldController.h"
#include "platform/device/SystemInfo.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "pool/PoolController.h"

void PrintSoakStats(std::FILE* out, long frame) {
    // Without an engine there are no objects to count, so no line is printed at all.
    if (!Engine::HasCurrent()) {
        return;
    }
    const Engine& engine = Engine::Current();
    std::size_t pooled = 0, particles = 0;
    int growth = 0;
    if (PoolController* pools = PoolController::Instance.Get()) {
        // Walks the numbers 0 to 63 as pool types, regular and particle alike; those that yield no
        // pool are skipped.
        for (int i = 0; i < 64; ++i) {
            if (const auto* pool = pools->Pool(static_cast<PoolController::PoolType>(i))) {
                pooled += pool->PooledObjectList.size();
            }
            if (const auto* pool = pools->ParticlePool(static_cast<PoolController::PoolParticleType>(i))) {
                particles += pool->ParticleSystemList.size();
            }
        }
        growth = pools->GrowthCount();
    }
    int runs = 0, best = 0, coins = 0;
    if (GameController* game = GameController::Instance.Get()) {
        runs = game->GamePlayCounter(); // runs started in this launch
    }
    if (SaveGameController* save = SaveGameController::Instance.Get()) {
        const SaveGameData& d = save->SaveGameData();
        best = d.HighScore;
        coins = d.Coin;
    }
    // Enemies spawned by kind since launch: a long run should meet all five.
    char kinds[160] = "none";
    // Without a world controller the text stays "none", which tells that case apart from five zero
    // counts.
    if (WorldController* world = WorldController::Instance.Get()) {
        using ET = WorldController::EnemyType;
        // At most 94 characters, with five numbers of up to 11 each, so the buffer holds it whole.
        std::snprintf(kinds, sizeof kinds, "ant:%d,butterfly:%d,bee:%d,grasshopper:%d,frog:%d",
                      world->SpawnedCount(ET::Ant), world->SpawnedCount(ET::Butterfly),
                      world->SpawnedCount(ET::Bee), world->SpawnedCount(ET::Grasshopper),
                      world->SpawnedCount(ET::Frog));
    }
    const MemoryUse memory = SystemInfo::Memory();
    std::fprintf(
        out,
        "stats: frame=%ld game_s=%.1f objects=%zu components=%zu routines=%zu pooled=%zu particles=%zu "
        "pool_growth=%d rss_mb=%.1f heap_mb=%.1f runs=%d best=%d coins=%d spawned=%s\n",
        frame, Time::GameTime(), engine.ObjectCount(), engine.ComponentCount(), engine.RunningRoutineCount(),
        pooled, particles, growth, static_cast<double>(memory.ReservedBytes) / 1048576.0,
        static_cast<double>(memory.AllocatedBytes) / 1048576.0, runs, best, coins, kinds);
    // Pushes the line out at once, so a log being followed shows it and a run killed later does
    // not lose it.
    std::fflush(out);
}
