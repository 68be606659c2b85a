#pragma once
// Pointer, wheel, key and gamepad input of the current frame, in screen pixels with the
// origin at the bottom left (y up), as the UI and the joystick expect.
//
// The desktop shell (or a test) feeds events between frames; the state of a frame is what
// was fed before Engine::Step. Touches are tracked by finger id: a touch that began stays
// with its id until it ends. With multitouch off (Application::MultiTouchEnabled) a finger
// that goes down while another touch is held is ignored for its whole press.
//
// Gamepads are one merged pad: a button is held while it is held on any connected pad,
// and each stick or trigger axis reads the pad that pushes it furthest. Sticks are in [-1, 1]
// with y up (pushed away from the player is +1), triggers in [0, 1]; no dead zone is
// applied here.
#include <glm/vec2.hpp>
#include <string>
#include <vector>

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    long long FingerId = 0;
    glm::vec2 Position{0.0f};
    glm::vec2 DeltaPosition{0.0f};
    TouchPhase Phase = TouchPhase::Began;
};

// The parts of each screen edge that the device covers or reserves (a notch, rounded
// corners, a home indicator, a status bar), in screen pixels. The world is drawn under them;
// what the player must read or touch is laid out inside them.
struct SafeAreaInsets {
    float Top = 0.0f;
    float Right = 0.0f;
    float Bottom = 0.0f;
    float Left = 0.0f;
    bool operator==(const SafeAreaInsets&) const = default;
};

enum class KeyCode {
    Escape,
    Back,
    Space,
    Return,
    Left,
    Right,
    Up,
    Down,
    F1,
    F2,
    Backspace,
    W,
    A,
    S,
    D,
    F11,
    Tab,
    Shift, // either shift key
    Count
};

// The buttons and axes of a gamepad, named by their place on an Xbox-style pad (A is the
// bottom face button).
enum class GamepadButton {
    A,
    B,
    X,
    Y,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Count
};
enum class GamepadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

class Input {
public:
    // --- read by the game ---
    static int TouchCount() { return static_cast<int>(_touches.size()); }
    static const Touch& GetTouch(int index) { return _touches[static_cast<std::size_t>(index)]; }
    static const std::vector<Touch>& Touches() { return _touches; }
    static bool TouchSupported() { return _touchSupported; }

    static glm::vec2 MousePosition() { return _mousePosition; }
    static bool GetMouseButton(int button) { return button >= 0 && button < 3 && _mouseHeld[button]; }
    static bool GetMouseButtonDown(int button) { return button >= 0 && button < 3 && _mouseDown[button]; }
    static bool GetMouseButtonUp(int button) { return button >= 0 && button < 3 && _mouseUp[button]; }
    static bool MousePresent() { return _mousePresent; }
    // The wheel's (or a trackpad's) scrolling in this frame, in notches: x to the right,
    // y away from the player (a wheel turned up, two fingers pushed up).
    static glm::vec2 MouseWheel() { return _mouseWheel; }

    static bool GetKeyDown(KeyCode key) { return _keyDown[static_cast<int>(key)]; }
    static bool GetKey(KeyCode key) { return _keyHeld[static_cast<int>(key)]; }
    static bool GetGamepadButton(GamepadButton b) { return _padHeld[Index(b)]; }
    static bool GetGamepadButtonDown(GamepadButton b) { return _padDown[Index(b)]; }
    static float GetGamepadAxis(GamepadAxis a) { return _padAxes[Index(a)]; }
    // Pads connected now, and whether one went away in this frame.
    static int GamepadCount() { return _padCount; }
    static bool GamepadDisconnected() { return _padLost; }
    // Text typed in this frame (UTF-8), for text fields.
    static const std::string& InputString() { return _inputString; }

    // Screen size in pixels and its density (dots per inch; 0 when unknown).
    static int ScreenWidth() { return _screenWidth; }
    static int ScreenHeight() { return _screenHeight; }
    static float ScreenDpi() { return _dpi; }
    // The insets of the screen's safe area (all zero on a desktop window) and a counter that
    // grows whenever they change, so layouts can tell a change without comparing each frame.
    static SafeAreaInsets SafeArea() { return _safeArea; }
    static unsigned SafeAreaVersion() { return _safeAreaVersion; }

    // --- fed by the shell and tests ---
    // Call once before the events of a new frame: ended touches are dropped, phases of
    // the rest become Stationary, and the one-frame key and button flags clear.
    static void BeginFrame();
    static void FeedTouchDown(long long fingerId, glm::vec2 position);
    static void FeedTouchMove(long long fingerId, glm::vec2 position);
    static void FeedTouchUp(long long fingerId, glm::vec2 position, bool canceled = false);
    static void FeedMouseMove(glm::vec2 position);
    static void FeedMouseButton(int button, bool down);
    static void FeedKey(KeyCode key, bool down);
    // Notches as MouseWheel reads them; a frame's sum is bounded and non-finite values drop.
    static void FeedMouseWheel(glm::vec2 notches);
    static void FeedGamepadButton(GamepadButton button, bool down);
    // Clamped to the axis' range; non-finite values count as rest.
    static void FeedGamepadAxis(GamepadAxis axis, float value);
    static void SetGamepadCount(int count) { _padCount = count < 0 ? 0 : count; }
    static void FeedGamepadDisconnected() { _padLost = true; }
    static void FeedText(const std::string& utf8);
    static void SetScreen(int width, int height, float dpi);
    // Negative or non-finite insets count as zero; the browser page sends new ones on rotation.
    static void SetSafeArea(SafeAreaInsets insets);
    static void SetTouchSupported(bool supported) { _touchSupported = supported; }
    static void SetMousePresent(bool present) { _mousePresent = present; }
    static void Reset();

private:
    template <typename E> static int Index(E e) { return static_cast<int>(e); }
    static Touch* FindTouch(long long fingerId);
    static inline std::vector<Touch> _touches;
    static inline glm::vec2 _mousePosition{0.0f};
    static inline bool _mouseHeld[3] = {false, false, false};
    static inline bool _mouseDown[3] = {false, false, false};
    static inline bool _mouseUp[3] = {false, false, false};
    static inline bool _mousePresent = true;
    static inline bool _touchSupported = false;
    static inline bool _keyDown[static_cast<int>(KeyCode::Count)] = {};
    static inline bool _keyHeld[static_cast<int>(KeyCode::Count)] = {};
    static inline glm::vec2 _mouseWheel{0.0f};
    static inline bool _padHeld[static_cast<int>(GamepadButton::Count)] = {};
    static inline bool _padDown[static_cast<int>(GamepadButton::Count)] = {};
    static inline float _padAxes[static_cast<int>(GamepadAxis::Count)] = {};
    static inline int _padCount = 0;
    static inline bool _padLost = false;
    static inline std::string _inputString;
    static inline int _screenWidth = 540;
    static inline int _screenHeight = 960;
    static inline float _dpi = 0.0f;
    static inline SafeAreaInsets _safeArea;
    static inline unsigned _safeAreaVersion = 0;
};
