/*
 * Carries a joystick's authored settings beside the values TessikJoystick works out from them.
 * Authored lengths are in unscaled UI units; TessikJoystick::DeriveRadii turns them into the pixel
 * radii that touches are measured against. ProcessInput writes the touch flag, the axes and the
 * direction, and ResetJoystick clears them. Nothing here checks a value: negative or non-finite
 * radii are caught when the pixel radii are derived.
 */
#pragma once
// The settings and the live state of one on-screen joystick, in one plain record.
#include "platform/engine/Color.h"
#include "platform/engine/Curve.h"

#include <glm/vec2.hpp>
#include <vector>

// A screen rectangle on which a tracked touch releases the joystick: its centre in screen
// pixels and its size in unscaled UI units.
struct JoystickIgnoreRect {
    glm::vec2 Position{0.0f};
    glm::vec2 Size{0.0f};
};

struct JoystickConfiguration {
    enum class JoystickInputType {
        Default = 0,
        Horizontal = 1,
        Vertical = 2,
        DPad = 3,
        XPad = 4,
        EightDirection = 5
    };
    enum JoystickConfigurationFlags : unsigned {
        // Each flag is its own bit, so they combine with | and a new one needs the next free power
        // of two.
        None = 0,
        AllowInputDuringTutorial = 1,
        ShowDrawDebug = 2,
        IgnoreInputWhenTouchingRects = 4,
        UseAnimationCurves = 8,
    };
    enum class JoystickAnimationCurveType { SingleCurve = 0, DiscreteXAndYCurves = 1 };
    // Default keeps how far the thumb is pushed along the snapped direction; Absolute forces a
    // full push, 1 on a straight direction and 0.7 on each axis of a diagonal.
    enum class PadValueVariance { Default = 0, Absolute = 1 };
    // The direction values of TessikJoystick::JoystickDirection.
    enum class Direction {
        None = 0,
        Up = 1,
        Down = 2,
        Left = 3,
        Right = 4,
        DiagonalUpRight = 5,
        DiagonalUpLeft = 6,
        DiagonalDownRight = 7,
        DiagonalDownLeft = 8,
    };

    unsigned ConfigurationFlags = None;
    // Also selects the limit for the next touch: the tap radius while false, the input radius
    // while true.
    bool PlayerIsTouchingJoystick = false;
    Direction JoystickDirection = Direction::None;
    // The axes before any curve; TessikJoystick's getters apply the curve when they are read.
    float XAxis = 0.0f;
    float YAxis = 0.0f;
    float CurveModifiedXAxis = 0.0f;
    float CurveModifiedYAxis = 0.0f;
    Color ValidTapPositionColor{0, 1, 0, 1};
    Color InvalidTapPositionColor{1, 0, 0, 1};
    Color KnobMovementRadiusColor{1, 0.92156863f, 0.015686275f, 1};
    Color TapRadiusColor{147 / 255.0f, 112 / 255.0f, 219 / 255.0f, 1}; // MediumPurple
    Color InputRadiusColor{0, 0, 1, 1};
    Color DeadZoneColor{165 / 255.0f, 42 / 255.0f, 42 / 255.0f, 1}; // Brown
    float TapRadiusInPixels = 0.0f;
    float InputRadiusInPixels = 0.0f;
    float KnobMovementRadiusInPixels = 0.0f;
    float DeadZoneRadiusInPixels = 0.0f;
    float DistanceBetweenTouchAndJoystick = 0.0f;
    std::vector<JoystickIgnoreRect> IgnoreInputWhenTouchingTheseRects;
    JoystickAnimationCurveType AnimationCurveType = JoystickAnimationCurveType::SingleCurve;
    ::AnimationCurve AnimationCurve = ::AnimationCurve::Linear(0, 0, 1, 1);
    ::AnimationCurve XAxisAnimationCurve = ::AnimationCurve::Linear(0, 0, 1, 1);
    ::AnimationCurve YAxisAnimationCurve = ::AnimationCurve::Linear(0, 0, 1, 1);
    JoystickInputType JoystickType = JoystickInputType::Default;
    PadValueVariance PadVariance = PadValueVariance::Default;
    // Used as full widths, not radii: the base is drawn BaseRadius units wide and the value is
    // halved for the pixel radius. At a canvas scale of 2 the default 60 gives a base 120 pixels
    // wide.
    float BaseRadius = 60.0f;
    float KnobRadius = 20.0f;
    float KnobMovementRadius = 60.0f;
    float DeadZoneRadius = 0.0f;
    // At 1.2 a 60 unit base accepts touches up to 36 units from its centre, a little past its edge
    // at 30.
    float InputRadiusRatio = 1.2f;
    float TapRadiusRatio = 1.2f;

    bool ShowDebug() const { return (ConfigurationFlags & ShowDrawDebug) != 0; }
    float InputRadius() const { return BaseRadius * InputRadiusRatio; }
    float TapRadius() const { return BaseRadius * TapRadiusRatio; }
};
