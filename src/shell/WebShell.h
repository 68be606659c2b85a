#pragma once
// What the browser's page sees of the game, and the browser's frame loop.
//
// The page (web/index.html) reads, without looking at pixels:
//   window.clawmeadowState  "loading" until the first screen, then the active screen:
//                           "menu", "run", "pause", "continue", "gameover", "tutorial",
//                           "options", "credits", "shop", "missions", "privacy", "rate",
//                           "confirm", "info"
//   window.clawmeadowScore  the score the game screen shows, in metres
//   window.clawmeadowReady  true (and document.title "Clawmeadow — ready") from the first
//                           frame in which the main menu takes taps
//   window.clawmeadowButtons.Play   {x, y, width, height} of the main menu's Play button,
//                                   CSS pixels from the page's top left, while it shows
//   window.clawmeadowJoystick       {x, y, radius} of the joystick's base, CSS pixels
// PublishWebState hands them over once per frame, only when something changed.

// The active screen's name as above ("loading" before the screens exist).
const char* WebStateName();
// The score counter's shown value (0 before the game screen exists).
int WebShownScore();

// Where a finger finds the menu's Play button and the joystick, in screen pixels from the
// top left (the page's direction), so a page or a test taps them without reading pixels.
struct WebTapTargets {
    bool PlayShown = false;
    float PlayX = 0, PlayY = 0, PlayWidth = 0, PlayHeight = 0;
    bool JoystickShown = false;
    float JoystickX = 0, JoystickY = 0, JoystickRadius = 0;
    // The text fields of the active screen that take taps: x, y, width, height and 1 for a
    // number pad (0 for letters) each. A phone's browser opens its keyboard only for a
    // focus given during the tap itself, so the page focuses its keyboard input when a
    // touch ends over one of them, before the game sees the tap.
    static constexpr int MaxFields = 4;
    int FieldCount = 0;
    float Fields[MaxFields * 5] = {};
    bool operator==(const WebTapTargets&) const = default;
};
WebTapTargets WebTargets();

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>

#include <functional>

// The save folder in the browser's file system: IndexedDB behind it (IDBFS), mounted and
// read back by web/pre.js before main runs, so the game loads what the last visit saved.
constexpr const char* WebSaveFolder = "/save";

// Persists the file system to IndexedDB after every write the save writer finished (the
// atomic replace and the backup happen in memory first, as on disk natively).
void PersistSavesAfterEachWrite();

// The page was hidden (true: tab switched, phone locked, page closing) or shown again.
// Hiding is the phone's going to the background: the handler lets the game save and
// writes what is pending; the file system is then persisted.
void SetWebVisibilityHandler(std::function<void(bool hidden)> handler);

void PublishWebState();

// The game asked to quit (its Quit button): the writes finish and are persisted, and the
// page says the game has ended (a page cannot close itself).
void EndWebRun();

// Runs `frame` once per animation frame until it returns false, then stops the loop. The
// browser must get control back between frames, so this never returns: the caller's stack
// (and everything `frame` refers to on it) stays alive, as emscripten keeps it when the
// loop simulates an endless one.
template <typename Frame> [[noreturn]] void RunWebMainLoop(Frame& frame) {
    emscripten_set_main_loop_arg(
        [](void* arg) {
            if (!(*static_cast<Frame*>(arg))()) {
                emscripten_cancel_main_loop();
                EndWebRun();
            }
        },
        &frame, 0, 1);
    __builtin_unreachable();
}
#endif
