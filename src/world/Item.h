#pragma once
// Items the player breaks or collects by walking into them: coins, bushes and rocks. A
// sliding item (a coin coming out of a broken bush) cannot be touched until it stops.
// The tutorial's currency marker shows exactly while the tutorial is in its currency step.
#include "audio/AudioController.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "pool/PoolController.h"

#include <glm/vec3.hpp>

class Item : public Component {
public:
    explicit Item(PoolController::PoolType poolType, Ref<SceneObject> indicator = {})
        : _poolType(poolType), _indicatorObject(indicator) {}
    // Slides to `position` at 2 units per second (a running slide is replaced).
    void Move(const glm::vec3& position);
    void SetIndicatorActive(bool active);
    bool IsMoving() const { return _isMoving; }
    PoolController::PoolType GetPoolType() const { return _poolType; }

    void Update() override;
    void OnDisable() override;
    void OnTriggerEnter2D(Collider2D& other) override;

protected:
    // The base returns the item to its pool.
    virtual void OnPlayerHit();
    void Effect(PoolController::PoolParticleType particle, AudioController::SoundEffectType sound) const;

    PoolController::PoolType _poolType;
    Ref<SceneObject> _indicatorObject;
    bool _isMoving = false;
    glm::vec3 _moveTarget{0.0f};
};

class Coin : public Item {
public:
    explicit Coin(Ref<SceneObject> indicator = {}) : Item(PoolController::PoolType::Coin, indicator) {}

protected:
    void OnPlayerHit() override;
};

class Bush : public Item {
public:
    explicit Bush(Ref<SceneObject> indicator = {}) : Item(PoolController::PoolType::Bush, indicator) {}

protected:
    void OnPlayerHit() override;
};

class Rock : public Item {
public:
    explicit Rock(Ref<SceneObject> indicator = {}) : Item(PoolController::PoolType::Rock, indicator) {}

protected:
    void OnPlayerHit() override;
};
