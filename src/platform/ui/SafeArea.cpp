/*
 * Turns insets given in screen pixels into the size and offset of a stretched rectangle. Apply
 * takes the insets from the owner's callback or, when none is set, from the device, runs them
 * through Clamped and converts them with the scale of the nearest canvas above. It remembers the
 * inputs it last used, so a frame with the same ones ends early. ScreenRect uses the same
 * clamping, so both work from the same insets.
 */
#include "platform/ui/SafeArea.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

SafeAreaInsets SafeAreaRect::Clamped(SafeAreaInsets in) {
    auto sane = [](float v) { return std::isfinite(v) ? std::max(0.0f, v) : 0.0f; };
    in = {sane(in.Top), sane(in.Right), sane(in.Bottom), sane(in.Left)};
    const float w = static_cast<float>(Input::ScreenWidth());
    const float h = static_cast<float>(Input::ScreenHeight());
    // Insets that would leave nothing keep one pixel, shared out in proportion.
    if (in.Left + in.Right > w - 1.0f && in.Left + in.Right > 0.0f) {
        // On a screen 101 pixels wide, insets of 150 and 50 give k = 100 / 200 = 0.5, so they
        // become 75 and 25 and one pixel stays.
        const float k = std::max(0.0f, w - 1.0f) / (in.Left + in.Right);
        in.Left *= k;
        in.Right *= k;
    }
    if (in.Top + in.Bottom > h - 1.0f && in.Top + in.Bottom > 0.0f) {
        const float k = std::max(0.0f, h - 1.0f) / (in.Top + in.Bottom);
        in.Top *= k;
        in.Bottom *= k;
    }
    return in;
}

void SafeAreaRect::ScreenRect(const SafeAreaInsets& insets, float& minX, float& minY, float& maxX,
                              float& maxY) {
    const SafeAreaInsets in = Clamped(insets);
    minX = in.Left;
    minY = in.Bottom;
    maxX = static_cast<float>(Input::ScreenWidth()) - in.Right;
    maxY = static_cast<float>(Input::ScreenHeight()) - in.Top;
}

void SafeAreaRect::Apply() {
    RectTransform* rect = RectOf(&GetSceneObject());
    if (!rect) {
        return;
    }
    // The canvas above: its scale turns pixels into the units the rectangle is placed in.
    const Canvas* canvas = nullptr;
    for (SceneObject* o = GetSceneObject().Parent(); o && !canvas; o = o->Parent()) {
        canvas = o->GetComponent<Canvas>();
    }
    const int w = Input::ScreenWidth(), h = Input::ScreenHeight();
    const float scale = canvas ? canvas->ScaleFactorFor(w, h) : 1.0f;
    const SafeAreaInsets in = Clamped(Insets ? Insets() : Input::SafeArea());
    // The stored values start at -1, which clamped insets cannot be, so the first call that finds
    // a rectangle places it.
    if (in == _applied && scale == _appliedScale && w == _appliedWidth && h == _appliedHeight) {
        return;
    }
    _applied = in;
    _appliedScale = scale;
    _appliedWidth = w;
    _appliedHeight = h;
    const float k = scale > 0.0f ? 1.0f / scale : 1.0f;
    rect->SetAnchorMin({0.0f, 0.0f});
    rect->SetAnchorMax({1.0f, 1.0f});
    rect->SetPivot({0.5f, 0.5f});
    // At scale 2, insets of 100 left and 20 right make the width 60 units less than the parent's
    // and move the centre 20 to the right, which puts the edges 50 and 10 units in.
    rect->SetSizeDelta({-(in.Left + in.Right) * k, -(in.Top + in.Bottom) * k});
    rect->SetAnchoredPosition({(in.Left - in.Right) * 0.5f * k, (in.Bottom - in.Top) * 0.5f * k});
}
