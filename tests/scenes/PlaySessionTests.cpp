// Whole play sessions without a pointer, through the real game scene: one with a gamepad
// (SDL's virtual joysticks, handed over as the shell's pump does), one with the keyboard
// alone: menu, options (a switch flipped), back, play, steer, pause, resume, game over,
// play again. Around them: a pad that goes away pauses a run, Escape resumes on a desktop,
// the tutorial's pages are reached while the keys steer, and the wheel scrolls the missions
// and turns the shop's pages.
#include "input/InputController.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/ScrollRect.h"
#include "scenes/GameSceneFixture.h"
#include "shell/Gamepads.h"
#include "ui/UIInfo.h"
#include "ui/UIMission.h"
#include "ui/UIScrollRectSnapScroll.h"
#include "ui/UIShop.h"
#include "ui/UITutorial.h"
#include "world/PlayerController.h"

#include <SDL.h>

namespace {
using UI = UIController::UIType;
using State = WorldController::GameStateType;

class PlaySessionTest : public GameSceneFixture {
protected:
    ~PlaySessionTest() override {
        if (_pad) {
            SDL_JoystickClose(_pad);
        }
        while (SDL_NumJoysticks() > 0 && SDL_JoystickIsVirtual(0)) {
            SDL_JoystickDetachVirtual(0);
        }
        StopGamepads();
    }
    // A pad plugged in, as a player's.
    void PlugPad() {
        ASSERT_TRUE(StartGamepads());
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                    SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(index, 0) << SDL_GetError();
        _pad = SDL_JoystickOpen(index);
        PadStep();
        ASSERT_EQ(Input::GamepadCount(), 1);
    }
    void UnplugPad() {
        const SDL_JoystickID id = SDL_JoystickInstanceID(_pad);
        SDL_JoystickClose(_pad);
        _pad = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id) {
                SDL_JoystickDetachVirtual(i);
            }
        }
    }
    // One frame whose pad events reached the input first, as in the shell.
    void PadStep() {
        SDL_PumpEvents();
        SDL_Event e;
        while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
            HandleGamepadEvent(e);
        }
        Step();
    }
    void Pad(SDL_GameControllerButton button, float settle = 0.1f) {
        SDL_JoystickSetVirtualButton(_pad, button, 1);
        PadStep();
        SDL_JoystickSetVirtualButton(_pad, button, 0);
        PadStep();
        StepSeconds(settle);
    }
    // The left stick, x right and y up as a player pushes it.
    void Stick(float x, float y) {
        SDL_JoystickSetVirtualAxis(_pad, SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(x * 32767.0f));
        SDL_JoystickSetVirtualAxis(_pad, SDL_CONTROLLER_AXIS_LEFTY, static_cast<Sint16>(-y * 32767.0f));
        PadStep();
    }
    void Key(KeyCode key, float settle = 0.1f) {
        Input::FeedKey(key, true);
        Step();
        Input::FeedKey(key, false);
        Step();
        StepSeconds(settle);
    }
    EventSystem& Events() { return *EventSystem::Current(); }
    WorldController& World() { return *WorldController::Instance.Get(); }
    // The focused control's name, and its parent's for the switches and sliders of a row.
    std::string Focused() {
        SceneObject* s = Events().Selected();
        if (!s) {
            return "none";
        }
        return s->Parent() && (s->Name() == "Switch" || s->Name() == "Slider") ? s->Parent()->Name()
                                                                               : s->Name();
    }
    glm::vec2 CreaturePosition() {
        glm::vec3 p = PlayerController::Instance->GetTransform().Position();
        return {p.x, p.y};
    }
    // Three hits end the run; the first game over shows an interstitial whose close button
    // comes after a few seconds.
    void LoseTheRun() {
        for (int i = 0; i < 3; ++i) {
            PlayerController::Instance->TakeDamage(1);
            StepSeconds(0.3f);
        }
        StepSeconds(3.0f);
        ASSERT_EQ(Screens().ActiveUI(), UI::GameOver);
        ASSERT_TRUE(AdsService::Get().FullScreenShowing());
        StepSeconds(AdsService::Get().GetOptions().InterstitialCloseSeconds + 0.2f);
    }
    SDL_Joystick* _pad = nullptr;
};

TEST_F(PlaySessionTest, AWholeSessionWithAGamepadAlone) {
    ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0) << SDL_GetError();
    ToMainMenu();
    PlugPad();
    ASSERT_TRUE(SaveGameController::Instance->SaveGameData().TutorialEnabled); // a new player's save

    // The first press shows the focus where it starts, on Play; the D-pad moves it.
    Pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(Focused(), "Play");
    EXPECT_TRUE(Events().FocusMarkShown());
    Pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    ASSERT_EQ(Focused(), "Options");
    Pad(SDL_CONTROLLER_BUTTON_A, 0.5f);
    ASSERT_EQ(Screens().ActiveUI(), UI::Options);

    // Options: the pad is in use, so the focus shows at once on the music; down to the
    // tutorial's switch, A flips it.
    EXPECT_EQ(Focused(), "Music Volume");
    EXPECT_TRUE(Events().FocusMarkShown());
    for (int i = 0; i < 3; ++i) {
        Pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    }
    ASSERT_EQ(Focused(), "Tutorial");
    Pad(SDL_CONTROLLER_BUTTON_A);
    EXPECT_FALSE(SaveGameController::Instance->SaveGameData().TutorialEnabled);

    // B is the back key: the main menu again, its focus where the player left it.
    Pad(SDL_CONTROLLER_BUTTON_B, 0.5f);
    ASSERT_EQ(Screens().ActiveUI(), UI::MainMenu);
    EXPECT_EQ(Focused(), "Options");
    Pad(SDL_CONTROLLER_BUTTON_DPAD_UP);
    ASSERT_EQ(Focused(), "Play");
    Pad(SDL_CONTROLLER_BUTTON_A, 1.2f);
    ASSERT_EQ(Screens().ActiveUI(), UI::Game) << "no tutorial: it was switched off";
    ASSERT_EQ(World().CurrentGameState(), State::GamePlaying);
    EXPECT_FALSE(Events().FocusMarkShown()) << "the HUD takes no focus: the pad steers";

    // The left stick steers: the creature walks to the right.
    Stick(1.0f, 0.0f);
    EXPECT_NEAR(InputController::Instance->GetXAxis(0), 1.0f, 1e-3f);
    StepSeconds(0.6f);
    const glm::vec2 before = CreaturePosition();
    StepSeconds(0.5f);
    EXPECT_GT(CreaturePosition().x - before.x, 0.5f);
    Stick(0.0f, 0.0f);
    EXPECT_FLOAT_EQ(InputController::Instance->GetXAxis(0), 0.0f);

    // Start pauses and resumes.
    Pad(SDL_CONTROLLER_BUTTON_START, 0.3f);
    ASSERT_EQ(Screens().ActiveUI(), UI::Pause);
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    Pad(SDL_CONTROLLER_BUTTON_START, 0.3f);
    ASSERT_EQ(Screens().ActiveUI(), UI::Game);
    EXPECT_EQ(Time::TimeScale(), 1.0f);

    // Game over: A closes the interstitial (the focus finds its close button), then plays
    // again from the game-over screen's first button.
    LoseTheRun();
    Pad(SDL_CONTROLLER_BUTTON_A, 0.6f);
    ASSERT_FALSE(AdsService::Get().FullScreenShowing());
    EXPECT_EQ(Focused(), "Play Again");
    Pad(SDL_CONTROLLER_BUTTON_A, 1.2f);
    EXPECT_EQ(Screens().ActiveUI(), UI::Game);
    EXPECT_EQ(World().CurrentGameState(), State::GamePlaying);
    EXPECT_EQ(PlayerController::Instance->CurrentHealth(), 3);
}

TEST_F(PlaySessionTest, AWholeSessionWithTheKeyboardAlone) {
    ToMainMenu();
    Key(KeyCode::Down);
    EXPECT_EQ(Focused(), "Play");
    Key(KeyCode::Down);
    Key(KeyCode::Return, 0.5f);
    ASSERT_EQ(Screens().ActiveUI(), UI::Options);
    // Tab goes through the options in reading order from the music; Space flips the
    // tutorial's switch.
    EXPECT_EQ(Focused(), "Music Volume");
    for (int i = 0; i < 3; ++i) {
        Key(KeyCode::Tab);
    }
    ASSERT_EQ(Focused(), "Tutorial");
    Key(KeyCode::Space);
    EXPECT_FALSE(SaveGameController::Instance->SaveGameData().TutorialEnabled);
    // Further on, Controls lists the keys and buttons; its OK takes the player back.
    for (int i = 0; i < 4; ++i) {
        Key(KeyCode::Tab);
    }
    ASSERT_EQ(Focused(), "Controls");
    Key(KeyCode::Return, 0.5f);
    ASSERT_EQ(Screens().ActiveUI(), UI::Info);
    EXPECT_EQ(Screens().UIInfo()->Info(), UIInfo::InfoType::Controls);
    EXPECT_NE(Screens().UIInfo()->ContentText().find("Tab"), std::string::npos);
    EXPECT_EQ(Focused(), "OK");
    Key(KeyCode::Return, 0.5f);
    ASSERT_EQ(Screens().ActiveUI(), UI::Options);
    Key(KeyCode::Escape, 0.5f);
    ASSERT_EQ(Screens().ActiveUI(), UI::MainMenu);
    EXPECT_EQ(Focused(), "Options") << "the menu gives back the control the player left it on";
    Key(KeyCode::Up);
    ASSERT_EQ(Focused(), "Play");
    Key(KeyCode::Return, 1.2f);
    ASSERT_EQ(World().CurrentGameState(), State::GamePlaying);

    // W and D steer up and to the right; Escape pauses, and on a desktop resumes too.
    Input::FeedKey(KeyCode::D, true);
    Input::FeedKey(KeyCode::W, true);
    StepSeconds(0.6f);
    const glm::vec2 before = CreaturePosition();
    StepSeconds(0.5f);
    const glm::vec2 moved = CreaturePosition() - before;
    EXPECT_GT(moved.x, 0.3f);
    EXPECT_GT(moved.y, 0.3f);
    Input::FeedKey(KeyCode::D, false);
    Input::FeedKey(KeyCode::W, false);
    Key(KeyCode::Escape, 0.3f);
    ASSERT_EQ(Screens().ActiveUI(), UI::Pause);
    Key(KeyCode::Escape, 0.3f);
    ASSERT_EQ(Screens().ActiveUI(), UI::Game);
    EXPECT_EQ(Time::TimeScale(), 1.0f);

    LoseTheRun();
    Key(KeyCode::Return, 0.6f);
    ASSERT_FALSE(AdsService::Get().FullScreenShowing());
    Key(KeyCode::Return, 1.2f);
    EXPECT_EQ(Screens().ActiveUI(), UI::Game);
    EXPECT_EQ(World().CurrentGameState(), State::GamePlaying);
}

TEST_F(PlaySessionTest, APadThatGoesAwayMidRunPausesItOnceTheRunMayPause) {
    ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0) << SDL_GetError();
    ToMainMenu();
    PlugPad();
    // Outside a run a pad going away changes nothing, and Start does nothing either.
    UnplugPad();
    PadStep();
    StepSeconds(0.5f);
    EXPECT_EQ(Screens().ActiveUI(), UI::MainMenu);
    PlugPad();
    Pad(SDL_CONTROLLER_BUTTON_START);
    EXPECT_EQ(Screens().ActiveUI(), UI::MainMenu);

    // Gone while the run starts (no pausing then): the pause opens as soon as it may.
    SaveGameController::Instance->SaveGameData().TutorialEnabled = false;
    TapButton("UI Main Menu", "Play");
    ASSERT_EQ(World().CurrentGameState(), State::GameStartAnimation);
    Pad(SDL_CONTROLLER_BUTTON_START, 0.0f);
    EXPECT_EQ(Screens().ActiveUI(), UI::Game) << "no pausing while the run starts";
    UnplugPad();
    PadStep();
    EXPECT_EQ(Screens().ActiveUI(), UI::Game);
    StepSeconds(1.2f);
    EXPECT_EQ(Screens().ActiveUI(), UI::Pause);
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    // Plugged in again, B resumes (the pad's back key, as Escape on a desktop).
    PlugPad();
    Pad(SDL_CONTROLLER_BUTTON_B, 0.3f);
    ASSERT_EQ(Screens().ActiveUI(), UI::Game);
    // Gone in play: paused at once, once.
    UnplugPad();
    PadStep();
    StepSeconds(0.3f);
    EXPECT_EQ(Screens().ActiveUI(), UI::Pause);
    EXPECT_EQ(Screens().UIStack().size(), 3u);
}

TEST_F(PlaySessionTest, TheTutorialIsSteeredByKeysAndItsButtonsReachedByEnter) {
    ToMainMenu();               // a new player's save: the first run is the tutorial
    Key(KeyCode::Return, 1.0f); // the focus starts on Play
    ASSERT_EQ(Screens().ActiveUI(), UI::Tutorial);
    UITutorial* tutorial = Screens().UITutorial();
    ASSERT_EQ(tutorial->CurrentTutorialPageIndex(), 0);
    // The arrows steer the creature there (they move no focus), and once the step is done
    // Enter takes the way on.
    Input::FeedKey(KeyCode::Right, true);
    StepSeconds(4.0f);
    Input::FeedKey(KeyCode::Right, false);
    Step();
    ASSERT_TRUE(tutorial->TutorialCheckpointIsComplete());
    EXPECT_EQ(tutorial->CurrentTutorialPageIndex(), 0);
    Key(KeyCode::Return);

    EXPECT_EQ(tutorial->CurrentTutorialPageIndex(), 1);
}

TEST_F(PlaySessionTest, TheWheelScrollsTheMissionsAndTurnsTheShopsPagesOneANotch) {
    ToMainMenu();
    TapButton("UI Main Menu", "Missions");
    ScrollRect* list = Screens().UIMission()->MissionScrollRect();
    ASSERT_NE(list, nullptr);
    RectTransform* content = list->Content();
    glm::vec2 c[4];
    RectOf(&list->GetSceneObject())->GetScreenCorners(c);
    Input::FeedMouseMove((c[0] + c[2]) * 0.5f);
    const float top = content->AnchoredPosition().y;
    Input::FeedMouseWheel({0, -2}); // two notches down
    Step();
    EXPECT_NEAR(content->AnchoredPosition().y - top, 2.0f * list->ScrollSensitivity, 0.01f);
    Input::FeedMouseWheel({0, 50}); // far up: it stops at the top
    StepSeconds(0.5f);
    EXPECT_NEAR(content->AnchoredPosition().y, top, 0.01f);
    Key(KeyCode::Escape, 0.5f);

    TapButton("UI Main Menu", "Shop");
    UIScrollRectSnapScroll* pager = Screens().UIShop()->Pager();
    RectOf(&pager->GetSceneObject())->GetScreenCorners(c);
    Input::FeedMouseMove((c[0] + c[2]) * 0.5f);
    Input::FeedMouseWheel({0, -1});
    Step();
    EXPECT_EQ(pager->CurrentPage(), 1);
    Input::FeedMouseWheel({0, -2});
    Step();
    EXPECT_EQ(pager->CurrentPage(), 3);
    Input::FeedMouseWheel({0, 0.5f}); // a trackpad's half notches add up to one
    Step();
    EXPECT_EQ(pager->CurrentPage(), 3);
    Input::FeedMouseWheel({0, 0.5f});
    Step();
    EXPECT_EQ(pager->CurrentPage(), 2);
    Input::FeedMouseWheel({-9, 0}); // a sideways swipe to the left: back to the first
    Step();
    EXPECT_EQ(pager->CurrentPage(), 0);
    StepSeconds(0.5f);
    // With keys, left and right on the card turn the pages too, and the focus follows.
    Key(KeyCode::Down);
    ASSERT_EQ(Events().Selected(), &Screens().UIShop()->ShopItems()[0]->GetSceneObject());
    Key(KeyCode::Right, 0.5f);
    EXPECT_EQ(pager->CurrentPage(), 1);
    EXPECT_EQ(Events().Selected(), &Screens().UIShop()->ShopItems()[1]->GetSceneObject());
    EXPECT_TRUE(Events().FocusMarkShown());
}
} // namespace
