// The desktop shell: a window (or none, with --headless), the event pump that turns SDL
// events into the platform's input, and the frame loop around the game's scenes.
//
//   clawmeadow [--headless] [--frames N] [--fixed-dt S] [--screenshot FILE]
//              [--size WxH] [--data-dir DIR] [--autoplay | --autoplay-circles] [--runs N]
//              [--seed N] [--ads-offline] [--ads-no-fill] [--ads-trace FILE]
//              [--build-type debug|qa|publish]
#include "platform/AdsService.h"
#include "platform/Application.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Platform.h"
#include "platform/Random.h"
#include "platform/Render.h"
#include "platform/SanitizerSupport.h"
#include "platform/Storage.h"
#include "platform/StorageWriter.h"
#include "scenes/Autoplay.h"
#include "scenes/MeadowDemoScene.h"
#include "scenes/Scenes.h"

#include <SDL.h>
#include <SDL_image.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {
struct Options {
    bool Headless = false;
    long Frames = -1;
    float FixedDt = 0.0f;
    std::string Screenshot;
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
};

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
            o.Frames = std::strtol(v, nullptr, 10);
        } else if (a == "--fixed-dt") {
            const char* v = next("--fixed-dt");
            if (!v) {
                return false;
            }
            o.FixedDt = std::strtof(v, nullptr);
            if (!(o.FixedDt > 0.0f && o.FixedDt <= 1.0f)) {
                std::fprintf(stderr, "clawmeadow: --fixed-dt must be in (0, 1]\n");
                return false;
            }
        } else if (a == "--screenshot") {
            const char* v = next("--screenshot");
            if (!v) {
                return false;
            }
            o.Screenshot = v;
        } else if (a == "--autoplay") {
            o.Autoplay = true;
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
            if (!v || !IsKnownScreenName(v)) {
                std::fprintf(stderr, "clawmeadow: --show wants options, credits, shop, missions, "
                                     "missions-claim, hud, pause, gameover, banner, ads-banner, "
                                     "interstitial, rewarded or tutorial1 to tutorial5\n");
                return false;
            }
            o.Show = v;
        } else if (a == "--scene") {
            const char* v = next("--scene");
            if (!v) {
                return false;
            }
            o.Scene = v;
        } else if (a == "--data-dir") {
            const char* v = next("--data-dir");
            if (!v) {
                return false;
            }
            o.DataDir = v;
        } else if (a == "--size") {
            const char* v = next("--size");
            if (!v || std::sscanf(v, "%dx%d", &o.Width, &o.Height) != 2 || o.Width < 64 || o.Height < 64 ||
                o.Width > 8192 || o.Height > 8192) {
                std::fprintf(stderr, "clawmeadow: --size wants WxH, e.g. 960x540\n");
                return false;
            }
        } else if (a == "--ads-offline") {
            o.AdsOffline = true;
        } else if (a == "--ads-no-fill") {
            o.AdsNoFill = true;
        } else if (a == "--ads-trace") {
            const char* v = next("--ads-trace");
            if (!v || !*v) {
                std::fprintf(stderr, "clawmeadow: --ads-trace wants a file name\n");
                return false;
            }
            o.AdsTrace = v;
        } else if (a == "--build-type") {
            const char* v = next("--build-type");
            std::string t = v ? v : "";
            if (t == "debug") {
                o.BuildType = 0;
            } else if (t == "qa") {
                o.BuildType = 1;
            } else if (t == "publish") {
                o.BuildType = 2;
            } else {
                std::fprintf(stderr, "clawmeadow: --build-type wants debug, qa or publish\n");
                return false;
            }
        } else if (a == "--help" || a == "-h") {
            std::printf(
                "usage: clawmeadow [--headless] [--frames N] [--fixed-dt S] [--screenshot FILE] "
                "[--size WxH] [--data-dir DIR] [--autoplay] [--autoplay-circles] [--runs N] [--seed N] "
                "[--show SCREEN] [--scene meadow] "
                "[--ads-offline] [--ads-no-fill] [--ads-trace FILE] [--build-type debug|qa|publish]\n");
            std::exit(0);
        } else {
            std::fprintf(stderr, "clawmeadow: unknown option %s\n", a.c_str());
            return false;
        }
    }
    return true;
}

// SDL's y axis points down; the game's screen space has its origin at the bottom left.
glm::vec2 ToScreen(float x, float y, int height) {
    return {x, static_cast<float>(height) - y};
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
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_Window* window = SDL_CreateWindow("Clawmeadow", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          options.Width, options.Height, flags);
    if (!window) {
        std::fprintf(stderr, "clawmeadow: cannot open a window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    Uint32 rendererFlags = SDL_RENDERER_ACCELERATED | (options.Headless ? 0 : SDL_RENDERER_PRESENTVSYNC);
    SDL_Renderer* sdlRenderer = SDL_CreateRenderer(window, -1, rendererFlags);
    if (!sdlRenderer) {
        sdlRenderer = SDL_CreateRenderer(window, -1, 0);
    }
    if (!sdlRenderer) {
        std::fprintf(stderr, "clawmeadow: no renderer: %s\n", SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 1;
    }
    SDL_SetRenderDrawBlendMode(sdlRenderer, SDL_BLENDMODE_BLEND);

    int exitCode = 0;
    {
        TextureCache textures(sdlRenderer);
        RenderSystem::Get().SetTextures(&textures);
        Renderer renderer(sdlRenderer);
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
        while (running) {
            int pixelW = 0, pixelH = 0;
            SDL_GetRendererOutputSize(sdlRenderer, &pixelW, &pixelH);
            int windowW = 0, windowH = 0;
            SDL_GetWindowSize(window, &windowW, &windowH);
            float scaleX = windowW > 0 ? static_cast<float>(pixelW) / static_cast<float>(windowW) : 1.0f;
            float scaleY = windowH > 0 ? static_cast<float>(pixelH) / static_cast<float>(windowH) : 1.0f;
            float ddpi = 0.0f;
            SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr);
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
                    break;
                }
                case SDL_TEXTINPUT:
                    Input::FeedText(e.text.text);
                    break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                        engine.SendApplicationFocus(false);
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
            if (!options.Headless && Application::VSyncCount() != appliedVSync) {
                appliedVSync = Application::VSyncCount();
                SDL_RenderSetVSync(sdlRenderer, appliedVSync > 0 ? 1 : 0);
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

            RenderSystem::Get().Build(drawList, pixelW, pixelH);
            renderer.Submit(drawList, RenderSystem::Get().ClearColor);
            bool lastFrame = options.Frames >= 0 && frame >= options.Frames;
            if (lastFrame && !options.Screenshot.empty()) {
                if (!renderer.SavePng(options.Screenshot, pixelW, pixelH)) {
                    std::fprintf(stderr, "clawmeadow: cannot write %s: %s\n", options.Screenshot.c_str(),
                                 SDL_GetError());
                    exitCode = 1;
                }
            }
            SDL_RenderPresent(sdlRenderer);
            Input::BeginFrame();
            if (autoplay && options.Runs > 0 && autoplay->RunsFinished() >= options.Runs) {
                lastFrame = true;
            }
            if (lastFrame || Application::QuitRequested()) {
                running = false;
            }
            if (!options.Headless && Application::TargetFrameRate() > 0 && options.FixedDt <= 0.0f) {
                double target = 1.0 / Application::TargetFrameRate();
                double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
                if (spent < target) {
                    SDL_Delay(static_cast<Uint32>((target - spent) * 1000.0));
                }
            }
        }
        engine.Clear();
        // Every save reaches the disk before the process ends.
        StorageWriter::Shared().Flush();
        AudioOutput::Close();
        RenderSystem::Get().SetTextures(nullptr);
    }
    SDL_DestroyRenderer(sdlRenderer);
    SDL_DestroyWindow(window);
    IMG_Quit();
    SDL_Quit();
    return exitCode;
}
