#pragma once
// A picture the game draws, in the world or on the UI: SVG art from a file under assets/,
// SVG text the game makes, or SVG made for the exact pixel size it is shown at (rounded
// panels whose corners must stay round at every aspect). Rasterised at the size it is
// drawn, so it stays sharp at the device's pixel density.
#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <vector>

class TextureCache;
struct Texture;

struct Sprite {
    std::string Key;       // cache key (the asset path for file sprites)
    std::string AssetPath; // "art/tree.svg"; empty for generated art
    std::string SvgText;   // generated SVG; empty for file sprites
    std::function<std::string(int width, int height)> Generator; // takes precedence over SvgText
    glm::vec2 Size{1.0f, 1.0f};                                  // world units (world sprites)

    static std::shared_ptr<const Sprite> FromFile(std::string assetPath);
    static std::shared_ptr<const Sprite> FromSvg(std::string key, std::string svg);
    static std::shared_ptr<const Sprite> FromGenerator(std::string key,
                                                       std::function<std::string(int, int)> generator);
    // Downloaded RGBA pixels (top row first), uploaded once as a texture under `key` at
    // their own size and scaled when drawn. A new picture needs a new key.
    static std::shared_ptr<const Sprite> FromPixels(std::string key, std::vector<std::uint8_t> rgba,
                                                    int width, int height);
    std::shared_ptr<const std::vector<std::uint8_t>> Pixels;
    int PixelWidth = 0;
    int PixelHeight = 0;

    // The texture of this sprite at w x h pixels (cached); null when the art failed.
    const Texture* Rasterise(TextureCache& cache, int width, int height) const;
};
using SpritePtr = std::shared_ptr<const Sprite>;

// The texture a drawer got last, so a picture drawn at an unchanged size is not looked up by
// its name every frame. A warmed stand-in of another size is not kept (its own size comes
// later), nor a failed picture. Reset it when the drawer's sprite changes.
class TextureMemo {
public:
    const Texture* Get(const Sprite& sprite, TextureCache& cache, int width, int height);
    void Reset() { _sprite = nullptr; }

private:
    const Sprite* _sprite = nullptr;
    const TextureCache* _cache = nullptr;
    std::uint64_t _generation = 0;
    int _width = 0, _height = 0;
    const Texture* _tex = nullptr;
};
