// The animator family: every timed-loop member's start, stop and loop rules, pause
// behaviour, the members with their own timing, and the press ripple.
#include "animators/Animators.h"
#include "animators/UIButtonAndroidNativeAnimation.h"
#include "platform/engine/Tween.h"
#include "platform/render/SpriteData.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "support/Harness.h"

#include <functional>
#include <glm/geometric.hpp>

namespace {
// Frame length for the waits below; the 0.1 s durations of Quick() are then about ten frames long,
// so a sample at 0.03, 0.1 or 0.15 s is off by a frame at most.
constexpr float Dt = 0.01f;

// One row of the parameterised suite. The test bodies see a member only as a TimedLoopAnimator and
// a distance, so they need not know which property it moves.
struct Member {
    const char* Name;
    // Adds the member (with the given loop values) to a fresh object.
    std::function<TimedLoopAnimator*(SceneObject&, LoopSettings)> Make;
    // How far the animated property is from where it started.
    std::function<float(SceneObject&, TimedLoopAnimator&)> Distance;
    // A moment inside the first cycle at which the property is away from its source.
    float Mid;
};

// The sprite is loaded on first use and then shared: the sprite row puts this pointer on its Image
// and later compares against the same one, so the result does not hang on what a second FromFile
// call returns.
const SpritePtr& Heart() {
    static const SpritePtr heart = Sprite::FromFile("art/heart.svg");
    return heart;
}

glm::vec3 Scale(SceneObject& o) {
    return o.GetTransform().LocalScale();
}

// Evaluated while gtest registers the tests, before a fixture exists. The table may therefore hold
// only names, numbers and lambdas; objects and sprites are made when a test calls Make.
std::vector<Member> Members() {
    // Measured from scale 1, so it holds only for objects that start unscaled.
    auto scaleDistance = [](SceneObject& o, TimedLoopAnimator&) {
        return glm::length(Scale(o) - glm::vec3(1.0f));
    };
    // Alpha is part of the sum, which lets the alpha-only member share this measure with the
    // colour ones. Neither the cast nor the Graphic lookup is checked: a row using it must add a
    // graphic and a ColorLoopAnimator.
    auto colorDistance = [](SceneObject& o, TimedLoopAnimator& a) {
        const Color c = o.GetComponent<Graphic>()->GetColor();
        const Color s = static_cast<ColorLoopAnimator&>(a).SourceColor();
        return std::abs(c.r - s.r) + std::abs(c.g - s.g) + std::abs(c.b - s.b) + std::abs(c.a - s.a);
    };
    // Reads the animator's own rotation values, not the transform. The cast is unchecked, so this
    // is for rotation members only.
    auto rotationDistance = [](SceneObject&, TimedLoopAnimator& a) {
        auto& r = static_cast<RotationLoopAnimator&>(a);
        return glm::length(r.CurrentRotation() - r.SourceRotation());
    };
    return {
        {"UIRectScaleAnimator",
         [](SceneObject& o, LoopSettings s) { return o.AddComponent<UIRectScaleAnimator>(s); }, scaleDistance,
         0.1f},
        {"TransformScaleAnimator",
         [](SceneObject& o, LoopSettings s) { return o.AddComponent<TransformScaleAnimator>(s); },
         scaleDistance, 0.1f},
        {"UIButtonSpecialPlayGameAnimation",
         [](SceneObject& o, LoopSettings s) { return o.AddComponent<UIButtonSpecialPlayGameAnimation>(s); },
         scaleDistance, 0.1f},
        {"UIRectPunchScaleAnimator",
         [](SceneObject& o, LoopSettings s) { return o.AddComponent<UIRectPunchScaleAnimator>(s); },
         scaleDistance, 0.03f},
        {"TransformPunchScaleAnimator",
         [](SceneObject& o, LoopSettings s) { return o.AddComponent<TransformPunchScaleAnimator>(s); },
         scaleDistance, 0.03f},
        {"UIRectDoubleScaleAnimator",
         [](SceneObject& o, LoopSettings s) {
             // This member has durations besides those in LoopSettings. Both are cut to 0.1 s so
             // that a whole cycle fits into the 0.6 s which the test without repeat waits.
             DoubleScaleSettings d;
             d.FirstScaleDuration = 0.1f;
             d.SecondScaleDuration = 0.1f;
             return o.AddComponent<UIRectDoubleScaleAnimator>(s, d);
         },
         scaleDistance, 0.1f},
        {"UIRectRotationAnimator",
         [](SceneObject& o, LoopSettings s) { return o.AddComponent<UIRectRotationAnimator>(s); },
         rotationDistance, 0.1f},
        {"UIRectFullRotationAnimator",
         [](SceneObject& o, LoopSettings s) { return o.AddComponent<UIRectFullRotationAnimator>(s); },
         rotationDistance, 0.1f},
        {"UIRectSizeDeltaAnimator",
         [](SceneObject& o, LoopSettings s) {
             // The size is set before the animator is added, so it is in place whenever the
             // animator reads its source. The distance below is measured from the same 100 x 40,
             // so change both together.
             o.AddComponent<RectTransform>()->SetSizeDelta({100.0f, 40.0f});
             return o.AddComponent<UIRectSizeDeltaAnimator>(s, glm::vec2(120.0f, 50.0f));
         },
         [](SceneObject& o, TimedLoopAnimator&) {
             return glm::length(o.GetComponent<RectTransform>()->SizeDelta() - glm::vec2(100.0f, 40.0f));
         },
         0.1f},
        {"UIImageColorAnimator",
         [](SceneObject& o, LoopSettings s) {
             o.AddComponent<Image>();
             return o.AddComponent<UIImageColorAnimator>(s);
         },
         colorDistance, 0.1f},
        {"UITextColorAnimator",
         [](SceneObject& o, LoopSettings s) {
             o.AddComponent<Text>();
             return o.AddComponent<UITextColorAnimator>(s);
         },
         colorDistance, 0.1f},
        {"UITextAlphaAnimator",
         [](SceneObject& o, LoopSettings s) {
             o.AddComponent<Text>();
             return o.AddComponent<UITextAlphaAnimator>(s);
         },
         colorDistance, 0.1f},
        {"UIImageSpriteAnimator",
         [](SceneObject& o, LoopSettings s) {
             // The distance of this row is a yes or no, 0 or 1, because a sprite is either swapped
             // or not; 1 clears the tests' 0.001 threshold.
             o.AddComponent<Image>()->SetSprite(Heart());
             return o.AddComponent<UIImageSpriteAnimator>(s, Sprite::FromFile("art/coin.svg"));
         },
         [](SceneObject& o, TimedLoopAnimator&) {
             return o.GetComponent<Image>()->GetSprite() == Heart() ? 0.0f : 1.0f;
         },
         0.15f},
        {"TransformWorldPositionAnimator",
         [](SceneObject& o, LoopSettings s) {
             // The first step leads to B at x = 2, where the object already rests, so no motion
             // shows until the second step heads for A. That is why this row samples at 0.15 s,
             // beyond the first step's 0.1 s.
             SceneObject* a = SceneObject::Create("Marker A");
             SceneObject* b = SceneObject::Create("Marker B");
             b->GetTransform().SetLocalPosition({2.0f, 0.0f, 0.0f});
             std::vector<TransformWorldPositionAnimatorData> steps(2);
             steps[0].Position = Ref<SceneObject>(b);
             steps[0].Duration = 0.1f;
             steps[1].Position = Ref<SceneObject>(a);
             steps[1].Duration = 0.1f;
             o.GetTransform().SetPosition({2.0f, 0.0f, 0.0f}); // resting at the first step's marker
             return o.AddComponent<TransformWorldPositionAnimator>(steps, s);
         },
         [](SceneObject& o, TimedLoopAnimator&) {
             return glm::length(o.GetTransform().Position() - glm::vec3(2.0f, 0.0f, 0.0f));
         },
         0.15f},
    };
}

// Runs each TEST_P below once per row of Members(). The object made last is kept, because the
// distance functions need it beside the animator.
class AnimatorTest : public Harness, public ::testing::WithParamInterface<Member> {
protected:
    // Tweens and the time scale are global and outlive a test, so they are reset on both sides:
    // here against what another suite left behind, in the destructor against what this test did.
    AnimatorTest() {
        TweenManager::Get().Clear();
        Time::SetTimeScale(1.0f);
    }
    ~AnimatorTest() override {
        TweenManager::Get().Clear();
        Time::SetTimeScale(1.0f);
    }
    // Must come before Distance(), which dereferences the object stored here. The single frame
    // lets the new component start up, so with AnimateOnStart the loop is already running on
    // return.
    TimedLoopAnimator* Make(LoopSettings s) {
        object = SceneObject::Create(GetParam().Name);
        TimedLoopAnimator* a = GetParam().Make(*object, s);
        Step(1, Dt);
        return a;
    }
    float Distance(TimedLoopAnimator& a) { return GetParam().Distance(*object, a); }
    // AnimateOnStart keeps its default, off; the first test relies on that when it stops an
    // animator that never ran.
    static LoopSettings Quick() {
        LoopSettings s;
        s.Duration = 0.1f;
        s.NextAnimationDelay = 0.1f;
        return s;
    }
    SceneObject* object = nullptr;
};

TEST_P(AnimatorTest, StartsOnceStopsBackToTheSourceAndStopBeforeStartDoesNothing) {
    TimedLoopAnimator* a = Make(Quick());
    a->StopAnimation(); // never started: nothing happens
    Step(3, Dt);
    EXPECT_FLOAT_EQ(Distance(*a), 0.0f);
    EXPECT_FALSE(a->Animating());

    // Taken before the two starts as a baseline: with n routines now, a doubled start would show
    // as n + 2 instead of n + 1, and a loop surviving the stop as more than n at the end.
    const std::size_t routines = engine.RunningRoutineCount();
    a->StartAnimation();
    a->StartAnimation();
    EXPECT_TRUE(a->Animating());
    EXPECT_EQ(engine.RunningRoutineCount(), routines + 1) << "one loop only";
    StepSeconds(GetParam().Mid, Dt);
    EXPECT_GT(Distance(*a), 0.001f) << "animating mid-cycle";
    a->StopAnimation();
    // Two frames pass before the check, so a tween that outlived the stop would have time to pull
    // the property away again.
    Step(2, Dt);
    EXPECT_NEAR(Distance(*a), 0.0f, 1e-4f) << "the source value comes back at once";
    EXPECT_FALSE(a->Animating());
    EXPECT_EQ(engine.RunningRoutineCount(), routines);
}

// Covers a loop that ends by itself instead of through StopAnimation. A start during a running
// loop adds nothing, as the test above shows, so the finished loop has to clear its running state
// or the second start would be lost.
TEST_P(AnimatorTest, WithoutRepeatOneCycleThenTheSourceAndAFreshStartRunsAgain) {
    LoopSettings s = Quick();
    s.Repeat = false;
    s.AnimateOnStart = true;
    TimedLoopAnimator* a = Make(s);
    EXPECT_TRUE(a->Animating()); // by itself before the first frame
    StepSeconds(0.6f, Dt);       // longer than any member's cycle here
    EXPECT_FALSE(a->Animating());
    EXPECT_NEAR(Distance(*a), 0.0f, 1e-4f);
    a->StartAnimation();
    EXPECT_TRUE(a->Animating());
    StepSeconds(GetParam().Mid, Dt);
    EXPECT_GT(Distance(*a), 0.001f);
}

TEST_P(AnimatorTest, FreezesWhileThePauseLastsUnlessItAnimatesOnPause) {
    for (bool onPause : {false, true}) {
        LoopSettings s = Quick();
        s.AnimateOnPause = onPause;
        TimedLoopAnimator* a = Make(s);
        // The pause begins before the start, so a member on game time gets no progress from any
        // frame: Dt x 0 is 0. The frames still carry Dt of real time, which moves the onPause
        // round.
        Time::SetTimeScale(0.0f);
        a->StartAnimation();
        StepSeconds(GetParam().Mid, Dt);
        if (onPause) {
            EXPECT_GT(Distance(*a), 0.001f) << "goes on in real time";
        } else {
            EXPECT_NEAR(Distance(*a), 0.0f, 1e-4f) << "frozen with the game";
        }
        a->StopAnimation();
        Time::SetTimeScale(1.0f);
        Step(1, Dt);
        // Destruction is completed by a later frame, hence the step after it; the second round
        // then begins without the first round's animator. The marker objects of the world position
        // row are not destroyed here.
        SceneObject::Destroy(object);
        Step(1, Dt);
    }
}

// The row's name becomes part of the test name, so a new row needs a unique one made of letters,
// digits and underscores, as gtest demands.
INSTANTIATE_TEST_SUITE_P(Family, AnimatorTest, ::testing::ValuesIn(Members()),
                         [](const auto& info) { return std::string(info.param.Name); });

// For members with default or special timing, which the shared table cannot express. Tests here
// may leave the time scale at 0; the destructor puts it back.
class AnimatorTimingTest : public Harness {
protected:
    AnimatorTimingTest() { TweenManager::Get().Clear(); }
    ~AnimatorTimingTest() override {
        TweenManager::Get().Clear();
        Time::SetTimeScale(1.0f);
    }
    // The moments (seconds from the start) at which the member built a new cycle.
    std::vector<float> CycleStarts(TimedLoopAnimator& a, float seconds) {
        // Polls the sequence handle once a frame and takes a changed handle for a new cycle. A
        // cycle built before the call is not reported, since its handle seeds the comparison. Each
        // moment is noted as the time before its step, one Dt early, which cancels out in the gaps
        // between them.
        std::vector<float> starts;
        Sequence last = a.AnimationSequence();
        for (float t = 0.0f; t < seconds; t += Dt) {
            Step(1, Dt);
            if (!(a.AnimationSequence() == last)) {
                last = a.AnimationSequence();
                starts.push_back(t);
            }
        }
        return starts;
    }
};

TEST_F(AnimatorTimingTest, RepeatedPunchesComeBetweenTheirShortestAndLongestGap) {
    auto* a = SceneObject::Create("Prop")->AddComponent<TransformPunchScaleAnimator>();
    Step(1, Dt);
    a->StartAnimation();
    // Long enough for the count below: even if every gap were the longest, 1.75 s, six more cycles
    // would begin within 12 s. The gaps may lie between 1.45 and 1.75 s, widened by two frames
    // because the moments are known only to the frame.
    const std::vector<float> starts = CycleStarts(*a, 12.0f);
    ASSERT_GE(starts.size(), 5u);
    for (std::size_t i = 1; i < starts.size(); ++i) {
        const float gap = starts[i] - starts[i - 1];
        EXPECT_GE(gap, 0.4f + 0.05f + 1.0f - 2 * Dt);
        EXPECT_LE(gap, 0.4f + 0.35f + 1.0f + 2 * Dt);
    }
}

TEST_F(AnimatorTimingTest, DoubleScaleKeepsBuildingCyclesOnRealTimeWhileItsTweensFreeze) {
    auto* a = SceneObject::Create("Badge")->AddComponent<UIRectDoubleScaleAnimator>();
    Step(1, Dt);
    Time::SetTimeScale(0.0f);
    a->StartAnimation();
    // At 1.65 s a cycle, 4 s leave room for new ones at about 1.65 and 3.3 s, so two are seen even
    // if the first was built by StartAnimation itself. The scale staying at exactly 1 shows that
    // the tweens got no time.
    const std::vector<float> starts = CycleStarts(*a, 4.0f);
    EXPECT_GE(starts.size(), 2u); // a cycle is 0.85 + 0.8 real seconds
    EXPECT_FLOAT_EQ(a->GetTransform().LocalScale().x, 1.0f);
}

TEST_F(AnimatorTimingTest, AFullTurnStartsAgainFromWhereTheLastOneEnded) {
    auto* a = SceneObject::Create("Badge")->AddComponent<UIRectFullRotationAnimator>();
    Step(1, Dt);
    a->StartAnimation();
    // Half a turn in 2 s is 90 degrees a second, or 0.9 a frame, so the tolerance of 2 degrees
    // allows about two frames. At 6 s the value reads -180 again, not -540: it starts over with
    // each turn, without a noticeable wait between turns.
    StepSeconds(2.0f, Dt);
    EXPECT_NEAR(a->CurrentRotation().z, -180.0f, 2.0f); // linear: half way round
    StepSeconds(4.0f, Dt);
    EXPECT_NEAR(a->CurrentRotation().z, -180.0f, 2.0f); // and half way round the next turn
}

TEST_F(AnimatorTimingTest, ThePlayButtonPulseStartsOverWhenItsObjectIsEnabledAgain) {
    SceneObject* button = SceneObject::Create("Play");
    auto* a =
        button->AddComponent<UIButtonSpecialPlayGameAnimation>(LoopSettings{}, glm::vec2(1.04f, 1.04f), true);
    Step(1, Dt);
    EXPECT_TRUE(a->Animating());
    // Leaves the first cycle 0.3 s in. Had it merely gone on after the re-enable, the check 0.4 s
    // later would fall at 0.7 s of 0.8, almost back at scale 1, and miss the 1.03 it asks for.
    StepSeconds(0.3f, Dt);
    button->SetActive(false);
    button->SetActive(true);
    EXPECT_TRUE(a->Animating());
    // A whole new cycle from the start: up to the pulse and back by 2 x 0.4 s.
    StepSeconds(0.4f, Dt);
    EXPECT_GT(button->GetTransform().LocalScale().x, 1.03f);
    StepSeconds(0.45f, Dt);
    EXPECT_NEAR(button->GetTransform().LocalScale().x, 1.0f, 1e-3f);
}

TEST_F(AnimatorTimingTest, ThePressRippleGrowsAndFadesFromThePointerOnlyOnAnInteractableButton) {
    Input::SetScreen(400, 400, 0.0f);
    SceneObject* root = SceneObject::Create("Canvas");
    root->AddComponent<RectTransform>();
    auto* canvas = root->AddComponent<Canvas>();
    RectTransform* b = RectTransform::Create("Button", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
    auto* button = b->GetSceneObject().AddComponent<Button>();
    RectTransform* circle =
        RectTransform::Create("Ripple", &b->GetSceneObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {80, 80});
    auto* image = circle->GetSceneObject().AddComponent<Image>();
    auto* ripple =
        b->GetSceneObject().AddComponent<UIButtonAndroidNativeAnimation>(image, Color(1, 0.5f, 0.5f, 1));
    Step(1, Dt);
    // Lays the canvas out at the screen's size, which puts the button's centre at (200, 200); the
    // press position below is chosen relative to that point.
    canvas->UpdateLayout(400, 400);
    EXPECT_FLOAT_EQ(circle->LocalScale().x, 0.0f);
    EXPECT_FLOAT_EQ(image->GetColor().g, 0.5f);

    PointerEventData press;
    press.Position = {250.0f, 200.0f}; // 50 right of the button's centre
    ripple->OnPointerDown(press);
    EXPECT_NEAR(circle->AnchoredPosition().x, 50.0f, 0.01f);
    EXPECT_FLOAT_EQ(image->Alpha(), 1.0f);
    Time::SetTimeScale(0.0f); // real time: works in the pause screen too
    // The ripple is sampled twice: at 0.25 s it must be partly grown and partly faded, at 0.55 s
    // it must have finished, full size and invisible.
    StepSeconds(0.25f, Dt);
    EXPECT_GT(circle->LocalScale().x, 0.3f);
    EXPECT_LT(image->Alpha(), 0.7f);
    StepSeconds(0.3f, Dt);
    EXPECT_NEAR(circle->LocalScale().x, 1.0f, 1e-4f);
    EXPECT_NEAR(image->Alpha(), 0.0f, 1e-4f);

    // An accepted press sets alpha to 1 within the call, as checked above, so alpha still at 0
    // right after this one is enough to show it was ignored.
    button->SetInteractable(false);
    ripple->OnPointerDown(press);
    EXPECT_NEAR(image->Alpha(), 0.0f, 1e-4f);
}
} // namespace
