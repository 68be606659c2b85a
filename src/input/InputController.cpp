#include "input/InputController.h"
#include "diagnostics/Debug.h"

#include "core/Registration.h"
#include "core/WorldController.h"
#include "platform/device/Application.h"
#include "platform/device/Input.h"
#include "ui/UIController.h"

#include <cmath>

void InputController::Awake() {
    _activeJoystickList.reserve(2);
    Registration::RegisterThenSurvive(Instance, *this);
}

void InputController::Start() {
    switch (_joystickMode) {
    case JoystickMode::SingleJoystick:
        _activeJoystickList.push_back(_primaryJoystick);
        break;
    case JoystickMode::DualJoystick:
        _activeJoystickList.push_back(_primaryJoystick);
        _activeJoystickList.push_back(_secondaryJoystick);
        break;
    case JoystickMode::Unassigned:
        GetSceneObject().SetActive(false);
        break;
    }
}

TessikJoystick* InputController::At(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= _activeJoystickList.size()) {
        if (!_loggedBadIndex) {
            _loggedBadIndex = true;
            Debug::LogError("InputController: joystick " + std::to_string(index) + " is not active");
        }
        return nullptr;
    }
    return _activeJoystickList[static_cast<std::size_t>(index)].Get();
}

glm::vec2 InputController::KeyboardAxes() const {
    TessikJoystick* j = _activeJoystickList.empty() ? nullptr : _activeJoystickList.front().Get();
    if (!j || !j->Configuration() || !j->JoystickEnabled()) {
        return {0.0f, 0.0f};
    }
    // The joystick's own gate: a run in play, or the tutorial screen when allowed.
    WorldController* world = WorldController::Instance.Get();
    bool inPlay = TessikJoystick::GameInPlaySource ? TessikJoystick::GameInPlaySource()
                                                   : (world && world->GamePlaying());
    if (!inPlay) {
        UIController* screens = UIController::Instance.Get();
        inPlay = screens && screens->ActiveUI() == UIController::UIType::Tutorial &&
                 (j->Configuration()->ConfigurationFlags &
                  JoystickConfiguration::JoystickConfigurationFlags::AllowInputDuringTutorial) != 0;
    }
    if (!inPlay) {
        return {0.0f, 0.0f};
    }
    auto held = [](KeyCode a, KeyCode b) { return Input::GetKey(a) || Input::GetKey(b); };
    glm::vec2 d{0.0f, 0.0f};
    d.x += held(KeyCode::Right, KeyCode::D) ? 1.0f : 0.0f;
    d.x -= held(KeyCode::Left, KeyCode::A) ? 1.0f : 0.0f;
    d.y += held(KeyCode::Up, KeyCode::W) ? 1.0f : 0.0f;
    d.y -= held(KeyCode::Down, KeyCode::S) ? 1.0f : 0.0f;
    float length = std::sqrt(d.x * d.x + d.y * d.y);
    return length > 0.0f ? d / length : d;
}

float InputController::GetXAxis(int joystickIndex) const {
    TessikJoystick* j = At(joystickIndex);
    if (!j) {
        return 0.0f;
    }
    if (joystickIndex == 0 && !j->HasInput()) {
        return KeyboardAxes().x;
    }
    return j->GetXAxis();
}

float InputController::GetYAxis(int joystickIndex) const {
    TessikJoystick* j = At(joystickIndex);
    if (!j) {
        return 0.0f;
    }
    if (joystickIndex == 0 && !j->HasInput()) {
        return KeyboardAxes().y;
    }
    return j->GetYAxis();
}

bool InputController::HasInput(int joystickIndex) const {
    TessikJoystick* j = At(joystickIndex);
    if (!j) {
        return false;
    }
    if (j->HasInput()) {
        return true;
    }
    glm::vec2 k = joystickIndex == 0 ? KeyboardAxes() : glm::vec2(0.0f);
    return k.x != 0.0f || k.y != 0.0f;
}

TessikJoystick::JoystickDirection InputController::GetJoystickDirection(int joystickIndex) const {
    TessikJoystick* j = At(joystickIndex);
    return j ? j->GetJoystickDirection() : TessikJoystick::JoystickDirection::None;
}

void InputController::EnableJoystick(int joystickIndex) {
    if (TessikJoystick* j = At(joystickIndex)) {
        j->EnableJoystick();
    }
}

void InputController::DisableJoystick(int joystickIndex) {
    if (TessikJoystick* j = At(joystickIndex)) {
        j->DisableJoystick();
    }
}

void InputController::ResetJoystick(int joystickIndex) {
    if (TessikJoystick* j = At(joystickIndex)) {
        j->ResetJoystick();
    }
}

TessikJoystick* InputController::Joystick(int joystickIndex) const {
    if (joystickIndex < 0 || static_cast<std::size_t>(joystickIndex) >= _activeJoystickList.size()) {
        return nullptr;
    }
    return _activeJoystickList[static_cast<std::size_t>(joystickIndex)].Get();
}
