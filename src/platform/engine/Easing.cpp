/*
 * Turns a tween's linear progress into eased progress, with a closed formula for each curve and no
 * stored state. Evaluate pins both ends, then switches on the ease; the bounce cases are built
 * from OutBounce and the elastic ones take their phase from ElasticShape. Back and elastic curves
 * can leave the range 0 to 1 on the way. The AnimationCurve overload does no pinning, so its ends
 * are whatever the curve's keys say.
 */
#include "platform/engine/Easing.h"

#include "platform/engine/Curve.h"

#include <cmath>

namespace {
constexpr float Pi = 3.14159265358979f;
constexpr float HalfPi = Pi * 0.5f;
constexpr float TwoPi = Pi * 2.0f;

// Four parabolas of equal steepness, each shifted to its own centre and lifted to its lowest
// point. Neighbours meet at exactly 1: at t = 1 / 2.75 the first gives 1, and the second gives
// 0.25 + 0.75. Changing one constant breaks a join.
float OutBounce(float t) {
    if (t < 1.0f / 2.75f) {
        return 7.5625f * t * t;
    }
    if (t < 2.0f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

// The phase shift that makes an elastic curve start (or end) exactly on its rest value.
// Amplitudes below 1 cannot reach the rest value with a sine, so they are raised to 1.
void ElasticShape(float& amplitude, float period, float& shift) {
    if (amplitude < 1.0f) {
        amplitude = 1.0f;
        // A quarter period is what the other branch gives for amplitude 1, as asin(1) is a quarter
        // turn, so the two branches agree there.
        shift = period / 4.0f;
    } else {
        // Amplitude 2 and period 0.3 give a shift of 0.025. OutElastic then starts at 2 * sin(-30
        // degrees) + 1 = 0.
        shift = period / TwoPi * std::asin(1.0f / amplitude);
    }
}
} // namespace

float Easing::Evaluate(Ease ease, float t, float overshoot, float period) {
    // Every curve starts at 0 and ends at 1; pinning the ends keeps float round-off of the
    // trigonometric forms from leaving a tween a hair away from its end value.
    if (t <= 0.0f) {
        return 0.0f;
    }
    if (t >= 1.0f) {
        return 1.0f;
    }
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InSine:
        return 1.0f - std::cos(t * HalfPi);
    case Ease::OutSine:
        return std::sin(t * HalfPi);
    case Ease::InOutSine:
        return -0.5f * (std::cos(Pi * t) - 1.0f);
    case Ease::InQuad:
        return t * t;
    case Ease::Default:
    case Ease::OutQuad:
        // Equals 1 - (1 - t)^2, so t = 0.5 gives 0.75.
        return -t * (t - 2.0f);
    case Ease::InOutQuad:
        if (t < 0.5f) {
            return 2.0f * t * t;
        } else {
            // In the second half u falls from 1 to 0, which mirrors the first half about the
            // midpoint: t = 0.25 gives 0.125 and t = 0.75 gives 0.875. The cubic, quartic and
            // quintic in-out cases use the same form.
            float u = -2.0f * t + 2.0f;
            return 1.0f - u * u / 2.0f;
        }
    case Ease::InCubic:
        return t * t * t;
    case Ease::OutCubic: {
        float u = t - 1.0f;
        return u * u * u + 1.0f;
    }
    case Ease::InOutCubic:
        if (t < 0.5f) {
            return 4.0f * t * t * t;
        } else {
            float u = -2.0f * t + 2.0f;
            return 1.0f - u * u * u / 2.0f;
        }
    case Ease::InQuart:
        return t * t * t * t;
    case Ease::OutQuart: {
        float u = t - 1.0f;
        // u is negative, but its fourth power is not, so it is subtracted here; the cubic and
        // quintic cases keep the sign and add.
        return 1.0f - u * u * u * u;
    }
    case Ease::InOutQuart:
        if (t < 0.5f) {
            return 8.0f * t * t * t * t;
        } else {
            float u = -2.0f * t + 2.0f;
            return 1.0f - u * u * u * u / 2.0f;
        }
    case Ease::InQuint:
        return t * t * t * t * t;
    case Ease::OutQuint: {
        float u = t - 1.0f;
        return u * u * u * u * u + 1.0f;
    }
    case Ease::InOutQuint:
        if (t < 0.5f) {
            return 16.0f * t * t * t * t * t;
        } else {
            float u = -2.0f * t + 2.0f;
            return 1.0f - u * u * u * u * u / 2.0f;
        }
    case Ease::InExpo:
        // Near t = 0 this tends to 2^-10, about 0.001, and not to 0; the pinned start covers the
        // gap. OutExpo has the same gap at its end.
        return std::pow(2.0f, 10.0f * (t - 1.0f));
    case Ease::OutExpo:
        return 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::InOutExpo:
        if (t < 0.5f) {
            return 0.5f * std::pow(2.0f, 20.0f * t - 10.0f);
        }
        return 0.5f * (2.0f - std::pow(2.0f, -20.0f * t + 10.0f));
    case Ease::InCirc:
        return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::OutCirc: {
        float u = t - 1.0f;
        return std::sqrt(1.0f - u * u);
    }
    case Ease::InOutCirc:
        if (t < 0.5f) {
            // For t below 0.5, 4t^2 stays below 1, so the root is real. Both halves approach 0.5
            // at the middle.
            return 0.5f * (1.0f - std::sqrt(1.0f - 4.0f * t * t));
        } else {
            float u = -2.0f * t + 2.0f;
            return 0.5f * (std::sqrt(1.0f - u * u) + 1.0f);
        }
    case Ease::InBack:
        // Negative while t is below overshoot / (overshoot + 1), which is the pull back before the
        // move. An overshoot of 1 gives -0.03125 at t = 0.25.
        return t * t * ((overshoot + 1.0f) * t - overshoot);
    case Ease::OutBack: {
        float u = t - 1.0f;
        return u * u * ((overshoot + 1.0f) * u + overshoot) + 1.0f;
    }
    case Ease::InOutBack: {
        float s = overshoot * 1.525f;
        // u runs from 0 to 1 in the first half and, after the subtraction, from -1 to 0 in the
        // second. Both formulas give 0.5 at the join whatever the overshoot.
        float u = t * 2.0f;
        if (u < 1.0f) {
            return 0.5f * (u * u * ((s + 1.0f) * u - s));
        }
        u -= 2.0f;
        return 0.5f * (u * u * ((s + 1.0f) * u + s) + 2.0f);
    }
    case Ease::InElastic: {
        // A period of 0 selects the default, which also keeps the division by p defined. In the
        // elastic cases overshoot serves as the amplitude.
        float p = period == 0.0f ? 0.3f : period;
        float a = overshoot;
        float s = 0.0f;
        ElasticShape(a, p, s);
        float u = t - 1.0f;
        return -(a * std::pow(2.0f, 10.0f * u) * std::sin((u - s) * TwoPi / p));
    }
    case Ease::OutElastic: {
        float p = period == 0.0f ? 0.3f : period;
        float a = overshoot;
        float s = 0.0f;
        ElasticShape(a, p, s);
        return a * std::pow(2.0f, -10.0f * t) * std::sin((t - s) * TwoPi / p) + 1.0f;
    }
    case Ease::InOutElastic: {
        float p = period == 0.0f ? 0.45f : period;
        float a = overshoot;
        float s = 0.0f;
        ElasticShape(a, p, s);
        // u runs from -1 to 1, so the swing grows towards the middle and dies away after it. The
        // phase shift makes both halves meet at 0.5.
        float u = t * 2.0f - 1.0f;
        if (u < 0.0f) {
            return -0.5f * (a * std::pow(2.0f, 10.0f * u) * std::sin((u - s) * TwoPi / p));
        }
        return a * std::pow(2.0f, -10.0f * u) * std::sin((u - s) * TwoPi / p) * 0.5f + 1.0f;
    }
    case Ease::InBounce:
        // OutBounce run backwards and turned upside down, so the small bounces come first.
        return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce:
        return OutBounce(t);
    case Ease::InOutBounce:
        if (t < 0.5f) {
            // Each half is a full bounce at double speed and half height: t = 0.25 uses
            // OutBounce(0.5) = 0.765625 and gives about 0.117.
            return 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t));
        }
        return 0.5f * OutBounce(2.0f * t - 1.0f) + 0.5f;
    }
    // A value with no case above is treated as linear.
    return t;
}

float Easing::Evaluate(const AnimationCurve& curve, float t) {
    return curve.Evaluate(t);
}

const char* Easing::Name(Ease ease) {
    // Indexed by the enum's numeric value, so the order must match the order of Ease; a new ease
    // needs its name at the same position as well as a case in Evaluate.
    static constexpr const char* names[] = {
        "Default",      "Linear",    "InSine",     "OutSine",     "InOutSine", "InQuad",    "OutQuad",
        "InOutQuad",    "InCubic",   "OutCubic",   "InOutCubic",  "InQuart",   "OutQuart",  "InOutQuart",
        "InQuint",      "OutQuint",  "InOutQuint", "InExpo",      "OutExpo",   "InOutExpo", "InCirc",
        "OutCirc",      "InOutCirc", "InBack",     "OutBack",     "InOutBack", "InElastic", "OutElastic",
        "InOutElastic", "InBounce",  "OutBounce",  "InOutBounce",
    };
    int i = static_cast<int>(ease);
    return (i >= 0 && i < Count) ? names[i] : "Unknown";
}
