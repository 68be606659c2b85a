/*
 * Simulates and draws a fixed pool of particles whose live ones fill the first _alive slots. Play
 * restarts the emission clock and fires a burst, Update emits, ages and moves particles, and Draw
 * turns each into a screen-space quad. Awake must run before Emit, since it sizes the pool. An
 * effect that has stopped emitting and has no live particles pauses its frame walks until Play
 * resumes them.
 */
#include "platform/render/ParticleSystem.h"

#include "platform/engine/Random.h"
#include "platform/engine/Time.h"

#include <algorithm>
#include <cmath>

namespace {
const SpritePtr& SoftDot() {
    // Built on the first call and shared by every system without a picture of its own.
    static SpritePtr dot =
        MakeSvgSprite("particle-dot",
                      "<svg xmlns='http://www.w3.org/2000/svg' width='32' height='32'>"
                      "<defs><radialGradient id='g' cx='50%' cy='50%' r='50%'>"
                      "<stop offset='0%' stop-color='#ffffff' stop-opacity='1'/>"
                      "<stop offset='100%' stop-color='#ffffff' stop-opacity='0'/>"
                      "</radialGradient></defs><circle cx='16' cy='16' r='16' fill='url(#g)'/></svg>",
                      {1.0f, 1.0f});
    return dot;
}
} // namespace

ParticleSystem::ParticleSystem() : _settings() {}

template <typename F> void ParticleSystem::ForChildren(F&& f) const {
    // Found once, at creation (a clone's tree is whole by then): playing an effect is part
    // of the steady per-frame work and must not allocate.
    for (const Ref<ParticleSystem>& child : _childEffects) {
        // A child that no longer exists resolves to null and is skipped. Callers pass false for
        // withChildren, so a child does not forward the call again.
        if (ParticleSystem* p = child.Get()) {
            f(*p);
        }
    }
}

void ParticleSystem::Awake() {
    std::vector<ParticleSystem*> found;
    GetSceneObject().GetComponentsInChildren(found, true);
    for (ParticleSystem* p : found) {
        // The search result can contain this system itself; keeping it would make Play(true) fire
        // its own burst twice.
        if (p != this) {
            _childEffects.emplace_back(p);
        }
    }
    // Clamping comes before the cast, where a negative count would turn into a huge size.
    _settings.MaxParticles = std::clamp(_settings.MaxParticles, 0, 4096);
    _particles.resize(static_cast<std::size_t>(_settings.MaxParticles));
}

void ParticleSystem::Start() {
    if (_settings.PlayOnAwake) {
        Play(false);
    }
}

void ParticleSystem::Play(bool withChildren) {
    // Undoes the pause set at the end of Update; without it a finished effect would not advance
    // again. Particles still alive from an earlier run are kept.
    SetFrameWalksPaused(false);
    _emitting = true;
    _time = 0.0f;
    _emitDebt = 0.0f;
    Emit(_settings.Burst);
    if (withChildren) {
        ForChildren([](ParticleSystem& p) { p.Play(false); });
    }
}

void ParticleSystem::Stop(bool withChildren, StopBehavior behavior) {
    _emitting = false;
    // With any other behavior the live particles stay, and Update carries them to the end of their
    // lifetimes.
    if (behavior == StopBehavior::StopEmittingAndClear) {
        _alive = 0;
    }
    if (withChildren) {
        ForChildren([behavior](ParticleSystem& p) { p.Stop(false, behavior); });
    }
}

void ParticleSystem::Clear(bool withChildren) {
    // Emission is left as it was, so a playing system goes on to fill the pool again.
    _alive = 0;
    if (withChildren) {
        ForChildren([](ParticleSystem& p) { p.Clear(false); });
    }
}

bool ParticleSystem::IsPlaying(bool withChildren) const {
    // A stopped system still counts as playing while its last particles live.
    if (_emitting || _alive > 0) {
        return true;
    }
    bool any = false;
    if (withChildren) {
        ForChildren([&any](ParticleSystem& p) { any = any || p.IsPlaying(false); });
    }
    return any;
}

void ParticleSystem::Emit(int count) {
    glm::vec3 origin = GetTransform().Position();
    // Once the pool is full the rest of the request is dropped, not saved for later.
    for (int i = 0; i < count && _alive < static_cast<int>(_particles.size()); ++i) {
        float angle = Random::Range(0.0f, 6.2831853f);
        float speed = Random::Range(_settings.SpeedMin, _settings.SpeedMax);
        Particle& p = _particles[static_cast<std::size_t>(_alive++)];
        // The position is copied in world space, so particles already emitted do not follow the
        // object when it moves.
        p.Position = origin;
        p.Velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
        p.Age = 0.0f;
        // The lower limit keeps Draw's division of age by lifetime away from zero.
        p.Lifetime = std::max(0.01f, Random::Range(_settings.LifetimeMin, _settings.LifetimeMax));
    }
}

void ParticleSystem::Update() {
    float dt = Time::DeltaTime();
    if (_emitting) {
        _time += dt;
        if (_settings.RatePerSecond > 0.0f) {
            _emitDebt += _settings.RatePerSecond * dt;
            // Whole particles are emitted and the fraction carried over: at 40 per second and a
            // step of 0.0625 s the debt is 2.5, so 2 appear and 0.5 remains; the next step reaches
            // 3.0 and emits 3.
            int n = static_cast<int>(_emitDebt);
            _emitDebt -= static_cast<float>(n);
            Emit(n);
        }
        if (_time >= _settings.Duration) {
            if (_settings.Loop) {
                _time = 0.0f;
                Emit(_settings.Burst);
            } else {
                _emitting = false;
            }
        }
    }
    // Drag 2 with a step of 0.1 s keeps 0.8 of the velocity. The floor at zero makes strong drag
    // stop a particle instead of reversing it.
    float drag = std::max(0.0f, 1.0f - _settings.Drag * dt);
    for (int i = 0; i < _alive;) {
        Particle& p = _particles[static_cast<std::size_t>(i)];
        p.Age += dt;
        if (p.Age >= p.Lifetime) {
            // The last live particle fills the gap and i stays put, so the moved one is still
            // updated this frame. Slot order is therefore not emission order.
            p = _particles[static_cast<std::size_t>(--_alive)];
            continue;
        }
        p.Position.x += p.Velocity.x * dt;
        p.Position.y += p.Velocity.y * dt;
        p.Velocity *= drag;
        ++i;
    }
    // A looping system keeps _emitting set, so it does not pause between bursts.
    if (!_emitting && _alive == 0) {
        // Idle until played again (most pooled effects, most of the time): out of the
        // frame walks until then.
        SetFrameWalksPaused(true);
    }
}

float ParticleSystem::DrawHeight() const {
    return GetTransform().Position().z;
}

void ParticleSystem::Draw(Camera& camera, DrawList& list) {
    const SpritePtr& picture = _settings.Picture ? _settings.Picture : SoftDot();
    glm::vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < _alive; ++i) {
        const Particle& p = _particles[static_cast<std::size_t>(i)];
        // Update has removed particles that reached their lifetime, so t stays below 1 for the
        // size and colour blends.
        float t = p.Age / p.Lifetime;
        float size = _settings.SizeStart + (_settings.SizeEnd - _settings.SizeStart) * t;
        glm::vec2 centre;
        if (!camera.WorldToScreen(p.Position, centre)) {
            continue;
        }
        glm::vec2 edge;
        if (!camera.WorldToScreen(p.Position + glm::vec3(size * 0.5f, 0, 0), edge)) {
            continue;
        }
        // The on-screen radius comes from projecting a second point half a size along world x, so
        // it follows the camera's scale. The quad itself stays aligned to the screen.
        float r = std::abs(edge.x - centre.x);
        glm::vec2 corners[4] = {centre + glm::vec2(-r, -r), centre + glm::vec2(r, -r),
                                centre + glm::vec2(r, r), centre + glm::vec2(-r, r)};
        const Texture* tex = camera.TextureFor(*picture, 32.0f, 32.0f);
        list.AddQuad(tex, corners, uvs, Color::Lerp(_settings.ColorStart, _settings.ColorEnd, t));
    }
}
