#pragma once
// Render tests draw on a hidden window's renderer (OffscreenGpu) and compare the frame
// written to a PNG with the picture stored under tests/data/,
// with a small tolerance (font hinting and filtering differ a little between drivers). A
// missing picture is written (and the test skipped) so it can be looked at and committed;
// CLAWMEADOW_UPDATE_PICTURES=1 rewrites them.
#include "platform/render/Render.h"
#include "platform/ui/Font.h"

#include <SDL.h>
#include <SDL_image.h>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>

// A hidden window with an OpenGL renderer (the tests run on SDL's offscreen driver), the
// texture cache the render system draws with and the renderer that submits a draw list.
// Sdl is null, with the reason in Error, when none can be made. It lets go of the render
// system's textures and the fonts' atlases when it goes.
struct OffscreenGpu {
    SDL_Window* Window = nullptr;
    SDL_Renderer* Sdl = nullptr;
    int Width = 0, Height = 0; // the renderer's output in pixels
    std::string Error;
    std::unique_ptr<TextureCache> Textures;
    std::unique_ptr<Renderer> Draw;
    DrawList List;

    OffscreenGpu(int width, int height) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 ||
            !(Window = SDL_CreateWindow("test", 0, 0, width, height, SDL_WINDOW_HIDDEN))) {
            Error = SDL_GetError();
            return;
        }
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
        Sdl = SDL_CreateRenderer(Window, -1, SDL_RENDERER_ACCELERATED);
        if (!Sdl) {
            Sdl = SDL_CreateRenderer(Window, -1, 0);
        }
        if (!Sdl) {
            Error = SDL_GetError();
            return;
        }
        SDL_SetRenderDrawBlendMode(Sdl, SDL_BLENDMODE_BLEND);
        SDL_GetRendererOutputSize(Sdl, &Width, &Height);
        Textures = std::make_unique<TextureCache>(Sdl);
        RenderSystem::Get().SetTextures(Textures.get());
        Draw = std::make_unique<Renderer>(Sdl);
    }
    // Submits the draw list as built and writes the frame as a PNG.
    bool Write(const std::string& path) {
        Draw->Submit(List, RenderSystem::Get().ClearColor);
        return Draw->SavePng(path, Width, Height);
    }
    ~OffscreenGpu() {
        Font::ReleaseAtlases();
        RenderSystem::Get().SetTextures(nullptr);
        Draw.reset();
        Textures.reset();
        if (Sdl) {
            SDL_DestroyRenderer(Sdl);
        }
        if (Window) {
            SDL_DestroyWindow(Window);
        }
    }
    OffscreenGpu(const OffscreenGpu&) = delete;
    OffscreenGpu& operator=(const OffscreenGpu&) = delete;
};

// Share of pixels whose channels differ by more than 40, and the mean difference.
inline void ComparePictures(SDL_Surface* a, SDL_Surface* b, double& badShare, double& mean) {
    long bad = 0;
    double sum = 0.0;
    const int n = a->w * a->h;
    for (int y = 0; y < a->h; ++y) {
        auto* pa = static_cast<const Uint8*>(a->pixels) + y * a->pitch;
        auto* pb = static_cast<const Uint8*>(b->pixels) + y * b->pitch;
        for (int x = 0; x < a->w * 4; x += 4) {
            int worst = 0;
            for (int k = 0; k < 3; ++k) {
                int d = std::abs(pa[x + k] - pb[x + k]);
                worst = std::max(worst, d);
                sum += d;
            }
            bad += worst > 40 ? 1 : 0;
        }
    }
    badShare = static_cast<double>(bad) / n;
    mean = sum / (3.0 * n);
}

// Compares the PNG at `written` with tests/data/<name>.png (use inside a test).
inline void ExpectLooksAsStored(const std::string& written, const std::string& name) {
    std::string stored = std::string(CLAWMEADOW_TEST_DATA_DIR) + "/" + name + ".png";
    const char* update = std::getenv("CLAWMEADOW_UPDATE_PICTURES");
    if (!std::filesystem::exists(stored) || (update && std::string(update) == "1")) {
        std::filesystem::copy_file(written, stored, std::filesystem::copy_options::overwrite_existing);
        GTEST_SKIP() << "wrote " << stored << ": look at it and commit it";
    }
    SDL_Surface* a = IMG_Load(written.c_str());
    SDL_Surface* b = IMG_Load(stored.c_str());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    SDL_Surface* ca = SDL_ConvertSurfaceFormat(a, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_Surface* cb = SDL_ConvertSurfaceFormat(b, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(a);
    SDL_FreeSurface(b);
    ASSERT_EQ(ca->w, cb->w);
    ASSERT_EQ(ca->h, cb->h);
    double badShare = 0, mean = 0;
    ComparePictures(ca, cb, badShare, mean);
    SDL_FreeSurface(ca);
    SDL_FreeSurface(cb);
    EXPECT_LT(badShare, 0.005) << "see " << written;
    EXPECT_LT(mean, 2.0) << "see " << written;
}
