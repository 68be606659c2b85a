#pragma once
// A falling leaf: starts ten units above its spot, waits a moment, drops its shadow on the
// ground and comes down; on the ground it lingers 0.05 s and is destroyed. A grounded leaf
// touching a player who is not under a tree costs a point and vanishes at once; in the air
// it touches nothing. It rocks as it falls, and its shadow grows as it nears the ground.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <glm/vec3.hpp>

class Leaf : public Component {
public:
    explicit Leaf(float fallSpeed = 4.0f, Ref<SceneObject> rockingNode = {})
        : _fallSpeed(fallSpeed), _rockingNode(rockingNode) {}
    // Starts the fall (a running one starts over).
    void Drop();
    bool IsGrounded() const { return _isGrounded; }
    bool IsFalling() const { return _phase != Phase::Idle; }
    // Where it will land (the autoplayer stays out from under it).
    glm::vec3 LandingSpot() const { return _spot; }
    // Effect, sound, back to the pool.
    void Destroy();

    void Update() override;
    void OnDisable() override;
    void OnTriggerStay2D(Collider2D& other) override;

private:
    enum class Phase { Idle, Waiting, Falling, Landed };
    void ReturnShadow();
    float _fallSpeed;
    Ref<SceneObject> _rockingNode;
    Ref<SceneObject> _shadowObject;
    bool _isGrounded = false;
    Phase _phase = Phase::Idle;
    float _timer = 0.0f;
    float _age = 0.0f;
    glm::vec3 _spot{0.0f};
};
