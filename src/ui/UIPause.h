#pragma once
// The pause screen. Declared so far: its pause flag, which the state machine writes on
// every state change; the screen opens only while it is set. The screen helper completes
// the screen itself.
#include "platform/Component.h"

class UIPause : public Component {
public:
    bool PauseEnabled() const { return _pauseEnabled; }
    void SetPause(bool state) { _pauseEnabled = state; }

protected:
    bool _pauseEnabled = true;
};
