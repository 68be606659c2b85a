/*
 * Measures the drawable area and feeds the window's events to the game. MeasureScreen settles the
 * frame's pixel size, draw scale and density and tells Input; PumpEvents then takes that same
 * FrameSize to turn SDL positions into the game's screen coordinates. Input events go to Input or
 * the gamepad code, focus and background changes to the engine. A stale FrameSize would misplace
 * touches and clicks, so measure again after a resize.
 */
#include "shell/EventPump.h"

#include "platform/device/Input.h"
#include "platform/engine/Engine.h"
#include "shell/DesktopShell.h"
#include "shell/Gamepads.h"
#include "shell/KeyMap.h"
#include "shell/Options.h"
#include "shell/RenderScale.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>

#ifdef __EMSCRIPTEN__
#include "shell/WebShell.h"

#include <emscripten/html5.h>
#endif

FrameSize MeasureScreen(SDL_Window* window, SDL_Renderer* renderer, float dpi) {
    FrameSize size;
    if (renderer) {
        SDL_GetRendererOutputSize(renderer, &size.PixelWidth, &size.PixelHeight);
    } else {
        SDL_GetWindowSize(window, &size.PixelWidth, &size.PixelHeight); // offscreen: one pixel per point
    }
    float ddpi = 0.0f;
    SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr);
#ifdef __EMSCRIPTEN__
    // A CSS pixel is the web's density-independent pixel (a phone's browser makes it
    // about 1/160 inch), while SDL reports 96 dpi per CSS pixel, the desktop's figure:
    // the game's dp-sized parts (the banner) are sized as on a phone.
    ddpi = 160.0f * static_cast<float>(emscripten_get_device_pixel_ratio());
#endif
    // A given density replaces both SDL's figure and the web's, and so also decides the scale
    // below.
    if (dpi > 0.0f) {
        ddpi = dpi;
    }
    // A dense screen is drawn at a lower scale: the game sees the pixels it draws.
    size.Scale = RenderScale::For(size.PixelWidth, size.PixelHeight, ddpi);
    // Size and density shrink together, so lengths in inches hold: 1440 pixels at 560 dpi with a
    // scale of 0.5 become 720 at 280, about 2.57 inches both times. The floor of 1 keeps a tiny
    // window from rounding to an empty frame.
    if (size.Scale < 1.0f) {
        size.PixelWidth = std::max(1, static_cast<int>(std::lround(size.PixelWidth * size.Scale)));
        size.PixelHeight = std::max(1, static_cast<int>(std::lround(size.PixelHeight * size.Scale)));
        ddpi *= size.Scale;
    }
    Input::SetScreen(size.PixelWidth, size.PixelHeight, ddpi);
#ifdef __EMSCRIPTEN__
    // The page measures the safe area in CSS pixels; the canvas's backing store holds
    // PixelWidth of them across its CSS width (the window's size here).
    int cssWidth = 0;
    SDL_GetWindowSize(window, &cssWidth, nullptr);
    // PixelWidth is already scaled here, so insets land in drawn pixels: 1080 pixels over 360 CSS
    // pixels triples them. A zero width falls back to a factor of 1.
    Input::SetSafeArea(ScaledSafeArea(WebPageSafeArea(), cssWidth > 0 ? static_cast<float>(size.PixelWidth) /
                                                                            static_cast<float>(cssWidth)
                                                                      : 1.0f));
#endif
    return size;
}

bool PumpEvents(SDL_Window* window, const FrameSize& size, Engine& engine, const Options& options) {
    const int pixelW = size.PixelWidth;
    const int pixelH = size.PixelHeight;
    int windowW = 0, windowH = 0;
    SDL_GetWindowSize(window, &windowW, &windowH);
    // SDL reports the mouse in window points, the game works in drawn pixels: 1600 pixels across
    // an 800-point window gives 2. A window without size gets 1, which avoids a division by zero.
    float scaleX = windowW > 0 ? static_cast<float>(pixelW) / static_cast<float>(windowW) : 1.0f;
    float scaleY = windowH > 0 ? static_cast<float>(pixelH) / static_cast<float>(windowH) : 1.0f;
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            // The loop goes on after a quit, so events queued behind it are still delivered before
            // false is returned.
            open = false;
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            Input::SetTouchSupported(true);
            // Finger positions come as fractions of the window, so they are multiplied by the
            // pixel size itself rather than by scaleX and scaleY.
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
            // The pointer is moved before the button changes, so a click counts where it happened
            // even if no motion event came first.
            Input::FeedMouseMove(ToScreen(static_cast<float>(e.button.x) * scaleX,
                                          static_cast<float>(e.button.y) * scaleY, pixelH));
            // Left is 0 and right is 1; every other button, the side ones included, is reported as
            // 2.
            int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
            Input::FeedMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        case SDL_MOUSEWHEEL: {
            // Notches (fractions of one from a trackpad), y away from the player.
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            // Some systems reverse the wheel and mark the event as flipped; the sign is turned
            // back so that the game sees one direction.
            Input::FeedMouseWheel(glm::vec2(e.wheel.preciseX, e.wheel.preciseY) * flip);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERDEVICEREMAPPED:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION:
            HandleGamepadEvent(e);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            bool known = false;
            KeyCode key = MapKey(e.key.keysym.sym, known);
            // Unmapped keys are dropped, and so are the repeats of a held key, so holding a key
            // feeds one press and one release.
            if (known && !e.key.repeat) {
                Input::FeedKey(key, e.type == SDL_KEYDOWN);
            }
            if (key == KeyCode::F11 && known && e.type == SDL_KEYDOWN && !e.key.repeat && !options.Headless) {
                // The desktop fullscreen flag includes the bit of plain fullscreen, so this test
                // is true for either kind and F11 leaves both.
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
                // The engine hears of the lost focus in every run, autoplay included; only the
                // pause screen depends on the option.
                engine.SendApplicationFocus(false);
                // Nobody watches a hands-free run: only a player's run pauses.
                if (!options.Autoplay) {
                    OpenPauseOnFocusLoss();
                }
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                engine.SendApplicationFocus(true);
            }
            break;
        // Pause goes out before the app enters the background and resume after it is back in
        // front, so the engine stays paused through the whole change.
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
    return open;
}
