#pragma once
// A playable meadow for the desktop shell (--scene meadow): the game's world with the
// creature, camera and joystick but no screens and no state machine. It runs as if a run
// were in play, so the joystick's gate is open.
#include "platform/engine/Engine.h"

#include <string>

const std::string& MeadowDemoSceneName();
void RegisterMeadowDemoScene(Engine& engine);
