// The desktop shell: a window (or none, with --headless), the event pump that turns SDL
// events into the platform's input, and the frame loop around the game's scenes.
//
//   clawmeadow [--headless] [--frames N] [--fixed-dt S] [--screenshot FILE]
//              [--screenshot-every N] [--size WxH] [--data-dir DIR]
//              [--autoplay | --autoplay-circles] [--runs N] [--seed N] [--show SCREEN]
//              [--scene meadow] [--ads-offline] [--ads-no-fill] [--ads-trace FILE]
//              [--build-type debug|qa|publish] [--ad-server URL] [--ca-file FILE]
//              [--diagnostics] [--stats-every N]
//
// A bad value is refused with a line on stderr and exit code 2. Without a window a frame is
// drawn only when it is written to a file; otherwise the simulation runs alone.
#include "ads/AdServerSettings.h"
#include "platform/audio/Audio.h"
#include "platform/device/Application.h"
#include "platform/device/Input.h"
#include "platform/device/Platform.h"
#include "platform/device/SanitizerSupport.h"
#include "platform/device/SystemInfo.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/render/Render.h"
#include "platform/services/AdsService.h"
#include "platform/storage/Storage.h"
#include "platform/storage/StorageWriter.h"
#include "scenes/Autoplay.h"
#include "scenes/DesktopShell.h"
#include "scenes/MeadowDemoScene.h"
#include "scenes/Scenes.h"
#include "scenes/SoakStats.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#ifdef __EMSCRIPTEN__
#include "scenes/WebShell.h"
#endif

namespace {
struct Options {
    bool Headless = false;
    long Frames = -1;
    float FixedDt = 0.0f;
    std::string Screenshot;
    long ScreenshotEvery = 0;
    std::string DataDir;
    std::string Scene;
    bool Autoplay = false;
    bool AutoplayCircles = false;
    long Runs = -1;
    long long Seed = -1;
    std::string Show;
    int Width = 540;
    int Height = 960;
    bool AdsOffline = false;
    bool AdsNoFill = false;
    std::string AdsTrace;
    int BuildType = -1;
    std::string AdServer; // overrides the ad server's configured address
    std::string CaFile;   // a further trusted certificate (a development ad server's)
    bool Diagnostics = false;
    long StatsEvery = 0;
};

// Without --frames, a headless run that writes a screenshot stops after this much game
// time: past the loader's 4.1 s logo hold and the main menu's show animation, so the
// picture is the main menu (300 frames at 60 fps).
constexpr double DefaultScreenshotSeconds = 5.0;

// Whole-string number parsing: "12abc", "", " 5" and out-of-range values are refused.
bool ParseWhole(const char* v, long min, long max, long& out) {
    if (!v || !*v || *v == ' ' || *v == '+') {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    long n = std::strtol(v, &end, 10);
    if (errno != 0 || *end != '\0' || n < min || n > max) {
        return false;
    }
    out = n;
    return true;
}

bool ParseSeconds(const char* v, float& out) {
    if (!v || !*v || *v == ' ') {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    float f = std::strtof(v, &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(f)) {
        return false;
    }
    out = f;
    return true;
}

bool ParseSize(const char* v, int& w, int& h) {
    if (!v) {
        return false;
    }
    std::string s = v;
    std::size_t x = s.find('x');
    long width = 0, height = 0;
    if (x == std::string::npos || !ParseWhole(s.substr(0, x).c_str(), 64, 8192, width) ||
        !ParseWhole(s.substr(x + 1).c_str(), 64, 8192, height)) {
        return false;
    }
    w = static_cast<int>(width);
    h = static_cast<int>(height);
    return true;
}

bool Refuse(const char* message, const char* value) {
    if (value) {
        std::fprintf(stderr, "clawmeadow: %s (got '%s')\n", message, value);
    } else {
        std::fprintf(stderr, "clawmeadow: %s\n", message);
    }
    return false;
}

bool ParseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "clawmeadow: %s needs a value\n", what);
                return nullptr;
            }
            return argv[++i];
        };
        if (a == "--headless") {
            o.Headless = true;
        } else if (a == "--frames") {
            const char* v = next("--frames");
            if (!v) {
                return false;
            }
            if (!ParseWhole(v, 1, 1000000000L, o.Frames)) {
                return Refuse("--frames wants a whole number of frames, at least 1", v);
            }
        } else if (a == "--fixed-dt") {
            const char* v = next("--fixed-dt");
            if (!v) {
                return false;
            }
            if (!ParseSeconds(v, o.FixedDt) || !(o.FixedDt > 0.0f && o.FixedDt <= 1.0f)) {
                return Refuse("--fixed-dt wants seconds per frame in (0, 1], e.g. 0.016666", v);
            }
        } else if (a == "--screenshot") {
            const char* v = next("--screenshot");
            if (!v) {
                return false;
            }
            if (!*v) {
                return Refuse("--screenshot wants a file name", v);
            }
            o.Screenshot = v;
        } else if (a == "--screenshot-every") {
            const char* v = next("--screenshot-every");
            if (!v) {
                return false;
            }
            if (!ParseWhole(v, 1, 1000000000L, o.ScreenshotEvery)) {
                return Refuse("--screenshot-every wants a whole number of frames, at least 1", v);
            }
        } else if (a == "--autoplay") {
            o.Autoplay = true;
        } else if (a == "--diagnostics") {
            o.Diagnostics = true;
        } else if (a == "--stats-every") {
            const char* v = next("--stats-every");
            if (!v || (o.StatsEvery = std::strtol(v, nullptr, 10)) <= 0) {
                std::fprintf(stderr, "clawmeadow: --stats-every wants a number of frames\n");
                return false;
            }
        } else if (a == "--autoplay-circles") {
            o.Autoplay = true;
            o.AutoplayCircles = true;
        } else if (a == "--runs" || a == "--seed") {
            const char* v = next(a.c_str());
            char* end = nullptr;
            long long n = v ? std::strtoll(v, &end, 10) : -1;
            if (!v || *end != '\0' || n < (a == "--runs" ? 1 : 0) || n > 4294967295LL) {
                std::fprintf(stderr, "clawmeadow: %s wants a whole number%s\n", a.c_str(),
                             a == "--runs" ? " from 1" : " from 0 to 4294967295");
                return false;
            }
            if (a == "--runs") {
                o.Runs = static_cast<long>(n);
            } else {
                o.Seed = n;
            }
        } else if (a == "--show") {
            const char* v = next("--show");
            if (!v) {
                return false;
            }
            if (!IsKnownScreenName(v)) {
                return Refuse(
                    "--show wants options, credits, shop, missions, missions-claim, hud, pause, "
                    "gameover, banner, ads-banner, interstitial, rewarded or tutorial1 to tutorial5",
                    v);
            }
            o.Show = v;
        } else if (a == "--scene") {
            const char* v = next("--scene");
            if (!v) {
                return false;
            }
            if (std::string(v) != "meadow") {
                return Refuse("--scene wants meadow (without it the game starts)", v);
            }
            o.Scene = v;
        } else if (a == "--ad-server" || a == "--ca-file") {
            const char* v = next(a.c_str());
            if (!v) {
                return false;
            }
            (a == "--ad-server" ? o.AdServer : o.CaFile) = v;
        } else if (a == "--data-dir") {
            const char* v = next("--data-dir");
            if (!v) {
                return false;
            }
            if (!*v) {
                return Refuse("--data-dir wants a folder", v);
            }
            o.DataDir = v;
        } else if (a == "--size") {
            const char* v = next("--size");
            if (!v) {
                return false;
            }
            if (!ParseSize(v, o.Width, o.Height)) {
                return Refuse("--size wants WxH with each side 64..8192, e.g. 960x540", v);
            }
        } else if (a == "--ads-offline") {
            o.AdsOffline = true;
        } else if (a == "--ads-no-fill") {
            o.AdsNoFill = true;
        } else if (a == "--ads-trace") {
            const char* v = next("--ads-trace");
            if (!v) {
                return false;
            }
            if (!*v) {
                return Refuse("--ads-trace wants a file name", v);
            }
            o.AdsTrace = v;
        } else if (a == "--build-type") {
            const char* v = next("--build-type");
            if (!v) {
                return false;
            }
            std::string t = v;
            if (t == "debug") {
                o.BuildType = 0;
            } else if (t == "qa") {
                o.BuildType = 1;
            } else if (t == "publish") {
                o.BuildType = 2;
            } else {
                return Refuse("--build-type wants debug, qa or publish", v);
            }
        } else if (a == "--help" || a == "-h") {
            std::printf(
                "usage: clawmeadow [--headless] [--frames N] [--fixed-dt S] [--screenshot FILE] "
                "[--screenshot-every N] [--size WxH] [--data-dir DIR] [--autoplay] [--autoplay-circles] "
                "[--runs N] [--seed N] [--show SCREEN] [--scene meadow] [--ads-offline] [--ads-no-fill] "
                "[--ads-trace FILE] [--build-type debug|qa|publish] [--ad-server URL] [--ca-file FILE] "
                "[--diagnostics] [--stats-every N]\n");
            std::exit(0);
        } else {
            return Refuse("unknown option", a.c_str());
        }
    }
    if (!o.Show.empty() && o.Scene == "meadow") {
        return Refuse("--show opens a screen of the game's menus; the meadow scene has none", nullptr);
    }
    if (o.ScreenshotEvery > 0 && o.Screenshot.empty()) {
        return Refuse("--screenshot-every needs --screenshot FILE for the numbered file names", nullptr);
    }
    if (o.Headless && !o.Screenshot.empty() && o.Frames < 0) {
        double dt = o.FixedDt > 0.0f ? o.FixedDt : 1.0 / 60.0;
        o.Frames = static_cast<long>(std::ceil(DefaultScreenshotSeconds / dt - 1e-6));
    }
    return true;
}

// "shots/run.png" and frame 120 -> "shots/run-000120.png".
std::string NumberedPath(const std::string& path, long frame) {
    char number[32];
    std::snprintf(number, sizeof number, "-%06ld", frame);
    std::size_t slash = path.find_last_of('/');
    std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return path + number;
    }
    return path.substr(0, dot) + number + path.substr(dot);
}

// Frame pacing to a fixed deadline: each frame ends at the previous deadline plus one
// period, so a short frame does not make the next one long. After a stall (a frame that
// overran by more than a period) the deadline starts again from now instead of racing to
// catch up.
class FramePacer {
public:
    void Wait(double period) {
        using Clock = std::chrono::steady_clock;
        auto now = Clock::now();
        auto step = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(period));
        if (!_started || period != _period) {
            _started = true;
            _period = period;
            _deadline = now;
        }
        _deadline += step;
        if (now > _deadline + step) {
            _deadline = now; // a stall: no burst of short frames afterwards
            return;
        }
        // Sleep to just before the deadline, then give the processor away in short turns
        // until it: a sleep alone wakes up late by the scheduler's whim.
        auto early = _deadline - std::chrono::microseconds(1500);
        if (early > now) {
            std::this_thread::sleep_until(early);
        }
        while (Clock::now() < _deadline) {
            std::this_thread::yield();
        }
    }

private:
    bool _started = false;
    double _period = 0.0;
    std::chrono::steady_clock::time_point _deadline;
};

// The bench build of the shell links an allocation counter; the game build has none.
extern "C" {
__attribute__((weak)) unsigned long long ClawmeadowOperatorNewCount();
__attribute__((weak)) unsigned long long ClawmeadowMallocCount();
}

// With the counter linked and CLAWMEADOW_ALLOC_FROM=K set, the shell reports on exit how
// many allocations each frame from frame K on made: operator new (the game's own C++) and
// malloc (everything, the C libraries and the GL driver included).
class AllocationReport {
public:
    AllocationReport() {
        const char* from = std::getenv("CLAWMEADOW_ALLOC_FROM");
        _on = from && ClawmeadowOperatorNewCount && ClawmeadowMallocCount;
        if (_on) {
            _from = std::strtol(from, nullptr, 10);
            _news.reserve(1 << 20);
            _drawCalls.reserve(1 << 20);
            _mallocs.reserve(1 << 20);
        }
    }
    void FrameStart() {
        if (_on) {
            _new0 = ClawmeadowOperatorNewCount();
            _malloc0 = ClawmeadowMallocCount();
        }
    }
    void FrameEnd(long frame, int drawCalls) {
        if (_on && frame >= _from && _news.size() < _news.capacity()) {
            _drawCalls.push_back(static_cast<unsigned long long>(drawCalls));
            _news.push_back(ClawmeadowOperatorNewCount() - _new0);
            // operator new goes through malloc too: the rest is the C libraries'.
            _mallocs.push_back(ClawmeadowMallocCount() - _malloc0 - _news.back());
        }
    }
    void Print() {
        if (!_on || _news.empty()) {
            return;
        }
        auto describe = [](std::vector<unsigned long long> v, const char* what) {
            std::sort(v.begin(), v.end());
            unsigned long long total = 0;
            std::size_t zero = 0;
            for (auto n : v) {
                total += n;
                zero += n == 0 ? 1 : 0;
            }
            std::fprintf(stderr,
                         "allocations %s: frames %zu, per frame min %llu median %llu max %llu mean %.2f, %zu "
                         "frames with none\n",
                         what, v.size(), v.front(), v[v.size() / 2], v.back(),
                         static_cast<double>(total) / static_cast<double>(v.size()), zero);
        };
        describe(_news, "operator-new");
        describe(_mallocs, "malloc-other");
        describe(_drawCalls, "draw-calls");
    }

private:
    bool _on = false;
    long _from = 0;
    unsigned long long _new0 = 0, _malloc0 = 0;
    std::vector<unsigned long long> _news, _mallocs, _drawCalls;
};

// With CLAWMEADOW_BENCH_REPORT=1 the shell reports on exit, for scripts/bench-game: the
// wall clock of the first frame in which the main menu takes input (seconds since the
// epoch, so the caller can subtract the moment it started the game), the longest frame
// around it, the frame intervals (share over 20 ms) and the peak resident memory.
class BenchReport {
public:
    BenchReport() {
        const char* on = std::getenv("CLAWMEADOW_BENCH_REPORT");
        _on = on && std::string(on) == "1";
        if (_on) {
            _intervals.reserve(1 << 20);
        }
    }
    void FrameDone(long frame, double seconds) {
        if (!_on) {
            return;
        }
        if (frame > 1 && _intervals.size() < _intervals.capacity()) {
            _intervals.push_back(seconds);
        }
        if (!_menuSeen && MainMenuInteractive()) {
            _menuSeen = true;
            _menuFrame = frame;
            _menuAt =
                std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
            _framesAfterMenu = 0;
        }
        if (_menuSeen && _framesAfterMenu < 60) {
            ++_framesAfterMenu;
            _longestNearMenu = std::max(_longestNearMenu, seconds);
        }
        if (!_menuSeen) {
            _longestBeforeMenu = std::max(_longestBeforeMenu, seconds);
        }
    }
    void Print() const {
        if (!_on) {
            return;
        }
        if (_menuSeen) {
            std::fprintf(stderr, "bench menu-interactive-epoch %.6f frame %ld\n", _menuAt, _menuFrame);
            std::fprintf(stderr, "bench longest-frame-ms before-menu %.2f first-second-of-menu %.2f\n",
                         _longestBeforeMenu * 1000.0, _longestNearMenu * 1000.0);
        }
        if (!_intervals.empty()) {
            std::vector<double> v = _intervals;
            std::sort(v.begin(), v.end());
            std::size_t over =
                static_cast<std::size_t>(v.end() - std::upper_bound(v.begin(), v.end(), 0.020));
            std::fprintf(
                stderr,
                "bench frame-ms frames %zu min %.2f median %.2f p99 %.2f max %.2f over-20ms %zu (%.2f%%)\n",
                v.size(), v.front() * 1000.0, v[v.size() / 2] * 1000.0,
                v[std::min(v.size() - 1, v.size() * 99 / 100)] * 1000.0, v.back() * 1000.0, over,
                100.0 * static_cast<double>(over) / static_cast<double>(v.size()));
        }
        if (FILE* f = std::fopen("/proc/self/status", "r")) {
            char line[256];
            while (std::fgets(line, sizeof line, f)) {
                if (std::strncmp(line, "VmHWM:", 6) == 0) {
                    std::fprintf(stderr, "bench peak-rss %s", line + 6);
                }
            }
            std::fclose(f);
        }
    }

private:
    bool _on = false;
    bool _menuSeen = false;
    long _menuFrame = 0;
    double _menuAt = 0.0;
    int _framesAfterMenu = 0;
    double _longestNearMenu = 0.0;
    double _longestBeforeMenu = 0.0;
    std::vector<double> _intervals;
};

// SDL's y axis points down; the game's screen space has its origin at the bottom left.
glm::vec2 ToScreen(float x, float y, int height) {
    return {x, static_cast<float>(height) - y};
}

// The graphics device and the display mode, for the diagnostics overlay.
void DescribeDevice(SDL_Window* window, SDL_Renderer* renderer) {
    using GetString = const unsigned char* (*)(unsigned int);
    std::string name, version;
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
    if (name.empty() && SDL_GetRendererInfo(renderer, &info) == 0 && info.name) {
        name = info.name;
    }
    SystemInfo::SetGraphics(name, version, "OpenGL", 0, 0);
    SDL_DisplayMode mode{};
    if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window), &mode) == 0) {
        SystemInfo::SetDisplay(mode.w, mode.h, mode.refresh_rate);
    }
}

KeyCode MapKey(SDL_Keycode key, bool& known) {
    known = true;
    switch (key) {
    case SDLK_ESCAPE:
        return KeyCode::Escape;
    case SDLK_AC_BACK:
        return KeyCode::Back;
    case SDLK_SPACE:
        return KeyCode::Space;
    case SDLK_RETURN:
        return KeyCode::Return;
    case SDLK_LEFT:
        return KeyCode::Left;
    case SDLK_RIGHT:
        return KeyCode::Right;
    case SDLK_UP:
        return KeyCode::Up;
    case SDLK_DOWN:
        return KeyCode::Down;
    case SDLK_F1:
        return KeyCode::F1;
    case SDLK_F2:
        return KeyCode::F2;
    case SDLK_BACKSPACE:
        return KeyCode::Backspace;
    case SDLK_w:
        return KeyCode::W;
    case SDLK_a:
        return KeyCode::A;
    case SDLK_s:
        return KeyCode::S;
    case SDLK_d:
        return KeyCode::D;
    case SDLK_F11:
        return KeyCode::F11;
    default:
        known = false;
        return KeyCode::Count;
    }
}
} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        return 2;
    }
    if (options.Headless && !std::getenv("SDL_VIDEODRIVER")) {
        // No display needed: OpenGL through EGL into an offscreen surface.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    if (options.Headless && !std::getenv("ALSOFT_DRIVERS")) {
        // Nobody listens to a headless run: mix into OpenAL's null output.
        setenv("ALSOFT_DRIVERS", "null", 1);
    }
    KeepGraphicsDriversLoaded();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "clawmeadow: SDL_Init failed: %s\n", SDL_GetError());
        return 1;
    }
    IMG_Init(IMG_INIT_PNG);
    if (!options.DataDir.empty()) {
        Storage::SetPersistentDataPath(options.DataDir);
    }
#ifdef __EMSCRIPTEN__
    else {
        Storage::SetPersistentDataPath(WebSaveFolder);
    }
    PersistSavesAfterEachWrite();
#endif
    if (!AdServerSettings::ConfigureForGame(options.AdServer, options.CaFile)) {
        SDL_Quit();
        return 2;
    }
    {
        AdsService::Options ads = AdsService::Get().GetOptions();
        ads.Offline = options.AdsOffline;
        ads.NoFill = options.AdsNoFill;
        ads.TracePath = options.AdsTrace;
        AdsService::Get().Configure(ads);
        Platform::SetOffline(options.AdsOffline);
        Scenes::BuildTypeOverride = options.BuildType;
    }

    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE;
    if (options.Headless) {
        flags |= SDL_WINDOW_HIDDEN;
    }
#ifdef __EMSCRIPTEN__
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2"); // WebGL
#else
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
#endif
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_Window* window = SDL_CreateWindow("Clawmeadow", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          options.Width, options.Height, flags);
    if (!window) {
        std::fprintf(stderr, "clawmeadow: cannot open a window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    // The GPU side opens with the window; without one it opens only for the first frame that
    // is written to a file, so a headless run that writes nothing never loads the GL driver.
    SDL_Renderer* sdlRenderer = nullptr;
    std::unique_ptr<TextureCache> textures;
    std::unique_ptr<Renderer> renderer;
    auto openGraphics = [&]() -> bool {
        if (sdlRenderer) {
            return true;
        }
        Uint32 rendererFlags = SDL_RENDERER_ACCELERATED | (options.Headless ? 0 : SDL_RENDERER_PRESENTVSYNC);
        sdlRenderer = SDL_CreateRenderer(window, -1, rendererFlags);
        if (!sdlRenderer) {
            sdlRenderer = SDL_CreateRenderer(window, -1, 0);
        }
        if (!sdlRenderer) {
            std::fprintf(stderr, "clawmeadow: no renderer: %s\n", SDL_GetError());
            return false;
        }
        SDL_SetRenderDrawBlendMode(sdlRenderer, SDL_BLENDMODE_BLEND);
        textures = std::make_unique<TextureCache>(sdlRenderer);
        RenderSystem::Get().SetTextures(textures.get());
        renderer = std::make_unique<Renderer>(sdlRenderer);
        DescribeDevice(window, sdlRenderer);
        return true;
    };
    // The overlay is on screen from the start when asked for, and in a windowed debug build;
    // a headless run without --diagnostics keeps its pictures free of it. With it, the GPU
    // side opens at once so the overlay can name the graphics device.
#ifdef __EMSCRIPTEN__
    // A page is what players see: the overlay only when asked for (F1 still flips it).
    Scenes::SetDiagnostics({options.Diagnostics, options.Diagnostics});
#else
    Scenes::SetDiagnostics({options.Diagnostics, options.Diagnostics || !options.Headless});
#endif
    if ((!options.Headless || options.Diagnostics) && !openGraphics()) {
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 1;
    }

    int exitCode = 0;
    {
        DrawList drawList;

        Engine engine;
        Scenes::RegisterScenes(engine);
        RegisterMeadowDemoScene(engine);
        engine.LoadScene(options.Scene == "meadow" ? MeadowDemoSceneName() : Scenes::LoaderSceneName);

        if (options.Seed >= 0) {
            Random::Seed(static_cast<std::uint32_t>(options.Seed));
        }
        std::unique_ptr<Autoplay> autoplay =
            options.Autoplay ? std::make_unique<Autoplay>(options.AutoplayCircles ? Autoplay::Style::Circles
                                                                                  : Autoplay::Style::Steering)
                             : nullptr;
        Uint64 last = SDL_GetPerformanceCounter();
        const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
        long frame = 0;
        bool running = true;
        int appliedVSync = -1;
        bool vsyncOn = false;
        FramePacer pacer;
        int displayHz = 0;
        if (SDL_DisplayMode mode{}; SDL_GetCurrentDisplayMode(0, &mode) == 0) {
            displayHz = mode.refresh_rate;
        }
        AllocationReport allocations;
        BenchReport benchReport;
        // One frame: events, the game's step, drawing. False once the run is over. The
        // desktop loops over it; the browser calls it once per animation frame.
        auto runFrame = [&]() -> bool {
            allocations.FrameStart();
            int pixelW = 0, pixelH = 0;
            if (sdlRenderer) {
                SDL_GetRendererOutputSize(sdlRenderer, &pixelW, &pixelH);
            } else {
                SDL_GetWindowSize(window, &pixelW, &pixelH); // offscreen: one pixel per point
            }
            int windowW = 0, windowH = 0;
            SDL_GetWindowSize(window, &windowW, &windowH);
            float scaleX = windowW > 0 ? static_cast<float>(pixelW) / static_cast<float>(windowW) : 1.0f;
            float scaleY = windowH > 0 ? static_cast<float>(pixelH) / static_cast<float>(windowH) : 1.0f;
            float ddpi = 0.0f;
            SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr);
#ifdef __EMSCRIPTEN__
            // A CSS pixel is the web's density-independent pixel (a phone's browser makes it
            // about 1/160 inch), while SDL reports 96 dpi per CSS pixel, the desktop's figure:
            // the game's dp-sized parts (the banner) are sized as on a phone.
            ddpi = 160.0f * static_cast<float>(emscripten_get_device_pixel_ratio());
#endif
            Input::SetScreen(pixelW, pixelH, ddpi);

            SDL_Event e;
            while (SDL_PollEvent(&e)) {
                switch (e.type) {
                case SDL_QUIT:
                    running = false;
                    break;
                case SDL_FINGERDOWN:
                case SDL_FINGERMOTION:
                case SDL_FINGERUP: {
                    Input::SetTouchSupported(true);
                    glm::vec2 p = ToScreen(e.tfinger.x * static_cast<float>(pixelW),
                                           e.tfinger.y * static_cast<float>(pixelH), pixelH);
                    long long id = static_cast<long long>(e.tfinger.fingerId);
                    if (e.type == SDL_FINGERDOWN) {
                        Input::FeedTouchDown(id, p);
                    } else if (e.type == SDL_FINGERMOTION) {
                        Input::FeedTouchMove(id, p);
                    } else {
                        Input::FeedTouchUp(id, p);
                    }
                    break;
                }
                case SDL_MOUSEMOTION:
                    Input::FeedMouseMove(ToScreen(static_cast<float>(e.motion.x) * scaleX,
                                                  static_cast<float>(e.motion.y) * scaleY, pixelH));
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP: {
                    Input::FeedMouseMove(ToScreen(static_cast<float>(e.button.x) * scaleX,
                                                  static_cast<float>(e.button.y) * scaleY, pixelH));
                    int button = e.button.button == SDL_BUTTON_LEFT    ? 0
                                 : e.button.button == SDL_BUTTON_RIGHT ? 1
                                                                       : 2;
                    Input::FeedMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN);
                    break;
                }
                case SDL_KEYDOWN:
                case SDL_KEYUP: {
                    bool known = false;
                    KeyCode key = MapKey(e.key.keysym.sym, known);
                    if (known && !e.key.repeat) {
                        Input::FeedKey(key, e.type == SDL_KEYDOWN);
                    }
                    if (key == KeyCode::F11 && known && e.type == SDL_KEYDOWN && !e.key.repeat &&
                        !options.Headless) {
                        bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
                        SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                    }
                    break;
                }
                case SDL_TEXTINPUT:
                    Input::FeedText(e.text.text);
                    break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                        engine.SendApplicationFocus(false);
                        // Nobody watches a hands-free run: only a player's run pauses.
                        if (!options.Autoplay) {
                            OpenPauseOnFocusLoss();
                        }
                    } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                        engine.SendApplicationFocus(true);
                    }
                    break;
                case SDL_APP_WILLENTERBACKGROUND:
                    engine.SendApplicationPause(true);
                    break;
                case SDL_APP_DIDENTERFOREGROUND:
                    engine.SendApplicationPause(false);
                    break;
                default:
                    break;
                }
            }

            // The game picks vertical sync with its frame-rate setting; a headless run never waits.
            if (sdlRenderer && !options.Headless && Application::VSyncCount() != appliedVSync) {
                appliedVSync = Application::VSyncCount();
                vsyncOn = SDL_RenderSetVSync(sdlRenderer, appliedVSync > 0 ? 1 : 0) == 0 && appliedVSync > 0;
            }
            Uint64 now = SDL_GetPerformanceCounter();
            float dt = options.FixedDt > 0.0f
                           ? options.FixedDt
                           : static_cast<float>(static_cast<double>(now - last) / frequency);
            last = now;
            if (autoplay) {
                autoplay->BeforeFrame(dt);
            }
            if (!options.Show.empty()) {
                OpenScreenFromMainMenu(options.Show);
            }
            engine.Step(dt);
            ++frame;

            bool lastFrame = options.Frames >= 0 && frame >= options.Frames;
            // --runs: the autoplayer's last run has ended (its game-over frame is the last).
            if (autoplay && options.Runs > 0 && autoplay->RunsFinished() >= options.Runs) {
                lastFrame = true;
            }
            if (options.StatsEvery > 0 && (frame % options.StatsEvery == 0 || lastFrame)) {
                PrintSoakStats(stdout, frame);
            }
            bool writeLast = lastFrame && !options.Screenshot.empty();
            bool writeNumbered = options.ScreenshotEvery > 0 && frame % options.ScreenshotEvery == 0;
            // Without a window nobody sees a frame that is not written: the simulation runs alone.
            if ((!options.Headless || writeLast || writeNumbered) && openGraphics()) {
                if (options.Headless) {
                    SDL_GetRendererOutputSize(sdlRenderer, &pixelW, &pixelH);
                }
                RenderSystem::Get().Build(drawList, pixelW, pixelH);
                renderer->Submit(drawList, RenderSystem::Get().ClearColor);
                auto write = [&](const std::string& path) {
                    if (!renderer->SavePng(path, pixelW, pixelH)) {
                        std::fprintf(stderr, "clawmeadow: cannot write %s: %s\n", path.c_str(),
                                     SDL_GetError());
                        exitCode = 1;
                    }
                };
                if (writeNumbered) {
                    write(NumberedPath(options.Screenshot, frame));
                }
                if (writeLast) {
                    write(options.Screenshot);
                }
                renderer->Present();
            }
            Input::BeginFrame();
            allocations.FrameEnd(frame, renderer ? renderer->LastDrawCalls() : 0);
            benchReport.FrameDone(frame, frame > 1 ? static_cast<double>(dt) : 0.0);
            if (lastFrame || Application::QuitRequested()) {
                running = false;
            }
#ifdef __EMSCRIPTEN__
            PublishWebState();
#endif
            return running;
        };
#ifdef __EMSCRIPTEN__
        SetWebVisibilityHandler([&engine](bool hidden) {
            // As a phone app going to the background: the game saves, the writes finish.
            engine.SendApplicationPause(hidden);
            if (hidden) {
                StorageWriter::Shared().Flush();
            }
        });
        // The browser paces the frames (requestAnimationFrame) and must get control back
        // after each one: the loop never returns here, and main's locals stay alive.
        RunWebMainLoop(runFrame);
#endif
        while (runFrame()) {
            // Paced by the clock unless time is stepped by --fixed-dt; an offscreen run is
            // paced like a window. Where vertical sync holds the display's rate the present
            // already waits, and sleeping as well would halve the rate.
            if (options.FixedDt <= 0.0f) {
                int fps = Application::TargetFrameRate() > 0 ? Application::TargetFrameRate() : 60;
                bool vsyncPaces =
                    !options.Headless && vsyncOn && displayHz > 0 && std::abs(displayHz - fps) <= 1;
                if (!vsyncPaces) {
                    pacer.Wait(1.0 / fps);
                }
            }
        }
        allocations.Print();
        benchReport.Print();
        engine.Clear();
        // Every save reaches the disk before the process ends.
        StorageWriter::Shared().Flush();
        AudioOutput::Close();
        RenderSystem::Get().SetTextures(nullptr);
    }
    renderer.reset();
    textures.reset();
    if (sdlRenderer) {
        SDL_DestroyRenderer(sdlRenderer);
    }
    SDL_DestroyWindow(window);
    IMG_Quit();
    SDL_Quit();
    return exitCode;
}
