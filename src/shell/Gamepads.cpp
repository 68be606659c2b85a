#include "shell/Gamepads.h"

#include "platform/device/Input.h"

#include <SDL.h>
#include <cmath>
#include <cstdio>

namespace {
// More pads than players: the rest are left closed (and said so once).
constexpr int MaxPads = 8;
constexpr int ButtonCount = static_cast<int>(GamepadButton::Count);
constexpr int AxisCount = static_cast<int>(GamepadAxis::Count);
// The game's buttons and axes are SDL's first ones, in SDL's order.
static_assert(SDL_CONTROLLER_BUTTON_A == static_cast<int>(GamepadButton::A));
static_assert(SDL_CONTROLLER_BUTTON_START == static_cast<int>(GamepadButton::Start));
static_assert(SDL_CONTROLLER_BUTTON_DPAD_RIGHT == static_cast<int>(GamepadButton::DpadRight));
static_assert(SDL_CONTROLLER_AXIS_LEFTY == static_cast<int>(GamepadAxis::LeftY));
static_assert(SDL_CONTROLLER_AXIS_TRIGGERRIGHT == static_cast<int>(GamepadAxis::RightTrigger));

struct Pad {
    SDL_GameController* Controller = nullptr;
    SDL_JoystickID Id = -1;
    bool Buttons[ButtonCount] = {};
    float Axes[AxisCount] = {};
};

Pad g_pads[MaxPads];
bool g_started = false;
bool g_toldTooMany = false;

Pad* Find(SDL_JoystickID id) {
    for (Pad& p : g_pads) {
        if (p.Controller && p.Id == id) {
            return &p;
        }
    }
    return nullptr;
}

int Count() {
    int n = 0;
    for (const Pad& p : g_pads) {
        n += p.Controller ? 1 : 0;
    }
    return n;
}

// A button is held while any pad holds it.
void FeedMerged(int button) {
    bool held = false;
    for (const Pad& p : g_pads) {
        held = held || (p.Controller && p.Buttons[button]);
    }
    Input::FeedGamepadButton(static_cast<GamepadButton>(button), held);
}

// An axis reads the pad that pushes it furthest: a pad left lying at rest (or one going
// away, which SDL first sets at rest) does not hide the one in the player's hands.
void FeedMergedAxis(int axis) {
    float value = 0.0f;
    for (const Pad& p : g_pads) {
        if (p.Controller && std::fabs(p.Axes[axis]) > std::fabs(value)) {
            value = p.Axes[axis];
        }
    }
    Input::FeedGamepadAxis(static_cast<GamepadAxis>(axis), value);
}

// SDL's axes are 16-bit, y pointing down; the game's sticks point up.
float AxisValue(int axis, Sint16 raw) {
    float v = raw >= 0 ? static_cast<float>(raw) / 32767.0f : static_cast<float>(raw) / 32768.0f;
    const bool y =
        axis == static_cast<int>(GamepadAxis::LeftY) || axis == static_cast<int>(GamepadAxis::RightY);
    return y ? -v : v;
}

void Open(int deviceIndex) {
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (id < 0 || Find(id)) {
        return; // already open (SDL reports the pads present at start once more)
    }
    Pad* slot = nullptr;
    for (Pad& p : g_pads) {
        if (!p.Controller) {
            slot = &p;
            break;
        }
    }
    if (!slot) {
        if (!g_toldTooMany) {
            g_toldTooMany = true;
            std::fprintf(stderr, "clawmeadow: more than %d gamepads: the others are ignored\n", MaxPads);
        }
        return;
    }
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        return;
    }
    *slot = Pad{};
    slot->Controller = controller;
    slot->Id = id;
    Input::SetGamepadCount(Count());
}

void Close(SDL_JoystickID id) {
    Pad* pad = Find(id);
    if (!pad) {
        return;
    }
    SDL_GameControllerClose(pad->Controller);
    pad->Controller = nullptr;
    pad->Id = -1;
    for (int b = 0; b < ButtonCount; ++b) {
        FeedMerged(b);
    }
    for (int a = 0; a < AxisCount; ++a) {
        FeedMergedAxis(a);
    }
    Input::SetGamepadCount(Count());
    Input::FeedGamepadDisconnected();
}
} // namespace

bool StartGamepads() {
    if (g_started) {
        return true;
    }
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        std::fprintf(stderr, "clawmeadow: no gamepads: %s\n", SDL_GetError());
        return false;
    }
    g_started = true;
    return true;
}

bool HandleGamepadEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
        Open(e.cdevice.which); // a device index
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        Close(e.cdevice.which); // an instance id
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        Pad* pad = Find(e.cbutton.which);
        const int b = e.cbutton.button;
        if (pad && b >= 0 && b < ButtonCount) { // paddles and the like are left out
            pad->Buttons[b] = e.type == SDL_CONTROLLERBUTTONDOWN;
            FeedMerged(b);
        }
        return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
        const int a = e.caxis.axis;
        Pad* pad = Find(e.caxis.which);
        if (pad && a >= 0 && a < AxisCount) {
            pad->Axes[a] = AxisValue(a, e.caxis.value);
            FeedMergedAxis(a);
        }
        return true;
    }
    case SDL_CONTROLLERDEVICEREMAPPED:
        return true;
    default:
        return false;
    }
}

void StopGamepads() {
    for (Pad& p : g_pads) {
        if (p.Controller) {
            SDL_GameControllerClose(p.Controller);
        }
        p = Pad{};
    }
    if (g_started) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        g_started = false;
    }
    Input::SetGamepadCount(0);
}

int OpenGamepadCount() {
    return Count();
}
