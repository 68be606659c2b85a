#pragma once
// The base of every enemy creature. A pooled object that the world's spawner places and
// sets moving; it moves by one of three routines chosen by its abilities — wander between
// random points, jump from spot to spot with a shadow on the ground, or follow the player —
// and its contacts with the player decide the fight:
//  - the player's front ("Head") kills a grounded enemy;
//  - the player's body ("Shell") is hurt by a grounded enemy, which dies too, unless the
//    player hides under a tree and this enemy respects hiding;
//  - a grounded jumper touching the player's own collider hurts it and dies;
//  - an enemy in the air touches nothing.
// Enemies that do not fly turn half-transparent under trees.
//
// The tutorial's bugs are drawn to the creature (SetDrawnToPlayer): they fall in, wander
// and hop near it instead of anywhere in the meadow, so a new player who only chases what
// is on screen meets every one of them within seconds. Returning to the pool clears it.
//
// The movement routines are stepped once per frame from Update as explicit states rather
// than coroutines: a warm run then starts no coroutine frames (nothing is allocated while
// enemies wander, land and shoot), and deactivation resets the state exactly as stopping
// a routine would. Every search for a free spot or a free direction is bounded by
// WorldController::MaxTrialCount, so a crowded world never holds a frame.
#include "audio/AudioController.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Animator.h"
#include "platform/render/Sprite.h"
#include "pool/PoolController.h"
#include "world/RendererAlphas.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <vector>

class Enemy : public Component {
public:
    // Editor-set on each kind's template.
    struct Settings {
        float MovementSpeed = 1.5f;
        float RotationSpeed = 4.0f;
        float NextActionDelay = 0.5f;
        bool CanJump = false;
        bool CanFly = false;
        bool CanFollow = false;
        bool IgnoreHiddenPlayer = true;
        float JumpSpeed = 10.0f;
        float JumpDistance = 3.0f;
        Ref<SceneObject> SleepEffectObject;
        Ref<SceneObject> IndicatorObject;
    };

    Enemy() = default;
    explicit Enemy(Settings settings);

    void SetRandomPosition();
    void Move();
    void SetIndicatorActive(bool active);
    // Set before SetRandomPosition; cleared when the enemy goes back to its pool.
    void SetDrawnToPlayer(bool drawn) { _drawnToPlayer = drawn; }
    bool DrawnToPlayer() const { return _drawnToPlayer; }
    // How near the creature a drawn enemy falls in (a ring), and how near it wanders.
    static constexpr float DrawnFallInMin = 2.5f;
    static constexpr float DrawnFallInMax = 4.0f;
    static constexpr float DrawnWanderRadius = 2.0f;
    bool CanFly() const { return _canFly; }
    bool CanJump() const { return _canJump; }
    bool CanFollow() const { return _canFollow; }
    bool IsGrounded() const { return _isGrounded; }
    bool IgnoresHiddenPlayer() const { return _ignoreHiddenPlayer; }
    PoolController::PoolType GetPoolType() const { return _poolType; }
    // Where a jump is headed (the autoplayer keeps its shell off it); the position when not
    // jumping.
    glm::vec2 JumpDestination() const { return _jumpActive ? _destination : Position2(); }
    bool IsJumping() const { return _jumpActive; }
    glm::vec2 Position2() const;
    // Dies now: effect, sound, back to the pool, the counts lowered.
    void Destroy();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnTriggerEnter2D(Collider2D& other) override;
    void OnTriggerStay2D(Collider2D& other) override;
    void OnTriggerExit2D(Collider2D& other) override;

protected:
    // The kind's set-up (once per pooled object, before its first move).
    virtual void Setup();
    virtual void OnJumpLanded();
    // The routine run at a wander point: begun once, then stepped each frame until it
    // returns false. The base waits one frame.
    virtual void OnWanderEndBegin() {}
    virtual bool OnWanderEndStep(float /*dt*/) { return false; }

    void SteerToward(const glm::vec2& point, float dt);
    void TurnToward(const glm::vec2& direction, float dt);
    void SetVelocity(const glm::vec2& v);
    void SetAlpha(float alpha);
    void PlayEffect(PoolController::PoolParticleType type, const glm::vec3& at) const;
    void PlaySound(AudioController::SoundEffectType type) const;

    float _movementSpeed = 1.5f;
    float _rotationSpeed = 4.0f;
    float _nextActionDelay = 0.5f;
    bool _canJump = false;
    bool _canFly = false;
    bool _canFollow = false;
    bool _ignoreHiddenPlayer = true;
    float _jumpSpeed = 10.0f;
    float _jumpDistance = 3.0f;
    Ref<SceneObject> _sleepEffectObject;
    Ref<SceneObject> _indicatorObject;
    PoolController::PoolType _poolType = PoolController::PoolType::Ant;
    PoolController::PoolType _shadowPoolType = PoolController::PoolType::AntShadow;
    bool _hasShadowPool = false;
    PoolController::PoolParticleType _destroyPoolParticleType =
        PoolController::PoolParticleType::EnemyDestroy;
    AudioController::SoundEffectType _destroySoundEffectType = AudioController::SoundEffectType::EnemyDestroy;
    Animator* _animator = nullptr;
    RendererAlphas _spriteRenderers;
    Rigidbody2D* _rigidbody = nullptr;
    Ref<SceneObject> _shadowObject;
    bool _isGrounded = true;

private:
    enum class Phase {
        Idle,
        WanderPick,
        WanderMove,
        WanderEnd,
        Rest, // the delay after a wander point or a landing
        FollowChase,
        FollowAway,
        FallIn,
        JumpPause, // the half second before choosing a jump
        JumpMove,
    };
    void EnsureSetup();
    void SpawnShadow();
    void RemoveShadow();
    void PlaceShadow(const glm::vec3& at);
    void PickWanderPoint(float minDistance);
    bool PickDrawnWanderPoint(float minDistance);
    bool DrawnFallInSpot(glm::vec2& spot) const;
    bool ChooseJump();
    bool ChooseDrawnJump(glm::vec2& direction, float& length) const;
    void Land(const glm::vec3& at);
    void StepMovement(float dt);
    bool IsPlayerCollider(const Collider2D& other) const;

    Phase _phase = Phase::Idle;
    Phase _afterRest = Phase::Idle;
    float _timer = 0.0f;
    glm::vec2 _destination{0.0f};
    bool _jumpActive = false;
    bool _setupDone = false;
    bool _drawnToPlayer = false;
    bool _loggedNoSpawnPoint = false;
};
