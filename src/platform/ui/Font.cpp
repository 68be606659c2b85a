/*
 * Opens TrueType faces by pixel size and weight, measures glyphs, and packs glyph images into the
 * texture cache's atlas when they are first drawn. Layout goes through GetGlyph, which needs no
 * texture cache. Drawing goes through GetRasterisedGlyph, which first checks that the placements
 * belong to the current cache and then has Rasterise fill in the same glyph entry. Metrics outlive
 * a change of cache, while placements are dropped for all fonts at once.
 */
#include "platform/ui/Font.h"

#include "platform/device/Application.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <cstring>

namespace {
// Glyph images live in the texture cache's atlas pages, next to the pictures they are
// drawn with; this remembers which cache holds the current placements.
struct AtlasState {
    TextureCache* Owner = nullptr;
    std::uint64_t Generation = 0;
};
AtlasState& Atlas() {
    static AtlasState state;
    return state;
}

std::unordered_map<std::string, std::unique_ptr<Font>>& Fonts() {
    static std::unordered_map<std::string, std::unique_ptr<Font>> fonts;
    return fonts;
}

bool EnsureTtf() {
    if (TTF_WasInit() > 0) {
        return true;
    }
    if (TTF_Init() != 0) {
        Application::RaiseLogMessage(std::string("Font - TTF_Init failed: ") + TTF_GetError(), "",
                                     LogKind::Error);
        return false;
    }
    return true;
}

// Drops every atlas placement when the texture cache that held them has changed.
void SyncAtlasOwner(TextureCache* cache);
} // namespace

// Forgets images but keeps advances and other metrics, so glyphs need no second measuring.
// Clearing RasterFailed gives a glyph that could not be packed another try.
void Font::ReleaseAtlases() {
    AtlasState& a = Atlas();
    a.Owner = nullptr;
    a.Generation = 0;
    for (auto& [name, font] : Fonts()) {
        for (auto& [key, g] : font->_glyphs) {
            g.Rasterised = false;
            g.RasterFailed = false;
            g.Atlas = nullptr;
        }
    }
    ++_placementGeneration;
}

namespace {
void SyncAtlasOwner(TextureCache* cache) {
    AtlasState& a = Atlas();
    std::uint64_t generation = cache ? cache->Generation() : 0;
    if (a.Owner == cache && a.Generation == generation) {
        return;
    }
    // Another cache (or none): the old placements are gone with the old cache's pages.
    Font::ReleaseAtlases();
    a.Owner = cache;
    a.Generation = generation;
}
} // namespace

Font& Font::Get(std::string_view family) {
    auto& fonts = Fonts();
    std::string name = family == "comfortaa" ? "comfortaa" : "quicksand";
    auto it = fonts.find(name);
    if (it == fonts.end()) {
        std::unique_ptr<Font> font;
        if (name == "comfortaa") {
            font = std::make_unique<Font>("fonts/comfortaa/Comfortaa-Bold.ttf",
                                          "fonts/comfortaa/Comfortaa-Bold.ttf");
        } else {
            font = std::make_unique<Font>("fonts/quicksand/Quicksand-Medium.ttf",
                                          "fonts/quicksand/Quicksand-Bold.ttf");
        }
        it = fonts.emplace(name, std::move(font)).first;
    }
    return *it->second;
}

void Font::Shutdown() {
    ReleaseAtlases();
    Fonts().clear();
}

Font::Font(std::string regularPath, std::string boldPath)
    : _paths{std::move(regularPath), std::move(boldPath)} {
    _loaded = EnsureTtf();
}

// Faces read from the buffers in _files, so they are closed here, before the members are
// destroyed.
Font::~Font() {
    for (auto& [key, face] : _faces) {
        if (face) {
            TTF_CloseFont(face);
        }
    }
}

namespace {
// A font file is at most this large (the OFL fonts here are well under 200 kB).
constexpr Sint64 MaxFontFileBytes = 16 * 1024 * 1024;
} // namespace

// Returns the face for a size and weight, opening it on first use; callers clamp the size. The key
// keeps the weights apart: 16 pixels gives 32 for regular and 33 for bold.
_TTF_Font* Font::Face(int pixels, bool bold) {
    int key = pixels * 2 + (bold ? 1 : 0);
    if (auto it = _faces.find(key); it != _faces.end()) {
        return it->second;
    }
    const int style = bold ? 1 : 0;
    if (_loaded && !_fileRead[style]) {
        // Marked before the attempt, so a file that cannot be read is not tried again at every new
        // size.
        _fileRead[style] = true;
        if (SDL_RWops* rw = SDL_RWFromFile(AssetPath(_paths[style]).c_str(), "rb")) {
            const Sint64 size = SDL_RWsize(rw);
            // A negative size means SDL could not tell it; the upper limit also keeps the cast to
            // int below in range.
            if (size > 0 && size <= MaxFontFileBytes) {
                _files[style].resize(static_cast<std::size_t>(size));
                if (SDL_RWread(rw, _files[style].data(), 1, _files[style].size()) != _files[style].size()) {
                    _files[style].clear();
                }
            }
            SDL_RWclose(rw);
        }
    }
    TTF_Font* face = nullptr;
    if (_loaded && !_files[style].empty()) {
        // SDL does not copy this memory, so the buffer must stay unchanged while a face is open on
        // it. The 1 passed to TTF_OpenFontRW hands it the stream to close.
        SDL_RWops* rw = SDL_RWFromConstMem(_files[style].data(), static_cast<int>(_files[style].size()));
        face = rw ? TTF_OpenFontRW(rw, 1, pixels) : nullptr;
    }
    if (!face && !_loggedMissing) {
        _loggedMissing = true;
        Application::RaiseLogMessage("Font - cannot open '" + _paths[bold ? 1 : 0] + "': " + TTF_GetError(),
                                     "", LogKind::Error);
    }
    // A null is stored too, so a failed open is not repeated for this size.
    _faces[key] = face;
    return face;
}

const Font::Glyph& Font::GetGlyph(char32_t codepoint, int pixels, bool bold) {
    pixels = std::clamp(pixels, MinPixels, MaxPixels);
    // A Unicode code point needs 21 bits and the clamped size 9, so the fields starting at bits 0,
    // 24 and 40 cannot overlap.
    std::uint64_t key = static_cast<std::uint64_t>(codepoint) | (static_cast<std::uint64_t>(pixels) << 24) |
                        (static_cast<std::uint64_t>(bold ? 1 : 0) << 40);
    auto it = _glyphs.find(key);
    if (it != _glyphs.end()) {
        return it->second;
    }
    Glyph g;
    if (TTF_Font* face = Face(pixels, bold)) {
        int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
        if (TTF_GlyphIsProvided32(face, codepoint) &&
            TTF_GlyphMetrics32(face, codepoint, &minx, &maxx, &miny, &maxy, &advance) == 0) {
            g.Advance = static_cast<float>(advance);
            g.MinX = minx;
            g.Provided = true;
        } else if (codepoint != U'?') {
            // A character the font lacks is drawn as a question mark.
            Glyph fallback = GetGlyph(U'?', pixels, bold);
            // The copy keeps the question mark's metrics but not its placement: this entry gets an
            // image of its own, and Provided tells Rasterise which character to draw.
            fallback.Rasterised = false;
            fallback.Atlas = nullptr;
            fallback.Provided = false;
            g = fallback;
        }
    }
    return _glyphs.emplace(key, g).first->second;
}

bool Font::HasFace(int pixels, bool bold) const {
    pixels = std::clamp(pixels, MinPixels, MaxPixels);
    return _faces.count(pixels * 2 + (bold ? 1 : 0)) > 0;
}

// Goes through the 95 characters from space to tilde; the first also opens the face. No images are
// made, so no texture cache is needed.
void Font::WarmMetrics(int pixels, bool bold) {
    for (char32_t c = U' '; c <= U'~'; ++c) {
        GetGlyph(c, pixels, bold);
    }
}

const Font::Glyph& Font::GetRasterisedGlyph(char32_t codepoint, int pixels, bool bold) {
    pixels = std::clamp(pixels, MinPixels, MaxPixels);
    TextureCache* cache = RenderSystem::Get().Textures();
    // Must come before Rasterised is looked at: a glyph placed in an earlier cache would otherwise
    // pass as ready with a dangling Atlas.
    SyncAtlasOwner(cache);
    const Glyph& g = GetGlyph(codepoint, pixels, bold);
    if (cache && !g.Rasterised && !g.RasterFailed) {
        std::uint64_t key = static_cast<std::uint64_t>(codepoint) |
                            (static_cast<std::uint64_t>(pixels) << 24) |
                            (static_cast<std::uint64_t>(bold ? 1 : 0) << 40);
        // The key finds the entry that g refers to, so g shows the result when it is returned.
        Rasterise(codepoint, pixels, bold, _glyphs[key]);
    }
    return g;
}

void Font::Rasterise(char32_t codepoint, int pixels, bool bold, Glyph& glyph) {
    // Assumed failed until the end, so the early returns below leave the glyph marked and it is
    // not tried again at every draw.
    glyph.RasterFailed = true;
    TextureCache* cache = Atlas().Owner;
    TTF_Font* face = Face(pixels, bold);
    if (!cache || !face) {
        return;
    }
    char32_t shown = glyph.Provided ? codepoint : U'?';
    SDL_Surface* raw = TTF_RenderGlyph32_Blended(face, shown, SDL_Color{255, 255, 255, 255});
    if (!raw) {
        return;
    }
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    if (!surface) {
        return;
    }
    const Texture* region = cache->Pack(surface->pixels, surface->w, surface->h, surface->pitch);
    int w = surface->w, h = surface->h;
    SDL_FreeSurface(surface);
    if (!region) {
        return;
    }
    glyph.Atlas = region;
    glyph.Uv0 = {0.0f, 0.0f};
    glyph.Uv1 = {1.0f, 1.0f};
    glyph.Width = w;
    glyph.Height = h;
    glyph.Rasterised = true;
    glyph.RasterFailed = false;
}

// Without a face the size asked for stands in, so layout still gets a usable height.
int Font::Ascent(int pixels, bool bold) {
    TTF_Font* f = Face(std::clamp(pixels, MinPixels, MaxPixels), bold);
    return f ? TTF_FontAscent(f) : pixels;
}

int Font::LineSkip(int pixels, bool bold) {
    TTF_Font* f = Face(std::clamp(pixels, MinPixels, MaxPixels), bold);
    return f ? TTF_FontLineSkip(f) : pixels;
}

int Font::CapHeight(int pixels, bool bold) {
    TTF_Font* f = Face(std::clamp(pixels, MinPixels, MaxPixels), bold);
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    if (!f || TTF_GlyphMetrics32(f, U'H', &minX, &maxX, &minY, &maxY, &advance) != 0) {
        // An estimate in whole pixels for when the H cannot be measured: 20 gives 14.
        return pixels * 7 / 10;
    }
    return maxY;
}

int Font::FontHeight(int pixels, bool bold) {
    TTF_Font* f = Face(std::clamp(pixels, MinPixels, MaxPixels), bold);
    return f ? TTF_FontHeight(f) : pixels;
}
