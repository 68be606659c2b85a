#pragma once
// The game's palette, shared by every scene file that builds screens or world feedback:
// meadow greens, warm orange and coral accents, cream panels, dark brown outlines and text.
#include "platform/engine/Color.h"

#include <cstdio>
#include <string>

namespace Palette {
inline constexpr Color Cream{1.0f, 0.97f, 0.88f, 1.0f};
inline constexpr Color Brown{0.30f, 0.19f, 0.11f, 1.0f};
inline constexpr Color Meadow{0.42f, 0.68f, 0.30f, 1.0f};
inline constexpr Color Orange{0.97f, 0.60f, 0.22f, 1.0f};
inline constexpr Color Coral{0.95f, 0.45f, 0.38f, 1.0f};
inline constexpr Color Gold{1.0f, 0.82f, 0.25f, 1.0f};

// A colour as the "#RRGGBB" text that generated SVG art takes.
inline std::string Css(const Color& c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", static_cast<int>(c.r * 255.0f + 0.5f),
                  static_cast<int>(c.g * 255.0f + 0.5f), static_cast<int>(c.b * 255.0f + 0.5f));
    return buf;
}
} // namespace Palette
