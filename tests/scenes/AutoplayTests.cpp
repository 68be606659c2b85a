// The hands-free player through the real game scene: the same seed plays the same run, it
// reaches the enemies and coins, and a long stretch of play makes no pool grow.
#include "scenes/Autoplay.h"
#include "world/MeadowFixture.h"

namespace {

class AutoplayTest : public MeadowTest {
protected:
    struct Outcome {
        glm::vec3 Position;
        int Score;
        int Coins;
        int Runs;
        bool operator==(const Outcome&) const = default;
    };
    Outcome Play(std::uint32_t seed, float seconds, float dt) {
        engine.Clear();
        Input::Reset(); // a new launch: no button still held from the last one
        TweenManager::Get().Clear();
        Time::SetTimeScale(1.0f);
        Storage::SetPersistentDataPath(DataDir() + "/launch" + std::to_string(++_launches));
        Random::SeedForTests(seed);
        Load();
        Autoplay player;
        int frames = static_cast<int>(seconds / dt);
        for (int i = 0; i < frames; ++i) {
            player.BeforeFrame(dt);
            Step(1, dt);
        }
        const SaveGameData& d = SaveGameController::Instance->SaveGameData();
        return {Player().GetTransform().Position(), d.Score, d.Coin, player.RunsFinished()};
    }
    // The pools, of objects and of effects, that made more than they started with.
    std::string GrownPools() {
        std::string grown;
        for (int t = 0; t <= static_cast<int>(PT::Coin); ++t) {
            const auto* pool = Pools().Pool(static_cast<PT>(t));
            if (pool && static_cast<int>(pool->PooledObjectList.size()) > pool->Amount) {
                grown += std::string(PoolController::PoolTypeName(static_cast<PT>(t))) + " ";
            }
        }
        using PP = PoolController::PoolParticleType;
        for (int t = 0; t <= static_cast<int>(PP::FrogDestroy); ++t) {
            const auto* pool = Pools().ParticlePool(static_cast<PP>(t));
            if (pool && static_cast<int>(pool->ParticleSystemList.size()) > pool->Amount) {
                grown += std::string(PoolController::PoolParticleTypeName(static_cast<PP>(t))) + " ";
            }
        }
        return grown;
    }
    int _launches = 0;
};

TEST_F(AutoplayTest, TheSameSeedPlaysTheSameRun) {
    Outcome a = Play(5, 16.0f, 0.02f);
    Outcome b = Play(5, 16.0f, 0.02f);
    EXPECT_EQ(a, b);
    EXPECT_GE(a.Score, 10); // it kept moving through most of the run
    Outcome c = Play(6, 16.0f, 0.02f);
    EXPECT_NE(a.Position, c.Position);
}

// A first launch as the shell plays it: the loader, the tutorial and run after run, long
// enough for the meadow to fill up to its caps again and again, and for the first run after
// the tutorial (whose bugs were counted out as they died but never in).
TEST_F(AutoplayTest, ALongSessionFromTheFirstLaunchMakesNoPoolGrow) {
    Random::SeedForTests(23);
    Scenes::RegisterScenes(engine);
    engine.LoadScene(Scenes::LoaderSceneName);
    Autoplay player;
    const float dt = 0.05f;
    int peak = 0;
    for (int frame = 0; frame < static_cast<int>(600.0f / dt); ++frame) {
        player.BeforeFrame(dt);
        Step(1, dt);
        if (WorldController* world = WorldController::Instance.Get()) {
            peak = std::max(peak, world->EnemyCount());
        }
    }
    EXPECT_GE(player.RunsFinished(), 1); // through a game over into the next run
    EXPECT_EQ(peak, World().MaxEnemyCount());
    EXPECT_EQ(GrownPools(), "");
    EXPECT_EQ(Pools().GrowthCount(), 0);
}

// Loops finish no tutorial task: on a first launch the circling player ends the tutorial
// (and with it the first launch's setting) and is measured on runs, each with its line.
TEST_F(AutoplayTest, TheCirclingPlayerEndsAFirstLaunchsTutorialAndPlaysRuns) {
    Random::SeedForTests(1);
    Scenes::RegisterScenes(engine);
    engine.LoadScene(Scenes::LoaderSceneName);
    Autoplay player(Autoplay::Style::Circles);
    const float dt = 0.05f;
    bool tutorialSeen = false;
    for (int frame = 0; frame < static_cast<int>(300.0f / dt) && player.RunsStored() < 1; ++frame) {
        player.BeforeFrame(dt);
        Step(1, dt);
        if (UIController* screens = UIController::Instance.Get()) {
            tutorialSeen = tutorialSeen || screens->ActiveUI() == UIController::UIType::Tutorial;
        }
    }
    EXPECT_TRUE(tutorialSeen); // a fresh save opens on the tutorial
    EXPECT_FALSE(SaveGameController::Instance->SaveGameData().TutorialEnabled);
    EXPECT_EQ(player.RunsFinished(), 1);
    EXPECT_EQ(player.RunsStored(), 1);
}

} // namespace
