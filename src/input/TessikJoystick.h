#pragma once
// The fixed on-screen thumb joystick: a base at a fixed place with a knob that follows the
// thumb within its travel. Each frame (while the game is in play, or on the tutorial screen
// when allowed) it turns the nearest touch, or the mouse on a desktop, into two axes in
// [-1, 1], a pad direction and a "touch tracked" flag, all kept in its configuration.
//
// Distances are screen pixels (origin bottom left, like touches). Sizes in the configuration
// are unscaled UI units, turned into pixels once, before the first frame, with the canvas
// scale factor. Without a configuration the joystick does nothing and reads as idle.
#include "input/JoystickConfiguration.h"
#include "platform/engine/Component.h"
#include "platform/render/Sprite.h"
#include "platform/ui/RectTransform.h"

#include <functional>
#include <optional>

class TessikJoystick : public Component {
public:
    using JoystickDirection = JoystickConfiguration::Direction;
    enum class JoystickType {
        Default = 0,
        Horizontal = 1,
        Vertical = 2,
        DPad = 3,
        XPad = 4,
        EightDirection = 5
    };

    // The canvas scale factor of the screen UI layer: that of the screen controller's UI
    // canvas (UIController::UICanvas) for the current screen size, 0 without a screen
    // controller. A scene without one (the meadow demo) or a test may supply its own.
    static inline std::function<float()> CanvasScaleFactorSource;
    static float CanvasScaleFactor();
    // Whether a run is in play; the default asks WorldController::GamePlaying. The demo
    // meadow, which has no state machine, says always.
    static inline std::function<bool()> GameInPlaySource;

    TessikJoystick() = default;
    // The joystick's centre is the position of its object's UI rectangle, followed every
    // frame (a window resize moves it). A rectangle laid out by a canvas is placed there;
    // one on no canvas is placed on the whole screen with the canvas scale factor. Without
    // a rectangle, `center` (screen pixels) stays the centre.
    explicit TessikJoystick(std::optional<JoystickConfiguration> configuration, glm::vec2 center = {0, 0})
        : _configuration(std::move(configuration)), _center(center), _knob(center) {}

    float GetXAxis() const;
    float GetYAxis() const;
    bool HasInput() const;
    JoystickDirection GetJoystickDirection() const;
    void EnableJoystick();
    void DisableJoystick();
    void ResetJoystick();
    void SetJoystickConfiguration(JoystickConfiguration configuration);
    void SetJoystickImages(SpritePtr basePicture, SpritePtr knobPicture, Color baseTint, Color knobTint);

    const std::optional<JoystickConfiguration>& Configuration() const { return _configuration; }
    glm::vec2 Center() const { return _center; }
    void SetCenter(glm::vec2 center);
    glm::vec2 KnobPosition() const { return _knob; }
    glm::vec2 BaseSize() const { return _baseSize; }
    glm::vec2 KnobSize() const { return _knobSize; }
    bool JoystickEnabled() const { return _joystickEnabled; }

    // Axes from another stick (a gamepad's) shaped as this joystick shapes a thumb's: its
    // dead zone (as a share of the knob's travel) and its curves. Zero without a
    // configuration.
    glm::vec2 ShapeAxes(glm::vec2 raw) const;
    // Whether the joystick takes input now: enabled, and a run in play (or the tutorial
    // screen when its configuration allows).
    bool GateOpen() const;

    // Steps 2-11 of the frame with the gate open (tests and the frame step use it).
    void ProcessInput();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // Follows the UI rectangle and the canvas scale: the centre from the rectangle, and the
    // pixel radii again whenever the scale factor has changed since they were derived.
    void RefreshPlacement();
    void DeriveRadii(float scaleFactor);
    bool InsideIgnoredRect(glm::vec2 point) const;
    void LinearMovement();
    void DiagonalMovement();
    static float Shape(const ::AnimationCurve& curve, float v);
    void Draw(DrawList& list, int width, int height);

    std::optional<JoystickConfiguration> _configuration;
    Ref<RectTransform> _rect;        // the joystick's own UI rectangle, found at creation
    float _radiiScaleFactor = -1.0f; // the scale factor the pixel radii were derived with
    glm::vec2 _center{0.0f};
    glm::vec2 _knob{0.0f};
    glm::vec2 _baseSize{60.0f};
    glm::vec2 _knobSize{20.0f};
    bool _joystickEnabled = true;
    SpritePtr _basePicture;
    SpritePtr _knobPicture;
    Color _baseTint = Color::White();
    Color _knobTint = Color::White();
    int _passId = 0;
};
