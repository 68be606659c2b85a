#pragma once
// Images: a sprite (SVG art rasterised at the size it is drawn, so it stays sharp at the
// device's pixel density) or a flat colour, tinted by colour and alpha, optionally filled
// part way (fill amount) horizontally or vertically.
#include "platform/ui/Canvas.h"

#include <memory>
#include <string>

// SVG art for the UI: a file under assets/ or SVG text made by the game, with a cache key.
struct Sprite {
    std::string Key;       // cache key (also the asset path for file sprites)
    std::string AssetPath; // "art/button.svg"; empty for generated art
    std::string SvgText;   // generated SVG; empty for file sprites
    static std::shared_ptr<const Sprite> FromFile(std::string assetPath);
    static std::shared_ptr<const Sprite> FromSvg(std::string key, std::string svg);
};
using SpritePtr = std::shared_ptr<const Sprite>;

class Image : public Graphic {
public:
    enum class ImageType { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical };

    const SpritePtr& GetSprite() const { return _sprite; }
    void SetSprite(SpritePtr sprite) { _sprite = std::move(sprite); }
    ImageType Type = ImageType::Simple;
    FillMethod Method = FillMethod::Horizontal;
    // 0: fill from the left (bottom); 1: from the right (top).
    int FillOrigin = 0;
    float FillAmount() const { return _fillAmount; }
    void SetFillAmount(float amount);

    void Populate(DrawList& list, const Canvas& canvas, int clip) override;

private:
    SpritePtr _sprite;
    float _fillAmount = 1.0f;
};
