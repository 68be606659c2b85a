/*
 * Moves a projectile in a straight line each frame and hands it back to its pool when it strays
 * too far or, for a sting, when it hits the shell or head. The direction starts at zero, so a
 * sting stands still until SetDirection is called. Hits go through Destroy, while a stray is
 * returned directly from Update.
 */
#include "world/Projectile.h"

#include "audio/AudioController.h"
#include "core/WorldController.h"
#include "platform/engine/Time.h"
#include "platform/physics/Physics2D.h"
#include "world/PlayerController.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>

namespace {
// How far past the world's edge a stray projectile may fly before it is pooled.
constexpr float StrayMargin = 4.0f;
} // namespace

void Projectile::Update() {
    float dt = Time::DeltaTime();
    glm::vec3 p = GetTransform().Position() + _shootDirection * (_movementSpeed * dt);
    GetTransform().SetPosition(p);
    if (WorldController* world = WorldController::Instance.Get()) {
        // Both vectors hold a lower bound in x and an upper bound in y. With a width of (-10, 10),
        // a projectile is pooled once its x passes -14 or 14.
        glm::vec2 w = world->WorldWidth();
        glm::vec2 h = world->WorldHeight();
        if (p.x < w.x - StrayMargin || p.x > w.y + StrayMargin || p.y < h.x - StrayMargin ||
            p.y > h.y + StrayMargin) {
            if (PoolController* pools = PoolController::Instance.Get()) {
                pools->ReturnPooledObject(_poolType, &GetSceneObject());
            }
        }
    }
}

void Sting::SetDirection(const glm::vec3& direction) {
    _shootDirection = direction;
    // A zero direction has no angle, so the old rotation is kept.
    if (direction.x != 0.0f || direction.y != 0.0f) {
        // Straight down, (0, -1), gives atan2(0, 1) = 0 and no turn; (1, 0) gives a quarter turn
        // counterclockwise.
        GetTransform().SetRotation(glm::angleAxis(std::atan2(direction.x, -direction.y), glm::vec3(0, 0, 1)));
    }
}

void Sting::OnTriggerEnter2D(Collider2D& other) {
    SceneObject& o = other.GetSceneObject();
    if (o.CompareTag("Shell")) {
        _shootDirection = glm::vec3(0.0f);
        Destroy();
        if (PlayerController* player = PlayerController::Instance.Get()) {
            player->TakeDamage(1, PlayerController::DamageCause::Sting);
        }
    } else if (o.CompareTag("Head")) {
        Destroy();
    }
}

void Sting::Destroy() {
    // An inactive sting gets no further effect, sound or return to the pool.
    if (!GetSceneObject().ActiveInHierarchy()) {
        return;
    }
    if (PoolController* pools = PoolController::Instance.Get()) {
        pools->PlayParticleSystemAtLocation(PoolController::PoolParticleType::EnemyDestroy,
                                            GetTransform().Position());
    }
    if (AudioController* audio = AudioController::Instance()) {
        audio->PlaySoundEffect(AudioController::SoundEffectType::StingDestroy);
    }
    if (PoolController* pools = PoolController::Instance.Get()) {
        pools->ReturnPooledObject(_poolType, &GetSceneObject());
    }
}
