#pragma once
// What lets the player read a hazard wherever it is. Drawing only: no rule of the game
// changes.
//
// HazardLook sits on an enemy. A bug on the ground that walks under a tree's canopy would
// vanish beneath it and pop out beside the creature: while it is under one, a see-through
// dark copy of its picture is drawn over the canopy, so its shape shows through the leaves.
// A jumper in the air is drawn over the canopies too (it is above them).
//
// LandingRing sits on a jumper's shadow, which marks where the jumper is over the ground:
// a ring around the shadow, wide and faint while the jumper is high, that closes in and
// darkens as it comes down, so the player sees where it will land and when.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <cstdint>

class SpriteRenderer;

class HazardLook : public Component {
public:
    struct Settings {
        Ref<SpriteRenderer> Body;
        Ref<SpriteRenderer> Silhouette; // on a child of the body's object
        std::uint32_t CanopyLayerMask = 0;
        // How far from a tree's trunk (its collider) the canopy still hides the body.
        float CanopyReach = 0.9f;
        int GroundOrder = 14;
        int AirborneOrder = 22;
    };
    explicit HazardLook(Settings settings) : _s(std::move(settings)) {}
    void LateUpdate() override;
    bool ShowingThroughCanopy() const { return _under; }

private:
    Settings _s;
    bool _under = false;
};

class LandingRing : public Component {
public:
    // `shadowScaleAtTop`: the shadow's scale while its jumper is highest (the ring is then
    // widest); at 1 the jumper is on the ground.
    LandingRing(Ref<SpriteRenderer> ring, float shadowScaleAtTop)
        : _ring(std::move(ring)), _top(shadowScaleAtTop) {}
    void LateUpdate() override;

private:
    Ref<SpriteRenderer> _ring;
    float _top;
};
