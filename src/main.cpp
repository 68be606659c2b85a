// The game's executable: the shell (src/shell/) wired around the game's scenes. A window
// (or none, with --headless), the events of each frame handed to the platform's input,
// the engine's step, the frame drawn, and the loop paced to the frame rate; in the browser
// the same frame runs once per animation frame.
//
// The flags are the table in shell/Options.cpp (`clawmeadow --help` prints it). A bad
// value is refused with a line on stderr and exit code 2. Without a window a frame is drawn
// only when it is written to a file; otherwise the simulation runs alone.
#include "ads/AdServerSettings.h"
#include "platform/audio/Audio.h"
#include "platform/device/Application.h"
#include "platform/device/Input.h"
#include "platform/device/Platform.h"
#include "platform/device/SanitizerSupport.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/render/Render.h"
#include "platform/services/AdsService.h"
#include "platform/storage/Storage.h"
#include "platform/storage/StorageWriter.h"
#include "scenes/Autoplay.h"
#include "scenes/MeadowDemoScene.h"
#include "scenes/Scenes.h"
#include "shell/EventPump.h"
#include "shell/FramePacer.h"
#include "shell/Gamepads.h"
#include "shell/Graphics.h"
#include "shell/Options.h"
#include "shell/Reports.h"
#include "shell/SoakStats.h"
#include "shell/VideoStart.h"

#include <SDL.h>
#include <SDL_image.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#ifdef __EMSCRIPTEN__
#include "shell/WebShell.h"
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#ifdef __EMSCRIPTEN__
constexpr bool WebBuild = true;
#else
constexpr bool WebBuild = false;
#endif

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // Pictures are rasterised into buffers of up to 16 MB that live for a moment. glibc's
    // allocator otherwise raises its threshold for mapping blocks of their own after the
    // first such buffer is freed, and the later ones then stay in the heap for good: a
    // fixed threshold gives every big buffer back to the system when it is freed.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        return 2;
    }
    if (options.Help) {
        PrintHelp(stdout);
        return 0;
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
    if (!StartVideo(options.Headless)) {
        return 1;
    }
    IMG_Init(IMG_INIT_PNG);
    // A player's gamepads; a run without a window has nobody holding one.
    if (!options.Headless) {
        StartGamepads();
    }
    if (!options.DataDir.empty()) {
        Storage::SetPersistentDataPath(options.DataDir);
    }
#ifdef __EMSCRIPTEN__
    else {
        Storage::SetPersistentDataPath(WebSaveFolder);
    }
    PersistSavesAfterEachWrite();
    WaitForAGestureBeforeSound();
#endif
    AdServerSettings::ConfigureForGame(options.AdServer, options.CaFile);
    {
        AdsService::Options ads = AdsService::Get().GetOptions();
        ads.Offline = options.AdsOffline;
        ads.NoFill = options.AdsNoFill;
        ads.TracePath = options.AdsTrace;
        AdsService::Get().Configure(ads);
        Platform::SetOffline(options.AdsOffline);
        Scenes::BuildTypeOverride = options.BuildType;
        Scenes::TestPopUps = options.TestPopUps;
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
    ShellGraphics graphics(window, options.Headless);
    // The overlay is on screen from the start when asked for, and in a windowed debug build;
    // a headless run without --diagnostics keeps its pictures free of it. With it, the GPU
    // side opens at once so the overlay can name the graphics device.
#ifdef __EMSCRIPTEN__
    // A page is what players see: the overlay only when asked for (F1 still flips it).
    Scenes::SetDiagnostics({options.Diagnostics, options.Diagnostics});
#else
    Scenes::SetDiagnostics({options.Diagnostics, options.Diagnostics || !options.Headless});
#endif
    if ((!options.Headless || options.Diagnostics) && !graphics.Open()) {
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
        // Paced by the clock unless time is stepped by --fixed-dt; an offscreen run is paced
        // like a window. Where vertical sync holds the display's rate a present already
        // waits, and sleeping as well would halve the rate; a frame that presents nothing
        // (unchanged) is paced by the clock. The browser paces its own frames.
        auto pace = [&](bool presenting) {
#ifndef __EMSCRIPTEN__
            if (options.FixedDt > 0.0f) {
                return;
            }
            int fps = Application::TargetFrameRate() > 0 ? Application::TargetFrameRate() : 60;
            bool vsyncPaces =
                presenting && !options.Headless && vsyncOn && displayHz > 0 && std::abs(displayHz - fps) <= 1;
            if (!vsyncPaces) {
                pacer.Wait(1.0 / fps);
            }
#else
            (void)presenting; // the browser's animation frames pace the game
            (void)pacer;
            (void)displayHz;
#endif
        };
        // One frame: events, the game's step, drawing. False once the run is over. The
        // desktop loops over it; the browser calls it once per animation frame.
        auto runFrame = [&]() -> bool {
            allocations.FrameStart();
            FrameSize size = MeasureScreen(window, graphics.Sdl(), static_cast<float>(options.Dpi));
            if (!PumpEvents(window, size, engine, options)) {
                running = false;
            }

            // The game picks vertical sync with its frame-rate setting; a headless run never
            // waits. The browser shows every frame at the display's pace whatever the setting
            // (the loop runs on its animation frames, see RunWebMainLoop).
            if (!WebBuild && graphics.Sdl() && !options.Headless &&
                Application::VSyncCount() != appliedVSync) {
                appliedVSync = Application::VSyncCount();
                vsyncOn =
                    SDL_RenderSetVSync(graphics.Sdl(), appliedVSync > 0 ? 1 : 0) == 0 && appliedVSync > 0;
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
            // --runs: the autoplayer's last run is over and its game-over screen has stored
            // the score (its frame is the last).
            if (autoplay && options.Runs > 0 && autoplay->RunsStored() >= options.Runs) {
                lastFrame = true;
            }
            if (options.StatsEvery > 0 && (frame % options.StatsEvery == 0 || lastFrame)) {
                PrintSoakStats(stdout, frame);
            }
            bool writeLast = lastFrame && !options.Screenshot.empty();
            bool writeNumbered = options.ScreenshotEvery > 0 && frame % options.ScreenshotEvery == 0;
            // Without a window nobody sees a frame that is not written: the simulation runs alone.
            bool paced = false;
            if ((!options.Headless || writeLast || writeNumbered) && graphics.Open()) {
                int pixelW = size.PixelWidth, pixelH = size.PixelHeight;
                if (options.Headless) {
                    SDL_GetRendererOutputSize(graphics.Sdl(), &pixelW, &pixelH);
                }
                Renderer& renderer = *graphics.Draw();
                renderer.SetDrawSize(options.Headless ? 0 : pixelW, options.Headless ? 0 : pixelH);
                if (options.Headless) {
                    BuildWrittenFrame(drawList, pixelW, pixelH);
                } else {
                    RenderSystem::Get().Build(drawList, pixelW, pixelH);
                }
                if (writeLast || writeNumbered) {
                    renderer.Invalidate(); // the picture is read from the back buffer
                }
                // A frame that draws what is on screen already is neither drawn nor presented.
                const bool drawn = renderer.Submit(drawList, RenderSystem::Get().ClearColor);
                auto write = [&](const std::string& path) {
                    if (!renderer.SavePng(path, pixelW, pixelH)) {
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
                if (drawn) {
                    // The driver draws while the pacer waits; the frame is shown at its time.
                    renderer.Flush();
                    pace(true);
                    paced = true;
                    renderer.Present();
                    benchReport.Presented();
                }
            }
            if (!paced) {
                pace(false);
            }
            Input::BeginFrame();
            allocations.FrameEnd(frame, graphics.Draw() ? graphics.Draw()->LastDrawCalls() : 0);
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
        }
        allocations.Print();
        benchReport.Print();
        engine.Clear();
        // Every save reaches the disk before the process ends.
        StorageWriter::Shared().Flush();
        AudioOutput::Close();
        RenderSystem::Get().SetTextures(nullptr);
    }
    graphics.Close();
    StopGamepads();
    SDL_DestroyWindow(window);
    IMG_Quit();
    SDL_Quit();
    return exitCode;
}
