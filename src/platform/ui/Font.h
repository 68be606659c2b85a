#pragma once
// Fonts through SDL2_ttf, from the OFL fonts in assets/fonts/. Glyph metrics work without
// a renderer (layout in tests); glyph images go into the live texture cache's atlas pages
// (shared with the pictures) the first time they are drawn and stay there.
#include "platform/render/Render.h"

#include <cstdint>
#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct _TTF_Font;

class Font {
public:
    struct Glyph {
        float Advance = 0.0f; // pixels
        int MinX = 0;
        bool Provided = false;
        // Atlas placement, once rasterised.
        const Texture* Atlas = nullptr;
        glm::vec2 Uv0{0.0f}, Uv1{0.0f};
        int Width = 0, Height = 0; // image size in pixels
        bool Rasterised = false;
        bool RasterFailed = false;
    };
    static constexpr int MinPixels = 4;
    static constexpr int MaxPixels = 256;

    // "quicksand" (the body font), "comfortaa" (titles); unknown names give the body font.
    static Font& Get(std::string_view family);
    // Frees every face and forgets the atlases (shutdown and tests).
    static void Shutdown();
    // Forgets every glyph placement (call before the texture cache that holds them goes away).
    static void ReleaseAtlases();
    // Changes whenever glyph placements are forgotten: texts that cached their glyph quads
    // build them again.
    static std::uint64_t PlacementGeneration() { return _placementGeneration; }

    // Metrics in pixels at a pixel size (clamped to MinPixels..MaxPixels).
    const Glyph& GetGlyph(char32_t codepoint, int pixels, bool bold);
    // The glyph with its atlas image (rasterised on first use); null image without a
    // texture cache.
    const Glyph& GetRasterisedGlyph(char32_t codepoint, int pixels, bool bold);
    int Ascent(int pixels, bool bold);
    int LineSkip(int pixels, bool bold);
    int FontHeight(int pixels, bool bold);
    // How tall a capital letter stands above the baseline (the top of "H"): what decides
    // whether small text can be read.
    int CapHeight(int pixels, bool bold);
    bool Loaded() const { return _loaded; }
    // Measures the printable ASCII characters at a size ahead of their first use (a loading
    // screen's spare time), so that laying out texts at that size later reads no font file.
    void WarmMetrics(int pixels, bool bold);
    // Whether the face of that size is open already, and how many sizes are.
    bool HasFace(int pixels, bool bold) const;
    std::size_t FaceCount() const { return _faces.size(); }

    Font(std::string regularPath, std::string boldPath);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

private:
    _TTF_Font* Face(int pixels, bool bold);
    void Rasterise(char32_t codepoint, int pixels, bool bold, Glyph& glyph);
    std::string _paths[2];
    // The font files, read once: every size is opened from memory (a size of its own is a
    // face of its own, and reading the file again for each was most of a layout's cost).
    std::vector<unsigned char> _files[2];
    bool _fileRead[2] = {false, false};
    std::unordered_map<int, _TTF_Font*> _faces; // key: pixels * 2 + bold
    std::unordered_map<std::uint64_t, Glyph> _glyphs;
    bool _loaded = false;
    bool _loggedMissing = false;
    static inline std::uint64_t _placementGeneration = 1;
};
