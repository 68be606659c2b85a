/*
 * Registers a scene with a single object whose component paints the title picture directly into
 * the draw list: plants scattered over the screen, then the logo on top. The component adds its
 * drawing as a render pass when enabled and removes it when disabled.
 */
#include "scenes/PlaceholderScene.h"

#include "platform/Engine.h"
#include "platform/Render.h"
#include "platform/Time.h"

#include <algorithm>
#include <cmath>

namespace {
class TitleCard : public Component {
public:
    void OnEnable() override {
        // The pass captures this component, so OnDisable must remove it with the number kept here,
        // or the renderer would go on calling it.
        _pass = RenderSystem::Get().AddPass(0, [this](DrawList& list, int w, int h) { Draw(list, w, h); });
    }
    void OnDisable() override { RenderSystem::Get().RemovePass(_pass); }

private:
    void Draw(DrawList& list, int w, int h) const {
        TextureCache* textures = RenderSystem::Get().Textures();
        if (!textures) {
            return;
        }
        float unit = static_cast<float>(std::min(w, h));
        // Scattered grass and flowers on a fixed pseudo-random layout.
        int tuft = static_cast<int>(unit * 0.09f);
        const Texture* grass = textures->Svg("art/grass_tuft.svg", tuft, tuft);
        const Texture* flower = textures->Svg("art/flower.svg", tuft / 2, tuft / 2);
        // The seed restarts at 7 on every draw, so the plants stay put from frame to frame.
        unsigned seed = 7;
        auto next = [&seed] {
            seed = seed * 1103515245u + 12345u;
            return static_cast<float>((seed >> 8) & 0xFFFF) / 65535.0f;
        };
        for (int i = 0; i < 60; ++i) {
            // Braces evaluate from left to right, so x takes the first number and y the second;
            // the order is part of the layout.
            glm::vec2 p{next() * static_cast<float>(w), next() * static_cast<float>(h)};
            bool isFlower = next() < 0.3f;
            const Texture* tex = isFlower ? flower : grass;
            float size = static_cast<float>(isFlower ? tuft / 2 : tuft);
            list.AddRect(tex, p - glm::vec2(size * 0.5f), glm::vec2(size), Color::White());
        }
        // The logo sways by 1.5% of the shorter side, or 10.8 pixels either way at 720.
        float bob = std::sin(static_cast<float>(Time::RealTime()) * 2.2f) * unit * 0.015f;
        int size = static_cast<int>(unit * 0.5f);
        const Texture* logo = textures->Svg("art/logo.svg", size, size);
        glm::vec2 centre{static_cast<float>(w) * 0.5f, static_cast<float>(h) * 0.45f + bob};
        list.AddRect(logo, centre - glm::vec2(static_cast<float>(size) * 0.5f),
                     glm::vec2(static_cast<float>(size)), Color::White());
    }
    int _pass = 0;
};
} // namespace

const char* PlaceholderSceneName() {
    return "Title";
}

void RegisterPlaceholderScene(Engine& engine) {
    engine.RegisterScene(PlaceholderSceneName(),
                         [](Scene&) { SceneObject::Create("Title Card")->AddComponent<TitleCard>(); });
}
