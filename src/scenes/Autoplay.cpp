#include "scenes/Autoplay.h"

#include "core/WorldController.h"
#include "input/InputController.h"
#include "input/TessikJoystick.h"
#include "platform/Input.h"
#include "ui/UIController.h"

#include <cmath>

void Autoplay::BeforeFrame(float dt) {
    _time += dt;
    UIController* screens = UIController::Instance.Get();
    if (!screens) {
        return;
    }
    UIController::UIType active = screens->ActiveUI();
    if (active == UIController::UIType::MainMenu || active == UIController::UIType::GameOver) {
        if (_holding) {
            Input::FeedMouseButton(0, false);
            _holding = false;
        }
        // Linger a moment on the menu, as a player would.
        _menuTime += dt;
        if (_menuTime > 1.5f) {
            _menuTime = 0.0f;
            screens->DisplayUIGame();
        }
        return;
    }
    _menuTime = 0.0f;
    WorldController* world = WorldController::Instance.Get();
    if (active != UIController::UIType::Game || !world || !world->GamePlaying()) {
        // The stick takes a press only while a run is in play: wait for it, released.
        if (_holding) {
            Input::FeedMouseButton(0, false);
            _holding = false;
        }
        return;
    }
    // Loops: the stick's direction turns slowly, pressed off its centre.
    InputController* input = InputController::Instance.Get();
    TessikJoystick* stick = input ? input->Joystick(0) : nullptr;
    if (!stick || !stick->Configuration()) {
        return;
    }
    glm::vec2 centre = stick->Center();
    float reach = stick->Configuration()->KnobMovementRadiusInPixels;
    float angle = _time * 0.7f;
    glm::vec2 offset(std::cos(angle), std::sin(angle));
    Input::FeedMouseMove(centre + offset * (reach * 0.7f));
    if (!_holding) {
        Input::FeedMouseButton(0, true);
        _holding = true;
    }
}

bool IsKnownScreenName(const std::string& name) {
    return name == "options" || name == "credits" || name == "shop" || name == "missions";
}

void OpenScreenFromMainMenu(const std::string& name) {
    UIController* screens = UIController::Instance.Get();
    if (!screens || screens->ActiveUI() != UIController::UIType::MainMenu) {
        return;
    }
    if (name == "options") {
        screens->DisplayUIOptions();
    } else if (name == "credits") {
        screens->DisplayUICredits();
    } else if (name == "shop") {
        screens->DisplayUIShop();
    } else if (name == "missions") {
        screens->DisplayUIMission();
    }
}
