/*
 * Collects the graphics device's name, its OpenGL version and the current display mode, and hands
 * them to SystemInfo. OpenGL is asked first, with SDL's renderer name as the fallback.
 */
#include "shell/DeviceDescription.h"

#include "platform/device/SystemInfo.h"

#include <SDL.h>
#include <string>

void DescribeDevice(SDL_Window* window, SDL_Renderer* renderer) {
    using GetString = const unsigned char* (*)(unsigned int);
    std::string name, version;
    // Looked up at run time; glGetString answers only with a current context, so the renderer must
    // exist before this call.
    if (auto glGetString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"))) {
        constexpr unsigned int Renderer = 0x1F01, Version = 0x1F02;
        if (const unsigned char* r = glGetString(Renderer)) {
            name = reinterpret_cast<const char*>(r);
        }
        if (const unsigned char* v = glGetString(Version)) {
            version = std::string("OpenGL ") + reinterpret_cast<const char*>(v);
        }
    }
    SDL_RendererInfo info{};
    // On this path the version may stay empty.
    if (name.empty() && SDL_GetRendererInfo(renderer, &info) == 0 && info.name) {
        name = info.name;
    }
    SystemInfo::SetGraphics(name, version, "OpenGL", 0, 0);
    SDL_DisplayMode mode{};
    if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window), &mode) == 0) {
        SystemInfo::SetDisplay(mode.w, mode.h, mode.refresh_rate);
    }
}
