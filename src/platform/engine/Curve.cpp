/*
 * Evaluates keyframed curves and colour gradients. Both keep their keys sorted by time, and
 * evaluation depends on that order to binary-search for the keys around the requested time. Curves
 * blend a segment with cubic Hermite weights and the keys' tangents. Gradients sample colour and
 * alpha separately through one shared helper, then join the two results.
 */
#include "platform/engine/Curve.h"

#include <algorithm>
#include <cmath>

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) {
    SetKeys(std::vector<Keyframe>(keys));
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    if (t0 == t1) {
        // Equal times would divide by zero below, so the curve becomes a single key that holds v0
        // everywhere; v1 is dropped.
        return AnimationCurve{Keyframe{t0, v0, 0.0f, 0.0f}};
    }
    float slope = (v1 - v0) / (t1 - t0);
    // Giving both facing tangents the line's own slope makes the Hermite segment straight. From
    // (0, 0) to (2, 10) the slope is 5, and time 1 gives 1.25 + 5 - 1.25 = 5.
    return AnimationCurve{Keyframe{t0, v0, 0.0f, slope}, Keyframe{t1, v1, slope, 0.0f}};
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    if (t0 == t1) {
        return AnimationCurve{Keyframe{t0, v0, 0.0f, 0.0f}};
    }
    return AnimationCurve{Keyframe{t0, v0, 0.0f, 0.0f}, Keyframe{t1, v1, 0.0f, 0.0f}};
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return AnimationCurve{Keyframe{t0, value, 0.0f, 0.0f}, Keyframe{t1, value, 0.0f, 0.0f}};
}

int AnimationCurve::AddKey(const Keyframe& key) {
    // A key at an already used time goes after the existing ones; nothing is replaced.
    auto at = std::upper_bound(_keys.begin(), _keys.end(), key.Time,
                               [](float time, const Keyframe& k) { return time < k.Time; });
    at = _keys.insert(at, key);
    return static_cast<int>(at - _keys.begin());
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    _keys = std::move(keys);
    // Stable, so keys sharing a time keep the order given. Two such keys form a jump, and the
    // later one gives the value at that exact time when further keys follow.
    std::stable_sort(_keys.begin(), _keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.Time < b.Time; });
}

float AnimationCurve::Evaluate(float time) const {
    if (_keys.empty()) {
        return 0.0f;
    }
    if (time <= _keys.front().Time) {
        return _keys.front().Value;
    }
    if (time >= _keys.back().Time) {
        return _keys.back().Value;
    }
    // First key strictly after `time`; the segment is [next - 1, next].
    auto next = std::upper_bound(_keys.begin(), _keys.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.Time; });
    // A time strictly between the first and last keys has a key on each side, so both next and
    // next - 1 exist.
    const Keyframe& k1 = *next;
    const Keyframe& k0 = *(next - 1);
    float span = k1.Time - k0.Time;
    if (span <= 0.0f) {
        return k1.Value;
    }
    // An infinite tangent would turn the weighted sum below into infinity or NaN, so the segment
    // is held at its left value instead.
    if (std::isinf(k0.OutTangent) || std::isinf(k1.InTangent)) {
        return k0.Value;
    }
    // s is the position within the segment, from 0 to 1. Tangents are slopes per unit of time, so
    // they are multiplied by span to match. EaseInOut from (0, 0) to (1, 1) at 0.25 gives h01 =
    // 0.15625.
    float s = (time - k0.Time) / span;
    float s2 = s * s;
    float s3 = s2 * s;
    float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    float h10 = s3 - 2.0f * s2 + s;
    float h01 = -2.0f * s3 + 3.0f * s2;
    float h11 = s3 - s2;
    return h00 * k0.Value + h10 * span * k0.OutTangent + h01 * k1.Value + h11 * span * k1.InTangent;
}

Gradient::Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys,
                   GradientMode mode)
    : _mode(mode) {
    SetKeys(std::move(colorKeys), std::move(alphaKeys));
}

Gradient Gradient::FromTo(const Color& from, const Color& to) {
    return Gradient({{from, 0.0f}, {to, 1.0f}}, {{from.a, 0.0f}, {to.a, 1.0f}});
}

void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
    _colorKeys = std::move(colorKeys);
    _alphaKeys = std::move(alphaKeys);
    std::stable_sort(_colorKeys.begin(), _colorKeys.end(),
                     [](const GradientColorKey& a, const GradientColorKey& b) { return a.Time < b.Time; });
    std::stable_sort(_alphaKeys.begin(), _alphaKeys.end(),
                     [](const GradientAlphaKey& a, const GradientAlphaKey& b) { return a.Time < b.Time; });
}

namespace {
// Shared walk over sorted keys: the value at t from the keys' (time, value) pairs.
template <typename Key, typename Value, typename Get, typename Mix>
Value SampleKeys(const std::vector<Key>& keys, float t, Gradient::GradientMode mode, Get get, Mix mix) {
    // The key list must not be empty; Evaluate checks that before each call.
    if (t <= keys.front().Time) {
        return get(keys.front());
    }
    if (t >= keys.back().Time) {
        return get(keys.back());
    }
    // Finds the first key at or after t, which gives Fixed mode its inclusive end: with keys at 0,
    // 0.5 and 1, t = 0.5 returns the second key and 0.6 the third.
    auto next =
        std::lower_bound(keys.begin(), keys.end(), t, [](const Key& k, float time) { return k.Time < time; });
    if (mode == Gradient::GradientMode::Fixed || next == keys.begin()) {
        return get(*next);
    }
    const Key& k0 = *(next - 1);
    const Key& k1 = *next;
    float span = k1.Time - k0.Time;
    // With keys at 0.2 and 0.6, t = 0.3 gives s = 0.25.
    float s = span > 0.0f ? (t - k0.Time) / span : 1.0f;
    return mix(get(k0), get(k1), s);
}
} // namespace

Color Gradient::Evaluate(float t) const {
    t = std::clamp(t, 0.0f, 1.0f);
    Color result = Color::White();
    if (!_colorKeys.empty()) {
        result = SampleKeys<GradientColorKey, Color>(
            _colorKeys, t, _mode, [](const GradientColorKey& k) { return k.Color; },
            [](const Color& a, const Color& b, float s) { return Color::Lerp(a, b, s); });
    }
    // Discards the alpha blended from the colour keys, so a gradient without alpha keys is opaque.
    result.a = 1.0f;
    if (!_alphaKeys.empty()) {
        result.a = SampleKeys<GradientAlphaKey, float>(
            _alphaKeys, t, _mode, [](const GradientAlphaKey& k) { return k.Alpha; },
            [](float a, float b, float s) { return a + (b - a) * s; });
    }
    return result;
}
