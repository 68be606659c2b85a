#pragma once
// The player's creature.
//
// Declared so far: what the state machine uses, the "stands still" flag of the score
// timer and the set-up at the start of a run. The world helper completes this class
// (movement, health, hiding, registration by pattern A) in place of the pure virtual.
#include "platform/Component.h"
#include "platform/Object.h"

class PlayerController : public Component {
public:
    static inline Ref<PlayerController> Instance;

    // Whether the creature stands still this frame.
    bool DidStop() const { return _didStop; }
    // Puts the creature back to the start of a run: place, health, look, speed.
    virtual void Setup() = 0;

protected:
    bool _didStop = false;
};
