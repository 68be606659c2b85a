#pragma once
// Projectiles: a pooled object that flies straight along its direction. The sting (shot by
// bees) costs the player a point when it reaches the "Shell" — hidden or not — and is
// destroyed without harm on the "Head".
//
// A sting has no lifetime of its own; one that leaves the world by more than a few units is
// put back in its pool without an effect, so that stings that miss do not pile up in flight
// and make the pool grow through a long run.
#include "platform/engine/Component.h"
#include "pool/PoolController.h"

#include <glm/vec3.hpp>

class Projectile : public Component {
public:
    explicit Projectile(float movementSpeed = 5.0f) : _movementSpeed(movementSpeed) {}
    const glm::vec3& ShootDirection() const { return _shootDirection; }
    float MovementSpeed() const { return _movementSpeed; }
    void Awake() override { Setup(); }
    void Update() override;

protected:
    virtual void Setup() {}
    virtual void OnPlayerHit() {}
    float _movementSpeed;
    PoolController::PoolType _poolType = PoolController::PoolType::Sting;
    glm::vec3 _shootDirection{0.0f};
};

class Sting : public Projectile {
public:
    using Projectile::Projectile;
    // Stores the direction and turns the sting so that its up axis points opposite to it.
    void SetDirection(const glm::vec3& direction);
    void OnTriggerEnter2D(Collider2D& other) override;
    // Effect, sound and back to the pool.
    void Destroy();

protected:
    void Setup() override { _poolType = PoolController::PoolType::Sting; }
};
