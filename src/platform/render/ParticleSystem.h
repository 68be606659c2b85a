#pragma once
// Small particle effects: a burst and/or a steady emission of sprites that fly out, shrink
// or grow and fade over their lifetime. The camera draws them with the world's sprites.
//
// Play, Stop and IsPlaying act on the effect's child effects too unless told otherwise.
// Particles live in storage reserved at creation, so playing never allocates.
#include "platform/engine/Color.h"
#include "platform/render/Sprite.h"

#include <vector>

class ParticleSystem : public Component, public WorldDrawable {
public:
    enum class StopBehavior { StopEmitting, StopEmittingAndClear };

    struct Settings {
        float Duration = 1.0f; // seconds of emission
        bool Loop = false;
        bool PlayOnAwake = true;
        int MaxParticles = 32;
        int Burst = 12;             // particles at the start of each play (and loop)
        float RatePerSecond = 0.0f; // steady emission during Duration
        float LifetimeMin = 0.4f, LifetimeMax = 0.8f;
        float SpeedMin = 1.0f, SpeedMax = 3.0f; // units per second, outward in the ground plane
        float SizeStart = 0.3f, SizeEnd = 0.05f;
        Color ColorStart = Color::White();
        Color ColorEnd = Color(1, 1, 1, 0);
        float Drag = 2.0f; // speed lost per second, as a factor
        int SortingOrder = 50;
        SpritePtr Picture; // a soft dot when absent
    };

    ParticleSystem();
    explicit ParticleSystem(Settings settings) : _settings(std::move(settings)) {}

    Settings& Configuration() { return _settings; }
    bool PlayOnAwake() const { return _settings.PlayOnAwake; }
    void SetPlayOnAwake(bool play) { _settings.PlayOnAwake = play; }

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, StopBehavior behavior = StopBehavior::StopEmitting);
    void Clear(bool withChildren = true);
    // Emitting or with particles alive (itself or, withChildren, any child effect).
    bool IsPlaying(bool withChildren = true) const;
    int ParticleCount() const { return _alive; }

    void Awake() override;
    void Start() override;
    void OnEnable() override { Enlist(); }
    void OnDisable() override { Delist(); }
    void OnDestroy() override { Delist(); }
    void Update() override;

    float DrawHeight() const override;
    int DrawOrder() const override { return _settings.SortingOrder; }
    void Draw(Camera& camera, DrawList& list) override;

private:
    struct Particle {
        glm::vec3 Position;
        glm::vec2 Velocity;
        float Age;
        float Lifetime;
    };
    template <typename F> void ForChildren(F&& f) const;
    void Emit(int count);

    Settings _settings;
    std::vector<Particle> _particles;
    std::vector<Ref<ParticleSystem>> _childEffects; // child effects, found at creation
    int _alive = 0;
    bool _emitting = false;
    float _time = 0.0f;
    float _emitDebt = 0.0f;
};
