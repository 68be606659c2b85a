#pragma once
// Gamepads through SDL's game-controller API. SDL's own mapping database names the buttons
// of the pads it knows (and SDL reads SDL_GAMECONTROLLERCONFIG and
// SDL_GAMECONTROLLERCONFIG_FILE for others); in the browser SDL reads the page's Gamepad
// API. Pads are opened as SDL reports them, those present at start and those plugged in
// later, and merged into the one pad the game reads (Input.h). A pad that goes away says
// so to the input: a run in play pauses.
union SDL_Event;

// Starts SDL's game-controller subsystem; false, with one line on stderr, when it cannot
// (the game plays on without pads).
bool StartGamepads();
// Takes a controller event (added, removed, button, axis); false for any other event.
bool HandleGamepadEvent(const SDL_Event& e);
// Closes every open pad and the subsystem.
void StopGamepads();
// Pads open now.
int OpenGamepadCount();
