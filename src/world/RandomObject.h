#pragma once
// Varies a decorative object each time it is activated: a random scale between the two
// values of `_randomScale` (the same on both axes), a random turn between the two angles of
// `_randomRotation` (degrees about the view axis), and, when the lists are not empty, a
// random picture and a random colour for its renderer.
#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/render/Sprite.h"

#include <glm/vec2.hpp>
#include <vector>

class RandomObject : public Component {
public:
    struct Settings {
        glm::vec2 RandomScale{1.0f, 1.0f};
        glm::vec2 RandomRotation{0.0f, 0.0f};
        Ref<::SpriteRenderer> Renderer;
        std::vector<SpritePtr> RandomSprites;
        std::vector<Color> RandomColors;
    };
    RandomObject() = default;
    explicit RandomObject(Settings settings) : _s(std::move(settings)) {}
    void OnEnable() override;

private:
    Settings _s;
};
