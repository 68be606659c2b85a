/*
 * Takes a puddle through two phases each time it is enabled: a countdown, then a fade that ends
 * with its return to the pool. The trigger methods change the player's speed on entry and reset it
 * on exit, and `_fading` links them to the countdown.
 */
#include "world/Puddle.h"

#include "platform/engine/Time.h"
#include "platform/physics/Physics2D.h"
#include "pool/PoolController.h"
#include "world/PlayerController.h"

namespace {
bool IsPlayer(const Collider2D& other) {
    PlayerController* player = PlayerController::Instance.Get();
    return player && &other.GetSceneObject() == &player->GetSceneObject();
}
} // namespace

void Puddle::Awake() {
    for (SceneObject* child : GetSceneObject().Children()) {
        if ((_spriteRenderer = child->GetComponentInChildren<SpriteRenderer>(true))) {
            break;
        }
    }
    // The puddle's own renderer is used only when no child supplies one.
    if (!_spriteRenderer) {
        _spriteRenderer = GetSceneObject().GetComponent<SpriteRenderer>();
    }
}

void Puddle::OnEnable() {
    // A reused puddle still carries the finished fade, so the flag, timer and alpha are all
    // restored here.
    _fading = false;
    _liveTimer = _s.TimeToLive;
    if (_spriteRenderer) {
        _spriteRenderer->SetAlpha(1.0f);
    }
}

void Puddle::Update() {
    float dt = Time::DeltaTime();
    if (_liveTimer > 0.0f) {
        _liveTimer -= dt;
        // Tested only while the timer is running, so the speed reset happens once per countdown.
        if (_liveTimer <= 0.0f) {
            _fading = true;
            if (PlayerController* player = PlayerController::Instance.Get()) {
                player->ResetSpeed();
            }
        }
    }
    if (!_fading) {
        return;
    }
    // Without a renderer the alpha counts as zero, so the method returns before the pointer is
    // used below.
    float alpha = _spriteRenderer ? _spriteRenderer->GetColor().a : 0.0f;
    if (alpha <= 0.0f) {
        if (PoolController* pools = PoolController::Instance.Get()) {
            pools->ReturnPooledObject(PoolController::PoolType::Puddle, &GetSceneObject());
        }
        return;
    }
    _spriteRenderer->SetAlpha(alpha - _s.FadeOutSpeed * dt);
}

void Puddle::OnTriggerEnter2D(Collider2D& other) {
    if (!_fading && IsPlayer(other)) {
        if (PlayerController* player = PlayerController::Instance.Get()) {
            player->ChangeSpeed(_s.SpeedDecrement);
        }
    }
}

void Puddle::OnTriggerExit2D(Collider2D& other) {
    if (IsPlayer(other)) {
        if (PlayerController* player = PlayerController::Instance.Get()) {
            player->ResetSpeed();
        }
    }
}
