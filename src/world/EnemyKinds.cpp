/*
 * Gives each enemy kind its pools, starting ground state and special action on top of the movement
 * shared in Enemy. The bee uses the wander-end hooks, begun once and then stepped until they
 * return false, to aim and fire a pooled sting. The two jumpers extend the landing hook to mark
 * the spot where they came down.
 */
#include "world/EnemyKinds.h"

#include "core/WorldController.h"
#include "platform/engine/Time.h"
#include "world/PlayerController.h"
#include "world/Projectile.h"

#include <glm/geometric.hpp>

using PT = PoolController::PoolType;
using PP = PoolController::PoolParticleType;
using SE = AudioController::SoundEffectType;

// The base set-up runs first, so the values written after it are the ones that stand; the other
// kinds keep this order.
void Ant::Setup() {
    Enemy::Setup();
    _poolType = PT::Ant;
    _shadowPoolType = PT::AntShadow;
    _hasShadowPool = true;
    _isGrounded = true;
}

void Butterfly::Setup() {
    Enemy::Setup();
    _poolType = PT::Butterfly;
    _hasShadowPool = false;
    _isGrounded = true;
}

void Bee::Setup() {
    Enemy::Setup();
    _poolType = PT::Bee;
    _hasShadowPool = false;
    _isGrounded = true;
}

void Bee::OnWanderEndBegin() {
    SetVelocity({0.0f, 0.0f});
    _shootTimer = _shootDuration;
    // Cleared so an aim from an earlier wander point can't carry over when no player is found.
    _aimDirection = {0.0f, 0.0f};
    _aiming = true;
    if (_animator) {
        _animator->SetTrigger("Shoot");
        _animator->SetBool("Aiming", true);
    }
}

void Bee::OnDisable() {
    Enemy::OnDisable();
    _aiming = false;
    _shootTimer = 0.0f;
    _aimDirection = {0.0f, 0.0f};
    if (_animator) {
        // A trigger still pending here could start the shooting look when the pooled bee is used
        // again.
        _animator->ResetTrigger("Shoot");
        _animator->SetBool("Aiming", false);
        _animator->Play("Move");
    }
}

bool Bee::OnWanderEndStep(float dt) {
    if (!_aiming) {
        return false;
    }
    // The step that uses up the timer still returns true, so the sting leaves on the next one:
    // with a duration of 1 and a dt of 0.25, four steps aim and the fifth shoots.
    if (_shootTimer > 0.0f) {
        if (PlayerController* player = PlayerController::Instance.Get()) {
            glm::vec3 pp = player->GetTransform().Position();
            glm::vec2 to = glm::vec2(pp.x, pp.y) - Position2();
            float len = glm::length(to);
            _aimDirection = len > 1e-5f ? to / len : glm::vec2(0.0f);
        }
        // Its back to the player: up points away from the aim.
        TurnToward(-_aimDirection, dt);
        _shootTimer -= dt;
        return true;
    }
    _aiming = false;
    if (_animator) {
        _animator->SetBool("Aiming", false);
    }
    ShootSting();
    return false;
}

void Bee::ShootSting() {
    PoolController* pools = PoolController::Instance.Get();
    WorldController* world = WorldController::Instance.Get();
    SceneObject* sting = pools ? pools->GetPooledObject(PT::Sting) : nullptr;
    if (!sting) {
        return;
    }
    sting->SetParent(world ? world->EnemyContainer() : nullptr);
    glm::vec3 p = GetTransform().Position();
    // Placed and aimed before SetActive, so the sting has its position and direction once it is
    // active.
    sting->GetTransform().SetPosition({p.x, p.y, 0.0f});
    if (auto* projectile = sting->GetComponent<Sting>()) {
        projectile->SetDirection({_aimDirection, 0.0f});
    }
    sting->SetActive(true);
}

void Grasshopper::Setup() {
    Enemy::Setup();
    _isGrounded = false;
    _poolType = PT::Grasshopper;
    _shadowPoolType = PT::GrasshopperShadow;
    _hasShadowPool = true;
}

void Grasshopper::OnJumpLanded() {
    Enemy::OnJumpLanded();
    PlayEffect(PP::Land, GetTransform().Position());
}

void Frog::Setup() {
    Enemy::Setup();
    _isGrounded = false;
    _poolType = PT::Frog;
    _shadowPoolType = PT::FrogShadow;
    _hasShadowPool = true;
    _destroyPoolParticleType = PP::FrogDestroy;
    _destroySoundEffectType = SE::FrogDestroy;
}

void Frog::OnJumpLanded() {
    Enemy::OnJumpLanded();
    glm::vec3 p = GetTransform().Position();
    glm::vec3 at(p.x, p.y, 0.0f);
    PlayEffect(PP::PuddleSpawn, at);
    PlaySound(SE::PuddleSpawn);
    PoolController* pools = PoolController::Instance.Get();
    WorldController* world = WorldController::Instance.Get();
    SceneObject* puddle = pools ? pools->GetPooledObject(PT::Puddle) : nullptr;
    // The effect and sound have already played, so an empty pool costs only the puddle.
    if (!puddle) {
        return;
    }
    puddle->SetParent(world ? world->EnemyContainer() : nullptr);
    puddle->GetTransform().SetPosition(at);
    puddle->SetActive(true);
}
