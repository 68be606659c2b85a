#pragma once
// Easing curves for tweens: each maps the linear progress t in [0, 1] to an eased
// progress that is 0 at t = 0 and 1 at t = 1 (Back and Elastic leave [0, 1] in between).
class AnimationCurve;

enum class Ease {
    Default, // the project's default easing, OutQuad
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

class Easing {
public:
    // The overshoot of the Back eases (about 10 % past the end) and the amplitude of the
    // Elastic ones.
    static constexpr float DefaultOvershoot = 1.70158f;
    // What Ease::Default stands for. OutQuad settles gently without overshoot, which suits
    // the short UI moves most tweens of the game are.
    static constexpr Ease ProjectDefault = Ease::OutQuad;

    // Eased progress at t (clamped to [0, 1]). `overshoot` shapes Back (overshoot) and
    // Elastic (amplitude); `period` is the Elastic period (0: the usual 0.3, or 0.45 for
    // InOutElastic).
    static float Evaluate(Ease ease, float t, float overshoot = DefaultOvershoot, float period = 0.0f);
    // A curve used as an easing: its value at t, unclamped.
    static float Evaluate(const AnimationCurve& curve, float t);

    static const char* Name(Ease ease);
    static constexpr int Count = static_cast<int>(Ease::InOutBounce) + 1;
};
