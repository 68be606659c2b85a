#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

void Image::SetFillAmount(float amount) {
    _fillAmount = std::isfinite(amount) ? std::clamp(amount, 0.0f, 1.0f) : 0.0f;
}

namespace {
// Raster sizes snap up to 8 pixels so small layout changes reuse one texture.
int SnapPixels(float pixels) {
    int p = static_cast<int>(std::ceil(std::max(1.0f, pixels) / 8.0f)) * 8;
    return std::min(p, 2048);
}
} // namespace

void Image::Populate(DrawList& list, const Canvas& canvas, int /*clip*/) {
    if (!_rect) {
        return;
    }
    Color color = FinalColor();
    if (color.a <= 0.0f) {
        return;
    }
    UIRect r = _rect->Rect();
    if (r.Width <= 0.0f || r.Height <= 0.0f) {
        return;
    }
    glm::vec2 uv0{0, 0}, uv1{1, 1}; // uv of the bottom-left and top-right corners (v down)
    uv0.y = 1.0f;
    uv1.y = 0.0f;
    if (Type == ImageType::Filled && _fillAmount < 1.0f) {
        if (_fillAmount <= 0.0f) {
            return;
        }
        if (Method == FillMethod::Horizontal) {
            float w = r.Width * _fillAmount;
            if (FillOrigin == 0) {
                uv1.x = _fillAmount;
            } else {
                r.X += r.Width - w;
                uv0.x = 1.0f - _fillAmount;
            }
            r.Width = w;
        } else {
            float h = r.Height * _fillAmount;
            if (FillOrigin == 0) {
                uv1.y = 1.0f - _fillAmount;
            } else {
                r.Y += r.Height - h;
                uv0.y = _fillAmount;
            }
            r.Height = h;
        }
    }
    const glm::vec2 corners[4] = {ToPixels(canvas, {r.X, r.Y + r.Height}), ToPixels(canvas, r.Max()),
                                  ToPixels(canvas, {r.X + r.Width, r.Y}), ToPixels(canvas, r.Min())};
    if (canvas.OffScreen(corners)) {
        return;
    }
    const Texture* tex = nullptr;
    if (_sprite) {
        if (TextureCache* cache = RenderSystem::Get().Textures()) {
            // Rasterise at the full rectangle's unscaled pixel size: scale tweens reuse it.
            glm::vec2 unit = canvas.CanvasToScreen({1, 0}) - canvas.CanvasToScreen({0, 0});
            float pixelsPerUnit = std::sqrt(unit.x * unit.x + unit.y * unit.y);
            int w = SnapPixels(_rect->Rect().Width * pixelsPerUnit);
            int h = SnapPixels(_rect->Rect().Height * pixelsPerUnit);
            tex = _memo.Get(*_sprite, *cache, w, h);
            if (!tex) {
                return; // art that failed to load (logged once) draws nothing, not a block
            }
        }
    }
    const glm::vec2 uvs[4] = {{uv0.x, uv1.y}, {uv1.x, uv1.y}, {uv1.x, uv0.y}, {uv0.x, uv0.y}};
    list.AddQuad(tex, corners, uvs, color);
}
