#include "world/Tree.h"

#include "platform/Physics2D.h"
#include "world/PlayerController.h"

void Tree::Awake() {
    GetSceneObject().GetComponentsInChildren(_spriteRenderers, true);
}

void Tree::SetAlpha(float alpha) {
    for (SpriteRenderer* r : _spriteRenderers) {
        r->SetAlpha(alpha);
    }
}

void Tree::OnTriggerEnter2D(Collider2D& other) {
    if (other.GetSceneObject().GetComponent<PlayerController>()) {
        SetAlpha(0.5f);
    }
}

void Tree::OnTriggerExit2D(Collider2D& other) {
    if (other.GetSceneObject().GetComponent<PlayerController>()) {
        SetAlpha(1.0f);
    }
}
