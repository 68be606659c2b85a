#pragma once
// Keeps a rectangle inside the part of the screen that the device leaves free: clear of a
// notch, rounded corners and a home indicator (Input::SafeArea), and of any further strip
// its owner reserves (a banner). Put it on a child of a screen canvas's root: what that
// rectangle holds is laid out inside the safe area, while its parent, and whatever is drawn
// behind it, still fills the screen.
//
// It places its rectangle (anchors stretched over the parent, offsets by the insets in canvas
// units) once a frame, and only when the insets, the screen or the canvas scale changed.
#include "platform/device/Input.h"
#include "platform/engine/Component.h"

#include <functional>

class Canvas;

class SafeAreaRect : public Component {
public:
    // The insets to keep clear, in screen pixels; the device's safe area when unset.
    std::function<SafeAreaInsets()> Insets;

    void Awake() override { Apply(); }
    void Update() override { Apply(); }
    // Places the rectangle now (a layout that cannot wait for the next frame).
    void Apply();

    // The screen's rectangle less the insets, in screen pixels (origin bottom left).
    static void ScreenRect(const SafeAreaInsets& insets, float& minX, float& minY, float& maxX, float& maxY);
    // Insets made sane: finite, not negative, and leaving at least a pixel of the screen.
    static SafeAreaInsets Clamped(SafeAreaInsets insets);

private:
    SafeAreaInsets _applied{-1.0f, -1.0f, -1.0f, -1.0f};
    float _appliedScale = -1.0f;
    int _appliedWidth = -1, _appliedHeight = -1;
};
