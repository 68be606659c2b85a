/*
 * Runs the pooled things the player picks up or breaks by touch. Move sets a target that Update
 * glides toward, and contact counts only once the item has settled. OnPlayerHit returns the object
 * to its pool, and each kind adds its effect, sound and coin reward.
 */
#include "world/Item.h"

#include "audio/AudioController.h"
#include "core/GameController.h"
#include "core/WorldController.h"
#include "platform/engine/Time.h"
#include "platform/physics/Physics2D.h"
#include "world/PlayerController.h"

#include <cmath>
#include <glm/geometric.hpp>

using SE = AudioController::SoundEffectType;
using PP = PoolController::PoolParticleType;

void Item::Move(const glm::vec3& position) {
    _moveTarget = position;
    _isMoving = true;
}

void Item::SetIndicatorActive(bool active) {
    if (SceneObject* indicator = _indicatorObject.Get(); indicator && indicator->ActiveSelf() != active) {
        indicator->SetActive(active);
    }
}

void Item::Update() {
    WorldController* world = WorldController::Instance.Get();
    bool currencyStep = world && world->IsRunningTutorial() &&
                        world->CurrentTutorialState() == WorldController::TutorialStateType::TutorialCurrency;
    SetIndicatorActive(currencyStep);
    if (!_isMoving) {
        return;
    }
    glm::vec3 p = GetTransform().Position();
    glm::vec3 to = _moveTarget - p;
    float d2 = glm::dot(to, to);
    // Arrival takes two updates: one snaps onto the target, the next finds no distance left and
    // clears _isMoving, which lets contacts count.
    if (d2 < 1e-10f) {
        _isMoving = false;
        return;
    }
    float step = 2.0f * Time::DeltaTime();
    float d = std::sqrt(d2);
    // With a step of 0.04, an item 0.05 away moves 0.04, then snaps the last 0.01 instead of
    // overshooting.
    GetTransform().SetPosition(d <= step ? _moveTarget : p + to / d * step);
}

void Item::OnDisable() {
    // A reused item must not resume the glide of its previous use.
    _isMoving = false;
    SetIndicatorActive(false);
}

void Item::OnTriggerEnter2D(Collider2D& other) {
    PlayerController* player = PlayerController::Instance.Get();
    // Only a collider on the player's own object counts, not one on a child object.
    if (!_isMoving && player && &other.GetSceneObject() == &player->GetSceneObject()) {
        OnPlayerHit();
    }
}

void Item::OnPlayerHit() {
    if (PoolController* pools = PoolController::Instance.Get()) {
        pools->ReturnPooledObject(_poolType, &GetSceneObject());
    }
}

void Item::Effect(PoolController::PoolParticleType particle, SE sound) const {
    if (PoolController* pools = PoolController::Instance.Get()) {
        pools->PlayParticleSystemAtLocation(particle, GetTransform().Position());
    }
    if (AudioController* audio = AudioController::Instance()) {
        audio->PlaySoundEffect(sound);
    }
}

void Coin::OnPlayerHit() {
    Item::OnPlayerHit();
    // Reads the position after the pool return, so returning must leave the transform in place.
    Effect(PP::CoinDestroy, SE::CoinDestroy);
    WorldController* world = WorldController::Instance.Get();
    // Outside play the coin still disappears with its effect, but nothing is added.
    if (world && world->GamePlaying()) {
        if (GameController* game = GameController::Instance.Get()) {
            game->AddCoin(1, 0.0f);
        }
    }
}

void Bush::OnPlayerHit() {
    Item::OnPlayerHit();
    if (WorldController* world = WorldController::Instance.Get()) {
        world->SpawnCoinLogic(GetTransform().Position());
    }
    Effect(PP::BushDestroy, SE::BushDestroy);
}

void Rock::OnPlayerHit() {
    Item::OnPlayerHit();
    if (WorldController* world = WorldController::Instance.Get()) {
        world->SpawnCoinLogic(GetTransform().Position());
    }
    Effect(PP::RockDestroy, SE::RockDestroy);
}
