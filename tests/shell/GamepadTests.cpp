// The shell's gamepads through SDL's game-controller API, with SDL's virtual joysticks: pads
// present at start and plugged in later are opened, their buttons and sticks reach the
// game's input in its terms (y up), several pads read as one, and a pad that goes away
// lets go of what it held and says so.
#include "platform/device/Input.h"
#include "shell/Gamepads.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {
class GamepadTest : public ::testing::Test {
protected:
    GamepadTest() { Input::Reset(); }
    ~GamepadTest() override {
        for (SDL_Joystick* j : _handles) {
            SDL_JoystickClose(j);
        }
        while (SDL_NumJoysticks() > 0 && SDL_JoystickIsVirtual(0)) {
            SDL_JoystickDetachVirtual(0);
        }
        StopGamepads();
        Input::Reset();
    }
    // A virtual pad with every button and axis of a game controller; its handle, to move it.
    SDL_Joystick* Attach() {
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                    SDL_CONTROLLER_BUTTON_MAX, 0);
        EXPECT_GE(index, 0) << SDL_GetError();
        SDL_Joystick* j = SDL_JoystickOpen(index);
        _handles.push_back(j);
        return j;
    }
    void Detach(SDL_Joystick* j) {
        const SDL_JoystickID id = SDL_JoystickInstanceID(j);
        std::erase(_handles, j);
        SDL_JoystickClose(j);
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id) {
                SDL_JoystickDetachVirtual(i);
            }
        }
    }
    // The events of one frame, as the shell's pump hands them over.
    static void Pump() {
        Input::BeginFrame();
        SDL_PumpEvents();
        SDL_Event e;
        while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
            HandleGamepadEvent(e);
        }
    }

private:
    std::vector<SDL_Joystick*> _handles;
};

TEST_F(GamepadTest, PadsArriveBeforeOrAfterTheStartAndReadInTheGamesTerms) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    SDL_Joystick* first = Attach(); // plugged in before the game looks
    ASSERT_TRUE(StartGamepads());
    Pump();
    EXPECT_EQ(OpenGamepadCount(), 1);
    EXPECT_EQ(Input::GamepadCount(), 1);

    SDL_JoystickSetVirtualButton(first, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualButton(first, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1);
    SDL_JoystickSetVirtualAxis(first, SDL_CONTROLLER_AXIS_LEFTX, 16384);
    SDL_JoystickSetVirtualAxis(first, SDL_CONTROLLER_AXIS_LEFTY, -32768); // pushed away
    SDL_JoystickSetVirtualAxis(first, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    Pump();
    EXPECT_TRUE(Input::GetGamepadButtonDown(GamepadButton::A));
    EXPECT_TRUE(Input::GetGamepadButton(GamepadButton::DpadLeft));
    EXPECT_FALSE(Input::GetGamepadButton(GamepadButton::B));
    EXPECT_NEAR(Input::GetGamepadAxis(GamepadAxis::LeftX), 0.5f, 0.01f);
    EXPECT_FLOAT_EQ(Input::GetGamepadAxis(GamepadAxis::LeftY), 1.0f); // up is +1 in the game
    EXPECT_FLOAT_EQ(Input::GetGamepadAxis(GamepadAxis::RightTrigger), 1.0f);
    Pump(); // held, no longer new
    EXPECT_TRUE(Input::GetGamepadButton(GamepadButton::A));
    EXPECT_FALSE(Input::GetGamepadButtonDown(GamepadButton::A));

    // A second pad, plugged in now: the two read as one pad.
    SDL_Joystick* second = Attach();
    Pump();
    EXPECT_EQ(Input::GamepadCount(), 2);
    SDL_JoystickSetVirtualButton(second, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualButton(first, SDL_CONTROLLER_BUTTON_A, 0);
    Pump();
    EXPECT_TRUE(Input::GetGamepadButton(GamepadButton::A)) << "held on the second pad";
    EXPECT_FALSE(Input::GetGamepadButtonDown(GamepadButton::A));
    SDL_JoystickSetVirtualAxis(second, SDL_CONTROLLER_AXIS_LEFTX, -32768); // pushed further
    Pump();
    EXPECT_FLOAT_EQ(Input::GetGamepadAxis(GamepadAxis::LeftX), -1.0f);

    // The first pad goes away: what it held is let go, the sticks read the other pad, and
    // the input hears of it for one frame.
    Detach(first);
    Pump();
    EXPECT_TRUE(Input::GamepadDisconnected());
    EXPECT_EQ(Input::GamepadCount(), 1);
    EXPECT_FALSE(Input::GetGamepadButton(GamepadButton::DpadLeft));
    EXPECT_TRUE(Input::GetGamepadButton(GamepadButton::A));
    EXPECT_FLOAT_EQ(Input::GetGamepadAxis(GamepadAxis::LeftX), -1.0f);
    EXPECT_FLOAT_EQ(Input::GetGamepadAxis(GamepadAxis::LeftY), 0.0f);
    Pump();
    EXPECT_FALSE(Input::GamepadDisconnected());
    Detach(second);
    Pump();
    EXPECT_EQ(Input::GamepadCount(), 0);
    EXPECT_FALSE(Input::GetGamepadButton(GamepadButton::A));
    EXPECT_FLOAT_EQ(Input::GetGamepadAxis(GamepadAxis::LeftX), 0.0f);
}
} // namespace
