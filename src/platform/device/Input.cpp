/*
 * Collects the input events of a frame into static state that the getters in the header then read.
 * BeginFrame comes first and clears what lasts one frame, the Feed methods add events on top, and
 * the game reads the result; held buttons, keys and pad axes carry over between frames. Several
 * events may arrive in one frame, so touch deltas and wheel turns add up, and press flags stay set
 * even if the release follows at once.
 */
#include "platform/device/Input.h"

#include "platform/device/Application.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>

namespace {
bool Finite(glm::vec2 p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}
} // namespace

void Input::BeginFrame() {
    // Lifted touches leave the list only here, so the frame in which a finger lifted can still
    // read its last position and phase.
    std::erase_if(_touches, [](const Touch& t) {
        return t.Phase == TouchPhase::Ended || t.Phase == TouchPhase::Canceled;
    });
    for (Touch& t : _touches) {
        t.Phase = TouchPhase::Stationary;
        t.DeltaPosition = {0.0f, 0.0f};
    }
    for (int i = 0; i < 3; ++i) {
        _mouseDown[i] = false;
        _mouseUp[i] = false;
    }
    // Only the press flags clear. The held arrays stay, because a key kept down sends no new
    // change to restore them.
    std::fill(std::begin(_keyDown), std::end(_keyDown), false);
    std::fill(std::begin(_padDown), std::end(_padDown), false);
    _mouseWheel = {0.0f, 0.0f};
    _padLost = false;
    _inputString.clear();
}

void Input::FeedText(const std::string& utf8) {
    // A frame's typing is short; a flood (a paste bomb) is cut rather than kept.
    if (_inputString.size() + utf8.size() <= 1024) {
        _inputString += utf8;
    }
}

// The pointer goes into the vector, so it must not be kept past a push_back or erase.
Touch* Input::FindTouch(long long fingerId) {
    for (Touch& t : _touches) {
        if (t.FingerId == fingerId) {
            return &t;
        }
    }
    return nullptr;
}

void Input::FeedTouchDown(long long fingerId, glm::vec2 position) {
    if (!Finite(position)) {
        return;
    }
    if (Touch* t = FindTouch(fingerId)) {
        // A repeated down for a known finger: treat it as a move.
        t->DeltaPosition += position - t->Position;
        t->Position = position;
        return;
    }
    // With multitouch off only the first finger counts: others are ignored until it
    // lifts (their moves and lifts then find no touch and are ignored too).
    if (!Application::MultiTouchEnabled() &&
        std::any_of(_touches.begin(), _touches.end(), [](const Touch& t) {
            // A finger that lifted in this frame is still listed but no longer blocks a new one.
            return t.Phase != TouchPhase::Ended && t.Phase != TouchPhase::Canceled;
        })) {
        return;
    }
    _touches.push_back({fingerId, position, {0.0f, 0.0f}, TouchPhase::Began});
}

void Input::FeedTouchMove(long long fingerId, glm::vec2 position) {
    if (!Finite(position)) {
        return;
    }
    Touch* t = FindTouch(fingerId);
    if (!t) {
        FeedTouchDown(fingerId, position);
        return;
    }
    // Adds to the delta before the position is overwritten: x moving 10 to 15 to 18 in one frame
    // gives 8.
    t->DeltaPosition += position - t->Position;
    t->Position = position;
    // A touch that began in this frame stays Began, or its start would be lost to a reader that
    // looks once a frame.
    if (t->Phase != TouchPhase::Began) {
        t->Phase = TouchPhase::Moved;
    }
}

void Input::FeedTouchUp(long long fingerId, glm::vec2 position, bool canceled) {
    Touch* t = FindTouch(fingerId);
    if (!t) {
        return;
    }
    // A bad position is skipped but the lift still counts; otherwise the touch would stay held.
    if (Finite(position)) {
        t->DeltaPosition += position - t->Position;
        t->Position = position;
    }
    t->Phase = canceled ? TouchPhase::Canceled : TouchPhase::Ended;
}

void Input::FeedMouseMove(glm::vec2 position) {
    if (Finite(position)) {
        _mousePosition = position;
    }
}

void Input::FeedMouseButton(int button, bool down) {
    if (button < 0 || button >= 3) {
        return;
    }
    // Flags are set on a change only, so a repeated down is no second press.
    if (down && !_mouseHeld[button]) {
        _mouseDown[button] = true;
    }
    if (!down && _mouseHeld[button]) {
        _mouseUp[button] = true;
    }
    _mouseHeld[button] = down;
}

void Input::FeedKey(KeyCode key, bool down) {
    int k = static_cast<int>(key);
    if (k < 0 || k >= static_cast<int>(KeyCode::Count)) {
        return;
    }
    if (down && !_keyHeld[k]) {
        _keyDown[k] = true;
    }
    _keyHeld[k] = down;
}

void Input::FeedMouseWheel(glm::vec2 notches) {
    if (!Finite(notches)) {
        return;
    }
    // A frame's turning is a few notches; a flood of events (or a broken driver's huge
    // values) is held to a page's worth.
    constexpr float Limit = 50.0f;
    // The running sum is clamped, not each event: 48 plus 5 gives 50, and a following -3 gives 47.
    _mouseWheel = glm::clamp(_mouseWheel + notches, glm::vec2(-Limit), glm::vec2(Limit));
}

void Input::FeedGamepadButton(GamepadButton button, bool down) {
    int b = Index(button);
    if (b < 0 || b >= Index(GamepadButton::Count)) {
        return;
    }
    if (down && !_padHeld[b]) {
        _padDown[b] = true;
    }
    _padHeld[b] = down;
}

void Input::FeedGamepadAxis(GamepadAxis axis, float value) {
    int a = Index(axis);
    if (a < 0 || a >= Index(GamepadAxis::Count)) {
        return;
    }
    const bool trigger = axis == GamepadAxis::LeftTrigger || axis == GamepadAxis::RightTrigger;
    // The finite test comes first because NaN compares false with both limits and clamp would not
    // catch it.
    _padAxes[a] = std::isfinite(value) ? std::clamp(value, trigger ? 0.0f : -1.0f, 1.0f) : 0.0f;
}

void Input::SetScreen(int width, int height, float dpi) {
    _screenWidth = std::max(1, width);
    _screenHeight = std::max(1, height);
    _dpi = dpi;
}

void Input::SetSafeArea(SafeAreaInsets insets) {
    for (float* side : {&insets.Top, &insets.Right, &insets.Bottom, &insets.Left}) {
        if (!std::isfinite(*side) || *side < 0.0f) {
            *side = 0.0f;
        }
    }
    // Compared after the clean-up, so -5 over a stored 0 is no change. An uncleaned NaN would
    // never compare equal and would raise the version on each call.
    if (insets == _safeArea) {
        return;
    }
    _safeArea = insets;
    ++_safeAreaVersion;
}

void Input::Reset() {
    _touches.clear();
    _mousePosition = {0.0f, 0.0f};
    for (int i = 0; i < 3; ++i) {
        _mouseHeld[i] = _mouseDown[i] = _mouseUp[i] = false;
    }
    std::fill(std::begin(_keyDown), std::end(_keyDown), false);
    std::fill(std::begin(_keyHeld), std::end(_keyHeld), false);
    std::fill(std::begin(_padHeld), std::end(_padHeld), false);
    std::fill(std::begin(_padDown), std::end(_padDown), false);
    std::fill(std::begin(_padAxes), std::end(_padAxes), 0.0f);
    _padCount = 0;
    _padLost = false;
    _mouseWheel = {0.0f, 0.0f};
    _mousePresent = true;
    _touchSupported = false;
    _inputString.clear();
    // Goes through the setter so the version grows if insets were set, and is never put back to an
    // earlier number.
    SetSafeArea({});
}
