/*
 * Answers joystick queries by index and lets keys and a gamepad stand in for joystick 0. Start
 * fills the active list from the mode; until then an index finds nothing and reads as idle. The
 * queries go through At, which gives null for a bad index or an empty entry, and the callers turn
 * null into zero, false, None or no action. For index 0 the axis getters and HasInput prefer a
 * touch on the joystick itself and otherwise take SecondAxes, while GetJoystickDirection reads the
 * joystick alone.
 */
#include "input/InputController.h"
#include "diagnostics/Debug.h"

#include "core/Registration.h"
#include "platform/device/Input.h"

#include <algorithm>
#include <cmath>

void InputController::Awake() {
    // Start adds at most two entries, so filling the list needs no reallocation.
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
        // The list stays empty here, and the whole scene object is switched off, not just this
        // component.
        GetSceneObject().SetActive(false);
        break;
    }
}

TessikJoystick* InputController::At(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= _activeJoystickList.size()) {
        if (!_loggedBadIndex) {
            // The flag is mutable because the queries are const. It is not cleared again, so a
            // caller that polls a bad index every frame logs one line, and a different bad index
            // later logs nothing.
            _loggedBadIndex = true;
            Debug::LogError("InputController: joystick " + std::to_string(index) + " is not active");
        }
        return nullptr;
    }
    // An index in range can still give null: in dual mode the secondary joystick may have been
    // left at the constructor's null default. Callers must check the result.
    return _activeJoystickList[static_cast<std::size_t>(index)].Get();
}

TessikJoystick* InputController::OpenPrimary() const {
    // Reads the list directly rather than through At, so an empty list is not logged as a caller
    // error.
    TessikJoystick* j = _activeJoystickList.empty() ? nullptr : _activeJoystickList.front().Get();
    return j && j->GateOpen() ? j : nullptr;
}

namespace {
// Four directions held as keys or buttons: a unit vector, diagonals included.
glm::vec2 Direction(bool right, bool left, bool up, bool down) {
    // Opposite directions cancel out: right and left together give 0.
    glm::vec2 d{(right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f), (up ? 1.0f : 0.0f) - (down ? 1.0f : 0.0f)};
    float length = std::sqrt(d.x * d.x + d.y * d.y);
    // Right and up give (1, 1) with length 1.41, returned as (0.71, 0.71), so a diagonal is no
    // stronger than a straight push. With nothing held the length is 0 and must not be divided by.
    return length > 0.0f ? d / length : d;
}
} // namespace

glm::vec2 InputController::KeyboardAxes() const {
    if (!OpenPrimary()) {
        return {0.0f, 0.0f};
    }
    auto held = [](KeyCode a, KeyCode b) { return Input::GetKey(a) || Input::GetKey(b); };
    return Direction(held(KeyCode::Right, KeyCode::D), held(KeyCode::Left, KeyCode::A),
                     held(KeyCode::Up, KeyCode::W), held(KeyCode::Down, KeyCode::S));
}

glm::vec2 InputController::GamepadAxes() const {
    TessikJoystick* j = OpenPrimary();
    if (!j) {
        return {0.0f, 0.0f};
    }
    const glm::vec2 stick{Input::GetGamepadAxis(GamepadAxis::LeftX),
                          Input::GetGamepadAxis(GamepadAxis::LeftY)};
    const float reach = std::sqrt(stick.x * stick.x + stick.y * stick.y);
    if (reach > GamepadStickDeadZone) {
        // From the dead zone's edge to the rim, 0 to 1, in the stick's direction.
        const float m = std::min(1.0f, (reach - GamepadStickDeadZone) / (1.0f - GamepadStickDeadZone));
        // A reach of 0.62 gives m = (0.62 - 0.24) / 0.76 = 0.5; the cap at 1 covers corners where
        // the reach passes 1. The division by reach is sound because reach is above the dead zone
        // here. A result that ShapeAxes zeroes is returned as it is, without asking the D-pad.
        return j->ShapeAxes(stick / reach * m);
    }
    auto held = [](GamepadButton b) { return Input::GetGamepadButton(b); };
    return Direction(held(GamepadButton::DpadRight), held(GamepadButton::DpadLeft),
                     held(GamepadButton::DpadUp), held(GamepadButton::DpadDown));
}

glm::vec2 InputController::SecondAxes() const {
    const glm::vec2 keys = KeyboardAxes();
    // The sources are not added together. Opposite keys that cancel to zero count as no keys, so
    // the gamepad is asked then.
    return keys != glm::vec2(0.0f) ? keys : GamepadAxes();
}

float InputController::GetXAxis(int joystickIndex) const {
    TessikJoystick* j = At(joystickIndex);
    if (!j) {
        return 0.0f;
    }
    // A thumb resting in the joystick's dead zone still counts as input, so it reads 0 here and
    // keeps keys and gamepad out.
    if (joystickIndex == 0 && !j->HasInput()) {
        return SecondAxes().x;
    }
    return j->GetXAxis();
}

float InputController::GetYAxis(int joystickIndex) const {
    TessikJoystick* j = At(joystickIndex);
    if (!j) {
        return 0.0f;
    }
    if (joystickIndex == 0 && !j->HasInput()) {
        return SecondAxes().y;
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
    glm::vec2 k = joystickIndex == 0 ? SecondAxes() : glm::vec2(0.0f);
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
    // For joystick 0 this silences keys and gamepad too, because OpenPrimary asks the same
    // joystick's gate.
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
    // The same range test as At, but silent, so a caller may probe for a joystick without logging
    // an error.
    if (joystickIndex < 0 || static_cast<std::size_t>(joystickIndex) >= _activeJoystickList.size()) {
        return nullptr;
    }
    return _activeJoystickList[static_cast<std::size_t>(joystickIndex)].Get();
}
