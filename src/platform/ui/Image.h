#pragma once
// Images: a sprite (SVG art rasterised at the size it is drawn, so it stays sharp at the
// device's pixel density) or a flat colour, tinted by colour and alpha, optionally filled
// part way (fill amount) horizontally or vertically.
#include "platform/render/SpriteData.h"
#include "platform/ui/Canvas.h"

#include <functional>
#include <memory>
#include <string>

class Image : public Graphic {
public:
    enum class ImageType { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical };

    const SpritePtr& GetSprite() const { return _sprite; }
    void SetSprite(SpritePtr sprite) {
        _sprite = std::move(sprite);
        _memo.Reset();
    }
    ImageType Type = ImageType::Simple;
    FillMethod Method = FillMethod::Horizontal;
    // 0: fill from the left (bottom); 1: from the right (top).
    int FillOrigin = 0;
    float FillAmount() const { return _fillAmount; }
    void SetFillAmount(float amount);

    void Populate(DrawList& list, const Canvas& canvas, int clip) override;

private:
    SpritePtr _sprite;
    TextureMemo _memo;
    float _fillAmount = 1.0f;
};
