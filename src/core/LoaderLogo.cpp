/*
 * Draws through a render pass that exists only while the component is enabled. The pass captures
 * this, so OnDisable has to remove it by the id OnEnable stored.
 */
#include "core/LoaderLogo.h"

#include "platform/render/Render.h"

#include <algorithm>

void LoaderLogo::OnEnable() {
    _pass = RenderSystem::Get().AddPass(2000, [this](DrawList& list, int w, int h) {
        // A cream card behind the logo covers whatever the scene below draws.
        list.AddRect(nullptr, {0.0f, 0.0f}, {static_cast<float>(w), static_cast<float>(h)},
                     Color(0.99f, 0.95f, 0.86f, 1.0f));
        TextureCache* textures = RenderSystem::Get().Textures();
        if (!textures) {
            return;
        }
        // The square logo takes 55 % of the shorter side: at 1080 x 1920 it is 594 pixels, placed
        // at (243, 663).
        int size = static_cast<int>(static_cast<float>(std::min(w, h)) * 0.55f);
        if (const Texture* logo = textures->Svg("art/logo.svg", size, size)) {
            float s = static_cast<float>(size);
            list.AddRect(logo, {(static_cast<float>(w) - s) * 0.5f, (static_cast<float>(h) - s) * 0.5f},
                         {s, s}, color);
        }
    });
}

void LoaderLogo::OnDisable() {
    RenderSystem::Get().RemovePass(_pass);
}
