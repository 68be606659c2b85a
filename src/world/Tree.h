#pragma once
// A tree: its trigger hides the player. Entered by the player's own collider or by an enemy
// that cannot fly, it turns see-through (alpha 0.5); it turns opaque again when the player
// leaves (or such an enemy leaves while the player is not hidden).
#include "platform/Component.h"
#include "platform/Sprite.h"

#include <vector>

class Tree : public Component {
public:
    void Awake() override;
    void OnTriggerEnter2D(Collider2D& other) override;
    void OnTriggerExit2D(Collider2D& other) override;
    void SetAlpha(float alpha);

private:
    std::vector<SpriteRenderer*> _spriteRenderers;
};
