// A frame of a run at the enemy cap, and the bare Box2D step over the same bodies.
//
// BM_SimulatedFrameAtEnemyCap: the game scene as the shell loads it, a run in play with 12
// enemies of mixed kinds (3 of them frogs), their puddles and stings, leaves falling on
// their timer, every tree, rock, bush, flower and grass tuft and a few coins laid out; one
// whole Engine::Step of 0.02 s per iteration (one physics step, logic, routines, tweens),
// no drawing. The creature stands outside the hedges, so nothing ends the run. Counters:
// heap allocations per frame (counted by the binary's operator new) and pool growth.
//
// BM_BareBox2DStepSameBodies: a b2World built here with Box2D's own calls from the bodies,
// shapes, filters and sensors of that same frame, stepped bare with the same settings.
//
// BM_SimulatedFrameInRun: the frame a player's run costs: the same meadow at the enemy cap,
// the creature inside it walking in loops (the circling autoplayer's joystick) among the
// enemies, killing and getting hit, the HUD live (score, hearts, the mission line); a hit
// is healed at once (Setup) so the run never ends. One Engine::Step of 0.02 s and the
// shell's end-of-frame input turn per iteration, no drawing.
#include "AllocationCounter.h"
#include "core/SaveGameController.h"
#include "core/WorldController.h"
#include "platform/device/Input.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/physics/Physics2D.h"
#include "pool/PoolController.h"
#include "scenes/Autoplay.h"
#include "scenes/Scenes.h"
#include "ui/UIController.h"
#include "world/PlayerController.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <memory>

namespace {

// The game scene at the enemy cap, warmed up; lives for the whole benchmark.
struct MeadowAtCap {
    Engine engine;
    MeadowAtCap() {
        Input::Reset();
        Input::SetScreen(540, 960, 0.0f);
        Random::Seed(7);
        Time::SetTimeScale(1.0f);
        Scenes::RegisterScenes(engine);
        engine.LoadScene(Scenes::GameSceneName);
        engine.Step(0.0f);
        SaveGameController::Instance->SaveGameData().TutorialEnabled = false;
        UIController::Instance->DisplayUIGame();
        for (int i = 0; i < 70; ++i) {
            engine.Step(Time::FixedDeltaTime);
        }
        WorldController& world = *WorldController::Instance.Get();
        PlayerController& player = *PlayerController::Instance.Get();
        player.GetTransform().SetPosition({world.WorldWidth().y + 6.0f, 0.0f, 0.0f});
        while (world.FrogCount() < world.MaxFrogCount()) {
            Random::QueueValuesForTests({0.999f}); // the frog's end of the wheel
            world.EnemySpawnLogic();
        }
        while (world.EnemyCount() < world.MaxEnemyCount()) {
            world.EnemySpawnLogic();
        }
        PoolController& pools = *PoolController::Instance.Get();
        for (int i = 0; i < 6; ++i) {
            SceneObject* coin = pools.GetPooledObject(PoolController::PoolType::Coin);
            coin->SetParent(world.EnvironmentContainer());
            coin->GetTransform().SetPosition({-6.0f + 2.0f * static_cast<float>(i), -9.0f, 0.0f});
            coin->SetActive(true);
        }
        // Warm: puddles laid, stings in flight, leaves falling, every list at its size.
        for (int i = 0; i < 1500; ++i) {
            engine.Step(Time::FixedDeltaTime);
        }
    }
};

MeadowAtCap& Meadow() {
    static auto* meadow = new MeadowAtCap();
    return *meadow;
}

void BM_SimulatedFrameAtEnemyCap(benchmark::State& state) {
    MeadowAtCap& m = Meadow();
    PoolController& pools = *PoolController::Instance.Get();
    const int grownBefore = pools.GrowthCount();
    std::uint64_t frames = 0;
    const std::uint64_t before = AllocationCounter::Count();
    for (auto _ : state) {
        m.engine.Step(Time::FixedDeltaTime);
        ++frames;
    }
    const std::uint64_t allocations = AllocationCounter::Count() - before;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["enemies"] = WorldController::Instance->EnemyCount();
    state.counters["pool_growth"] = pools.GrowthCount() - grownBefore;
    state.counters["bodies"] = PhysicsWorld::Get().World().GetBodyCount();
    state.counters["components"] = static_cast<double>(m.engine.ComponentCount());
}
BENCHMARK(BM_SimulatedFrameAtEnemyCap)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(false);

// A copy, through Box2D's own calls, of every enabled body and fixture of the meadow.
std::unique_ptr<b2World> CopyWorld(b2World& source) {
    auto copy = std::make_unique<b2World>(b2Vec2(0.0f, 0.0f));
    copy->SetAllowSleeping(false);
    for (b2Body* b = source.GetBodyList(); b; b = b->GetNext()) {
        if (!b->IsEnabled()) {
            continue;
        }
        b2BodyDef def;
        def.type = b->GetType();
        def.position = b->GetPosition();
        def.angle = b->GetAngle();
        def.linearVelocity = b->GetLinearVelocity();
        def.fixedRotation = b->IsFixedRotation();
        def.linearDamping = b->GetLinearDamping();
        def.allowSleep = false;
        def.gravityScale = 0.0f;
        b2Body* body = copy->CreateBody(&def);
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            b2FixtureDef fd;
            fd.shape = f->GetShape();
            fd.isSensor = f->IsSensor();
            fd.density = f->GetDensity();
            fd.friction = f->GetFriction();
            fd.filter = f->GetFilterData();
            body->CreateFixture(&fd);
        }
    }
    return copy;
}

void BM_BareBox2DStepSameBodies(benchmark::State& state) {
    MeadowAtCap& m = Meadow();
    (void)m;
    std::unique_ptr<b2World> world = CopyWorld(PhysicsWorld::Get().World());
    // Moving bodies keep moving (the enemies' velocities), as in the game's steps.
    std::vector<std::pair<b2Body*, b2Vec2>> movers;
    for (b2Body* b = world->GetBodyList(); b; b = b->GetNext()) {
        if (b->GetType() == b2_dynamicBody) {
            movers.emplace_back(b, b->GetLinearVelocity());
        }
    }
    int step = 0;
    for (auto _ : state) {
        world->Step(Time::FixedDeltaTime, 8, 3);
        if (++step % 100 == 0) {
            for (auto& [body, v] : movers) {
                v = -v;
                body->SetLinearVelocity(v);
            }
        }
    }
    state.counters["bodies"] = world->GetBodyCount();
    state.counters["contacts"] = world->GetContactCount();
}
BENCHMARK(BM_BareBox2DStepSameBodies)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(false);

// One frame of the run as the shell plays it; a function of its own so that an
// instruction profile can be taken of it alone (callgrind --toggle-collect=*InRunFrame*).
__attribute__((noinline)) void InRunFrame(Engine& engine, Autoplay& walker, PlayerController& player) {
    walker.BeforeFrame(Time::FixedDeltaTime);
    engine.Step(Time::FixedDeltaTime);
    Input::BeginFrame();
    if (player.CurrentHealth() < 3) {
        player.Setup();
    }
}

void BM_SimulatedFrameInRun(benchmark::State& state) {
    MeadowAtCap& m = Meadow();
    PlayerController& player = *PlayerController::Instance.Get();
    WorldController& world = *WorldController::Instance.Get();
    player.Setup(); // back inside the meadow, where the run is played
    Autoplay walker(Autoplay::Style::Circles);
    auto frame = [&] { InRunFrame(m.engine, walker, player); };
    for (int i = 0; i < 500; ++i) {
        frame(); // the creature among the enemies, lists at their size
    }
    PoolController& pools = *PoolController::Instance.Get();
    const int grownBefore = pools.GrowthCount();
    std::uint64_t frames = 0;
    const std::uint64_t before = AllocationCounter::Count();
    for (auto _ : state) {
        frame();
        ++frames;
    }
    const std::uint64_t allocations = AllocationCounter::Count() - before;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["enemies"] = world.EnemyCount();
    state.counters["pool_growth"] = pools.GrowthCount() - grownBefore;
    state.counters["playing"] = world.GamePlaying() ? 1 : 0;
    state.counters["bodies"] = PhysicsWorld::Get().World().GetBodyCount();
}
BENCHMARK(BM_SimulatedFrameInRun)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(false);

} // namespace
