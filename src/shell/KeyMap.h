#pragma once
// SDL's keys and coordinates in the game's terms.
#include "platform/device/Input.h"

#include <SDL_keycode.h>
#include <glm/vec2.hpp>

// The game's key for an SDL key; `known` is false (and the result KeyCode::Count) for a key
// the game does not use.
KeyCode MapKey(SDL_Keycode key, bool& known);

// SDL's y axis points down; the game's screen space has its origin at the bottom left.
glm::vec2 ToScreen(float x, float y, int height);
