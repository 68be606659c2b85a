#pragma once
// The input facade: gameplay asks it for joystick axes by index and never holds a joystick.
// Index 0 is the primary joystick, 1 the secondary (in dual mode). Registers by pattern D.
#include "input/TessikJoystick.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <vector>

class InputController : public Component {
public:
    enum class JoystickMode { Unassigned = 0, SingleJoystick = 1, DualJoystick = 2 };
    enum class JoystickCopyMode { PrimaryToSecondary = 0, SecondaryToPrimary = 1 };

    static inline Ref<InputController> Instance;

    InputController(JoystickMode mode, TessikJoystick* primary, TessikJoystick* secondary = nullptr)
        : _joystickMode(mode), _primaryJoystick(primary), _secondaryJoystick(secondary) {}

    // An index at or beyond the active joysticks is a caller error: it reads as idle and
    // changes nothing (logged once).
    float GetXAxis(int joystickIndex) const;
    float GetYAxis(int joystickIndex) const;
    bool HasInput(int joystickIndex) const;
    TessikJoystick::JoystickDirection GetJoystickDirection(int joystickIndex) const;
    void EnableJoystick(int joystickIndex);
    void DisableJoystick(int joystickIndex);
    void ResetJoystick(int joystickIndex);

    std::size_t ActiveJoystickCount() const { return _activeJoystickList.size(); }
    // The joystick at an index, or null (for the shell's hands-free player and tests).
    TessikJoystick* Joystick(int joystickIndex) const;

    // Keys and gamepads as second inputs to joystick 0, while the joystick takes input (a
    // run in play, or the tutorial screen when its configuration allows) and no touch or
    // mouse steers it; the touch rules of the joystick itself are unchanged. The arrow keys
    // and W, A, S, D give a unit direction (diagonals included); so does a gamepad's D-pad.
    // Its left stick is analog: past a dead zone for the stick's own wobble it runs from 0
    // to 1 and is shaped like a thumb on the joystick (its dead zone and curves). Keys win
    // over the stick, the stick over the D-pad.
    glm::vec2 KeyboardAxes() const;
    glm::vec2 GamepadAxes() const;
    // Share of a stick's throw it may wobble by at rest (SDL's suggested 8000 of 32767).
    static constexpr float GamepadStickDeadZone = 0.24f;

    void Awake() override;
    void Start() override;

private:
    TessikJoystick* At(int index) const;
    // The joystick 0 when it takes input now, else null.
    TessikJoystick* OpenPrimary() const;
    glm::vec2 SecondAxes() const;

    JoystickMode _joystickMode;
    Ref<TessikJoystick> _primaryJoystick;
    Ref<TessikJoystick> _secondaryJoystick;
    std::vector<Ref<TessikJoystick>> _activeJoystickList;
    mutable bool _loggedBadIndex = false;
};
