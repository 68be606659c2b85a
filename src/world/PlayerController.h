#pragma once
// The player's creature. Each frame it turns toward the joystick's direction at its turn
// rate and moves forward along its own facing; it keeps the health and shows it as hearts,
// flashes and shakes the camera when hit, wears its damage on its shell, turns half-
// transparent and hidden under trees, and on death fades out and ends the run. Registers by
// pattern A. Its front is tagged "Head" (it kills), its body "Shell" (it gets hurt).
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Animator.h"
#include "platform/render/Sprite.h"
#include "world/RendererAlphas.h"

#include <vector>

class PlayerController : public Component {
public:
    static inline Ref<PlayerController> Instance;

    // What a hit came from (for the run's summary and the diagnostics).
    enum class DamageCause { Unknown = 0, EnemyTouch, JumperLanding, Sting, Leaf };
    static const char* DamageCauseName(DamageCause cause);

    struct Settings {
        float MovementSpeed = 3.0f;
        float RotationSpeed = 4.0f;
        int MaxHealth = 3;
        Ref<SpriteRenderer> ShellSpriteRenderer;
        std::vector<SpritePtr> ShellSprites;
        Ref<SceneObject> TrailEffectObject;
        Ref<SceneObject> HitEffectObject;
        Ref<SpriteRenderer> LeftClawSpriteRenderer;
        Ref<SpriteRenderer> RightClawSpriteRenderer;
        std::vector<SpritePtr> ShopItemSprites;
        std::vector<Ref<SceneObject>> HeartFillImages;
        std::vector<Ref<Animator>> HeartAnimators;
    };

    PlayerController() = default;
    explicit PlayerController(Settings settings);

    // Whether the creature stands still this frame.
    bool DidStop() const { return _didStop; }
    bool IsHidden() const { return _isHidden; }
    bool IsDead() const { return _isDead; }
    int CurrentHealth() const { return _currentHealth; }
    float CurrentMovementSpeed() const { return _currentMovementSpeed; }
    // Puts the creature back to the start of a run: place, health, look, speed.
    virtual void Setup();
    void TakeDamage(int damage, DamageCause cause = DamageCause::Unknown);
    DamageCause LastDamageCause() const { return _lastDamageCause; }
    void ChangeSpeed(float factor);
    void ResetSpeed();
    void EquipShopItem();
    // Authoring: the heart images and their animators (they live on the screen UI, which
    // is built after the creature).
    void SetHearts(std::vector<Ref<SceneObject>> heartFillImages, std::vector<Ref<Animator>> heartAnimators) {
        _heartFillImages = std::move(heartFillImages);
        _heartAnimators = std::move(heartAnimators);
    }

    void Awake() override;
    void Update() override;
    void OnTriggerEnter2D(Collider2D& other) override;
    void OnTriggerExit2D(Collider2D& other) override;

protected:
    bool _didStop = false;

private:
    void StopMovement();
    void ShowHearts(int health);
    void SetAlpha(float alpha);
    void SetShell(int index);
    Routine HitEffect();
    Routine FadeOut();

    float _movementSpeed = 3.0f;
    float _rotationSpeed = 4.0f;
    int _maxHealth = 3;
    Ref<SpriteRenderer> _shellSpriteRenderer;
    std::vector<SpritePtr> _shellSprites;
    Ref<SceneObject> _trailEffectObject;
    Ref<SceneObject> _hitEffectObject;
    std::vector<SpriteRenderer*> _hitEffectSpriteRenderers;
    RoutineHandle _hitEffectRoutine;
    Ref<SpriteRenderer> _leftClawSpriteRenderer;
    Ref<SpriteRenderer> _rightClawSpriteRenderer;
    std::vector<SpritePtr> _shopItemSprites;
    std::vector<Ref<SceneObject>> _heartFillImages;
    std::vector<Ref<Animator>> _heartAnimators;
    Rigidbody2D* _rigidbody = nullptr;
    Animator* _animator = nullptr;
    RendererAlphas _spriteRenderers;
    bool _isDead = false;
    bool _isHidden = false;
    bool _speedChanged = false;
    float _currentMovementSpeed = 3.0f;
    int _currentHealth = 3;
    glm::vec3 _originalPosition{0.0f};
    RoutineHandle _fadeOutRoutine;
    bool _created = false;
    DamageCause _lastDamageCause = DamageCause::Unknown;
};
