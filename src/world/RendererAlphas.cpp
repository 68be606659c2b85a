/*
 * Scales from stored alphas, never from current ones, so repeated fades do not compound.
 */
#include "world/RendererAlphas.h"

#include "platform/render/Sprite.h"

void RendererAlphas::Capture(std::vector<SpriteRenderer*> renderers) {
    _renderers = std::move(renderers);
    _authored.clear();
    _authored.reserve(_renderers.size());
    for (const SpriteRenderer* r : _renderers) {
        _authored.push_back(r->GetColor().a);
    }
}

void RendererAlphas::Set(float alpha) const {
    for (std::size_t i = 0; i < _renderers.size(); ++i) {
        // An authored 0.5 becomes 0.25 at `alpha` 0.5.
        _renderers[i]->SetAlpha(_authored[i] * alpha);
    }
}
