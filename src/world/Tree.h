#pragma once
// A tree: its trigger hides the player. Entered by the player's own collider or by an enemy
// that cannot fly, it turns see-through (alpha 0.5); it turns opaque again when the player
// leaves, or when such an enemy leaves while the player is not hidden — so a tree stays
// see-through while the hidden player is under it, even when enemies walk out of it.
// Its tutorial marker shows only in the tutorial's tree step.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/render/Sprite.h"

#include <vector>

class Tree : public Component {
public:
    Tree() = default;
    explicit Tree(Ref<SceneObject> indicator) : _indicatorObject(indicator) {}
    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnTriggerEnter2D(Collider2D& other) override;
    void OnTriggerExit2D(Collider2D& other) override;
    void SetAlpha(float alpha);
    void SetIndicatorActive(bool active);
    bool IndicatorActive() const;
    float Alpha() const;

private:
    Ref<SceneObject> _indicatorObject;
    std::vector<SpriteRenderer*> _spriteRenderers;
};
