#include "input/InputController.h"
#include "diagnostics/Debug.h"

#include "core/Registration.h"
#include "platform/Application.h"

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

float InputController::GetXAxis(int joystickIndex) const {
    TessikJoystick* j = At(joystickIndex);
    return j ? j->GetXAxis() : 0.0f;
}

float InputController::GetYAxis(int joystickIndex) const {
    TessikJoystick* j = At(joystickIndex);
    return j ? j->GetYAxis() : 0.0f;
}

bool InputController::HasInput(int joystickIndex) const {
    TessikJoystick* j = At(joystickIndex);
    return j && j->HasInput();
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
