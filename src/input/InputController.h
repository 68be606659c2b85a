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

    // Desktop keys as a second input to joystick 0: the arrow keys and W, A, S, D give a
    // unit direction (diagonals included) while the joystick takes input (a run in play, or
    // the tutorial screen when its configuration allows) and no touch or mouse steers it.
    // The touch rules of the joystick itself are unchanged.
    glm::vec2 KeyboardAxes() const;

    void Awake() override;
    void Start() override;

private:
    TessikJoystick* At(int index) const;

    JoystickMode _joystickMode;
    Ref<TessikJoystick> _primaryJoystick;
    Ref<TessikJoystick> _secondaryJoystick;
    std::vector<Ref<TessikJoystick>> _activeJoystickList;
    mutable bool _loggedBadIndex = false;
};
