#pragma once
// The seven screen shapes the screens and the camera are checked at: phones and tablets,
// upright and lying down. The phones' safe areas are those of notched phones (a status bar
// with a camera, a home indicator, the cut-out at one side when lying down); the tablets
// keep a status bar and a home indicator.
#include "platform/device/Input.h"

struct AuditShape {
    const char* Name;
    int Width, Height;
    // Dots per inch of the screen: 160 makes a pixel a point.
    float Dpi;
    SafeAreaInsets Insets; // top, right, bottom, left
};

inline const AuditShape AuditShapes[] = {
    {"450x1000", 450, 1000, 160.0f, {47, 0, 34, 0}},    {"1000x450", 1000, 450, 160.0f, {0, 47, 21, 47}},
    {"768x1024", 768, 1024, 160.0f, {24, 0, 20, 0}},    {"1024x768", 1024, 768, 160.0f, {24, 0, 20, 0}},
    {"540x960", 540, 960, 160.0f, {0, 0, 0, 0}},        {"1080x2400", 1080, 2400, 400.0f, {110, 0, 60, 0}},
    {"2400x1080", 2400, 1080, 400.0f, {0, 0, 60, 110}},
};
