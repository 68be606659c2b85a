#pragma once
// The shell's GPU side: the SDL renderer over the window, the texture cache the render
// system draws with and the renderer that submits draw lists. It opens with a window; a
// headless run opens it only for the first frame that is written to a file, so a run that
// writes nothing never loads the GL driver.
#include <memory>

struct SDL_Window;
struct SDL_Renderer;
class TextureCache;
class Renderer;
class DrawList;

class ShellGraphics {
public:
    ShellGraphics(SDL_Window* window, bool headless);
    ~ShellGraphics();
    ShellGraphics(const ShellGraphics&) = delete;
    ShellGraphics& operator=(const ShellGraphics&) = delete;

    // Opens the GPU side once (vertical sync in a window, none headless), hands the texture
    // cache to the render system and describes the device for the diagnostics overlay.
    // False, with a line on stderr, when no renderer can be made.
    bool Open();
    SDL_Renderer* Sdl() const { return _sdl; }
    Renderer* Draw() const { return _renderer.get(); }
    // Frees the GPU side; the render system must have let go of the textures already.
    void Close();

private:
    SDL_Window* _window;
    bool _headless;
    SDL_Renderer* _sdl = nullptr;
    std::unique_ptr<TextureCache> _textures;
    std::unique_ptr<Renderer> _renderer;
};

// Builds a frame of a headless run for its file. Such a run draws only the frames it writes,
// so no frame before pumped the texture cache: the background rasters (the loader's warm
// start, made when the GPU side opened early for --diagnostics) are finished first, and so
// are the sizes this frame asked for, so the picture is the one a window shows.
void BuildWrittenFrame(DrawList& list, int pixelWidth, int pixelHeight);
