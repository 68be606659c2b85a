/*
 * Switches a tree between see-through and opaque as the player and ground enemies cross its
 * trigger, and puts out its tutorial marker when that no longer applies. Awake collects the
 * sprites that SetAlpha writes to later. Update can only hide the marker; showing it takes a call
 * to SetIndicatorActive.
 */
#include "world/Tree.h"

#include "core/WorldController.h"
#include "platform/physics/Physics2D.h"
#include "world/Enemy.h"
#include "world/PlayerController.h"

#include <algorithm>

namespace {
bool IsPlayer(const Collider2D& other) {
    PlayerController* player = PlayerController::Instance.Get();
    return player && &other.GetSceneObject() == &player->GetSceneObject();
}
Enemy* GroundEnemy(const Collider2D& other) {
    // Flying enemies give null just as non-enemies do, so neither affects the tree's alpha.
    Enemy* enemy = other.GetSceneObject().GetComponent<Enemy>();
    return enemy && !enemy->CanFly() ? enemy : nullptr;
}
} // namespace

void Tree::Awake() {
    GetSceneObject().GetComponentsInChildren(_spriteRenderers, true);
    // The marker's renderers keep their own look.
    if (SceneObject* indicator = _indicatorObject.Get()) {
        std::vector<SpriteRenderer*> marker;
        indicator->GetComponentsInChildren(marker, true);
        // The search above also finds the marker's renderers if it sits below the tree; left in,
        // they would fade with it.
        std::erase_if(_spriteRenderers, [&](SpriteRenderer* r) {
            return std::find(marker.begin(), marker.end(), r) != marker.end();
        });
    }
}

void Tree::Update() {
    if (!IndicatorActive()) {
        return;
    }
    WorldController* world = WorldController::Instance.Get();
    // Outside the tutorial the marker is left as it is.
    if (world && world->IsRunningTutorial() &&
        world->CurrentTutorialState() != WorldController::TutorialStateType::TutorialTree) {
        SetIndicatorActive(false);
    }
}

void Tree::OnDisable() {
    SetIndicatorActive(false);
}

void Tree::SetAlpha(float alpha) {
    for (SpriteRenderer* r : _spriteRenderers) {
        r->SetAlpha(alpha);
    }
}

float Tree::Alpha() const {
    // SetAlpha gives every sprite the same value, so after it the first speaks for all; a tree
    // without sprites reads as opaque.
    return _spriteRenderers.empty() ? 1.0f : _spriteRenderers.front()->GetColor().a;
}

void Tree::SetIndicatorActive(bool active) {
    if (SceneObject* indicator = _indicatorObject.Get()) {
        indicator->SetActive(active);
    }
}

bool Tree::IndicatorActive() const {
    SceneObject* indicator = _indicatorObject.Get();
    return indicator && indicator->ActiveSelf();
}

void Tree::OnTriggerEnter2D(Collider2D& other) {
    if (IsPlayer(other) || GroundEnemy(other)) {
        SetAlpha(0.5f);
    }
}

void Tree::OnTriggerExit2D(Collider2D& other) {
    if (IsPlayer(other)) {
        SetAlpha(1.0f);
        return;
    }
    PlayerController* player = PlayerController::Instance.Get();
    // A missing player counts as not hidden, so the tree still turns opaque.
    if (GroundEnemy(other) && !(player && player->IsHidden())) {
        SetAlpha(1.0f);
    }
}
