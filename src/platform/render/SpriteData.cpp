/*
 * Builds sprites from four kinds of source (an asset file, SVG text, an SVG generator or raw RGBA
 * pixels) and turns them into textures on demand. The factories only store the source and a key;
 * Rasterise later picks the cache call by which source is set. TextureMemo sits in front of it, so
 * a repeated request at one size skips the cache lookup.
 */
#include "platform/render/SpriteData.h"

#include <SDL.h>

#include "platform/render/Render.h"

std::shared_ptr<const Sprite> Sprite::FromFile(std::string assetPath) {
    auto s = std::make_shared<Sprite>();
    // Copied before the move on the next line empties assetPath.
    s->Key = assetPath;
    s->AssetPath = std::move(assetPath);
    return s;
}

std::shared_ptr<const Sprite> Sprite::FromSvg(std::string key, std::string svg) {
    auto s = std::make_shared<Sprite>();
    s->Key = std::move(key);
    s->SvgText = std::move(svg);
    return s;
}

std::shared_ptr<const Sprite> Sprite::FromGenerator(std::string key,
                                                    std::function<std::string(int, int)> generator) {
    auto s = std::make_shared<Sprite>();
    s->Key = std::move(key);
    s->Generator = std::move(generator);
    return s;
}

std::shared_ptr<const Sprite> Sprite::FromPixels(std::string key, std::vector<std::uint8_t> rgba, int width,
                                                 int height) {
    auto s = std::make_shared<Sprite>();
    s->Key = std::move(key);
    s->Pixels = std::make_shared<const std::vector<std::uint8_t>>(std::move(rgba));
    s->PixelWidth = width;
    s->PixelHeight = height;
    return s;
}

const Texture* Sprite::Rasterise(TextureCache& cache, int width, int height) const {
    if (Pixels) {
        // Pixel sprites have one texture at their own size, found by Key alone; the requested
        // width and height play no part.
        if (const Texture* found = cache.Find(Key)) {
            return found;
        }
        // SDL_UpdateTexture reads PixelHeight rows of PixelWidth * 4 bytes, so a 16 x 16 picture
        // must hold exactly 1024.
        if (!cache.Renderer() || PixelWidth < 1 || PixelHeight < 1 ||
            Pixels->size() !=
                static_cast<std::size_t>(PixelWidth) * static_cast<std::size_t>(PixelHeight) * 4u) {
            return nullptr;
        }
        SDL_Texture* texture = SDL_CreateTexture(cache.Renderer(), SDL_PIXELFORMAT_RGBA32,
                                                 SDL_TEXTUREACCESS_STATIC, PixelWidth, PixelHeight);
        if (!texture) {
            return nullptr;
        }
        SDL_UpdateTexture(texture, nullptr, Pixels->data(), PixelWidth * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        return cache.Adopt(Key, texture, PixelWidth, PixelHeight);
    }
    if (Generator) {
        return cache.SvgGenerated(Key, width, height, Generator);
    }
    if (!AssetPath.empty()) {
        return cache.Svg(AssetPath, width, height);
    }
    return cache.SvgText(Key, SvgText, width, height);
}

const Texture* TextureMemo::Get(const Sprite& sprite, TextureCache& cache, int width, int height) {
    // The generation tells apart a new cache created at an old one's address.
    if (_sprite == &sprite && _cache == &cache && _generation == cache.Generation() && _width == width &&
        _height == height) {
        return _tex;
    }
    const Texture* tex = sprite.Rasterise(cache, width, height);
    if (tex && tex->Width == width && tex->Height == height) {
        _sprite = &sprite;
        _cache = &cache;
        _generation = cache.Generation();
        _width = width;
        _height = height;
        _tex = tex;
    } else {
        _sprite = nullptr;
    }
    return tex;
}
