/*
 * Runs a falling leaf as a small state machine: Drop arms it, and Update carries it through
 * waiting, falling and landed, doing the work of one phase per frame. Height is the negative part
 * of z, so falling means raising z to 0. Contact with the player is handled apart in
 * OnTriggerStay2D, which acts only once _isGrounded is set. A hit and the end of the linger both
 * finish in Destroy, which hands the leaf back to its pool; it then needs a new Drop to fall
 * again.
 */
#include "world/Leaf.h"

#include "audio/AudioController.h"
#include "core/WorldController.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/physics/Physics2D.h"
#include "pool/PoolController.h"
#include "world/PlayerController.h"

#include <algorithm>
#include <cmath>

using PT = PoolController::PoolType;

void Leaf::Drop() {
    // A shadow still held from an unfinished fall goes back first, because the next one will
    // overwrite _shadowObject.
    ReturnShadow();
    _isGrounded = false;
    _spot = GetTransform().Position();
    _timer = Random::Range(0.0f, 0.5f);
    _age = 0.0f;
    _phase = Phase::Waiting;
}

void Leaf::ReturnShadow() {
    SceneObject* shadow = _shadowObject.Get();
    if (shadow && shadow->ActiveInHierarchy()) {
        if (PoolController* pools = PoolController::Instance.Get()) {
            pools->ReturnPooledObject(PT::LeafShadow, shadow);
        }
    }
    // Landing and Destroy both come through here, so the reference is forgotten to keep the same
    // shadow from being returned twice.
    _shadowObject.Reset();
}

void Leaf::Update() {
    float dt = Time::DeltaTime();
    switch (_phase) {
    case Phase::Idle:
        return;
    case Phase::Waiting: {
        _timer -= dt;
        if (_timer > 0.0f) {
            return;
        }
        PoolController* pools = PoolController::Instance.Get();
        WorldController* world = WorldController::Instance.Get();
        if (SceneObject* shadow = pools ? pools->GetPooledObject(PT::LeafShadow) : nullptr) {
            shadow->SetParent(world ? world->EnemyContainer() : nullptr);
            glm::vec3 p = GetTransform().Position();
            shadow->GetTransform().SetPosition({p.x, p.y, 0.0f});
            shadow->GetTransform().SetRotation(GetTransform().Rotation());
            shadow->GetTransform().SetLocalScale({0.3f, 0.3f, 1.0f});
            shadow->SetActive(true);
            _shadowObject = Ref<SceneObject>(shadow);
        }
        // The spot is read again after the wait, so a leaf moved since Drop still lands straight
        // below its present place. From here on x and y are written from _spot.
        _spot = GetTransform().Position();
        _phase = Phase::Falling;
        return;
    }
    case Phase::Falling: {
        glm::vec3 p = GetTransform().Position();
        _age += dt;
        if (p.z < 0.0f) {
            // The step is cut off at ground level. At speed 4 a leaf starting at z = -10 lands
            // after 2.5 seconds.
            p.z = std::min(0.0f, p.z + _fallSpeed * dt);
            GetTransform().SetPosition({_spot.x, _spot.y, p.z});
            if (SceneObject* rocking = _rockingNode.Get()) {
                rocking->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, 25.0f * std::sin(_age * 3.0f)});
            }
            if (SceneObject* shadow = _shadowObject.Get()) {
                // The scale runs from 0.3 at ten units up or more to 1 on the ground: z = -5 gives
                // 0.3 + 0.7 * 0.5 = 0.65.
                float s = 0.3f + 0.7f * (1.0f - std::clamp(-p.z / 10.0f, 0.0f, 1.0f));
                shadow->GetTransform().SetLocalScale({s, s, 1.0f});
            }
            if (p.z < 0.0f) {
                return;
            }
        }
        _isGrounded = true;
        ReturnShadow();
        GetTransform().SetPosition({_spot.x, _spot.y, 0.0f});
        _timer = 0.05f;
        _phase = Phase::Landed;
        return;
    }
    case Phase::Landed:
        _timer -= dt;
        if (_timer > 0.0f) {
            return;
        }
        Destroy();
        if (WorldController* world = WorldController::Instance.Get();
            world && world->IsRunningTutorial() &&
            world->CurrentTutorialState() == WorldController::TutorialStateType::TutorialTree) {
            world->ChangeTutorialMissionCount(-1);
        }
        return;
    }
}

void Leaf::OnTriggerStay2D(Collider2D& other) {
    if (!_isGrounded) {
        return;
    }
    PlayerController* player = PlayerController::Instance.Get();
    if (!player || &other.GetSceneObject() != &player->GetSceneObject()) {
        return;
    }
    WorldController* world = WorldController::Instance.Get();
    if (player->IsHidden()) {
        if (world && world->IsRunningTutorial() &&
            world->CurrentTutorialState() == WorldController::TutorialStateType::TutorialTree) {
            world->ChangeTutorialMissionCount(-1);
        }
        return;
    }
    if (world) {
        world->ResetTutorialMissionCount();
    }
    player->TakeDamage(1, PlayerController::DamageCause::Leaf);
    Destroy();
}

void Leaf::Destroy() {
    // A leaf that is already inactive is left alone, so a repeated call plays no second effect and
    // returns nothing twice.
    if (!GetSceneObject().ActiveInHierarchy()) {
        return;
    }
    if (PoolController* pools = PoolController::Instance.Get()) {
        pools->PlayParticleSystemAtLocation(PoolController::PoolParticleType::LeafDestroy,
                                            GetTransform().Position());
    }
    if (AudioController* audio = AudioController::Instance()) {
        audio->PlaySoundEffect(AudioController::SoundEffectType::LeafDestroy);
    }
    ReturnShadow();
    if (PoolController* pools = PoolController::Instance.Get()) {
        pools->ReturnPooledObject(PT::Leaf, &GetSceneObject());
    }
}

void Leaf::OnDisable() {
    // Idle makes Update do nothing, so a reused leaf stays put until Drop.
    _phase = Phase::Idle;
    _isGrounded = false;
    _shadowObject.Reset();
}
