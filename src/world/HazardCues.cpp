/*
 * Refreshes two drawing cues in LateUpdate from state set elsewhere: the body's height and sprite
 * for the canopy silhouette, and the shadow's scale for the landing ring.
 */
#include "world/HazardCues.h"

#include "platform/physics/Physics2D.h"
#include "platform/render/Sprite.h"

#include <algorithm>

void HazardLook::LateUpdate() {
    SpriteRenderer* body = _s.Body.Get();
    SpriteRenderer* silhouette = _s.Silhouette.Get();
    if (!body || !silhouette) {
        return;
    }
    const glm::vec3 p = GetTransform().Position();
    // Height is negative z; the small margin keeps a body resting near zero counted as grounded.
    const bool airborne = p.z < -0.05f;
    const int order = airborne ? _s.AirborneOrder : _s.GroundOrder;
    if (body->SortingOrder() != order) {
        body->SetSortingOrder(order);
    }
    const bool under = !airborne && _s.CanopyLayerMask != 0 &&
                       Physics2D::OverlapCircle({p.x, p.y}, _s.CanopyReach, _s.CanopyLayerMask) != nullptr;
    if (under != _under) {
        _under = under;
        silhouette->SetEnabled(under);
    }
    if (under) {
        if (silhouette->GetSprite() != body->GetSprite()) {
            silhouette->SetSprite(body->GetSprite());
        }
        silhouette->SetFlipX(body->FlipX());
    }
}

void LandingRing::LateUpdate() {
    SpriteRenderer* ring = _ring.Get();
    if (!ring) {
        return;
    }
    // The shadow shrinks as its jumper rises: from it, how high the jumper is (0 to 1).
    const float s = GetTransform().LocalScale().x;
    const float span = std::max(0.01f, 1.0f - _top);
    const float height = std::clamp((1.0f - s) / span, 0.0f, 1.0f);
    // Dividing by s cancels the shadow's own shrinking. With _top 0.6 and s 0.8, height is 0.5,
    // size is 1.8 / 0.8 = 2.25 and the alpha below is 0.65.
    const float size = (1.0f + 1.6f * height) / std::max(0.05f, s); // on the ground: the shadow's own size
    ring->GetTransform().SetLocalScale({size, size, 1.0f});
    Color c = ring->GetColor();
    c.a = 0.95f - 0.6f * height;
    ring->SetColor(c);
}
