#pragma once
// The game's palette, shared by every scene file that builds screens or world feedback:
// meadow greens, warm orange and coral accents, cream panels, dark brown outlines and text.
#include "platform/engine/Color.h"

#include <cstdio>
#include <string>

namespace Palette {
inline constexpr Color Cream{1.0f, 0.97f, 0.88f, 1.0f};
inline constexpr Color Brown{0.30f, 0.19f, 0.11f, 1.0f};
// The fills of buttons, bars and pills. Their cream captions are large, bold text, which
// needs 3:1 against the fill: these give about 3.6:1.
inline constexpr Color Meadow{0.30f, 0.56f, 0.20f, 1.0f};
inline constexpr Color Orange{0.82f, 0.38f, 0.07f, 1.0f};
inline constexpr Color Coral{0.84f, 0.34f, 0.27f, 1.0f};
inline constexpr Color Gold{1.0f, 0.82f, 0.25f, 1.0f};
// The same hues deep enough for small words: on cream, or as the fill behind small cream
// words, they give 4.5:1 and more.
inline constexpr Color DeepMeadow{0.18f, 0.42f, 0.14f, 1.0f};
inline constexpr Color DeepOrange{0.66f, 0.27f, 0.02f, 1.0f};
inline constexpr Color DeepCoral{0.72f, 0.22f, 0.16f, 1.0f};

// A colour as the "#RRGGBB" text that generated SVG art takes.
inline std::string Css(const Color& c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", static_cast<int>(c.r * 255.0f + 0.5f),
                  static_cast<int>(c.g * 255.0f + 0.5f), static_cast<int>(c.b * 255.0f + 0.5f));
    return buf;
}
} // namespace Palette
