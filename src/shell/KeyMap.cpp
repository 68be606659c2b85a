/*
 * Translates SDL key codes and window coordinates into the game's own, keeping no state between
 * calls.
 */
#include "shell/KeyMap.h"

KeyCode MapKey(SDL_Keycode key, bool& known) {
    known = true;
    switch (key) {
    case SDLK_ESCAPE:
        return KeyCode::Escape;
    case SDLK_AC_BACK:
        return KeyCode::Back;
    case SDLK_SPACE:
        return KeyCode::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return KeyCode::Return;
    case SDLK_TAB:
        return KeyCode::Tab;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return KeyCode::Shift;
    case SDLK_LEFT:
        return KeyCode::Left;
    case SDLK_RIGHT:
        return KeyCode::Right;
    case SDLK_UP:
        return KeyCode::Up;
    case SDLK_DOWN:
        return KeyCode::Down;
    case SDLK_F1:
        return KeyCode::F1;
    case SDLK_F2:
        return KeyCode::F2;
    case SDLK_BACKSPACE:
        return KeyCode::Backspace;
    case SDLK_w:
        return KeyCode::W;
    case SDLK_a:
        return KeyCode::A;
    case SDLK_s:
        return KeyCode::S;
    case SDLK_d:
        return KeyCode::D;
    case SDLK_F11:
        return KeyCode::F11;
    default:
        // The result is no real key here, so a caller tests `known` before using it.
        known = false;
        return KeyCode::Count;
    }
}

// With a height of 960, y = 0 becomes 960 and y = 960 becomes 0. The height must be in the same
// units as y.
glm::vec2 ToScreen(float x, float y, int height) {
    return {x, static_cast<float>(height) - y};
}
