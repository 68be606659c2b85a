#pragma once
// The sprite renderers of a creature, faded together (under a tree, while dying) without
// losing the alpha each was drawn with: a see-through trail or resting mark stays as
// see-through, measured against the body, at every fade.
#include <vector>

class SpriteRenderer;

class RendererAlphas {
public:
    // Takes the renderers with the alphas they have now, as the template drew them.
    void Capture(std::vector<SpriteRenderer*> renderers);
    // Every renderer at its own alpha times `alpha`.
    void Set(float alpha) const;

private:
    std::vector<SpriteRenderer*> _renderers;
    std::vector<float> _authored;
};
