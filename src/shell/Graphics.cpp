/*
 * Sets up the drawing side of a window and takes it down in reverse: SDL renderer, texture cache,
 * then the renderer for draw lists. Open does nothing more until Close has run. The cache also
 * goes to RenderSystem as a plain pointer, and BuildWrittenFrame fetches it from there.
 */
#include "shell/Graphics.h"

#include "platform/render/Render.h"
#include "shell/DeviceDescription.h"

#include <SDL.h>
#include <cstdio>

ShellGraphics::ShellGraphics(SDL_Window* window, bool headless) : _window(window), _headless(headless) {}

ShellGraphics::~ShellGraphics() {
    Close();
}

namespace {
// The window system may have thrown the window's pixels away (uncovered, restored, resized):
// the next frame is drawn even when the game draws what it drew before.
int RedrawOnExpose(void* data, SDL_Event* e) {
    if (e->type == SDL_WINDOWEVENT) {
        switch (e->window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            static_cast<Renderer*>(data)->Invalidate();
            break;
        default:
            break;
        }
    }
    // SDL ignores what an event watch returns, so the event still reaches the queue.
    return 0;
}
} // namespace

bool ShellGraphics::Open() {
    if (_sdl) {
        return true;
    }
    Uint32 rendererFlags = SDL_RENDERER_ACCELERATED | (_headless ? 0 : SDL_RENDERER_PRESENTVSYNC);
    _sdl = SDL_CreateRenderer(_window, -1, rendererFlags);
    // The second try asks for no flags, so SDL may pick any driver, a software one included.
    if (!_sdl) {
        _sdl = SDL_CreateRenderer(_window, -1, 0);
    }
    if (!_sdl) {
        std::fprintf(stderr, "clawmeadow: no renderer: %s\n", SDL_GetError());
        return false;
    }
    SDL_SetRenderDrawBlendMode(_sdl, SDL_BLENDMODE_BLEND);
    _textures = std::make_unique<TextureCache>(_sdl);
    RenderSystem::Get().SetTextures(_textures.get());
    _renderer = std::make_unique<Renderer>(_sdl);
    SDL_AddEventWatch(&RedrawOnExpose, _renderer.get());
    DescribeDevice(_window, _sdl);
    return true;
}

void ShellGraphics::Close() {
    if (_renderer) {
        // The watch holds a raw pointer to the renderer, so it goes before the renderer is freed.
        SDL_DelEventWatch(&RedrawOnExpose, _renderer.get());
    }
    _renderer.reset();
    // Textures belong to the SDL renderer, so the cache is freed while that still exists.
    _textures.reset();
    if (_sdl) {
        SDL_DestroyRenderer(_sdl);
        _sdl = nullptr;
    }
}

void BuildWrittenFrame(DrawList& list, int pixelWidth, int pixelHeight) {
    RenderSystem& render = RenderSystem::Get();
    TextureCache* textures = render.Textures();
    if (textures) {
        textures->FinishBackground();
    }
    render.Build(list, pixelWidth, pixelHeight);
    if (textures && textures->BackgroundPending() > 0) {
        // Drawn from stand-ins: once more with the sizes it asked for.
        textures->FinishBackground();
        // The first build only served to request the missing sizes; this one replaces its result.
        render.Build(list, pixelWidth, pixelHeight);
    }
}
