// One fixed step of the world: physics with 600 static sensors (props and decorations) and
// 60 moving bodies (creatures), the trigger delivery, and the player's and the pools' work.
#include "input/InputController.h"
#include "platform/device/Input.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/physics/Physics2D.h"
#include "pool/PoolController.h"
#include "scenes/GameWorld.h"
#include "world/PlayerController.h"

#include <benchmark/benchmark.h>
#include <cmath>

namespace {
// The scene is built once and only the loop at the end is timed, so the cost of creating objects
// stays out of the result. The singletons are static and outlive a run, so they are reset on entry
// and again on exit; otherwise state from one benchmark would carry into the next.
void BM_WorldFixedStep(benchmark::State& state) {
    Input::Reset();
    PlayerController::Instance.Reset();
    PoolController::Instance.Reset();
    InputController::Instance.Reset();
    {
        Engine engine;
        TessikJoystick::CanvasScaleFactorSource = [] { return 2.0f; };
        TessikJoystick::GameInPlaySource = [] { return true; };
        SetUpWorldLayers();
        auto* world = SceneObject::Create("World");
        for (int i = 0; i < 600; ++i) {
            auto* prop = SceneObject::Create("Prop", world);
            // The multiples wrapped by fmod spread the props over -20 to just under 20 on both
            // axes, the same way in every run. For i = 30, x is 41.1 mod 40 - 20 = -18.9 and y is
            // 81.3 mod 40 - 20 = -18.7.
            prop->GetTransform().SetPosition(
                {std::fmod(i * 1.37f, 40.0f) - 20.0f, std::fmod(i * 2.71f, 40.0f) - 20.0f, 0});
            prop->AddComponent<CircleCollider2D>(0.3f)->SetIsTrigger(true);
        }
        std::vector<Rigidbody2D*> movers;
        for (int i = 0; i < 60; ++i) {
            auto* m = SceneObject::Create("Ant", world);
            m->GetTransform().SetPosition(
                {std::fmod(i * 3.1f, 36.0f) - 18.0f, std::fmod(i * 1.9f, 36.0f) - 18.0f, 0});
            auto* rb = m->AddComponent<Rigidbody2D>(RigidbodyType2D::Kinematic);
            m->AddComponent<CircleCollider2D>(0.35f)->SetIsTrigger(true);
            float a = static_cast<float>(i);
            // The index serves as an angle in radians, so the bodies head in different directions,
            // all at speed 2.
            rb->SetVelocity({std::cos(a) * 2.0f, std::sin(a) * 2.0f});
            movers.push_back(rb);
        }
        BuildPlayerCreature(world, {0, 0, 0});
        auto* stick = SceneObject::Create("Stick")->AddComponent<TessikJoystick>(JoystickConfiguration{},
                                                                                 glm::vec2(100, 100));
        SceneObject::Create("Input")->AddComponent<InputController>(
            InputController::JoystickMode::SingleJoystick, stick);
        PoolController::Settings ps;
        PoolController::PoolData coin;
        coin.ObjectTemplate = MakeTemplate(
            "Coin", [](SceneObject& o) { o.AddComponent<CircleCollider2D>(0.2f)->SetIsTrigger(true); });
        coin.Amount = 8;
        ps.PoolDictionary.emplace_back(PoolController::PoolType::Coin, coin);
        auto* pools = SceneObject::Create("Pools")->AddComponent<PoolController>(std::move(ps));
        // No release is fed afterwards, so the touch stays down through the timed steps.
        Input::FeedTouchDown(1, {110, 120});
        // One step before the loop keeps first-step work out of the timing.
        engine.Step(Time::FixedDeltaTime);
        int frame = 0;
        for (auto _ : state) {
            // A coin taken and returned each step: the pools' steady work.
            SceneObject* c = pools->GetPooledObject(PoolController::PoolType::Coin);
            c->SetParent(world);
            // Placed before it is activated; x cycles through 0 to 9 as the frame count rises.
            c->GetTransform().SetPosition({static_cast<float>(frame % 10), 2.0f, 0});
            c->SetActive(true);
            engine.Step(Time::FixedDeltaTime);
            pools->ReturnPooledObject(PoolController::PoolType::Coin, c);
            // Reversing at steps 200, 400 and so on sends the bodies back along their paths, so
            // they don't drift ever further from the props in a long run.
            if (++frame % 200 == 0) {
                for (Rigidbody2D* rb : movers) {
                    rb->SetVelocity(-rb->Velocity());
                }
            }
        }
        // A snapshot after the last step, not an average, read while the engine still exists.
        state.counters["touching"] = static_cast<double>(PhysicsWorld::Get().TouchingTriggerCount());
        TessikJoystick::CanvasScaleFactorSource = nullptr;
        TessikJoystick::GameInPlaySource = nullptr;
    }
    // Runs after the block above has closed and destroyed the engine.
    PlayerController::Instance.Reset();
    PoolController::Instance.Reset();
    InputController::Instance.Reset();
}
BENCHMARK(BM_WorldFixedStep)->Unit(benchmark::kMicrosecond);
} // namespace
