/*
 * Rerolls the look in OnEnable and not once at creation, so an object switched off and on again
 * comes back changed.
 */
#include "world/RandomObject.h"

#include "platform/engine/Random.h"

void RandomObject::OnEnable() {
    float s = Random::Range(_s.RandomScale.x, _s.RandomScale.y);
    GetTransform().SetLocalScale({s, s, 1.0f});
    float angle = Random::Range(_s.RandomRotation.x, _s.RandomRotation.y);
    GetTransform().SetLocalEulerAngles({0.0f, 0.0f, angle});
    ::SpriteRenderer* renderer = _s.Renderer.Get();
    // Scale and turn are already applied, so they work without a renderer.
    if (!renderer) {
        return;
    }
    if (!_s.RandomSprites.empty()) {
        // The upper end is excluded: three sprites give index 0, 1 or 2.
        renderer->SetSprite(_s.RandomSprites[static_cast<std::size_t>(
            Random::Range(0, static_cast<int>(_s.RandomSprites.size())))]);
    }
    if (!_s.RandomColors.empty()) {
        renderer->SetColor(_s.RandomColors[static_cast<std::size_t>(
            Random::Range(0, static_cast<int>(_s.RandomColors.size())))]);
    }
}
