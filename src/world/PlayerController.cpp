/*
 * Drives the creature from joystick to rigidbody and keeps its health, looks and speed for a run.
 * Awake caches the components and the starting place, and until it has finished Update does
 * nothing. Setup restores the state for a new run, while TakeDamage lowers the health and, at
 * zero, sets _isDead, which halts both movement and further damage. The flash and the death fade
 * are routines that advance once per frame beside Update. Triggers with trees set the hidden flag
 * that other objects, such as falling leaves, ask about.
 */
#include "world/PlayerController.h"

#include "audio/AudioController.h"
#include "camera/CameraController.h"
#include "core/Registration.h"
#include "core/SaveGameController.h"
#include "core/WorldController.h"
#include "input/InputController.h"
#include "platform/engine/Time.h"
#include "pool/PoolController.h"
#include "world/Tree.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

namespace {
void PlaySound(AudioController::SoundEffectType type) {
    if (AudioController* audio = AudioController::Instance()) {
        audio->PlaySoundEffect(type);
    }
}
void PlayEffect(PoolController::PoolParticleType type, const glm::vec3& at) {
    if (PoolController* pools = PoolController::Instance.Get()) {
        pools->PlayParticleSystemAtLocation(type, at);
    }
}
InputController* Input0() {
    return InputController::Instance.Get();
}
} // namespace

PlayerController::PlayerController(Settings s)
    : _movementSpeed(s.MovementSpeed), _rotationSpeed(s.RotationSpeed), _maxHealth(std::max(1, s.MaxHealth)),
      _shellSpriteRenderer(s.ShellSpriteRenderer), _shellSprites(std::move(s.ShellSprites)),
      _trailEffectObject(s.TrailEffectObject), _hitEffectObject(s.HitEffectObject),
      _leftClawSpriteRenderer(s.LeftClawSpriteRenderer), _rightClawSpriteRenderer(s.RightClawSpriteRenderer),
      _shopItemSprites(std::move(s.ShopItemSprites)), _heartFillImages(std::move(s.HeartFillImages)),
      _heartAnimators(std::move(s.HeartAnimators)), _currentMovementSpeed(s.MovementSpeed),
      _currentHealth(std::max(1, s.MaxHealth)) {}

void PlayerController::Awake() {
    if (!Registration::RegisterAndSurvive(Instance, *this)) {
        return;
    }
    _rigidbody = GetSceneObject().GetComponent<Rigidbody2D>();
    _animator = GetSceneObject().GetComponentInChildren<Animator>(true);
    std::vector<SpriteRenderer*> renderers;
    GetSceneObject().GetComponentsInChildren(renderers, true);
    _spriteRenderers.Capture(std::move(renderers));
    if (SceneObject* hit = _hitEffectObject.Get()) {
        hit->GetComponentsInChildren(_hitEffectSpriteRenderers, true);
    }
    // Setup brings the creature, and the camera with it, back to this place.
    _originalPosition = GetTransform().Position();
    // Set last, and only for the instance that survived registration; Update tests it before it
    // touches anything.
    _created = true;
}

void PlayerController::Update() {
    // A duplicate (or a stand-in that skips this creation work) does not move.
    if (!_created || _isDead) {
        return;
    }
    InputController* input = Input0();
    float x = input ? input->GetXAxis(0) : 0.0f;
    float y = input ? input->GetYAxis(0) : 0.0f;
    // A stick shorter than 0.00001 counts as released, since atan2 would give no meaningful
    // direction. Non-finite input stops the creature too, rather than reaching its rotation.
    if (!std::isfinite(x) || !std::isfinite(y) || x * x + y * y < 1e-10f) {
        StopMovement();
        return;
    }
    // Forward stays the view axis; up points along the stick.
    glm::quat target = glm::angleAxis(std::atan2(-x, y), glm::vec3(0, 0, 1));
    // This is a share of the remaining turn, so turning slows as the creature nears the target. At
    // rate 4 and 60 frames a second it covers about 6.7 percent per frame; the clamp keeps a long
    // frame from overshooting.
    float t = std::clamp(_rotationSpeed * Time::DeltaTime(), 0.0f, 1.0f);
    glm::quat current = GetTransform().Rotation();
    glm::quat next = glm::slerp(current, target, t);
    if (std::isfinite(next.w) && std::isfinite(next.x) && std::isfinite(next.y) && std::isfinite(next.z)) {
        GetTransform().SetRotation(glm::normalize(next));
    }
    // Movement follows the facing just reached and not the stick, so a change of direction becomes
    // a curve. How far the stick is pushed does not alter the speed.
    glm::vec3 up = GetTransform().Up();
    if (_rigidbody) {
        _rigidbody->SetVelocity(glm::vec2(up.x, up.y) * _currentMovementSpeed);
    }
    if (_animator) {
        _animator->SetBool("Moving", true);
    }
    _didStop = false;
    if (SceneObject* trail = _trailEffectObject.Get()) {
        trail->SetActive(true);
    }
    // The tutorial's movement step counts the time spent moving.
    WorldController* world = WorldController::Instance.Get();
    if (world && world->IsRunningTutorial() &&
        world->CurrentTutorialState() == WorldController::TutorialStateType::TutorialMovement) {
        // The count falls by the frame's seconds, so three seconds of movement take 3 off it.
        world->ChangeTutorialMissionCount(-Time::DeltaTime());
    }
}

void PlayerController::StopMovement() {
    _didStop = true;
    // The velocity is cleared explicitly because the body would otherwise keep its last one. This
    // matters most at death, after which Update returns early and sets no velocity.
    if (_rigidbody) {
        _rigidbody->SetVelocity({0.0f, 0.0f});
    }
    if (_animator) {
        _animator->SetBool("Moving", false);
    }
    if (InputController* input = Input0(); input && input->ActiveJoystickCount() > 0) {
        input->ResetJoystick(0);
    }
    if (SceneObject* trail = _trailEffectObject.Get()) {
        trail->SetActive(false);
    }
}

void PlayerController::Setup() {
    _isDead = false;
    _isHidden = false;
    _lastDamageCause = DamageCause::Unknown;
    GetTransform().SetPosition(_originalPosition);
    GetTransform().SetRotation(glm::quat(1, 0, 0, 0));
    if (CameraController* camera = CameraController::Instance.Get()) {
        // The shake ends before the camera is placed, so that it does not disturb the new
        // position.
        camera->KillShake();
        camera->GetTransform().SetPosition(_originalPosition);
    }
    if (InputController* input = Input0(); input && input->ActiveJoystickCount() > 0) {
        input->ResetJoystick(0);
    }
    _currentHealth = _maxHealth;
    ShowHearts(_currentHealth);
    // Sprite 0 is the undamaged shell; TakeDamage picks the later ones by health lost.
    SetShell(0);
    StopMovement();
    _currentMovementSpeed = _movementSpeed;
    _speedChanged = false;
    SetAlpha(1.0f);
    if (SceneObject* hit = _hitEffectObject.Get()) {
        hit->SetActive(false);
    }
}

void PlayerController::SetShell(int index) {
    SpriteRenderer* shell = _shellSpriteRenderer.Get();
    // An index without a sprite leaves the present shell on, so fewer sprites than health points
    // is allowed.
    if (shell && index >= 0 && index < static_cast<int>(_shellSprites.size())) {
        shell->SetSprite(_shellSprites[static_cast<std::size_t>(index)]);
    }
}

// Hearts below `health` are shown and the last of them pulses. With health 2 of 3, hearts 0 and 1
// are on, heart 1 has Scale set and heart 2 is off. Zero or a negative health turns every heart
// off, and there may be fewer animators than hearts.
void PlayerController::ShowHearts(int health) {
    for (std::size_t i = 0; i < _heartFillImages.size(); ++i) {
        SceneObject* heart = _heartFillImages[i].Get();
        Animator* animator = i < _heartAnimators.size() ? _heartAnimators[i].Get() : nullptr;
        if (static_cast<int>(i) < health) {
            if (heart) {
                heart->SetActive(true);
            }
            if (animator) {
                animator->SetBool("Scale", static_cast<int>(i) == health - 1);
            }
        } else {
            if (heart) {
                heart->SetActive(false);
            }
            if (animator) {
                animator->SetBool("Scale", false);
                animator->SetBool("Alert", false);
            }
        }
    }
    // The loop has just set Scale on the only heart left; at one point of health the alert takes
    // its place.
    if (health == 1 && !_heartAnimators.empty()) {
        if (Animator* first = _heartAnimators[0].Get()) {
            first->SetBool("Scale", false);
            first->SetBool("Alert", true);
        }
    }
}

void PlayerController::SetAlpha(float alpha) {
    _spriteRenderers.Set(alpha);
}

const char* PlayerController::DamageCauseName(DamageCause cause) {
    switch (cause) {
    case DamageCause::EnemyTouch:
        return "enemy";
    case DamageCause::JumperLanding:
        return "jumper landing";
    case DamageCause::Sting:
        return "sting";
    case DamageCause::Leaf:
        return "leaf";
    // Unknown shares the return below with values outside the enum. Without a default case,
    // compilers can warn when a new cause is not named here.
    case DamageCause::Unknown:
        break;
    }
    return "unknown";
}

void PlayerController::TakeDamage(int damage, DamageCause cause) {
    // Ignoring hits after death keeps the fade, the effects and GameOver to one time per run.
    if (_isDead) {
        return;
    }
    _lastDamageCause = cause;
    if (CameraController* camera = CameraController::Instance.Get()) {
        camera->ShakeCamera(0.5f, 0.1f, false);
    }
    // A flash still running is stopped first, or two routines would write different alphas to the
    // same sprites.
    if (_hitEffectRoutine) {
        StopRoutine(_hitEffectRoutine);
    }
    _hitEffectRoutine = StartRoutine(HitEffect());
    WorldController* world = WorldController::Instance.Get();
    if (world && world->IsRunningTutorial()) {
        return; // in the tutorial hits flash and shake but cost nothing
    }
    _currentHealth -= damage;
    ShowHearts(_currentHealth);
    glm::vec3 at = GetTransform().Position();
    if (_currentHealth > 0) {
        PlayEffect(PoolController::PoolParticleType::PlayerHit, at);
        PlaySound(AudioController::SoundEffectType::PlayerHit);
        // With a maximum of 3, the first hit of 1 leaves health 2 and selects shell sprite 1; the
        // next selects sprite 2.
        SetShell(_maxHealth - _currentHealth);
        return;
    }
    // Set before GameOver is called, so whatever that call reaches already sees a dead player.
    _isDead = true;
    if (_fadeOutRoutine) {
        StopRoutine(_fadeOutRoutine);
    }
    _fadeOutRoutine = StartRoutine(FadeOut());
    PlayEffect(PoolController::PoolParticleType::PlayerDestroy, at);
    PlaySound(AudioController::SoundEffectType::PlayerDestroy);
    StopMovement();
    if (world) {
        world->GameOver();
    }
}

Routine PlayerController::HitEffect() {
    SceneObject* hit = _hitEffectObject.Get();
    if (hit) {
        hit->SetActive(true);
    }
    float alpha = 1.0f;
    // Alpha falls by 1 per second, so the flash lasts about a second. The last step can go below
    // zero, hence the max when it is applied.
    while (alpha > 0.0f) {
        alpha -= Time::DeltaTime();
        for (SpriteRenderer* r : _hitEffectSpriteRenderers) {
            r->SetAlpha(std::max(0.0f, alpha));
        }
        co_await NextFrame{};
    }
    // The object is looked up again because frames have passed since the first lookup and it may
    // be gone.
    if (SceneObject* h = _hitEffectObject.Get()) {
        h->SetActive(false);
    }
    // Clearing the handle tells TakeDamage that no flash is left to stop.
    _hitEffectRoutine = RoutineHandle();
}

Routine PlayerController::FadeOut() {
    float alpha = 1.0f;
    while (alpha > 0.0f) {
        // At 1.1 per second the creature is gone after about 0.9 seconds.
        alpha -= 1.1f * Time::DeltaTime();
        SetAlpha(std::max(0.0f, alpha));
        co_await NextFrame{};
    }
}

void PlayerController::ChangeSpeed(float factor) {
    // One change holds until ResetSpeed or Setup, so factors do not pile up: at speed 3 a factor
    // of 0.5 gives 1.5, and a second call changes nothing.
    if (_speedChanged || !std::isfinite(factor)) {
        return;
    }
    _currentMovementSpeed *= factor;
    _speedChanged = true;
}

void PlayerController::ResetSpeed() {
    _currentMovementSpeed = _movementSpeed;
    _speedChanged = false;
}

void PlayerController::EquipShopItem() {
    SaveGameController* save = SaveGameController::Instance.Get();
    if (!save) {
        return;
    }
    int item = save->SaveGameData().CurrentEquippedShopItem;
    // An index outside the sprite list, such as -1, leaves the claws as they are.
    if (item < 0 || item >= static_cast<int>(_shopItemSprites.size())) {
        return;
    }
    for (SpriteRenderer* claw : {_leftClawSpriteRenderer.Get(), _rightClawSpriteRenderer.Get()}) {
        if (claw) {
            claw->SetSprite(_shopItemSprites[static_cast<std::size_t>(item)]);
        }
    }
}

void PlayerController::OnTriggerEnter2D(Collider2D& other) {
    if (other.GetSceneObject().GetComponent<Tree>()) {
        // Leaf::OnTriggerStay2D reads this flag and spares a hidden player. The half alpha shows
        // the same state on screen.
        _isHidden = true;
        SetAlpha(0.5f);
    }
}

void PlayerController::OnTriggerExit2D(Collider2D& other) {
    if (other.GetSceneObject().GetComponent<Tree>()) {
        _isHidden = false;
        SetAlpha(1.0f);
    }
}
