/*
 * Pins down the easing curves, single tweens, punches and shakes, sequences, and what happens when
 * tweens are killed or their objects vanish. Most tests build a tween from a getter and a setter
 * over a local box, advance the shared manager by hand, and compare the box with a value worked
 * out from the ease. Building a tween registers it with the manager, and its start value is
 * normally read at its first running update, so creation order and the sizes of the steps decide
 * the expected numbers. The last test goes through the engine's frame loop instead.
 */
#include "platform/engine/Random.h"
#include "platform/engine/Tween.h"
#include "support/Harness.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using ::testing::ElementsAre;

namespace {

// Drives the manager directly, no engine: every test starts and ends with no tweens.
class TweenTest : public ::testing::Test {
protected:
    // The manager is a singleton that outlives a test, so tweens left by another test would
    // otherwise run here and upset the counts. The fixed seed makes tests that draw random numbers
    // repeatable.
    void SetUp() override {
        TweenManager::Get().Clear();
        Random::SeedForTests(77);
    }
    // The test body's local boxes are already gone at this point, so clearing has to drop leftover
    // tweens without calling their getters, setters or callbacks.
    void TearDown() override { TweenManager::Get().Clear(); }

    static void Step(float dt, int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            // The first argument is game time and the second real time. Passing the same step for
            // both acts like a time scale of 1; tests that need the clocks apart call Update
            // themselves.
            TweenManager::Get().Update(dt, dt);
        }
    }
};

// A value with a getter and a setter that counts its writes.
struct FloatBox {
    // The getter and setter capture this box by address, so it must stay in place and outlive
    // every update of a tween built from it. The write count tells a tween that did not run from
    // one that wrote an unchanged value.
    float Value = 0.0f;
    int Writes = 0;
    std::function<float()> Getter() {
        return [this] { return Value; };
    }
    std::function<void(float)> Setter() {
        return [this](float v) {
            Value = v;
            ++Writes;
        };
    }
};

struct Vec3Box {
    glm::vec3 Value{0.0f};
    std::function<glm::vec3()> Getter() {
        return [this] { return Value; };
    }
    std::function<void(glm::vec3)> Setter() {
        return [this](glm::vec3 v) { Value = v; };
    }
};

// Something whose life a tween can be linked to.
struct Thing : Object {
    // Marks the object as destroyed while its memory stays valid, which lets a test tell that
    // state apart from an object already freed.
    void MarkDestroyed() { MarkDestroyPending(); }
};

// --- easing -------------------------------------------------------------------------

TEST(EasingTest, EveryEaseStartsAtZeroAndEndsAtOne) {
    // Walking the enum by number covers new eases without a change here, as long as the values
    // stay contiguous from 0 to Count - 1.
    for (int i = 0; i < Easing::Count; ++i) {
        Ease ease = static_cast<Ease>(i);
        SCOPED_TRACE(Easing::Name(ease));
        EXPECT_FLOAT_EQ(Easing::Evaluate(ease, 0.0f), 0.0f);
        EXPECT_FLOAT_EQ(Easing::Evaluate(ease, 1.0f), 1.0f);
        // Just inside the ends the curves are continuous with the pinned end values.
        EXPECT_NEAR(Easing::Evaluate(ease, 1e-6f), 0.0f, 0.01f);
        // The tolerance leaves room for curves that do not meet their ends smoothly: InExpo starts
        // near 2^-10, about 0.001, and InCirc is already down to about 0.9986 this close to 1.
        EXPECT_NEAR(Easing::Evaluate(ease, 1.0f - 1e-6f), 1.0f, 0.01f);
    }
}

TEST(EasingTest, InAndOutMirrorEachOtherAndInOutIsSymmetric) {
    const Ease families[][3] = {
        {Ease::InSine, Ease::OutSine, Ease::InOutSine},
        {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad},
        {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic},
        {Ease::InQuart, Ease::OutQuart, Ease::InOutQuart},
        {Ease::InQuint, Ease::OutQuint, Ease::InOutQuint},
        {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo},
        {Ease::InCirc, Ease::OutCirc, Ease::InOutCirc},
        {Ease::InBack, Ease::OutBack, Ease::InOutBack},
        {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce},
    };
    for (const auto& f : families) {
        SCOPED_TRACE(Easing::Name(f[0]));
        for (float t : {0.1f, 0.3f, 0.5f, 0.7f, 0.9f}) {
            // The out-curve is the in-curve turned half a circle. For quad at t = 0.3, in gives
            // 0.09 and out at 0.7 gives 0.91, and 1 - 0.91 is 0.09 again. The in-out curve must
            // map onto itself in the same way, which forces it through 0.5 at half time.
            EXPECT_NEAR(Easing::Evaluate(f[0], t), 1.0f - Easing::Evaluate(f[1], 1.0f - t), 1e-4f) << t;
            EXPECT_NEAR(Easing::Evaluate(f[2], t), 1.0f - Easing::Evaluate(f[2], 1.0f - t), 1e-4f) << t;
        }
        EXPECT_NEAR(Easing::Evaluate(f[2], 0.5f), 0.5f, 1e-4f);
    }
}

TEST(EasingTest, OutBackOvershootsByAboutTenPercentBeforeSettling) {
    const float s = 1.70158f;
    auto formula = [s](float t) {
        float u = t - 1.0f;
        return u * u * ((s + 1.0f) * u + s) + 1.0f;
    };
    for (float t : {0.1f, 0.25f, 0.5f, 0.6f, 0.75f, 0.9f}) {
        EXPECT_NEAR(Easing::Evaluate(Ease::OutBack, t), formula(t), 1e-6f) << t;
    }
    // The formula's slope is zero at u = -2s / (3(s + 1)), about -0.42, so the peak lies at t =
    // 0.58 and about 0.1 above the end. The scan finds the same point in the real curve in steps
    // of 0.001.
    float peak = 0.0f;
    float peakAt = 0.0f;
    for (int i = 0; i <= 1000; ++i) {
        float t = static_cast<float>(i) / 1000.0f;
        if (float v = Easing::Evaluate(Ease::OutBack, t); v > peak) {
            peak = v;
            peakAt = t;
        }
    }
    EXPECT_NEAR(peak, 1.0998f, 1e-3f);
    EXPECT_NEAR(peakAt, 0.58f, 0.01f);
    EXPECT_GT(Easing::Evaluate(Ease::OutBack, 0.6f), 1.0f);
    // A bigger overshoot goes further past the end.
    EXPECT_GT(Easing::Evaluate(Ease::OutBack, 0.6f, 3.0f), Easing::Evaluate(Ease::OutBack, 0.6f));
    // With zero overshoot the formula shrinks to u^3 + 1, which is OutCubic: at t = 0.6, u is -0.4
    // and both give 0.936.
    EXPECT_NEAR(Easing::Evaluate(Ease::OutBack, 0.6f, 0.0f), Easing::Evaluate(Ease::OutCubic, 0.6f), 1e-6f);
}

TEST(EasingTest, ElasticSwingsPastTheEnd) {
    // The elastic eases are not mirror images of each other (their phase shift keeps both
    // ends exact), so they are checked by shape: the out-ease overshoots early and settles.
    float peak = 0.0f;
    for (int i = 1; i < 100; ++i) {
        peak = std::max(peak, Easing::Evaluate(Ease::OutElastic, static_cast<float>(i) / 100.0f));
    }
    // The large swing of the out-ease comes early and has died down by t = 0.9; the in-ease has
    // its large dip late, so it is still flat at t = 0.1.
    EXPECT_GT(peak, 1.2f);
    EXPECT_NEAR(Easing::Evaluate(Ease::OutElastic, 0.9f), 1.0f, 0.01f);
    EXPECT_NEAR(Easing::Evaluate(Ease::InElastic, 0.1f), 0.0f, 0.01f);
    float dip = 0.0f;
    for (int i = 1; i < 100; ++i) {
        dip = std::min(dip, Easing::Evaluate(Ease::InElastic, static_cast<float>(i) / 100.0f));
    }
    EXPECT_LT(dip, -0.2f);
}

TEST(EasingTest, KnownValues) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // Values worked out by hand, so an error shared by a whole family, which the mirror test would
    // let through, still shows. Default has the same entry as OutQuad because tweens without an
    // explicit ease rely on that curve. InBack dips below zero: 0.25 * (2.70158 * 0.5 - 1.70158) =
    // -0.0876975.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},         {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::Default, 0.5f, 0.75f},       {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutSine, 0.5f, 0.70710678f}, {Ease::InSine, 0.5f, 0.29289322f},
        {Ease::InCubic, 0.5f, 0.125f},      {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InExpo, 0.5f, 0.03125f},     {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutCirc, 0.5f, 0.8660254f},  {Ease::InOutCubic, 0.25f, 0.0625f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(Easing::Evaluate(c.ease, c.t), c.expected, 1e-5f)
            << Easing::Name(c.ease) << " at " << c.t;
    }
}

// --- single tweens ------------------------------------------------------------------

TEST_F(TweenTest, TweensThroughTheSetterWithTheDefaultEaseAndCompletesOnce) {
    FloatBox box;
    int completions = 0;
    Tween t = Tween::To<float>(box.Getter(), box.Setter(), 10.0f, 1.0f).OnComplete([&] { ++completions; });
    EXPECT_EQ(box.Writes, 0) << "nothing happens before the first update";
    Step(0.5f);
    // OutQuad gives 1 - 0.5^2 = 0.75 at half time, and 0.75 of the way to 10 is 7.5.
    EXPECT_NEAR(box.Value, 7.5f, 1e-4f) << "OutQuad at half time";
    EXPECT_TRUE(t.IsActive());
    Step(0.5f);
    EXPECT_FLOAT_EQ(box.Value, 10.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(t.IsActive());
    // An extra update after the end shows that the callback does not repeat and that the finished
    // tween has left the manager.
    Step(0.5f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(TweenManager::Get().ActiveCount(), 0u);
}

TEST_F(TweenTest, ValueTypesTweenEveryComponent) {
    glm::vec2 v2(0.0f);
    Vec3Box v3;
    Color c = Color::Black();
    // The returned handle is dropped, here and in many tests below: the manager keeps the tween
    // running, and a handle is needed just to control it later.
    Tween::To<glm::vec2>([&] { return v2; }, [&](glm::vec2 v) { v2 = v; }, glm::vec2(2, 4), 1.0f)
        .SetEase(Ease::Linear);
    Tween::To<glm::vec3>(v3.Getter(), v3.Setter(), glm::vec3(1, 2, 3), 1.0f).SetEase(Ease::Linear);
    Tween::To<Color>([&] { return c; }, [&](Color x) { c = x; }, Color(1, 0.5f, 0, 0), 1.0f)
        .SetEase(Ease::Linear);
    Step(0.25f);
    EXPECT_NEAR(v2.x, 0.5f, 1e-5f);
    EXPECT_NEAR(v2.y, 1.0f, 1e-5f);
    EXPECT_NEAR(v3.Value.z, 0.75f, 1e-5f);
    EXPECT_NEAR(c.g, 0.125f, 1e-5f);
    // Alpha runs downwards from the opaque 1 of black to 0, so a quarter of the way leaves 0.75.
    EXPECT_NEAR(c.a, 0.75f, 1e-5f);
}

TEST_F(TweenTest, StartValueIsReadWhenTheDelayRunsOut) {
    FloatBox box;
    Tween::To<float>(box.Getter(), box.Setter(), 10.0f, 1.0f).SetDelay(0.5f).SetEase(Ease::Linear);
    Step(0.3f);
    EXPECT_EQ(box.Writes, 0);
    box.Value = 5.0f;  // moved by someone else during the delay
    // The first 0.2 s finish the delay and the remaining 0.5 s must carry over into the tween.
    // Starting from the moved value, halfway from 5 to 10 is 7.5; a start read at creation would
    // give 5.
    Step(0.2f + 0.5f); // the delay ends and half the tween plays in one frame
    EXPECT_NEAR(box.Value, 7.5f, 1e-4f);
}

TEST_F(TweenTest, ZeroLengthTweenAppliesAtTheNextUpdate) {
    FloatBox box;
    box.Value = 3.0f;
    int completions = 0;
    // Even with no duration the write waits for an update, so a chain can still be configured
    // after To returns.
    Tween::To<float>(box.Getter(), box.Setter(), 0.0f, 0.0f).OnComplete([&] { ++completions; });
    EXPECT_EQ(box.Value, 3.0f);
    TweenManager::Get().Update(0.0f, 0.0f);
    EXPECT_EQ(box.Value, 3.0f) << "game time stood still: even a zero-length tween waits";
    Step(0.01f);
    EXPECT_EQ(box.Value, 0.0f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, LaterTweenStartsFromWhereAnEarlierOneOfTheSameFrameLeftTheValue) {
    // A screen jumps its panel to the slide-in start with a zero-length tween and slides
    // it in with a second one created in the same frame.
    FloatBox box;
    Tween::To<float>(box.Getter(), box.Setter(), -100.0f, 0.0f);
    Tween::To<float>(box.Getter(), box.Setter(), 0.0f, 1.0f).SetEase(Ease::Linear);
    // Tweens run in creation order, and the second reads its start at its first update, after the
    // first has written -100. Half of the way from there to 0 is -50; a start read at creation
    // would have been 0 and the panel would never move.
    Step(0.5f);
    EXPECT_NEAR(box.Value, -50.0f, 1e-4f);
}

TEST_F(TweenTest, KillSkipsOnCompleteAndKillWithCompleteRunsItAtTheEndValue) {
    FloatBox a, b;
    std::vector<std::string> calls;
    Tween ta = Tween::To<float>(a.Getter(), a.Setter(), 1.0f, 1.0f)
                   .OnComplete([&] { calls.push_back("a.complete"); })
                   .OnKill([&] { calls.push_back("a.kill"); });
    Tween tb = Tween::To<float>(b.Getter(), b.Setter(), 1.0f, 1.0f)
                   .OnComplete([&] { calls.push_back("b.complete@" + std::to_string(b.Value)); })
                   .OnKill([&] { calls.push_back("b.kill"); });
    Step(0.25f);
    float aAtKill = a.Value;
    ta.Kill();
    // Completing through Kill runs in a fixed order, all before the call returns: the end value is
    // written, then OnComplete sees it, then OnKill follows. The plain Kill above leaves its value
    // where it was and calls OnKill alone.
    tb.Kill(true);
    EXPECT_THAT(calls, ElementsAre("a.kill", "b.complete@1.000000", "b.kill"));
    EXPECT_FLOAT_EQ(b.Value, 1.0f);
    Step(0.5f);
    EXPECT_EQ(a.Value, aAtKill);
    EXPECT_FALSE(ta.IsActive());
    EXPECT_FALSE(tb.IsActive());
    ta.Kill(true); // a dead handle does nothing
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(TweenTest, RealTimeTweensRunWhileGameTimeIsStopped) {
    FloatBox game, real;
    Tween::To<float>(game.Getter(), game.Setter(), 1.0f, 1.0f);
    Tween::To<float>(real.Getter(), real.Setter(), 1.0f, 1.0f).SetRealTime(true);
    // Two seconds of real time pass while the game clock gets nothing, enough to finish the
    // one-second real-time tween.
    for (int i = 0; i < 20; ++i) {
        TweenManager::Get().Update(0.0f, 0.1f); // time scale 0
    }
    EXPECT_EQ(real.Value, 1.0f);
    EXPECT_EQ(game.Value, 0.0f);
    // Now just the game clock moves, and 0.5 s under the default ease gives 0.75, so none of the
    // earlier real time leaked into this tween.
    TweenManager::Get().Update(0.5f, 0.0f);
    EXPECT_NEAR(game.Value, 0.75f, 1e-4f);
}

TEST_F(TweenTest, RelativeEndIsAnOffsetFromTheStart) {
    FloatBox box;
    box.Value = 2.0f;
    Tween::To<float>(box.Getter(), box.Setter(), 3.0f, 1.0f).SetRelative();
    // The end is the start plus the offset: 2 + 3 = 5.
    Step(1.0f);
    EXPECT_FLOAT_EQ(box.Value, 5.0f);
}

TEST_F(TweenTest, FromJumpsToTheGivenValueAndReturns) {
    FloatBox box;
    box.Value = 4.0f;
    // From swaps the ends: the given 10 becomes the start and the value held at the call, 4,
    // becomes the end. Halfway between them is 7.
    Tween::To<float>(box.Getter(), box.Setter(), 10.0f, 1.0f).SetEase(Ease::Linear).From();
    EXPECT_EQ(box.Value, 10.0f) << "a From tween sets its start at once";
    Step(0.5f);
    EXPECT_NEAR(box.Value, 7.0f, 1e-4f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(box.Value, 4.0f);
}

TEST_F(TweenTest, LoopsRestartAndYoyo) {
    FloatBox restart, yoyo;
    int completions = 0;
    Tween::To<float>(restart.Getter(), restart.Setter(), 1.0f, 1.0f).SetEase(Ease::Linear).SetLoops(2);
    Tween::To<float>(yoyo.Getter(), yoyo.Setter(), 1.0f, 1.0f)
        .SetEase(Ease::Linear)
        .SetLoops(2, LoopType::Yoyo)
        .OnComplete([&] { ++completions; });
    // The loop count is the total number of plays, so both tweens last 2 s. At 1.25 s they are a
    // quarter into the second play: the restarting one is at 0.25 again, the yoyo runs backwards
    // and is at 0.75.
    Step(1.25f);
    EXPECT_NEAR(restart.Value, 0.25f, 1e-4f);
    EXPECT_NEAR(yoyo.Value, 0.75f, 1e-4f);
    EXPECT_EQ(completions, 0);
    // The clock passes the 2 s total at 2.25 s, so the values clamp to their final ends. After an
    // even number of yoyo plays that is the start value, and OnComplete fires for the whole tween,
    // not per loop.
    Step(1.0f);
    EXPECT_FLOAT_EQ(restart.Value, 1.0f);
    EXPECT_FLOAT_EQ(yoyo.Value, 0.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(TweenManager::Get().ActiveCount(), 0u);
}

TEST_F(TweenTest, EndlessLoopKeepsGoingUntilKilled) {
    FloatBox box;
    Tween t = Tween::To<float>(box.Getter(), box.Setter(), 1.0f, 0.5f).SetEase(Ease::Linear).SetLoops(-1);
    // 10.3 s over plays of 0.5 s is 20.6 plays, which leaves the value at 0.6. The wider tolerance
    // allows for rounding summed over 103 steps.
    Step(0.1f, 103);
    EXPECT_TRUE(t.IsActive());
    EXPECT_NEAR(box.Value, 0.6f, 1e-3f);
    // An endless tween has no last loop, yet Complete still finishes it, at the end value of a
    // play.
    t.Complete();
    EXPECT_FLOAT_EQ(box.Value, 1.0f);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, PauseRestartAndCompleteThroughTheHandle) {
    FloatBox box;
    int completions = 0;
    Tween t = Tween::To<float>(box.Getter(), box.Setter(), 1.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] {
        ++completions;
    });
    Step(0.5f);
    t.Pause();
    EXPECT_FALSE(t.IsPlaying());
    // Time that passes during a pause is lost, not saved up: after Play, another 0.25 s takes the
    // value from 0.5 to 0.75.
    Step(0.3f);
    EXPECT_NEAR(box.Value, 0.5f, 1e-5f);
    t.Play();
    Step(0.25f);
    EXPECT_NEAR(box.Value, 0.75f, 1e-5f);
    // Restart writes the start value at once, without waiting for an update, and the tween keeps
    // playing from there.
    t.Restart();
    EXPECT_EQ(box.Value, 0.0f);
    Step(0.25f);
    EXPECT_NEAR(box.Value, 0.25f, 1e-5f);
    t.Complete();
    EXPECT_EQ(box.Value, 1.0f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, AnimationCurveAsEase) {
    FloatBox box;
    // The first two numbers of a key are its time and value, so this curve climbs to 1 at half
    // time and returns to 0. The box therefore reaches 2 in the middle and ends at 0; completion
    // must not force it to the end value of 2.
    AnimationCurve curve{{0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}};
    Tween::To<float>(box.Getter(), box.Setter(), 2.0f, 1.0f).SetEase(curve);
    Step(0.5f);
    EXPECT_NEAR(box.Value, 2.0f, 1e-4f);
    Step(0.5f);
    EXPECT_NEAR(box.Value, 0.0f, 1e-4f) << "a curve may end anywhere; the tween follows it";
}

TEST_F(TweenTest, OverlappingBlendableMovesAddUp) {
    Vec3Box pos;
    pos.Value = glm::vec3(1, 1, 0);
    // A blendable tween adds the change since its last update to whatever the getter returns,
    // instead of writing an absolute value. Ordinary tweens on the same value would overwrite each
    // other.
    Tween::BlendableBy<glm::vec3>(pos.Getter(), pos.Setter(), glm::vec3(2, 0, 0), 1.0f).SetEase(Ease::Linear);
    Tween::BlendableBy<glm::vec3>(pos.Getter(), pos.Setter(), glm::vec3(1, 3, 0), 1.0f)
        .SetEase(Ease::Linear)
        .SetDelay(0.5f);
    Step(0.5f);
    EXPECT_NEAR(pos.Value.x, 2.0f, 1e-4f);
    Step(0.25f);
    // At 0.75 s the first move has added 0.75 * 2 = 1.5. The second, delayed by 0.5 s, is a
    // quarter done and has added 0.25 in x and 0.75 in y.
    EXPECT_NEAR(pos.Value.x, 1.0f + 1.5f + 0.25f, 1e-4f);
    EXPECT_NEAR(pos.Value.y, 1.0f + 0.75f, 1e-4f);
    // Someone else moves the value meanwhile: the blend keeps that move.
    pos.Value.y += 10.0f;
    Step(1.0f);
    EXPECT_NEAR(pos.Value.x, 1.0f + 2.0f + 1.0f, 1e-4f);
    EXPECT_NEAR(pos.Value.y, 1.0f + 3.0f + 10.0f, 1e-4f);
}

// --- punch and shake ----------------------------------------------------------------

TEST_F(TweenTest, PunchSwingsAroundTheStartAndEndsThere) {
    struct Case {
        float elasticity;
        bool crossesToOtherSide;
    };
    for (Case c : {Case{1.0f, true}, Case{0.0f, false}}) {
        SCOPED_TRACE(c.elasticity);
        TweenManager::Get().Clear();
        Vec3Box scale;
        scale.Value = glm::vec3(1.0f);
        Tween t =
            Tween::Punch(scale.Getter(), scale.Setter(), glm::vec3(0.1f, 0.1f, 0.1f), 1.0f, 10, c.elasticity);
        float maxX = 1.0f, minX = 1.0f;
        // The step is a power of two, so 1024 of them sum to exactly 1 s with no rounding and the
        // tween ends on the last one. Fine steps are also needed to catch the peak of the first
        // swing.
        for (int i = 0; i < 1024; ++i) {
            Step(1.0f / 1024.0f);
            maxX = std::max(maxX, scale.Value.x);
            minX = std::min(minX, scale.Value.x);
        }
        EXPECT_NEAR(maxX, 1.1f, 1e-3f) << "the first swing reaches the full punch";
        // Full elasticity lets the swing go past the start to the opposite side; zero elasticity
        // makes it fall back just to the start, so the scale never drops below 1.
        if (c.crossesToOtherSide) {
            EXPECT_LT(minX, 0.95f);
        } else {
            EXPECT_GE(minX, 1.0f - 1e-6f);
        }
        EXPECT_FALSE(t.IsActive());
        EXPECT_FLOAT_EQ(scale.Value.x, 1.0f);
        EXPECT_FLOAT_EQ(scale.Value.z, 1.0f);
    }
}

TEST_F(TweenTest, ShakeStaysWithinStrengthAndReturnsToStart) {
    const glm::vec3 rest(5.0f, -2.0f, 0.0f);
    for (bool fadeOut : {true, false}) {
        SCOPED_TRACE(fadeOut);
        // Seeding in the loop gives both variants the same generator state, so they differ just in
        // the fade.
        Random::SeedForTests(9);
        Vec3Box node;
        node.Value = rest;
        bool completed = false;
        Tween::Shake(node.Getter(), node.Setter(), 0.5f, 0.3f, 10, 90.0f, fadeOut).OnComplete([&] {
            completed = true;
        });
        float farthest = 0.0f;
        // The loop allows 1 s for a shake of 0.5 s; the limit keeps the test from hanging if the
        // shake never completes.
        for (int i = 0; i < 60 && !completed; ++i) {
            Step(1.0f / 60.0f);
            float d = glm::length(node.Value - rest);
            EXPECT_LE(d, 0.3f + 1e-4f);
            farthest = std::max(farthest, d);
        }
        EXPECT_TRUE(completed);
        // Without a lower bound, a shake that never moved the node would pass the distance checks
        // above.
        EXPECT_GT(farthest, 0.2f) << "it does shake";
        EXPECT_NEAR(glm::length(node.Value - rest), 0.0f, 1e-6f);
    }
}

TEST_F(TweenTest, ShakeWithStrengthPerAxisKeepsEachAxisWithinItsOwn) {
    Vec3Box node;
    const glm::vec3 strength(0.5f, 0.1f, 0.0f);
    // There is no fade-out here, so the return to the start must come from the end of the tween
    // itself, not from a shrinking strength.
    Tween::Shake(node.Getter(), node.Setter(), 1.0f, strength, 20, 90.0f, false);
    float maxX = 0.0f;
    for (int i = 0; i < 128; ++i) {
        Step(1.0f / 128.0f);
        EXPECT_LE(std::abs(node.Value.x), strength.x + 1e-4f);
        EXPECT_LE(std::abs(node.Value.y), strength.y + 1e-4f);
        // Zero strength has to leave an axis exactly untouched, hence the comparison without a
        // tolerance.
        EXPECT_EQ(node.Value.z, 0.0f);
        maxX = std::max(maxX, std::abs(node.Value.x));
    }
    EXPECT_GT(maxX, 0.25f);
    EXPECT_NEAR(glm::length(node.Value), 0.0f, 1e-6f);
}

// --- sequences ----------------------------------------------------------------------

TEST_F(TweenTest, SequencePlacesAppendJoinIntervalAndCallbacksOnOneTimeline) {
    FloatBox a, b, c;
    std::vector<std::string> events;
    float now = 0.0f;
    // The label is copied into the callback because the parameter dies when mark returns, while
    // the list and the clock are shared by reference. Times are noted in hundredths of a second,
    // so an event at 1.5 s reads "@150".
    auto mark = [&](std::string what) {
        return [&events, &now, what] {
            events.push_back(what + "@" + std::to_string(static_cast<int>(std::lround(now * 100))));
        };
    };
    c.Value = 7.0f;
    Sequence s = Sequence::Create();
    // Join places b at the start of a, so both begin at 0. The interval fills 1 to 1.5 s, the
    // callback sits at 1.5 and c runs from 1.5 to 2.5. InsertCallback takes an absolute time and
    // moves nothing that was placed before it.
    s.Append(Tween::To<float>(a.Getter(), a.Setter(), 1.0f, 1.0f).OnComplete(mark("a")))
        .Join(Tween::To<float>(b.Getter(), b.Setter(), 1.0f, 0.5f).OnComplete(mark("b")))
        .AppendInterval(0.5f)
        .AppendCallback(mark("cb"))
        .Append(Tween::To<float>(c.Getter(), c.Setter(), 9.0f, 1.0f)
                    .SetEase(Ease::Linear)
                    .OnStart(mark("c.start"))
                    .OnComplete(mark("c")))
        .InsertCallback(0.25f, mark("early"))
        .OnComplete(mark("seq"));
    // 1 + 0.5 + 1: b ends inside a and the callbacks take no time, so they add nothing.
    EXPECT_FLOAT_EQ(s.Duration(), 2.5f);
    c.Value = 3.0f;                // c reads its start only when the sequence reaches it
    for (int i = 0; i < 48; ++i) { // 1/16 s steps land exactly on every event time
        // The clock is moved before the update, so an event is stamped with the time its update
        // reaches.
        now += 0.0625f;
        Step(0.0625f);
        if (std::abs(now - 2.0f) < 1e-3f) {
            // Halfway from the changed start 3 to 9 is 6; a start read while the sequence was
            // built would give 8.
            EXPECT_NEAR(c.Value, 6.0f, 1e-3f);
        }
    }
    EXPECT_THAT(events,
                ElementsAre("early@25", "b@50", "a@100", "cb@150", "c.start@150", "c@250", "seq@250"));
    EXPECT_FLOAT_EQ(c.Value, 9.0f);
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(TweenManager::Get().ActiveCount(), 0u);
}

TEST_F(TweenTest, SequenceStepsOnOneValueHandOverWithoutFighting) {
    // Scale up and back: the second step must not write its start over the first.
    FloatBox scale;
    scale.Value = 1.0f;
    Sequence::Create()
        .Append(Tween::To<float>(scale.Getter(), scale.Setter(), 2.0f, 1.0f).SetEase(Ease::Linear))
        .Append(Tween::To<float>(scale.Getter(), scale.Setter(), 1.0f, 1.0f).SetEase(Ease::Linear))
        .SetLoops(2);
    // This step and the next three land in the middle of a leg, up or down, where the scale is
    // 1.5. One loop lasts 2 s, so the last step, to 4.5 s, passes the end and leaves the value at
    // 1.
    Step(0.5f);
    EXPECT_NEAR(scale.Value, 1.5f, 1e-4f);
    Step(1.0f);
    EXPECT_NEAR(scale.Value, 1.5f, 1e-4f);
    Step(1.0f); // into the second loop
    EXPECT_NEAR(scale.Value, 1.5f, 1e-4f);
    Step(1.0f);
    EXPECT_NEAR(scale.Value, 1.5f, 1e-4f);
    Step(1.0f);
    EXPECT_FLOAT_EQ(scale.Value, 1.0f);
}

TEST_F(TweenTest, SequenceRunsOnRealTimeLoopsItsCallbacksAndStopsItsTweensWhenKilled) {
    FloatBox box;
    int ticks = 0;
    Sequence s = Sequence::Create();
    s.Append(Tween::To<float>(box.Getter(), box.Setter(), 1.0f, 1.0f))
        .AppendCallback([&] { ++ticks; })
        .SetLoops(-1)
        .SetRealTime(true);
    // 2.5 s of real time cover two full loops of 1 s, so the callback at the end of a loop has run
    // twice.
    for (int i = 0; i < 25; ++i) {
        TweenManager::Get().Update(0.0f, 0.1f);
    }
    EXPECT_EQ(ticks, 2);
    s.Kill();
    // The write count is taken after Kill, so any later write must come from a contained tween
    // that outlived its sequence.
    int writes = box.Writes;
    Step(0.5f);
    EXPECT_EQ(box.Writes, writes);
    EXPECT_EQ(ticks, 2);
}

TEST_F(TweenTest, SequenceEaseReshapesItsWholeTimeline) {
    FloatBox box;
    Sequence::Create()
        .Append(Tween::To<float>(box.Getter(), box.Setter(), 1.0f, 1.0f).SetEase(Ease::Linear))
        .SetEase(Ease::InQuad);
    Step(0.5f);
    // The sequence's ease bends time before the contained tweens see it: at 0.5 s InQuad puts the
    // timeline at 0.25, and the linear tween follows.
    EXPECT_NEAR(box.Value, 0.25f, 1e-4f);
}

// --- control by target, callbacks and lifetimes -------------------------------------

TEST_F(TweenTest, KillPauseAndPlayByTarget) {
    // Just the addresses matter: a target is a key for finding tweens, so two plain integers will
    // do. The calls by target return how many tweens they affected.
    int nodeA = 0, nodeB = 0;
    FloatBox a1, a2, b;
    int aCompletions = 0;
    Tween::To<float>(a1.Getter(), a1.Setter(), 1.0f, 1.0f).SetTarget(&nodeA).OnComplete([&] {
        ++aCompletions;
    });
    Tween::To<float>(a2.Getter(), a2.Setter(), 1.0f, 1.0f).SetTarget(&nodeA);
    Tween::To<float>(b.Getter(), b.Setter(), 1.0f, 1.0f).SetTarget(&nodeB);
    EXPECT_EQ(TweenManager::Get().Pause(&nodeB), 1);
    Step(0.5f);
    EXPECT_EQ(b.Writes, 0);
    // A paused tween still counts as tweening its target unless the second argument asks for
    // playing ones alone.
    EXPECT_TRUE(TweenManager::Get().IsTweening(&nodeB));
    EXPECT_FALSE(TweenManager::Get().IsTweening(&nodeB, true));
    EXPECT_EQ(TweenManager::Get().Kill(&nodeA), 2);
    EXPECT_EQ(aCompletions, 0);
    EXPECT_FALSE(TweenManager::Get().IsTweening(&nodeA));
    EXPECT_EQ(TweenManager::Get().Play(&nodeB), 1);
    Step(1.0f);
    EXPECT_FLOAT_EQ(b.Value, 1.0f);
    EXPECT_EQ(TweenManager::Get().Kill(nullptr), 0);
}

TEST_F(TweenTest, KillingFromCallbacksIsSafe) {
    FloatBox first, second, third, late;
    // Both handles exist before the callbacks that capture them by reference. This one is empty
    // until it is assigned further down, which still happens before the first update can run
    // OnUpdate.
    Tween secondTween;
    Tween firstTween = Tween::To<float>(first.Getter(), first.Setter(), 1.0f, 1.0f);
    firstTween.OnUpdate([&] {
        secondTween.Kill(); // a tween later in the list
        firstTween.Kill();  // and itself
    });
    secondTween = Tween::To<float>(second.Getter(), second.Setter(), 1.0f, 1.0f);
    Tween::To<float>(third.Getter(), third.Setter(), 1.0f, 0.5f).OnComplete([&] {
        TweenManager::Get().KillAll();
        // A tween made inside the walk starts with the next update.
        Tween::To<float>(late.Getter(), late.Setter(), 5.0f, 0.0f);
    });
    // First writes once and then kills itself and second, whose turn comes later in the same walk,
    // so second must be skipped without a single write. Third is untouched and gets halfway.
    Step(0.25f);
    EXPECT_EQ(first.Writes, 1);
    EXPECT_EQ(second.Writes, 0);
    EXPECT_EQ(third.Writes, 1);
    // Third finishes here, and its callback kills everything, itself included, while the manager
    // is still walking its tweens. The tween it creates must join the list without disturbing that
    // walk or running in it.
    Step(0.25f);
    EXPECT_EQ(third.Writes, 2);
    EXPECT_EQ(late.Writes, 0) << "created during the walk, not yet run";
    Step(0.25f);
    EXPECT_EQ(late.Value, 5.0f);
    EXPECT_EQ(TweenManager::Get().ActiveCount(), 0u);
}

TEST_F(TweenTest, LinkedObjectGoneMeansNoSetterAndNoCallbacks) {
    auto pending = std::make_unique<Thing>();
    auto freed = std::make_unique<Thing>();
    auto* pendingValue = new float(0.0f);
    auto* freedValue = new float(0.0f);
    int callbacks = 0;
    // The values live on the heap and the lambdas copy the pointers, so the test can free one
    // value together with its object while the tween still holds a setter to it.
    Tween::To<float>([=] { return *pendingValue; }, [=](float v) { *pendingValue = v; }, 1.0f, 1.0f)
        .SetLink(*pending)
        .OnComplete([&] { ++callbacks; })
        .OnKill([&] { ++callbacks; });
    Tween freedTween =
        Tween::To<float>([=] { return *freedValue; }, [=](float v) { *freedValue = v; }, 1.0f, 1.0f)
            .SetLink(*freed);
    Step(0.1f);
    // Destroyed mid-frame: one marked for destruction, the other freed with its value.
    pending->MarkDestroyed();
    // Here the linked object's memory is gone, so the manager has to learn of it without reading
    // the object itself.
    freed.reset();
    delete freedValue; // ASan reports any later write through the setter
    float before = *pendingValue;
    Step(1.0f);
    EXPECT_EQ(*pendingValue, before);
    // Neither callback runs, OnKill included: a callback may refer to the object that has just
    // gone.
    EXPECT_EQ(callbacks, 0);
    EXPECT_FALSE(freedTween.IsActive());
    EXPECT_EQ(TweenManager::Get().ActiveCount(), 0u);
    delete pendingValue;
}

TEST_F(TweenTest, ObjectDestroyedByAnEarlierTweenOfTheSameFrameIsNotTouched) {
    auto victim = std::make_unique<Thing>();
    FloatBox killer, value;
    Tween::To<float>(killer.Getter(), killer.Setter(), 1.0f, 0.5f).OnComplete([&] {
        victim->MarkDestroyed();
    });
    Tween::To<float>(value.Getter(), value.Setter(), 1.0f, 1.0f).SetLink(*victim);
    Step(0.25f);
    int writes = value.Writes;
    // The first tween completes at 0.5 s and marks the victim within this update. The link
    // therefore has to be checked just before the second tween writes; one check at the start of
    // the update would come too early.
    Step(0.25f);
    EXPECT_EQ(value.Writes, writes);
}

TEST_F(TweenTest, OldHandlesDoNotReachTheTweenThatReusedTheirSlot) {
    FloatBox a, b;
    Tween old = Tween::To<float>(a.Getter(), a.Setter(), 1.0f, 0.1f);
    Step(0.2f); // done and freed
    std::size_t pool = TweenManager::Get().PoolSize();
    Tween fresh = Tween::To<float>(b.Getter(), b.Setter(), 1.0f, 1.0f);
    EXPECT_EQ(TweenManager::Get().PoolSize(), pool) << "a free slot is reused";
    // The old handle now points at a slot that holds another tween. It must recognise that its own
    // tween has ended, or these calls would kill and pause the fresh one.
    old.Kill();
    old.Pause();
    EXPECT_FALSE(old.IsActive());
    EXPECT_TRUE(fresh.IsPlaying());
    // A default-constructed handle refers to no tween and can be queried like an ended one.
    EXPECT_FALSE(Tween().IsActive());
}

TEST_F(TweenTest, PoolStopsGrowingOnceWarm) {
    FloatBox box;
    std::size_t warm = 0;
    for (int round = 0; round < 50; ++round) {
        if (round == 1) {
            // The first round fills the pool with its 20 tweens, the sequence and the tween inside
            // it. Each round ends with a 0.1 s step that outlasts the 0.05 s tweens, so the 49
            // later rounds must manage with the freed slots.
            warm = TweenManager::Get().PoolSize();
        }
        for (int i = 0; i < 20; ++i) {
            Tween::To<float>(box.Getter(), box.Setter(), 1.0f, 0.05f);
        }
        Sequence::Create().Append(Tween::To<float>(box.Getter(), box.Setter(), 1.0f, 0.05f));
        Step(0.1f);
    }
    EXPECT_EQ(TweenManager::Get().PoolSize(), warm);
}

TEST_F(TweenTest, DelayedCallRunsAfterItsDelay) {
    int calls = 0;
    Tween::DelayedCall(0.5f, [&] { ++calls; }).SetRealTime(true);
    TweenManager::Get().Update(0.0f, 0.4f);
    EXPECT_EQ(calls, 0);
    // 0.4 + 0.2 = 0.6 s passes the 0.5 s delay, on the real clock alone.
    TweenManager::Get().Update(0.0f, 0.2f);
    EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, ThrowingCallbackIsReportedAndTheRestRuns) {
    LogCapture logs;
    FloatBox box;
    // The throwing call is created first, so it runs before the box tween in the same update; the
    // exception has to be caught per tween for the box to be reached at all.
    Tween::DelayedCall(0.0f, [] { throw std::runtime_error("boom"); });
    Tween::To<float>(box.Getter(), box.Setter(), 1.0f, 0.1f);
    Step(0.2f);
    EXPECT_TRUE(logs.Contains("boom"));
    EXPECT_EQ(box.Value, 1.0f);
}

// --- through the engine's frame loop -------------------------------------------------

using TweenEngineTest = Harness;

TEST_F(TweenEngineTest, FrameLoopAdvancesGameAndRealTimeTweensAndHonoursLinks) {
    SceneObject* node = SceneObject::Create("Node");
    FloatBox game, real;
    Tween::To<float>(game.Getter(), game.Setter(), 1.0f, 0.5f).SetLink(*node);
    Tween::To<float>(real.Getter(), real.Setter(), 1.0f, 0.5f).SetRealTime(true);
    Time::SetTimeScale(0.0f);
    StepSeconds(1.0f);
    // The stopped game clock leaves the linked tween without a single write, while the real-time
    // one finishes within the same frames.
    EXPECT_EQ(game.Writes, 0);
    EXPECT_EQ(real.Value, 1.0f);
    Time::SetTimeScale(1.0f);
    // The node goes before its tween has ever moved. The second that follows is twice the tween's
    // length, so without the link the box would have been written.
    SceneObject::Destroy(node);
    StepSeconds(1.0f);
    EXPECT_EQ(game.Writes, 0);
}

} // namespace
