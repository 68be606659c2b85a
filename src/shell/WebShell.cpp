#include "shell/WebShell.h"

#include "core/GameController.h"
#include "input/InputController.h"
#include "input/TessikJoystick.h"
#include "platform/audio/Audio.h"
#include "platform/device/Application.h"
#include "platform/device/Input.h"
#include "platform/engine/SceneObject.h"
#include "platform/storage/StorageWriter.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "ui/UIController.h"
#include "ui/UIViewScore.h"

#include <algorithm>
#include <cmath>

const char* WebStateName() {
    UIController* screens = UIController::Instance.Get();
    if (!screens) {
        return "loading";
    }
    switch (screens->ActiveUI()) {
    case UIController::UIType::Display:
        return "loading";
    case UIController::UIType::Game:
        return "run";
    case UIController::UIType::Privacy:
        return "privacy";
    case UIController::UIType::MainMenu:
        return "menu";
    case UIController::UIType::Options:
        return "options";
    case UIController::UIType::Credits:
        return "credits";
    case UIController::UIType::Shop:
        return "shop";
    case UIController::UIType::Mission:
        return "missions";
    case UIController::UIType::Pause:
        return "pause";
    case UIController::UIType::GameContinue:
        return "continue";
    case UIController::UIType::GameOver:
        return "gameover";
    case UIController::UIType::Tutorial:
        return "tutorial";
    case UIController::UIType::RateGame:
        return "rate";
    case UIController::UIType::Confirm:
        return "confirm";
    case UIController::UIType::Info:
        return "info";
    }
    return "loading";
}

int WebShownScore() {
    GameController* game = GameController::Instance.Get();
    UIViewScore* view = game ? game->ScoreView() : nullptr;
    return view ? view->Shown() : 0;
}

const char* const WebBoxNames = "Play,Quit,Yes,No,Resume,Home;TopBar,PauseButton,Banner";

namespace {
// A rectangle's screen box from the top left (screen pixels count upwards, the page's
// downwards).
WebBox TopDownBox(const RectTransform& rect, float screenHeight) {
    glm::vec2 c[4];
    rect.GetScreenCorners(c);
    glm::vec2 lo = c[0], hi = c[0];
    for (glm::vec2 p : c) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo.x, screenHeight - hi.y, hi.x - lo.x, hi.y - lo.y};
}

using UI = UIController::UIType;

// Where each box is found: the screen object and the child (empty: the object itself), and
// the screen that must be active for it (screens out of view are parked, not hidden).
// Display stands for "whenever it is on screen", for the banners, which are switched on
// and off; the first of them on screen counts.
struct BoxSource {
    WebTapTargets::Box Box;
    const char* Screen;
    const char* Child;
    UI ActiveOnly;
};
constexpr BoxSource BoxSources[] = {
    {WebTapTargets::Play, "UI Main Menu", "Play", UI::MainMenu},
    {WebTapTargets::Quit, "UI Main Menu", "Quit", UI::MainMenu},
    {WebTapTargets::Yes, "UI Confirm", "Yes", UI::Confirm},
    {WebTapTargets::No, "UI Confirm", "No", UI::Confirm},
    {WebTapTargets::Resume, "UI Pause", "Resume", UI::Pause},
    {WebTapTargets::Home, "UI Pause", "Home", UI::Pause},
    {WebTapTargets::TopBar, "UI Game", "Top Bar", UI::Game},
    {WebTapTargets::PauseButton, "UI Game", "Pause Button", UI::Game},
    {WebTapTargets::Banner, "Ads Banner", "", UI::Display},
    {WebTapTargets::Banner, "No Wifi Banner Advertisement", "", UI::Display},
    {WebTapTargets::Banner, "Custom Banner Advertisement", "", UI::Display},
};
constexpr std::size_t SourceCount = sizeof(BoxSources) / sizeof(BoxSources[0]);

// The objects are looked up once (the page asks every frame) and again only after they
// are gone (a new game scene).
const RectTransform* SourceRect(std::size_t index) {
    static Ref<RectTransform> found[SourceCount];
    if (!found[index].Get()) {
        const BoxSource& source = BoxSources[index];
        SceneObject* object = SceneObject::Find(source.Screen);
        if (object && *source.Child) {
            object = object->FindInChildren(source.Child);
        }
        found[index] = Ref<RectTransform>(object ? object->GetComponent<RectTransform>() : nullptr);
    }
    return found[index].Get();
}
} // namespace

WebTapTargets WebTargets() {
    WebTapTargets t;
    const float height = static_cast<float>(Input::ScreenHeight());
    UIController* screens = UIController::Instance.Get();
    if (screens) {
        for (std::size_t i = 0; i < SourceCount; ++i) {
            const BoxSource& source = BoxSources[i];
            if (t.IsShown(source.Box) ||
                (source.ActiveOnly != UI::Display && screens->ActiveUI() != source.ActiveOnly)) {
                continue;
            }
            const RectTransform* rect = SourceRect(i);
            if (rect && rect->GetSceneObject().ActiveInHierarchy()) {
                t.Shown |= 1u << source.Box;
                t.Boxes[source.Box] = TopDownBox(*rect, height);
            }
        }
    }
    // Only the active screen's fields: a screen hidden behind another keeps its own.
    if (screens && screens->ActiveUI() == UI::Privacy) {
        for (InputField* field : InputField::EnabledFields()) {
            auto* rect = field->GetSceneObject().GetComponent<RectTransform>();
            if (t.FieldCount == WebTapTargets::MaxFields || !rect || !field->IsInteractable()) {
                continue;
            }
            float* f = t.Fields + 5 * t.FieldCount++;
            const WebBox box = TopDownBox(*rect, height);
            f[0] = box.X;
            f[1] = box.Y;
            f[2] = box.Width;
            f[3] = box.Height;
            f[4] = field->WantedKeyboard() == KeyboardKind::Number ? 1.0f : 0.0f;
        }
    }
    if (InputController* input = InputController::Instance.Get()) {
        const TessikJoystick* stick = input->Joystick(0);
        if (stick && stick->Configuration() && stick->GetSceneObject().ActiveInHierarchy()) {
            t.JoystickShown = true;
            t.JoystickX = stick->Center().x;
            t.JoystickY = height - stick->Center().y;
            // The base as drawn: its size is a diameter in UI units.
            t.JoystickRadius =
                stick->Configuration()->BaseRadius * TessikJoystick::CanvasScaleFactor() * 0.5f;
        }
    }
    t.SafeArea = Input::SafeArea();
    return t;
}

SafeAreaInsets ScaledSafeArea(const SafeAreaInsets& css, float pixelsPerCssPixel) {
    const float s = std::isfinite(pixelsPerCssPixel) && pixelsPerCssPixel > 0.0f ? pixelsPerCssPixel : 1.0f;
    return {css.Top * s, css.Right * s, css.Bottom * s, css.Left * s};
}

bool WebFrameGate::Due(double now, int targetFps) {
    if (_lastCall >= 0.0) {
        const double delta = now - _lastCall;
        // A pause of the page (a hidden tab) says nothing about the display.
        if (delta > 0.0 && delta < 250.0) {
            _intervals[_nextInterval] = delta;
            _nextInterval = (_nextInterval + 1) % IntervalWindow;
            _intervalCount = std::min(_intervalCount + 1, IntervalWindow);
        }
    }
    _lastCall = now;
    if (targetFps <= 0 || _lastRun < 0.0 || _intervalCount == 0) {
        _lastRun = now;
        return true; // uncapped: the display's pace
    }
    // The display's interval is the median of the last few: frames that missed a refresh,
    // and the early ones that follow them, do not move it. A display that is not faster
    // than the target runs the game in every animation frame. Otherwise a frame runs once
    // the target's period, less three quarters of the display's interval, has passed since
    // the last one ran: the animation frame nearest to the period's end, whatever the
    // jitter, with no schedule that could drift against a display a little faster or
    // slower than the target.
    double sorted[IntervalWindow];
    std::copy(_intervals, _intervals + _intervalCount, sorted);
    std::nth_element(sorted, sorted + _intervalCount / 2, sorted + _intervalCount);
    const double display = sorted[_intervalCount / 2];
    const double period = 1000.0 / targetFps;
    if (display >= 0.85 * period) {
        _lastRun = now;
        return true;
    }
    if (now - _lastRun < period - 0.75 * display) {
        return false;
    }
    _lastRun = now;
    return true;
}

#ifdef __EMSCRIPTEN__
namespace {
std::function<void(bool)>& VisibilityHandler() {
    static std::function<void(bool)> handler;
    return handler;
}

// The insets web/phone.js measured (env(safe-area-inset-*), CSS pixels); the frame's screen
// measurement scales them to screen pixels.
SafeAreaInsets& PageSafeArea() {
    static SafeAreaInsets insets;
    return insets;
}

unsigned framesRun = 0;

void Persist() {
    // The page's side (one sync at a time, a further one queued) is in web/pre.js.
    EM_ASM({ Module.clawmeadowPersist(); });
}
} // namespace

void PersistSavesAfterEachWrite() {
    StorageWriter::Shared().SetAfterWriteHook(Persist);
}

void SetWebVisibilityHandler(std::function<void(bool hidden)> handler) {
    VisibilityHandler() = std::move(handler);
}

// Called by web/pre.js on visibilitychange and pagehide, between frames.
extern "C" EMSCRIPTEN_KEEPALIVE void clawmeadow_page_visibility(int hidden) {
    if (VisibilityHandler()) {
        VisibilityHandler()(hidden != 0);
    }
    if (hidden) {
        Persist();
    }
}

SafeAreaInsets WebPageSafeArea() {
    return PageSafeArea();
}

// Called by web/phone.js between frames, at start and after every rotation or resize.
extern "C" EMSCRIPTEN_KEEPALIVE void clawmeadow_safe_area(float top, float right, float bottom, float left) {
    PageSafeArea() = {top, right, bottom, left};
}

// The browser's back gesture or button during a run (web/phone.js keeps a history entry
// for it): the game's back key, pressed and released before the next frame.
extern "C" EMSCRIPTEN_KEEPALIVE void clawmeadow_back() {
    Input::FeedKey(KeyCode::Back, true);
    Input::FeedKey(KeyCode::Back, false);
}

// The page's first tap, click or key (web/phone.js, inside that event's handler): the
// browser lets the page's sound start now, so the output opens at once (iOS Safari wants
// its audio context made or resumed right there) and the game's sounds are heard from the
// next frame on.
extern "C" EMSCRIPTEN_KEEPALIVE void clawmeadow_audio_allowed() {
    if (!AudioOutput::DeviceAllowed()) {
        AudioOutput::SetDeviceAllowed(true);
        AudioOutput::Open();
    }
}

void WaitForAGestureBeforeSound() {
    AudioOutput::SetDeviceAllowed(false);
}

// How many frames the game has run; the page compares it with the animation frames it saw.
extern "C" EMSCRIPTEN_KEEPALIVE unsigned clawmeadow_frames() {
    return framesRun;
}

bool WebFrameDue(WebFrameGate& gate) {
    int mode = 0, value = 0;
    emscripten_get_main_loop_timing(&mode, &value);
    if (mode != EM_TIMING_RAF || value != 1) {
        // SDL sets the swap interval the game's vertical-sync setting asks for, which moves
        // emscripten's loop to timeouts at 0: the display's pace is the browser's own.
        emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
    }
    if (!gate.Due(emscripten_get_now(), Application::TargetFrameRate())) {
        return false;
    }
    ++framesRun;
    return true;
}

void PublishWebState() {
    static const char* lastState = nullptr;
    static int lastScore = -1;
    static WebTapTargets lastTargets;
    const char* state = WebStateName();
    int score = WebShownScore();
    const WebTapTargets targets = WebTargets();
    if (targets != lastTargets) {
        lastTargets = targets;
        // The page's side (screen pixels to CSS pixels) is in web/pre.js.
        EM_ASM({ Module.clawmeadowTargets(UTF8ToString($0), $1, $2, $3, $4, $5, $6); }, WebBoxNames,
               targets.Shown, targets.Boxes, targets.JoystickShown, targets.JoystickX, targets.JoystickY,
               targets.JoystickRadius);
        EM_ASM({ Module.clawmeadowFields($0, $1); }, targets.FieldCount, targets.Fields);
        EM_ASM({ Module.clawmeadowSafeArea($0, $1, $2, $3); }, targets.SafeArea.Top, targets.SafeArea.Right,
               targets.SafeArea.Bottom, targets.SafeArea.Left);
    }
    if (state == lastState && score == lastScore) {
        return;
    }
    lastState = state;
    lastScore = score;
    // The page's side is in web/pre.js.
    EM_ASM({ Module.clawmeadowPublish(UTF8ToString($0), $1); }, state, score);
}

void EndWebRun() {
    StorageWriter::Shared().Flush();
    Persist();
    // The page's side (its end screen, the sound stopped) is in web/pre.js.
    EM_ASM({ Module.clawmeadowEnded(); });
}
#endif
