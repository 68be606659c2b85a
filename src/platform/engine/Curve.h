#pragma once
// Keyframed curves and colour gradients, evaluated at a time.
#include "platform/engine/Color.h"

#include <vector>

struct Keyframe {
    float Time = 0.0f;
    float Value = 0.0f;
    // Slopes (value per unit of time) arriving at and leaving the key. An infinite slope
    // makes the segment a step: the value holds until the next key.
    float InTangent = 0.0f;
    float OutTangent = 0.0f;
};

// A curve through keyframes with cubic Hermite segments. Before the first key and after
// the last one the curve holds the end values.
class AnimationCurve {
public:
    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Keyframe> keys);

    // A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // An S-curve from (t0, v0) to (t1, v1) with flat ends.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float value);

    // Keys stay sorted by time; returns the new key's index.
    int AddKey(const Keyframe& key);
    int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0.0f, 0.0f}); }
    void SetKeys(std::vector<Keyframe> keys);
    const std::vector<Keyframe>& Keys() const { return _keys; }
    std::size_t Length() const { return _keys.size(); }

    // 0 for a curve without keys.
    float Evaluate(float time) const;

private:
    std::vector<Keyframe> _keys;
};

struct GradientColorKey {
    ::Color Color; // alpha is ignored: alpha keys give it
    float Time = 0.0f;
};
struct GradientAlphaKey {
    float Alpha = 1.0f;
    float Time = 0.0f;
};

// Colour over [0, 1]: colour keys give red, green and blue, alpha keys give the alpha,
// each blended between its neighbouring keys and held beyond the outermost ones.
class Gradient {
public:
    enum class GradientMode {
        Blend, // linear between keys
        Fixed, // each key's value holds up to and including its time
    };

    Gradient() = default;
    Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys,
             GradientMode mode = GradientMode::Blend);
    // A two-key gradient from one colour (with its alpha) to another.
    static Gradient FromTo(const Color& from, const Color& to);

    void SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);
    const std::vector<GradientColorKey>& ColorKeys() const { return _colorKeys; }
    const std::vector<GradientAlphaKey>& AlphaKeys() const { return _alphaKeys; }
    GradientMode Mode() const { return _mode; }
    void SetMode(GradientMode mode) { _mode = mode; }

    // Opaque white without keys; t is clamped to [0, 1].
    Color Evaluate(float t) const;

private:
    std::vector<GradientColorKey> _colorKeys;
    std::vector<GradientAlphaKey> _alphaKeys;
    GradientMode _mode = GradientMode::Blend;
};
