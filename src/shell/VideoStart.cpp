#include "shell/VideoStart.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {
const char* Env(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

// Whether a Wayland compositor's socket is there to connect to. SDL's Wayland driver would
// otherwise try anyway, and libwayland prints its own complaint about XDG_RUNTIME_DIR.
bool WaylandReachable() {
    if (Env("WAYLAND_SOCKET")) {
        return true;
    }
    std::filesystem::path socket = Env("WAYLAND_DISPLAY") ? Env("WAYLAND_DISPLAY") : "wayland-0";
    if (socket.is_relative()) {
        if (!Env("XDG_RUNTIME_DIR")) {
            return false;
        }
        socket = std::filesystem::path(Env("XDG_RUNTIME_DIR")) / socket;
    }
    std::error_code ec;
    return std::filesystem::exists(socket, ec);
}

// The drivers of this SDL that put a window on a screen, comma-separated as SDL takes them.
std::string WindowDrivers() {
    std::string list;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        std::string name = SDL_GetVideoDriver(i);
        if (name == "offscreen" || name == "dummy" || name == "evdev" ||
            (name == "wayland" && !WaylandReachable())) {
            continue;
        }
        list += (list.empty() ? "" : ",") + name;
    }
    return list;
}

void SayNoDisplay(const char* chosen) {
    std::string what;
    if (chosen) {
        what = std::string("SDL_VIDEODRIVER=") + chosen + " cannot open (" + SDL_GetError() + ")";
    } else if (Env("DISPLAY")) {
        what = std::string("DISPLAY=") + Env("DISPLAY") + " cannot be opened";
    } else if (Env("WAYLAND_DISPLAY")) {
        what = std::string("WAYLAND_DISPLAY=") + Env("WAYLAND_DISPLAY") + " cannot be reached";
    } else {
        what = "DISPLAY and WAYLAND_DISPLAY are not set";
    }
    std::fprintf(stderr,
                 "clawmeadow: no display to open a window on: %s; --headless runs the game without one\n",
                 what.c_str());
}
} // namespace

bool StartVideo(bool headless) {
    const char* chosen = Env("SDL_VIDEODRIVER");
    bool windowed = !headless;
#ifdef __EMSCRIPTEN__
    windowed = false; // the page's canvas is the window
#endif
    if (windowed && !chosen) {
        std::string drivers = WindowDrivers();
        if (drivers.empty()) {
            SayNoDisplay(nullptr);
            return false;
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (windowed) {
            SayNoDisplay(chosen);
        } else {
            std::fprintf(stderr, "clawmeadow: SDL_Init failed: %s\n", SDL_GetError());
        }
        return false;
    }
    return true;
}
