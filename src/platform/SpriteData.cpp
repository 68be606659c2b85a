/*
 * Turns a sprite's source into a texture through the cache and remembers the last result for each
 * drawer. Every factory fills one kind of source, and Rasterise picks by precedence: generator,
 * then file, then SVG text.
 */
#include "platform/SpriteData.h"

#include "platform/Render.h"

std::shared_ptr<const Sprite> Sprite::FromFile(std::string assetPath) {
    auto s = std::make_shared<Sprite>();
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

const Texture* Sprite::Rasterise(TextureCache& cache, int width, int height) const {
    if (Generator) {
        return cache.SvgGenerated(Key, width, height, Generator);
    }
    if (!AssetPath.empty()) {
        return cache.Svg(AssetPath, width, height);
    }
    return cache.SvgText(Key, SvgText, width, height);
}

const Texture* TextureMemo::Get(const Sprite& sprite, TextureCache& cache, int width, int height) {
    // Sprites are compared by address, not content. The generation is part of the match because
    // _tex is a plain pointer obtained under an earlier state of the cache.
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
        // Clearing the sprite alone forces a miss next time, as no real sprite has a null address;
        // the other fields may stay stale.
        _sprite = nullptr;
    }
    return tex;
}
