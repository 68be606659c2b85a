#pragma once
// platform/render — drawing: textures and atlases (this file), sprites and their
// pictures (Sprite.h, SpriteData.h), particle effects (ParticleSystem.h) and the sprites'
// animation state machines (Animator.h).
// Uses engine, storage, device and codec; used by ui, net, services and the game, never by
// physics or audio (its peers).
//
// Rendering: textures from SVG art, a per-frame draw list of textured triangles, and the
// renderer that submits it through SDL's geometry API (OpenGL underneath).
//
// Draw-list coordinates are window pixels with the origin at the top left (SDL's). Passes
// (the world camera, the screen canvas, overlays) register with the RenderSystem in the
// order they draw; each fills the list for the frame. The list keeps its storage between
// frames, so steady frames do not allocate.
#include "platform/engine/Color.h"

#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;

// A picture on the GPU and its size in pixels: a whole texture, or a region of an atlas
// page shared with other pictures (Uv0..Uv1 in the page; quads drawn with it are mapped
// into that region). Owned by the TextureCache.
struct Texture {
    SDL_Texture* Handle = nullptr;
    int Width = 0;
    int Height = 0;
    glm::vec2 Uv0{0.0f, 0.0f};
    glm::vec2 Uv1{1.0f, 1.0f};
    bool InAtlas = false; // the handle belongs to an atlas page
    bool Opaque = false;  // every pixel fully opaque: drawn without blending when untinted
};

struct DrawVertex {
    glm::vec2 Position;
    Color Tint;
    glm::vec2 Uv;
};

class DrawList {
public:
    struct Batch {
        const Texture* Tex;
        int FirstIndex;
        int IndexCount;
        int ClipIndex; // -1: no clip
    };
    struct ClipRect {
        int X, Y, W, H;
    };

    void Clear();
    // The size of the output the list is filled for (the render system sets it before its
    // passes): a quad that covers all of it opaquely hides everything before it.
    void SetOutputSize(int width, int height);
    // A quad with corners in order top-left, top-right, bottom-right, bottom-left.
    void AddQuad(const Texture* tex, const glm::vec2 corners[4], const glm::vec2 uvs[4], const Color& tint);
    // An axis-aligned rectangle with the whole texture (or a flat colour when tex is null).
    void AddRect(const Texture* tex, glm::vec2 topLeft, glm::vec2 size, const Color& tint);
    void AddTriangles(const Texture* tex, const DrawVertex* vertices, int vertexCount, const int* indices,
                      int indexCount);
    void PushClip(int x, int y, int w, int h);
    void PopClip();

    const std::vector<DrawVertex>& Vertices() const { return _vertices; }
    const std::vector<int>& Indices() const { return _indices; }
    const std::vector<Batch>& Batches() const { return _batches; }
    const std::vector<ClipRect>& Clips() const { return _clips; }
    std::size_t QuadCount() const { return _indices.size() / 6; }
    // The first index of the last quad that covers the whole output opaquely (unclipped,
    // untinted by alpha, axis-aligned): nothing before it can be seen. 0 when none did.
    int FirstVisibleIndex() const { return _firstVisibleIndex; }

private:
    void Extend(const Texture* tex, int firstIndex, int count);
    std::vector<DrawVertex> _vertices;
    std::vector<int> _indices;
    std::vector<Batch> _batches;
    std::vector<ClipRect> _clips;
    std::vector<int> _clipStack;
    int _outputWidth = 0, _outputHeight = 0;
    int _firstVisibleIndex = 0;
};

// Loads and keeps textures; SVG art is rasterised at the size asked for, so it stays sharp
// at the device's pixel density.
//
// Pictures up to AtlasMaxEntry pixels a side are packed into shared atlas pages (each
// raster size once, when it is first needed, with its edge pixels repeated around it so
// that linear filtering samples exactly what a texture of its own would give); glyphs go
// into the same pages. Quads of one page merge into one draw call.
class TextureCache {
public:
    // Textures are sampled with linear filtering: art is rasterised near its shown size but
    // still scales (tweens, rounding to whole pixels), and nearest sampling makes edges jagged.
    explicit TextureCache(SDL_Renderer* renderer);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // An SVG file under the asset folder ("art/creature.svg"), rasterised at w x h pixels.
    const Texture* Svg(std::string_view assetPath, int width, int height);

    // --- warm start ---
    // Rasterises an SVG file in the background (a worker thread; without worker threads,
    // one file per pump on the main thread) at w x h. Once it is on
    // the GPU it stands in for any smaller size of the same file that is not rasterised yet,
    // and that size is then made in the background too, replacing the stand-in when ready:
    // the first frame of a scene whose big pictures were warmed during a loading screen
    // does not stop to rasterise them.
    void Prewarm(std::string_view assetPath, int width, int height);
    // Takes finished background rasters onto the GPU (one per call, on the main thread);
    // the render system calls it once per frame.
    void PumpBackground();
    // Waits for every background raster asked for and takes them all to the GPU: for a
    // frame that must be complete although no frame before it pumped the cache (a headless
    // run draws only the frames it writes).
    void FinishBackground();
    // Background rasters asked for and not on the GPU yet.
    std::size_t BackgroundPending() const { return _backgroundPending; }
    // SVG text made by the game itself, cached under `key` and size.
    const Texture* SvgText(std::string_view key, const std::string& svg, int width, int height);
    // SVG text made for the exact size asked for (so rounded corners stay round at any
    // aspect); `make` runs only when that size is not cached yet.
    const Texture* SvgGenerated(std::string_view key, int width, int height,
                                const std::function<std::string(int, int)>& make);
    // Takes ownership of an SDL texture made elsewhere (text, generated pixels).
    const Texture* Adopt(const std::string& key, SDL_Texture* texture, int width, int height);
    const Texture* Find(std::string_view key) const;
    void Release(std::string_view key);
    SDL_Renderer* Renderer() const { return _renderer; }

    static constexpr int AtlasPageSize = 2048;
    static constexpr int AtlasMaxEntry = 1024;
    static constexpr int AtlasGutter = 2;
    // Packs a picture (ARGB8888 rows) into an atlas page; null when it does not fit a page
    // or the GPU refuses. The region lives as long as the cache.
    const Texture* Pack(const void* argbPixels, int width, int height, int pitch);
    // A white region for flat-colour quads, so they batch with the pictures of its page.
    const Texture* White();
    std::size_t AtlasPageCount() const { return _pages.size(); }
    // Differs for every cache made (glyph placements remember which cache holds them).
    std::uint64_t Generation() const { return _generation; }
    // Changes whenever a picture is put on the GPU or taken off it (a page filled, a
    // texture adopted or released): a frame that draws the same list with the same
    // version draws the same pixels.
    std::uint64_t ContentVersion() const { return _contentVersion; }

private:
    struct AtlasPage {
        SDL_Texture* Handle = nullptr;
        int ShelfY = 0, ShelfH = 0, X = 0;
    };
    // Lookups happen for every image of every frame: they take string views and compare
    // sizes in place, so a cached texture is found without building a key string.
    struct StringHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    struct Sized {
        int Width;
        int Height;
        std::unique_ptr<Texture> Tex; // null: failed to load (logged once)
    };
    using SizedMap = std::unordered_map<std::string, std::vector<Sized>, StringHash, std::equal_to<>>;
    static Sized* FindSized(SizedMap& map, std::string_view key, int width, int height);
    const Texture* Rasterise(SizedMap& map, std::string_view key, const std::string* svgText, int width,
                             int height);

    struct Background; // the worker thread and its queues
    void RequestBackground(std::string_view assetPath, int width, int height, bool standIn);
    std::unique_ptr<Background> _background;
    std::size_t _backgroundPending = 0;
    struct StandIn {
        std::string Path;
        const Texture* Tex;
    };
    std::vector<StandIn> _standIns;

    SDL_Renderer* _renderer;
    std::vector<AtlasPage> _pages;
    std::vector<std::unique_ptr<Texture>> _packed;
    const Texture* _white = nullptr;
    std::uint64_t _generation;
    std::uint64_t _contentVersion = 0;
    SizedMap _files;
    SizedMap _generated;
    std::unordered_map<std::string, std::unique_ptr<Texture>, StringHash, std::equal_to<>> _adopted;
};

// The render passes of the frame, in drawing order.
class RenderSystem {
public:
    using Pass = std::function<void(DrawList&, int pixelWidth, int pixelHeight)>;
    static RenderSystem& Get();

    int AddPass(int order, Pass pass);
    void RemovePass(int id);
    // Fills the list from every pass for an output of the given size.
    void Build(DrawList& list, int pixelWidth, int pixelHeight);
    // The texture cache of the live renderer; null in tests without a window.
    TextureCache* Textures() const { return _textures; }
    void SetTextures(TextureCache* textures) { _textures = textures; }
    Color ClearColor{0.36f, 0.62f, 0.29f, 1.0f};

private:
    struct Entry {
        int Id;
        int Order;
        Pass Fn;
    };
    std::vector<Entry> _passes;
    int _nextId = 1;
    TextureCache* _textures = nullptr;
};

// Submits a draw list to an SDL renderer and reads back frames for screenshots.
//
// At most one frame is in flight on the GPU: Present puts a fence behind the frame, and the
// next Submit waits for it, so the driver can never queue up frames (and their memory)
// faster than it draws them.
//
// A frame whose list, clear colour, output size and textures are those of the last frame
// drawn is not drawn again: Submit returns false, and the caller leaves the shown frame on
// screen (no present). Pictures without transparency are drawn without blending, and what
// an opaque quad over the whole output hides is not drawn at all.
class Renderer {
public:
    explicit Renderer(SDL_Renderer* renderer);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;
    // Draws the list into the back buffer, or returns false (drawing nothing) when it would
    // draw the frame on screen again.
    bool Submit(const DrawList& list, const Color& clear);
    // The size in pixels the lists are drawn at (0: the output's). Smaller than the output
    // (a render scale on a dense screen), a frame is drawn into a texture of this size and
    // stretched over the output when presented, without blending.
    void SetDrawSize(int width, int height);
    // The size the next Submit draws at (the output's unless a draw size is set).
    void DrawSize(int& width, int& height) const;
    // The next Submit draws whatever it is given: the window's pixels were lost (exposed,
    // resized) or a screenshot reads the back buffer.
    void Invalidate() { _lastValid = false; }
    // Starts the driver on the frame submitted, so it is drawn while the caller waits.
    void Flush();
    // Presents the frame and fences it.
    void Present();
    // SDL geometry calls of the last Submit (one per texture and clip change).
    int LastDrawCalls() const { return _lastDrawCalls; }
    // Frames drawn and frames found unchanged (not drawn) so far.
    long DrawnFrames() const { return _drawnFrames; }
    long UnchangedFrames() const { return _unchangedFrames; }
    // Writes the current back buffer to a PNG; call before presenting.
    bool SavePng(const std::string& path, int pixelWidth, int pixelHeight);

private:
    void WaitForPreviousFrame();
    SDL_Renderer* _renderer;
    int _drawWidth = 0, _drawHeight = 0;
    SDL_Texture* _target = nullptr; // the scaled frame, when one is drawn
    int _targetWidth = 0, _targetHeight = 0;
    bool _targetInUse = false;
    void* _fence = nullptr; // GLsync of the last presented frame
    bool _fenceChecked = false;
    bool _fenceUsable = false;
    int _lastDrawCalls = 0;
    long _drawnFrames = 0;
    long _unchangedFrames = 0;
    // The last frame drawn, to recognise the same one again.
    bool _lastValid = false;
    Color _lastClear{};
    int _lastWidth = 0, _lastHeight = 0;
    std::uint64_t _lastContent = 0;
    const TextureCache* _lastCache = nullptr;
    std::vector<DrawVertex> _lastVertices;
    std::vector<int> _lastIndices;
    std::vector<DrawList::Batch> _lastBatches;
    std::vector<DrawList::ClipRect> _lastClips;
    std::vector<float> _xy;
    std::vector<int> _colors;
    std::vector<float> _uv;
};

// Where the game's assets live (the source tree's assets/ unless CLAWMEADOW_ASSETS is set).
std::string AssetPath(const std::string& relative);
