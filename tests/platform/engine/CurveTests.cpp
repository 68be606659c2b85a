/*
 * Checks keyframe curves and colour gradients at points whose values can be worked out by hand. A
 * curve sorts its keys by time and blends neighbouring keys with a cubic shaped by their tangents;
 * a gradient blends colour keys and alpha keys as two separate tracks. Both hold the end keys'
 * values outside the key range.
 */
#include "platform/engine/Curve.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

TEST(AnimationCurveTest, HelpersAndClampingOutsideTheKeys) {
    AnimationCurve line = AnimationCurve::Linear(1.0f, 2.0f, 3.0f, 6.0f);
    EXPECT_FLOAT_EQ(line.Evaluate(2.0f), 4.0f);
    EXPECT_FLOAT_EQ(line.Evaluate(1.5f), 3.0f);
    EXPECT_FLOAT_EQ(line.Evaluate(0.0f), 2.0f);
    EXPECT_FLOAT_EQ(line.Evaluate(10.0f), 6.0f);

    AnimationCurve s = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(s.Evaluate(0.5f), 0.5f);
    EXPECT_NEAR(s.Evaluate(0.25f), 0.15625f, 1e-6f); // smoothstep 3t^2 - 2t^3
    // Flat ends: a small step away from an end barely moves the value.
    EXPECT_LT(s.Evaluate(0.01f), 0.001f);
    EXPECT_GT(s.Evaluate(0.99f), 0.999f);

    // Without keys the value is 0; a single key's value also holds away from its own time.
    EXPECT_EQ(AnimationCurve().Evaluate(0.3f), 0.0f);
    EXPECT_EQ(AnimationCurve({{0.5f, 7.0f, 0.0f, 0.0f}}).Evaluate(3.0f), 7.0f);
}

TEST(AnimationCurveTest, HermiteSegmentsFollowTheTangents) {
    // Value 0 at both ends, slope 4 leaving the first key and arriving at the second:
    // h10 + h11 terms give 4 * (s^3 - 2s^2 + s) + 4 * (s^3 - s^2) at s.
    AnimationCurve bump{{0.0f, 0.0f, 0.0f, 4.0f}, {1.0f, 0.0f, 4.0f, 0.0f}};
    // The results are 0.375, 0 and -0.375: to arrive at 0 while rising, the curve must first dip
    // below it.
    for (float t : {0.25f, 0.5f, 0.75f}) {
        float expected = 4.0f * (t * t * t - 2.0f * t * t + t) + 4.0f * (t * t * t - t * t);
        EXPECT_NEAR(bump.Evaluate(t), expected, 1e-6f) << t;
    }
    // A segment longer than 1 scales the tangents by its length.
    AnimationCurve wide{{0.0f, 0.0f, 0.0f, 1.0f}, {4.0f, 4.0f, 1.0f, 0.0f}};
    // Time 1 is a quarter of the way. The tangents count as 1 * 4, which gives the straight line's
    // value 1; unscaled they would give about 0.72.
    EXPECT_NEAR(wide.Evaluate(1.0f), 1.0f, 1e-6f);
    EXPECT_NEAR(wide.Evaluate(3.0f), 3.0f, 1e-6f);
}

TEST(AnimationCurveTest, KeysSortAndInfiniteTangentsStep) {
    const float inf = std::numeric_limits<float>::infinity();
    AnimationCurve curve;
    curve.AddKey({2.0f, 20.0f, inf, inf});
    curve.AddKey({0.0f, 0.0f, inf, inf});
    curve.AddKey({1.0f, 10.0f, inf, inf});
    ASSERT_EQ(curve.Length(), 3u);
    EXPECT_EQ(curve.Keys()[1].Time, 1.0f);
    // An infinite tangent makes the segment hold its left key's value until the next key's time is
    // reached.
    EXPECT_EQ(curve.Evaluate(0.99f), 0.0f);
    EXPECT_EQ(curve.Evaluate(1.0f), 10.0f);
    EXPECT_EQ(curve.Evaluate(1.5f), 10.0f);
    EXPECT_EQ(curve.Evaluate(2.0f), 20.0f);
}

TEST(GradientTest, BlendsColourAndAlphaKeysSeparately) {
    Gradient g({{Color(1, 0, 0), 0.0f}, {Color(0, 1, 0), 0.5f}, {Color(0, 0, 1), 1.0f}},
               {{1.0f, 0.0f}, {0.0f, 1.0f}});
    // Time 0.25 is halfway from the red key to the green one, but only a quarter of the way along
    // the alpha keys, so alpha is 0.75.
    Color mid = g.Evaluate(0.25f);
    EXPECT_FLOAT_EQ(mid.r, 0.5f);
    EXPECT_FLOAT_EQ(mid.g, 0.5f);
    EXPECT_FLOAT_EQ(mid.b, 0.0f);
    EXPECT_FLOAT_EQ(mid.a, 0.75f);
    EXPECT_EQ(g.Evaluate(0.5f), Color(0, 1, 0, 0.5f));
    EXPECT_EQ(g.Evaluate(-1.0f), Color(1, 0, 0, 1));
    EXPECT_EQ(g.Evaluate(2.0f), Color(0, 0, 1, 0));
}

TEST(GradientTest, HoldsOutsideItsKeysAndFixedModeSteps) {
    Gradient g({{Color(0, 0, 0), 0.25f}, {Color(1, 1, 1), 0.75f}}, {{0.5f, 0.5f}});
    EXPECT_EQ(g.Evaluate(0.0f), Color(0, 0, 0, 0.5f));
    EXPECT_EQ(g.Evaluate(1.0f), Color(1, 1, 1, 0.5f));
    EXPECT_FLOAT_EQ(g.Evaluate(0.5f).r, 0.5f);
    g.SetMode(Gradient::GradientMode::Fixed);
    // At 0.5 the next key is the white one at 0.75; at exactly 0.25 the black key still counts.
    EXPECT_EQ(g.Evaluate(0.5f).r, 1.0f) << "a key's colour holds over the span before it";
    EXPECT_EQ(g.Evaluate(0.25f).r, 0.0f);

    EXPECT_EQ(Gradient().Evaluate(0.3f), Color::White());
    Gradient fade = Gradient::FromTo(Color(1, 0, 0, 1), Color(1, 0, 0, 0));
    EXPECT_FLOAT_EQ(fade.Evaluate(0.5f).a, 0.5f);
}

} // namespace
