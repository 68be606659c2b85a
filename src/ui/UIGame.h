#pragma once
// The in-game HUD. Declared so far: the mission line the missions refresh after every
// accepted counter change. The screen helper completes it.
#include "platform/Component.h"

class UIGame : public Component {
public:
    // Fills the mission line from the mission controller and the mission table.
    virtual void UpdateMissionInfo() = 0;
    // The feedback after a mission counter change.
    virtual void FlairMissionInfo() = 0;
};
