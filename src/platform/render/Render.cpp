/*
 * Gathers 2D triangles into one vertex and index list, keeps the textures they sample, and hands
 * the result to an SDL renderer. In a frame RenderSystem::Build takes in at most one finished
 * background raster, clears the list and runs the passes in order; the passes append geometry and
 * clips, which the list cuts into batches. Renderer::Submit then draws the batches unless nothing
 * differs from the last drawn frame, and Present shows them and leaves a fence for the next drawn
 * frame to wait on. The cache's content version ties the two sides together: it tells Submit that
 * pixels changed where the geometry did not. GPU work stays on the calling thread, while the
 * optional worker makes nothing but surfaces in memory.
 */
#include "platform/render/Render.h"

#include "platform/device/Application.h"
#include "platform/device/WorkerThreads.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#ifndef CLAWMEADOW_ASSET_DIR
// Without a build setting the assets are looked for relative to the working directory.
#define CLAWMEADOW_ASSET_DIR "assets"
#endif

// The root is worked out on the first call and kept, so a later change of the environment has no
// effect. C++ initialises a local static once even when two threads arrive together, which matters
// because the raster worker calls this too.
std::string AssetPath(const std::string& relative) {
    // Never destroyed: the page layout worker may still ask for a font while the program's
    // statics are torn down, before that worker is joined.
    static const std::string* const root = [] {
        const char* env = std::getenv("CLAWMEADOW_ASSETS");
        // An empty variable counts as unset; otherwise "a.svg" would turn into "/a.svg" at the
        // root of the disk.
        return new std::string(env && *env ? env : CLAWMEADOW_ASSET_DIR);
    }();
    return *root + "/" + relative;
}

// --- DrawList ---------------------------------------------------------------------------

void DrawList::Clear() {
    // Clearing a vector keeps its capacity, so refilling the list each frame soon stops
    // allocating. The output size is not reset here; Build sets it right after.
    _vertices.clear();
    _indices.clear();
    _batches.clear();
    _clips.clear();
    _clipStack.clear();
    _firstVisibleIndex = 0;
}

// AddQuad needs this size to notice a quad that covers everything. With a zero size that test is
// switched off and nothing is treated as hidden.
void DrawList::SetOutputSize(int width, int height) {
    _outputWidth = width;
    _outputHeight = height;
}

namespace {
// Whether the convex quad (corners in order) holds the point: on the inner side of all
// four edges, whichever way round the corners go.
bool QuadHolds(const glm::vec2 corners[4], glm::vec2 p) {
    // The cross product's sign tells on which side of an edge the point lies. For the square (0,0)
    // (10,0) (10,10) (0,10), the point (5,5) gives +50 at each edge and is held; (15,5) gives +50
    // at the first edge and -50 at the second, so it is outside.
    int sign = 0;
    for (int i = 0; i < 4; ++i) {
        const glm::vec2 a = corners[i], b = corners[(i + 1) % 4];
        const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        const int s = cross > 0.0f ? 1 : (cross < 0.0f ? -1 : 0);
        // A point exactly on an edge's line has no side and does not decide. That lets a quad of
        // exactly the output's size hold the output's corners.
        if (s != 0) {
            if (sign != 0 && s != sign) {
                return false;
            }
            sign = s;
        }
    }
    // Still zero when the point was on the line of every edge, as with a quad collapsed to a
    // point: such a quad holds nothing.
    return sign != 0;
}
} // namespace

// Records a run of indices as a draw call, or lengthens the last one. Looking at the last batch
// alone keeps the drawing order: a run of 6 indices at 0 and another at 6 with the same texture
// and clip become one batch of 12, but not if something else came between them.
void DrawList::Extend(const Texture* tex, int firstIndex, int count) {
    // -1 stands for no clipping; other values are positions in _clips.
    int clip = _clipStack.empty() ? -1 : _clipStack.back();
    if (!_batches.empty()) {
        Batch& last = _batches.back();
        // Pictures of one atlas page share a handle: one draw call for all of them.
        bool sameTexture = last.Tex == tex || (last.Tex && tex && last.Tex->Handle == tex->Handle);
        if (sameTexture && last.ClipIndex == clip && last.FirstIndex + last.IndexCount == firstIndex) {
            last.IndexCount += count;
            return;
        }
    }
    _batches.push_back({tex, firstIndex, count, clip});
}

// Corners go round the quad in order, and uvs run from 0 to 1 within the picture wherever it is
// stored.
void DrawList::AddQuad(const Texture* tex, const glm::vec2 corners[4], const glm::vec2 uvs[4],
                       const Color& tint) {
    // A quad that hides the whole output: what was drawn before it need not be drawn.
    if (tint.a >= 1.0f && (!tex || tex->Opaque) && _clipStack.empty() && _outputWidth > 0 &&
        _outputHeight > 0) {
        const float w = static_cast<float>(_outputWidth), h = static_cast<float>(_outputHeight);
        // The quad is convex, so holding the output's four corners means holding every pixel
        // between them. A quad under a clip is ruled out above, since the clip could cut it
        // smaller than the output.
        if (QuadHolds(corners, {0.0f, 0.0f}) && QuadHolds(corners, {w, 0.0f}) && QuadHolds(corners, {w, h}) &&
            QuadHolds(corners, {0.0f, h})) {
            // Taken before this quad's own indices are appended, so the quad itself is still
            // drawn. A later covering quad moves the mark further on.
            _firstVisibleIndex = static_cast<int>(_indices.size());
        }
    }
    if (!tex) {
        // Flat colour from a white texel of the atlas: it batches with the pictures around it.
        if (TextureCache* cache = RenderSystem::Get().Textures()) {
            // May still be null when the white texel could not be packed; the quad then goes out
            // without a texture, in its vertex colours alone.
            tex = cache->White();
        }
    }
    int base = static_cast<int>(_vertices.size());
    if (tex && tex->InAtlas) {
        // Squeezes the picture's 0 to 1 range into its part of the page: with Uv0.x 0.25 and Uv1.x
        // 0.5, a u of 0.5 becomes 0.375. The white texel has a span of zero, so all four corners
        // sample one point.
        const glm::vec2 span = tex->Uv1 - tex->Uv0;
        for (int i = 0; i < 4; ++i) {
            _vertices.push_back({corners[i], tint, tex->Uv0 + uvs[i] * span});
        }
    } else {
        for (int i = 0; i < 4; ++i) {
            _vertices.push_back({corners[i], tint, uvs[i]});
        }
    }
    int first = static_cast<int>(_indices.size());
    // Two triangles sharing the diagonal from corner 0 to corner 2.
    const int quad[6] = {0, 1, 2, 0, 2, 3};
    for (int i : quad) {
        _indices.push_back(base + i);
    }
    Extend(tex, first, 6);
}

void DrawList::AddRect(const Texture* tex, glm::vec2 topLeft, glm::vec2 size, const Color& tint) {
    const glm::vec2 corners[4] = {topLeft, topLeft + glm::vec2(size.x, 0), topLeft + size,
                                  topLeft + glm::vec2(0, size.y)};
    static const glm::vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    AddQuad(tex, corners, uvs, tint);
}

// Indices count from the start of the vertices passed in and are shifted by `base` on the way into
// the shared array. Unlike AddQuad, this never marks earlier geometry as hidden, and a null
// texture stays null, which Submit draws as plain colour.
void DrawList::AddTriangles(const Texture* tex, const DrawVertex* vertices, int vertexCount,
                            const int* indices, int indexCount) {
    int base = static_cast<int>(_vertices.size());
    _vertices.insert(_vertices.end(), vertices, vertices + vertexCount);
    if (tex && tex->InAtlas) {
        // The uvs are rewritten in the list's own copy, so the caller's array can be used again as
        // it is.
        const glm::vec2 span = tex->Uv1 - tex->Uv0;
        for (int i = base; i < base + vertexCount; ++i) {
            _vertices[static_cast<std::size_t>(i)].Uv =
                tex->Uv0 + _vertices[static_cast<std::size_t>(i)].Uv * span;
        }
    }
    int first = static_cast<int>(_indices.size());
    for (int i = 0; i < indexCount; ++i) {
        int idx = indices[i];
        if (idx < 0 || idx >= vertexCount) {
            idx = 0; // a bad index draws a degenerate triangle, never reads outside
        }
        _indices.push_back(base + idx);
    }
    Extend(tex, first, indexCount);
}

void DrawList::PushClip(int x, int y, int w, int h) {
    if (!_clipStack.empty()) {
        // Nested clips intersect.
        const ClipRect& outer = _clips[static_cast<std::size_t>(_clipStack.back())];
        // The far edges are worked out before x and y move. An outer clip of 0,0 sized 100 by 100
        // and an inner one at 80,50 sized 40 by 80 give far edges 100 and 100, hence 80,50 sized
        // 20 by 50. The top of the stack is enough to test against because it was already cut by
        // the clips around it.
        int x2 = std::min(x + w, outer.X + outer.W);
        int y2 = std::min(y + h, outer.Y + outer.H);
        x = std::max(x, outer.X);
        y = std::max(y, outer.Y);
        // Clips that do not overlap end up with size zero, not a negative one.
        w = std::max(0, x2 - x);
        h = std::max(0, y2 - y);
    }
    _clips.push_back({x, y, w, h});
    _clipStack.push_back(static_cast<int>(_clips.size()) - 1);
}

// Takes the clip off the stack but leaves the rectangle in _clips, because recorded batches refer
// to it by index until Clear. A pop without a push does nothing.
void DrawList::PopClip() {
    if (!_clipStack.empty()) {
        _clipStack.pop_back();
    }
}

// --- TextureCache -----------------------------------------------------------------------

namespace {
// Gives each new cache its own number, so it can be told from an earlier one even if it lands at
// the same address.
std::uint64_t nextCacheGeneration = 1;

// Whether every pixel of an ARGB8888 picture is fully opaque.
bool AllOpaque(const void* argbPixels, int width, int height, int pitch) {
    auto* rows = static_cast<const Uint8*>(argbPixels);
    for (int y = 0; y < height; ++y) {
        // The pitch is in bytes and may be larger than width * 4, so rows are stepped in bytes and
        // only then read as 32-bit pixels with alpha in the top eight bits.
        const auto* row = reinterpret_cast<const Uint32*>(rows + static_cast<std::ptrdiff_t>(y) * pitch);
        for (int x = 0; x < width; ++x) {
            if ((row[x] & 0xFF000000u) != 0xFF000000u) {
                return false;
            }
        }
    }
    return true;
}
} // namespace

TextureCache::TextureCache(SDL_Renderer* renderer) : _renderer(renderer), _generation(nextCacheGeneration++) {
    // SDL reads this hint when a texture is created, so it has to be set before the cache makes
    // its first one.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
}

// One worker thread that rasterises SVG files into surfaces; the main thread puts them on
// the GPU. Only files are rasterised there (no game code runs on the worker). Without
// worker threads (the browser build) the main thread rasterises one file per frame, when
// the cache is pumped, so the stand-ins still carry the first frames.
struct TextureCache::Background {
    // Width and Height keep the size that was asked for, not the surface's own, because
    // PumpBackground finds the waiting entry by path and requested size.
    struct Job {
        std::string Path;
        int Width, Height;
        bool StandIn;
        // Owned by the job as it moves between the queues, and null if rasterising failed.
        // PumpBackground frees it, or the destructor does if nobody collected it.
        SDL_Surface* Surface = nullptr;
        bool Opaque = false;
    };
    std::mutex Lock;
    std::condition_variable Wake;
    std::condition_variable Finished; // a job moved to Done
    std::deque<Job> Todo;
    std::deque<Job> Done;
    bool Stop = false;
    std::thread Worker;

    Background() {
        if (WorkerThreads::Available()) {
            Worker = std::thread([this] { Run(); });
        }
    }
    ~Background() {
        {
            std::lock_guard<std::mutex> hold(Lock);
            // Set under the lock: otherwise the worker could test the condition, miss the
            // notification and then sleep for good, and the join below would never return.
            Stop = true;
        }
        Wake.notify_all();
        if (Worker.joinable()) {
            Worker.join();
        }
        // No lock is needed any more, since the worker has ended.
        for (Job& j : Done) {
            if (j.Surface) {
                SDL_FreeSurface(j.Surface);
            }
        }
    }
    void Run() {
        for (;;) {
            Job job;
            {
                std::unique_lock<std::mutex> hold(Lock);
                Wake.wait(hold, [this] { return Stop || !Todo.empty(); });
                // Tested before the queue, so a stop does not first work through the remaining
                // files.
                if (Stop) {
                    return;
                }
                job = std::move(Todo.front());
                Todo.pop_front();
            }
            Rasterise(job);
            {
                std::lock_guard<std::mutex> hold(Lock);
                Done.push_back(std::move(job));
            }
            // Wakes FinishBackground, which may be sleeping until a job arrives in Done.
            Finished.notify_all();
        }
    }
    // No thread: the oldest waiting file is rasterised here (main thread).
    void RasteriseOneHere() {
        // The caller must hold Lock. With a worker thread this does nothing, so callers need not
        // know which way the cache runs.
        if (Worker.joinable() || Todo.empty()) {
            return;
        }
        Job job = std::move(Todo.front());
        Todo.pop_front();
        Rasterise(job);
        Done.push_back(std::move(job));
    }
    // Touches nothing but the job it is given, so it can run on either thread. If opening, parsing
    // or converting fails, Surface stays null and PumpBackground reports it.
    static void Rasterise(Job& job) {
        if (SDL_RWops* rw = SDL_RWFromFile(AssetPath(job.Path).c_str(), "rb")) {
            SDL_Surface* raw = IMG_LoadSizedSVG_RW(rw, job.Width, job.Height);
            // SDL_image's SVG loader leaves the stream open, so it is closed here whether or not
            // loading worked.
            SDL_RWclose(rw);
            if (raw) {
                // AllOpaque and Pack read pixels as 32-bit ARGB words, hence the fixed format.
                job.Surface = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
                SDL_FreeSurface(raw);
            }
            if (job.Surface) {
                job.Opaque =
                    AllOpaque(job.Surface->pixels, job.Surface->w, job.Surface->h, job.Surface->pitch);
            }
        }
    }
};

// Callers first check with FindSized that this size is unknown; otherwise the same raster would be
// queued and stored twice.
void TextureCache::RequestBackground(std::string_view assetPath, int width, int height, bool standIn) {
    // The worker starts with the first request, so a cache that never asks for background work has
    // no thread.
    if (!_background) {
        _background = std::make_unique<Background>();
    }
    {
        std::lock_guard<std::mutex> hold(_background->Lock);
        _background->Todo.push_back({std::string(assetPath), width, height, standIn, nullptr});
    }
    _background->Wake.notify_one();
    // Counts jobs asked for and not yet collected. It is changed here and in PumpBackground but
    // never by the worker, so it needs no lock.
    ++_backgroundPending;
    // A placeholder entry: asked for once, and drawn from the stand-in until it is ready.
    _files[std::string(assetPath)].push_back({width, height, nullptr});
}

// Makes a raster ahead of time that can later stand in for smaller sizes of the same file. A size
// already known is skipped, even while it is still being made.
void TextureCache::Prewarm(std::string_view assetPath, int width, int height) {
    if (width <= 0 || height <= 0 || FindSized(_files, assetPath, width, height)) {
        return;
    }
    RequestBackground(assetPath, width, height, true);
}

// Takes over at most one finished job per call, so a frame pays for no more than one upload. It
// uses the SDL renderer and therefore belongs on that renderer's thread.
void TextureCache::PumpBackground() {
    if (!_background || _backgroundPending == 0) {
        return;
    }
    Background::Job job;
    {
        std::lock_guard<std::mutex> hold(_background->Lock);
        _background->RasteriseOneHere();
        if (_background->Done.empty()) {
            return;
        }
        job = std::move(_background->Done.front());
        _background->Done.pop_front();
    }
    --_backgroundPending;
    ++_contentVersion;
    std::unique_ptr<Texture> tex;
    if (job.Surface) {
        // The same choice as in TextureCache::Rasterise: small pictures with transparency go to a
        // shared page, opaque ones keep their own texture so Submit can turn blending off for
        // them.
        if (!job.Opaque && job.Surface->w <= AtlasMaxEntry && job.Surface->h <= AtlasMaxEntry) {
            if (const Texture* packed =
                    Pack(job.Surface->pixels, job.Surface->w, job.Surface->h, job.Surface->pitch)) {
                // A copy of the atlas entry; the handle in it still belongs to the page.
                tex = std::make_unique<Texture>(*packed);
            }
        }
        if (!tex) {
            if (SDL_Texture* t = SDL_CreateTextureFromSurface(_renderer, job.Surface)) {
                SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
                tex = std::make_unique<Texture>(Texture{t, job.Surface->w, job.Surface->h});
            }
        }
        if (tex) {
            tex->Opaque = job.Opaque;
        }
        SDL_FreeSurface(job.Surface);
    }
    if (!tex) {
        Application::RaiseLogMessage("Texture - cannot rasterise '" + job.Path + "' in the background", "",
                                     LogKind::Error);
    }
    // Looked up again by key, because the sizes stored for a file may have moved in memory since
    // the request. After a failure the slot stays with a null texture, so this size is not queued
    // again.
    if (Sized* slot = FindSized(_files, job.Path, job.Width, job.Height)) {
        slot->Tex = std::move(tex);
        if (job.StandIn && slot->Tex) {
            // Points at the texture object, not at the slot, so it stays valid when more sizes are
            // added for the file.
            _standIns.push_back({job.Path, slot->Tex.get()});
        }
    }
}

// Blocks until everything requested has been collected; each round lowers the pending count by
// one.
void TextureCache::FinishBackground() {
    while (_background && _backgroundPending > 0) {
        {
            std::unique_lock<std::mutex> hold(_background->Lock);
            _background->RasteriseOneHere(); // without a worker thread, here
            _background->Finished.wait(hold, [this] { return !_background->Done.empty(); });
        }
        // Called after the lock is released, because PumpBackground takes the same non-recursive
        // mutex itself.
        PumpBackground();
    }
}

// The SDL renderer must still exist at this point, since the textures belong to it.
TextureCache::~TextureCache() {
    _background.reset(); // the worker stops before anything it could still hand over goes
    for (auto* map : {&_files, &_generated}) {
        for (auto& [key, sizes] : *map) {
            for (auto& s : sizes) {
                // Atlas entries share their page's handle; destroying it here would free one page
                // many times. Pages are destroyed once each below.
                if (s.Tex && s.Tex->Handle && !s.Tex->InAtlas) {
                    SDL_DestroyTexture(s.Tex->Handle);
                }
            }
        }
    }
    for (AtlasPage& page : _pages) {
        if (page.Handle) {
            SDL_DestroyTexture(page.Handle);
        }
    }
    for (auto& [key, tex] : _adopted) {
        if (tex->Handle) {
            SDL_DestroyTexture(tex->Handle);
        }
    }
}

// Matches the exact size only. A slot with a null Tex means still being made, or failed. The
// pointer is good until another size is added under the same key.
TextureCache::Sized* TextureCache::FindSized(SizedMap& map, std::string_view key, int width, int height) {
    auto it = map.find(key);
    if (it == map.end()) {
        return nullptr;
    }
    for (Sized& s : it->second) {
        if (s.Width == width && s.Height == height) {
            return &s;
        }
    }
    return nullptr;
}

// Rasterises at once on the calling thread. With svgText null the key is the path of an asset;
// otherwise the key is just a name and the text is the picture.
const Texture* TextureCache::Rasterise(SizedMap& map, std::string_view key, const std::string* svgText,
                                       int width, int height) {
    SDL_RWops* rw = nullptr;
    if (svgText) {
        // Reads the text in place without copying it, so the string must live until the stream is
        // closed.
        rw = SDL_RWFromConstMem(svgText->data(), static_cast<int>(svgText->size()));
    } else {
        rw = SDL_RWFromFile(AssetPath(std::string(key)).c_str(), "rb");
    }
    SDL_Surface* surface = rw ? IMG_LoadSizedSVG_RW(rw, width, height) : nullptr;
    if (rw) {
        SDL_RWclose(rw);
    }
    std::unique_ptr<Texture> tex;
    ++_contentVersion;
    bool opaque = false;
    if (surface) {
        if (SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0)) {
            opaque = AllOpaque(argb->pixels, argb->w, argb->h, argb->pitch);
            // An opaque picture keeps a texture of its own: it is drawn without blending.
            if (!opaque && surface->w <= AtlasMaxEntry && surface->h <= AtlasMaxEntry) {
                if (const Texture* packed = Pack(argb->pixels, argb->w, argb->h, argb->pitch)) {
                    tex = std::make_unique<Texture>(*packed);
                }
            }
            SDL_FreeSurface(argb);
        }
    }
    // Reached with no texture yet when the picture is opaque, too large for the atlas, or could
    // not be packed.
    SDL_Texture* texture = surface && !tex ? SDL_CreateTextureFromSurface(_renderer, surface) : nullptr;
    if (texture) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        tex = std::make_unique<Texture>(Texture{texture, surface->w, surface->h});
    }
    if (tex) {
        tex->Opaque = opaque;
    }
    if (!tex) {
        Application::RaiseLogMessage(std::string("Texture - cannot rasterise '") + std::string(key) +
                                         "': " + IMG_GetError(),
                                     "", LogKind::Error);
    }
    if (surface) {
        SDL_FreeSurface(surface);
    }
    const Texture* raw = tex.get();
    // A failure is stored as well, with a null texture: later requests find the entry and do not
    // parse and log the same picture again each frame. `raw` stays valid because moving the
    // unique_ptr does not move the texture.
    map[std::string(key)].push_back({width, height, std::move(tex)});
    return raw;
}

// Places pictures left to right on shelves as tall as their tallest entry. Returns null for an
// empty picture, one too large for a page, or a failed GPU call; the rasterising callers then try
// a texture of its own.
const Texture* TextureCache::Pack(const void* argbPixels, int width, int height, int pitch) {
    const int g = AtlasGutter;
    const int w = width + 2 * g, h = height + 2 * g;
    if (!argbPixels || width <= 0 || height <= 0 || w > AtlasPageSize || h > AtlasPageSize) {
        return nullptr;
    }
    auto fits = [&](AtlasPage& p) {
        if (p.X + w > AtlasPageSize) {
            // Tests and also moves: when the row is full, the pen goes to a new shelf. From a
            // shelf at 100 whose tallest entry is 40, the next starts at 140.
            p.ShelfY += p.ShelfH;
            p.ShelfH = 0;
            p.X = 0;
        }
        return p.ShelfY + h <= AtlasPageSize;
    };
    // Only the newest page is still filled: older ones keep their shelves as they are.
    AtlasPage* page = !_pages.empty() && fits(_pages.back()) ? &_pages.back() : nullptr;
    if (!page) {
        SDL_Texture* handle = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                                AtlasPageSize, AtlasPageSize);
        if (!handle) {
            return nullptr;
        }
        // Transparent to begin with. Zeroed memory straight from the system (calloc) costs no
        // pass over the 16 MB before the upload reads it.
        if (void* clear = std::calloc(static_cast<std::size_t>(AtlasPageSize) * AtlasPageSize, 4)) {
            SDL_UpdateTexture(handle, nullptr, clear, AtlasPageSize * 4);
            std::free(clear);
        }
        SDL_SetTextureBlendMode(handle, SDL_BLENDMODE_BLEND);
        _pages.push_back({handle, 0, 0, 0});
        // Taken after push_back, which may have moved the pages to new memory.
        page = &_pages.back();
    }
    // The picture with its edge pixels repeated `g` times around it.
    std::vector<Uint32> block(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    auto* rows = static_cast<const Uint8*>(argbPixels);
    for (int y = 0; y < h; ++y) {
        // Linear filtering at the picture's rim reads one texel beyond it; the repeated edge makes
        // that its own colour, not a neighbour's. With height 10 and a gutter of 2, rows 0 to 2 of
        // the block copy row 0, and rows 11 to 13 copy row 9.
        int sy = std::clamp(y - g, 0, height - 1);
        const auto* src = reinterpret_cast<const Uint32*>(rows + static_cast<std::ptrdiff_t>(sy) * pitch);
        Uint32* dst = block.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
        for (int x = 0; x < w; ++x) {
            dst[x] = src[std::clamp(x - g, 0, width - 1)];
        }
    }
    SDL_Rect at{page->X, page->ShelfY, w, h};
    ++_contentVersion;
    if (SDL_UpdateTexture(page->Handle, &at, block.data(), w * 4) != 0) {
        return nullptr;
    }
    // The pen moves after a successful upload, so a failed one uses up no space.
    page->X += w;
    page->ShelfH = std::max(page->ShelfH, h);
    const float size = static_cast<float>(AtlasPageSize);
    auto entry = std::make_unique<Texture>();
    entry->Handle = page->Handle;
    entry->Width = width;
    entry->Height = height;
    // The uvs leave the gutter out. On a page 1024 wide, a block at x 62 with a gutter of 2 and a
    // picture 128 wide runs from 64/1024 = 0.0625 to 192/1024 = 0.1875.
    entry->Uv0 = {static_cast<float>(at.x + g) / size, static_cast<float>(at.y + g) / size};
    entry->Uv1 = {static_cast<float>(at.x + g + width) / size, static_cast<float>(at.y + g + height) / size};
    entry->InAtlas = true;
    // Held by pointer, so the address returned stays valid as more pictures are packed.
    _packed.push_back(std::move(entry));
    return _packed.back().get();
}

const Texture* TextureCache::White() {
    if (!_white) {
        std::vector<Uint32> white(16, 0xFFFFFFFFu);
        // Four by four pixels of four bytes each, so a row is 16 bytes. If packing fails, _white
        // stays null and the next call tries again.
        if (const Texture* t = Pack(white.data(), 4, 4, 16)) {
            // Sample the middle only: the flat colour never meets a neighbour.
            auto entry = std::make_unique<Texture>(*t);
            glm::vec2 mid = (t->Uv0 + t->Uv1) * 0.5f;
            entry->Uv0 = entry->Uv1 = mid;
            _packed.push_back(std::move(entry));
            _white = _packed.back().get();
        }
    }
    return _white;
}

const Texture* TextureCache::Svg(std::string_view assetPath, int width, int height) {
    Sized* s = FindSized(_files, assetPath, width, height);
    if (s && s->Tex) {
        return s->Tex.get();
    }
    // A warmed raster of the same file, at least this large, stands in (drawn smaller by
    // the GPU) while this size is made in the background.
    const Texture* standIn = nullptr;
    for (const StandIn& w : _standIns) {
        // The narrowest raster that is large enough wins: with 128 and 256 square warmed, a
        // request for 100 by 100 gets the 128 one.
        if (w.Path == assetPath && w.Tex->Width >= width && w.Tex->Height >= height &&
            (!standIn || w.Tex->Width < standIn->Width)) {
            standIn = w.Tex;
        }
    }
    if (s) {
        return standIn; // asked for already: still being made in the background
    }
    if (standIn) {
        RequestBackground(assetPath, width, height, false);
        return standIn;
    }
    return Rasterise(_files, assetPath, nullptr, width, height);
}

// The key and size alone decide what is returned: different text under a known key and size is
// ignored, so a changed picture needs a new key.
const Texture* TextureCache::SvgText(std::string_view key, const std::string& svg, int width, int height) {
    if (Sized* s = FindSized(_generated, key, width, height)) {
        return s->Tex.get();
    }
    return Rasterise(_generated, key, &svg, width, height);
}

// `make` runs only when this key and size are not stored yet. Entries share one map with SvgText,
// so the two must not use one key for different pictures.
const Texture* TextureCache::SvgGenerated(std::string_view key, int width, int height,
                                          const std::function<std::string(int, int)>& make) {
    if (Sized* s = FindSized(_generated, key, width, height)) {
        return s->Tex.get();
    }
    std::string svg = make ? make(width, height) : std::string();
    return Rasterise(_generated, key, &svg, width, height);
}

// Takes ownership of the SDL texture. What the key held before is destroyed, so earlier pointers
// for it become invalid, and the texture passed in must not be the one already held.
const Texture* TextureCache::Adopt(const std::string& key, SDL_Texture* texture, int width, int height) {
    ++_contentVersion;
    auto tex = std::make_unique<Texture>(Texture{texture, width, height});
    const Texture* raw = tex.get();
    if (auto it = _adopted.find(key); it != _adopted.end() && it->second->Handle) {
        SDL_DestroyTexture(it->second->Handle);
    }
    _adopted[key] = std::move(tex);
    return raw;
}

// Sees adopted textures only, not pictures rasterised from SVG.
const Texture* TextureCache::Find(std::string_view key) const {
    auto it = _adopted.find(key);
    return it == _adopted.end() ? nullptr : it->second.get();
}

void TextureCache::Release(std::string_view key) {
    if (auto it = _adopted.find(key); it != _adopted.end()) {
        // A texture made later can reuse the same address, so comparing pointers would not reveal
        // the change to Submit; the version does.
        ++_contentVersion;
        if (it->second->Handle) {
            SDL_DestroyTexture(it->second->Handle);
        }
        _adopted.erase(it);
    }
}

// --- RenderSystem -----------------------------------------------------------------------

RenderSystem& RenderSystem::Get() {
    static RenderSystem system;
    return system;
}

int RenderSystem::AddPass(int order, Pass pass) {
    int id = _nextId++;
    _passes.push_back({id, order, std::move(pass)});
    // The sort is stable, so passes of equal order run in the order they were added: orders 10, 0,
    // 10 become 0, first 10, second 10.
    std::stable_sort(_passes.begin(), _passes.end(),
                     [](const Entry& a, const Entry& b) { return a.Order < b.Order; });
    return id;
}

void RenderSystem::RemovePass(int id) {
    std::erase_if(_passes, [id](const Entry& e) { return e.Id == id; });
}

void RenderSystem::Build(DrawList& list, int pixelWidth, int pixelHeight) {
    if (_textures) {
        // Before the passes, so that a picture finished since the last frame can already be used
        // in this one.
        _textures->PumpBackground();
    }
    list.Clear();
    // Has to come before the passes, because AddQuad compares against this size as quads are
    // added.
    list.SetOutputSize(pixelWidth, pixelHeight);
    for (std::size_t i = 0; i < _passes.size(); ++i) {
        _passes[i].Fn(list, pixelWidth, pixelHeight);
    }
}

// --- Renderer ---------------------------------------------------------------------------

namespace {
// Fence sync of OpenGL 3.2 / ARB_sync, reached through SDL (the renderer owns the context).
using GlSync = void*;
constexpr unsigned GlSyncGpuCommandsComplete = 0x9117;
constexpr unsigned GlSyncFlushCommandsBit = 0x00000001;
// The entries stay null until the first Present on an OpenGL renderer looks them up, and null
// means not available. They are shared by all Renderer objects.
struct GlSyncApi {
    GlSync (*FenceSync)(unsigned, unsigned) = nullptr;
    unsigned (*ClientWaitSync)(GlSync, unsigned, unsigned long long) = nullptr;
    void (*DeleteSync)(GlSync) = nullptr;
    void (*Finish)() = nullptr;
    void (*Flush)() = nullptr;
};
GlSyncApi& Sync() {
    static GlSyncApi api;
    return api;
}
} // namespace

Renderer::Renderer(SDL_Renderer* renderer) : _renderer(renderer) {}

// The fence and target belong to the SDL renderer, which is not destroyed here and must still be
// alive.
Renderer::~Renderer() {
    if (_fence && Sync().DeleteSync) {
        Sync().DeleteSync(_fence);
    }
    if (_target) {
        SDL_DestroyTexture(_target);
    }
}

// Zero or less in either direction means drawing at the output's full size.
void Renderer::SetDrawSize(int width, int height) {
    _drawWidth = std::max(0, width);
    _drawHeight = std::max(0, height);
}

void Renderer::DrawSize(int& width, int& height) const {
    SDL_GetRendererOutputSize(_renderer, &width, &height);
    // The requested size counts when it is smaller than the output in at least one direction. On a
    // 1920 by 1080 output, 1280 by 720 is used, while 2560 by 1440 is ignored.
    if (_drawWidth > 0 && _drawHeight > 0 && (_drawWidth < width || _drawHeight < height)) {
        width = _drawWidth;
        height = _drawHeight;
    }
}

void Renderer::WaitForPreviousFrame() {
    // A fence exists only once all three sync functions were found, so they are called below
    // without another check. The flush bit sends the fence itself to the GPU; left in a queue, it
    // might not signal before the timeout.
    if (!_fence) {
        return;
    }
    // One second is far beyond any frame; a driver that never signals must not hang the game.
    Sync().ClientWaitSync(_fence, GlSyncFlushCommandsBit, 1000000000ull);
    Sync().DeleteSync(_fence);
    _fence = nullptr;
}

void Renderer::Present() {
    // Set by the last Submit that drew. The target keeps its contents, so presenting again after
    // an unchanged frame shows the same picture.
    if (_targetInUse) {
        // The frame drawn small, stretched over the whole output (linear, opaque).
        SDL_SetRenderTarget(_renderer, nullptr);
        SDL_RenderCopy(_renderer, _target, nullptr, nullptr);
    }
    SDL_RenderPresent(_renderer);
    // Looked up once, whatever the outcome. Comparing six letters accepts SDL's "opengles"
    // renderers as well as "opengl"; with other renderers there are no fences and no finish.
    if (!_fenceChecked) {
        _fenceChecked = true;
        SDL_RendererInfo info{};
        bool gl = SDL_GetRendererInfo(_renderer, &info) == 0 && info.name &&
                  std::strncmp(info.name, "opengl", 6) == 0;
        if (gl && SDL_GL_GetCurrentContext()) {
            GlSyncApi& api = Sync();
            api.FenceSync =
                reinterpret_cast<GlSync (*)(unsigned, unsigned)>(SDL_GL_GetProcAddress("glFenceSync"));
            api.ClientWaitSync = reinterpret_cast<unsigned (*)(GlSync, unsigned, unsigned long long)>(
                SDL_GL_GetProcAddress("glClientWaitSync"));
            api.DeleteSync = reinterpret_cast<void (*)(GlSync)>(SDL_GL_GetProcAddress("glDeleteSync"));
#ifndef __EMSCRIPTEN__
            // A browser keeps one frame in flight itself: finishing each frame there only
            // stalls the page (WebGL 1 has no fences either).
            api.Finish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
#endif
            api.Flush = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFlush"));
            _fenceUsable = api.FenceSync && api.ClientWaitSync && api.DeleteSync;
        }
    }
    if (_fenceUsable) {
        if (_fence) {
            Sync().DeleteSync(_fence); // Submit was skipped: the older frame no longer matters
        }
        // Placed after the present, so it signals once the GPU has done this frame's work. The
        // next Submit that draws waits for it, which keeps the CPU at most one frame ahead.
        _fence = Sync().FenceSync(GlSyncGpuCommandsComplete, 0);
    } else if (Sync().Finish) {
        Sync().Finish(); // no fences: finish the frame instead of letting work pile up
    }
}

void Renderer::Flush() {
    // SDL queues its draw calls until the present: hand them to GL, and GL to the driver.
    SDL_RenderFlush(_renderer);
    // Still null before the first Present; then only SDL's own queue is handed on.
    if (Sync().Flush) {
        Sync().Flush();
    }
}

// Returns false, having drawn nothing, when the frame equals the last one drawn, and true when
// there is a new picture to present.
bool Renderer::Submit(const DrawList& list, const Color& clear) {
    int width = 0, height = 0;
    DrawSize(width, height);
    const TextureCache* cache = RenderSystem::Get().Textures();
    // Stands for the pixels behind the textures: unchanged geometry may sample a texture whose
    // contents were replaced.
    const std::uint64_t content = cache ? cache->ContentVersion() : 0;
    const auto& vertices = list.Vertices();
    const auto& indices = list.Indices();
    auto sameBatch = [](const DrawList::Batch& a, const DrawList::Batch& b) {
        return a.Tex == b.Tex && a.FirstIndex == b.FirstIndex && a.IndexCount == b.IndexCount &&
               a.ClipIndex == b.ClipIndex;
    };
    auto sameClip = [](const DrawList::ClipRect& a, const DrawList::ClipRect& b) {
        return a.X == b.X && a.Y == b.Y && a.W == b.W && a.H == b.H;
    };
    // Sizes are compared before memcmp, which reads as many bytes from the old arrays as the new
    // ones hold. The alpha of the clear colour is left out because clearing uses 255 regardless.
    if (_lastValid && width == _lastWidth && height == _lastHeight && cache == _lastCache &&
        content == _lastContent && clear.r == _lastClear.r && clear.g == _lastClear.g &&
        clear.b == _lastClear.b && vertices.size() == _lastVertices.size() &&
        indices.size() == _lastIndices.size() &&
        std::memcmp(vertices.data(), _lastVertices.data(), vertices.size() * sizeof(DrawVertex)) == 0 &&
        std::memcmp(indices.data(), _lastIndices.data(), indices.size() * sizeof(int)) == 0 &&
        std::equal(list.Batches().begin(), list.Batches().end(), _lastBatches.begin(), _lastBatches.end(),
                   sameBatch) &&
        std::equal(list.Clips().begin(), list.Clips().end(), _lastClips.begin(), _lastClips.end(),
                   sameClip)) {
        ++_unchangedFrames;
        return false;
    }
    // Kept for the next frame's comparison (the storage stays: no allocation once warm).
    _lastValid = true;
    _lastWidth = width;
    _lastHeight = height;
    _lastCache = cache;
    _lastContent = content;
    _lastClear = clear;
    _lastVertices.assign(vertices.begin(), vertices.end());
    _lastIndices.assign(indices.begin(), indices.end());
    _lastBatches.assign(list.Batches().begin(), list.Batches().end());
    _lastClips.assign(list.Clips().begin(), list.Clips().end());
    ++_drawnFrames;

    // Comes after the comparison, so an unchanged frame does not wait for the GPU.
    WaitForPreviousFrame();
    int outputWidth = 0, outputHeight = 0;
    SDL_GetRendererOutputSize(_renderer, &outputWidth, &outputHeight);
    _targetInUse = width != outputWidth || height != outputHeight;
    if (_targetInUse) {
        if (!_target || _targetWidth != width || _targetHeight != height) {
            if (_target) {
                SDL_DestroyTexture(_target);
            }
            // Read when the target is created; it makes Present's stretch smooth.
            SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
            _target = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width,
                                        height);
            _targetWidth = width;
            _targetHeight = height;
            if (_target) {
                SDL_SetTextureBlendMode(_target, SDL_BLENDMODE_NONE);
            }
        }
        // If the target cannot be made or selected, drawing goes straight to the output and
        // Present skips the stretch.
        _targetInUse = _target && SDL_SetRenderTarget(_renderer, _target) == 0;
    } else if (_target) {
        SDL_DestroyTexture(_target);
        _target = nullptr;
    }
    _lastDrawCalls = 0;
    // Clamps, then rounds to the nearest step: 0.5 becomes 128, and 1.0 becomes 255.5, cut to 255.
    auto byte = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    SDL_SetRenderDrawColor(_renderer, byte(clear.r), byte(clear.g), byte(clear.b), 255);
    SDL_RenderClear(_renderer);
    if (vertices.empty()) {
        // The cleared screen is still a new picture, so it counts as drawn.
        return true;
    }
    // SDL_RenderGeometryRaw takes separate arrays; convert once per frame into kept buffers.
    _xy.resize(vertices.size() * 2);
    _uv.resize(vertices.size() * 2);
    _colors.resize(vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const DrawVertex& v = vertices[i];
        _xy[i * 2] = v.Position.x;
        _xy[i * 2 + 1] = v.Position.y;
        _uv[i * 2] = v.Uv.x;
        _uv[i * 2 + 1] = v.Uv.y;
        SDL_Color c{byte(v.Tint.r), byte(v.Tint.g), byte(v.Tint.b), byte(v.Tint.a)};
        // Copying the bytes keeps the order r, g, b, a on any machine, which is how the draw call
        // below reads them back through SDL_Color.
        std::memcpy(&_colors[i], &c, sizeof(c));
    }
    const int firstVisible = list.FirstVisibleIndex();
    // Neither an index nor the -1 for no clip, so the first batch drawn always sets the clip.
    int currentClip = -2;
    for (const DrawList::Batch& b : list.Batches()) {
        // Hidden under a quad that covers the whole output: not drawn.
        int first = b.FirstIndex, count = b.IndexCount;
        if (first + count <= firstVisible) {
            continue;
        }
        // A batch that straddles the mark loses its hidden front part: with the mark at 12, a
        // batch of 12 indices from 6 becomes 6 indices from 12.
        if (first < firstVisible) {
            count -= firstVisible - first;
            first = firstVisible;
        }
        if (b.ClipIndex != currentClip) {
            currentClip = b.ClipIndex;
            if (currentClip < 0) {
                SDL_RenderSetClipRect(_renderer, nullptr);
            } else {
                const auto& c = list.Clips()[static_cast<std::size_t>(currentClip)];
                SDL_Rect r{c.X, c.Y, c.W, c.H};
                SDL_RenderSetClipRect(_renderer, &r);
            }
        }
        // A picture without transparency drawn at full alpha needs no blending (the ground,
        // a whole screen of it): the rasteriser then never reads what is under it.
        bool blend = true;
        if (!b.Tex) {
            // Colour alone (the ground's mesh): blended only where a corner is see-through.
            blend = false;
            // One see-through vertex is enough to need blending for the whole batch.
            for (int i = first; i < first + count && !blend; ++i) {
                blend =
                    vertices[static_cast<std::size_t>(indices[static_cast<std::size_t>(i)])].Tint.a < 1.0f;
            }
            SDL_SetRenderDrawBlendMode(_renderer, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        } else if (b.Tex->Handle && b.Tex->Opaque && !b.Tex->InAtlas) {
            // Atlas pictures are left out because the blend mode belongs to the SDL texture:
            // changing it would affect the whole page.
            blend = false;
            for (int i = first; i < first + count && !blend; ++i) {
                blend =
                    vertices[static_cast<std::size_t>(indices[static_cast<std::size_t>(i)])].Tint.a < 1.0f;
            }
            SDL_SetTextureBlendMode(b.Tex->Handle, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        }
        ++_lastDrawCalls;
        // Indices refer to the whole frame's vertices, so each batch passes the same arrays and
        // differs in its index range.
        SDL_RenderGeometryRaw(_renderer, b.Tex ? b.Tex->Handle : nullptr, _xy.data(), sizeof(float) * 2,
                              reinterpret_cast<const SDL_Color*>(_colors.data()), sizeof(int), _uv.data(),
                              sizeof(float) * 2, static_cast<int>(vertices.size()), indices.data() + first,
                              count, sizeof(int));
        // Put back so that a later use of this texture with a see-through tint blends again.
        if (!blend && b.Tex) {
            SDL_SetTextureBlendMode(b.Tex->Handle, SDL_BLENDMODE_BLEND);
        } else if (!blend) {
            SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND); // as the shell set it up
        }
    }
    // Otherwise the last batch's clip would also cut what is drawn next.
    SDL_RenderSetClipRect(_renderer, nullptr);
    return true;
}

// Reads the current render target, so call it after Submit and before Present, while the frame is
// still there. The null rectangle reads the whole viewport, so the size passed must be at least
// the size being drawn, or the pixels would not fit the surface.
bool Renderer::SavePng(const std::string& path, int pixelWidth, int pixelHeight) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, pixelWidth, pixelHeight, 32, SDL_PIXELFORMAT_ABGR8888);
    if (!surface) {
        return false;
    }
    bool ok = SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, surface->pixels,
                                   surface->pitch) == 0 &&
              IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return ok;
}
