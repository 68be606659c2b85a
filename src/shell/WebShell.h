#pragma once
// What the browser's page sees of the game, and the browser's frame loop.
//
// The page (web/index.html, web/pre.js, web/phone.js) reads, without looking at pixels:
//   window.clawmeadowState  "loading" until the first screen, then the active screen:
//                           "menu", "run", "pause", "continue", "gameover", "tutorial",
//                           "options", "credits", "shop", "missions", "privacy", "rate",
//                           "confirm", "info"
//   window.clawmeadowScore  the score the game screen shows, in metres
//   window.clawmeadowReady  true (and document.title "Clawmeadow — ready") from the first
//                           frame in which the main menu takes taps
//   window.clawmeadowButtons        {Play: {x, y, width, height}, ...}: the active screen's
//                                   buttons by name, CSS pixels from the page's top left
//   window.clawmeadowLayout         {TopBar, PauseButton, Banner}: where the run's parts are
//   window.clawmeadowJoystick       {x, y, radius} of the joystick's base, CSS pixels
//   window.clawmeadowSafeArea       {top, right, bottom, left}: the insets the game lays
//                                   out in, CSS pixels
// PublishWebState hands them over once per frame, only when something changed.
#include "platform/device/Input.h"

#include <cstdint>

// The active screen's name as above ("loading" before the screens exist).
const char* WebStateName();
// The score counter's shown value (0 before the game screen exists).
int WebShownScore();

// A box on the screen from the top left (screen pixels count upwards, the page's
// downwards): x, y, width, height in screen pixels.
struct WebBox {
    float X = 0, Y = 0, Width = 0, Height = 0;
    bool operator==(const WebBox&) const = default;
};

// What a page (or a test) needs to find on the screen without reading pixels: the buttons
// of the active screen it taps by name, where the run's top bar, pause button and banner
// sit (a phone page checks them against the notch), the joystick, and the text fields.
struct WebTapTargets {
    // The named boxes; the page reads them by the names of WebBoxNames, in this order. The
    // buttons (before FirstLayoutBox) are listed only while their screen is the active one
    // (a button behind a dialog takes no tap), the top bar and pause button while a run is
    // in play, the banner while it shows.
    enum Box { Play, Quit, Yes, No, Resume, Home, TopBar, PauseButton, Banner, BoxCount };
    static constexpr int FirstLayoutBox = TopBar;
    std::uint32_t Shown = 0; // a bit per Box
    WebBox Boxes[BoxCount] = {};
    bool IsShown(Box b) const { return (Shown >> b) & 1u; }
    const WebBox& Get(Box b) const { return Boxes[b]; }

    bool JoystickShown = false;
    float JoystickX = 0, JoystickY = 0, JoystickRadius = 0;
    // The text fields of the active screen that take taps: x, y, width, height and 1 for a
    // number pad (0 for letters) each. A phone's browser opens its keyboard only for a
    // focus given during the tap itself, so the page focuses its keyboard input when a
    // touch ends over one of them, before the game sees the tap.
    static constexpr int MaxFields = 4;
    int FieldCount = 0;
    float Fields[MaxFields * 5] = {};
    // The safe area the game lays out in (screen pixels), so the page can tell that the
    // insets it sent arrived.
    SafeAreaInsets SafeArea;
    bool operator==(const WebTapTargets&) const = default;
};
// The boxes' names in Box order, comma-separated, the buttons and the layout boxes apart:
// "Play,Quit,...;TopBar,...".
extern const char* const WebBoxNames;
WebTapTargets WebTargets();

// Decides, once per animation frame of the browser, whether the game runs a frame in it:
// every animation frame when the target is at least the display's rate (or uncapped, 0 or
// less), otherwise the one nearest to each period's end: 30 on a 60 Hz display is every
// other animation frame, 60 on a 120 Hz one too, 60 on a 90 Hz one every frame (never
// below the target). The display's rate is measured from the calls themselves, robust to
// the irregular frames of a busy page.
class WebFrameGate {
public:
    bool Due(double nowMilliseconds, int targetFps);

private:
    static constexpr int IntervalWindow = 16;
    double _intervals[IntervalWindow] = {};
    int _nextInterval = 0;
    int _intervalCount = 0;
    double _lastCall = -1.0;
    double _lastRun = -1.0;
};

// The insets the page measured (CSS pixels) in the game's screen pixels, given how many
// screen pixels a CSS pixel holds (the canvas's backing store follows the pixel ratio).
SafeAreaInsets ScaledSafeArea(const SafeAreaInsets& cssInsets, float pixelsPerCssPixel);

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

// The page's sound waits for the player's first tap, click or key, which web/phone.js
// reports (a browser starts a page's audio only then): no output opens before it.
void WaitForAGestureBeforeSound();

// The safe-area insets web/phone.js last measured, in CSS pixels (zero until it did).
SafeAreaInsets WebPageSafeArea();

void PublishWebState();

// The game asked to quit (its Quit button): the writes finish and are persisted, and the
// page shows its end screen in place of the game (a page cannot close itself).
void EndWebRun();

// Called once per animation frame before the game's frame: keeps the loop on animation
// frames (a library that sets a swap interval of 0 would move it to timeouts) and says
// whether the game's frame is due by its target frame rate.
bool WebFrameDue(WebFrameGate& gate);

// Runs `frame` once per due animation frame until it returns false, then stops the loop.
// The browser must get control back between frames, so this never returns: the caller's
// stack (and everything `frame` refers to on it) stays alive, as emscripten keeps it when
// the loop simulates an endless one.
template <typename Frame> [[noreturn]] void RunWebMainLoop(Frame& frame) {
    struct Loop {
        Frame* Run;
        WebFrameGate Gate;
    };
    static Loop loop{&frame, {}};
    emscripten_set_main_loop_arg(
        [](void* arg) {
            Loop& l = *static_cast<Loop*>(arg);
            if (!WebFrameDue(l.Gate)) {
                return;
            }
            if (!(*l.Run)()) {
                emscripten_cancel_main_loop();
                EndWebRun();
            }
        },
        &loop, 0, 1);
    __builtin_unreachable();
}
#endif
