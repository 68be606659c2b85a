#pragma once
// The five enemy kinds. Each kind's Setup names its pool, its shadow pool, its death effect
// and its death sound; the bee shoots a sting at each wander point, the grasshopper raises
// dust where it lands and the frog leaves a slowing puddle there.
#include "world/Enemy.h"

class Ant : public Enemy {
public:
    using Enemy::Enemy;

protected:
    void Setup() override;
};

class Butterfly : public Enemy {
public:
    using Enemy::Enemy;

protected:
    void Setup() override;
};

class Bee : public Enemy {
public:
    Bee() = default;
    Bee(Settings settings, float shootDuration) : Enemy(std::move(settings)), _shootDuration(shootDuration) {}
    float ShootTimer() const { return _shootTimer; }
    bool IsAiming() const { return _aiming; }
    // Killed or pooled while aiming, it comes back wandering: the aim and its look end here.
    void OnDisable() override;

protected:
    void Setup() override;
    // Stops, turns its back to the player for `_shootDuration` seconds, then shoots along
    // the last aim.
    void OnWanderEndBegin() override;
    bool OnWanderEndStep(float dt) override;

private:
    void ShootSting();
    float _shootDuration = 1.0f;
    float _shootTimer = 0.0f;
    glm::vec2 _aimDirection{0.0f};
    bool _aiming = false;
};

class Grasshopper : public Enemy {
public:
    using Enemy::Enemy;

protected:
    void Setup() override;
    void OnJumpLanded() override;
};

class Frog : public Enemy {
public:
    using Enemy::Enemy;

protected:
    void Setup() override;
    void OnJumpLanded() override;
};
