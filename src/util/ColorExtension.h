/*
 * Expands one macro list of colour rows into two compile-time forms: a constant for each row, and
 * an array that pairs each constant with its spelling. The list takes another macro as its
 * parameter X and applies it to row after row, so ColorExtension passes it two small helpers in
 * turn, each undefined right after use. The array is built from the constants, which therefore
 * have to be declared first. Around these sit static functions that build a Color from bytes, read
 * and write hexadecimal text, or swap the alpha. Nothing here keeps mutable state.
 */
#pragma once
// Colour conveniences: the 140 CSS named colours, byte and hexadecimal conversions.
//
// The named colours are opaque and equal to their CSS counterparts (byte / 255). They are
// listed once, in CLAWMEADOW_NAMED_COLORS, so the constants and the lookup table cannot
// drift apart. Some names keep an odd spelling (LightGoldenodYellow is light goldenrod
// yellow, Lavenderblush, Mintcream, Olivedrab...): they are the names the game uses.
#include "platform/engine/Color.h"

#include <array>
#include <string>
#include <string_view>

// X(name, red, green, blue), bytes of the CSS colour, in declaration order.
#define CLAWMEADOW_NAMED_COLORS(X)                                                                           \
    X(AliceBlue, 240, 248, 255)                                                                              \
    X(AntiqueWhite, 250, 235, 215)                                                                           \
    X(Aqua, 0, 255, 255)                                                                                     \
    X(Aquamarine, 127, 255, 212)                                                                             \
    X(Azure, 240, 255, 255)                                                                                  \
    X(Beige, 245, 245, 220)                                                                                  \
    X(Bisque, 255, 228, 196)                                                                                 \
    X(Black, 0, 0, 0)                                                                                        \
    X(BlanchedAlmond, 255, 235, 205)                                                                         \
    X(Blue, 0, 0, 255)                                                                                       \
    X(BlueViolet, 138, 43, 226)                                                                              \
    X(Brown, 165, 42, 42)                                                                                    \
    X(Burlywood, 222, 184, 135)                                                                              \
    X(CadetBlue, 95, 158, 160)                                                                               \
    X(Chartreuse, 127, 255, 0)                                                                               \
    X(Chocolate, 210, 105, 30)                                                                               \
    X(Coral, 255, 127, 80)                                                                                   \
    X(CornflowerBlue, 100, 149, 237)                                                                         \
    X(Cornsilk, 255, 248, 220)                                                                               \
    X(Crimson, 220, 20, 60)                                                                                  \
    X(Cyan, 0, 255, 255)                                                                                     \
    X(DarkBlue, 0, 0, 139)                                                                                   \
    X(DarkCyan, 0, 139, 139)                                                                                 \
    X(DarkGoldenrod, 184, 134, 11)                                                                           \
    X(DarkGray, 169, 169, 169)                                                                               \
    X(DarkGreen, 0, 100, 0)                                                                                  \
    X(DarkKhaki, 189, 183, 107)                                                                              \
    X(DarkMagenta, 139, 0, 139)                                                                              \
    X(DarkOliveGreen, 85, 107, 47)                                                                           \
    X(DarkOrange, 255, 140, 0)                                                                               \
    X(DarkOrchid, 153, 50, 204)                                                                              \
    X(DarkRed, 139, 0, 0)                                                                                    \
    X(DarkSalmon, 233, 150, 122)                                                                             \
    X(DarkSeaGreen, 143, 188, 143)                                                                           \
    X(DarkSlateBlue, 72, 61, 139)                                                                            \
    X(DarkSlateGray, 47, 79, 79)                                                                             \
    X(DarkTurquoise, 0, 206, 209)                                                                            \
    X(DarkViolet, 148, 0, 211)                                                                               \
    X(DeepPink, 255, 20, 147)                                                                                \
    X(DeepSkyBlue, 0, 191, 255)                                                                              \
    X(DimGray, 105, 105, 105)                                                                                \
    X(DodgerBlue, 30, 144, 255)                                                                              \
    X(FireBrick, 178, 34, 34)                                                                                \
    X(FloralWhite, 255, 250, 240)                                                                            \
    X(ForestGreen, 34, 139, 34)                                                                              \
    X(Fuchsia, 255, 0, 255)                                                                                  \
    X(Gainsboro, 220, 220, 220)                                                                              \
    X(GhostWhite, 248, 248, 255)                                                                             \
    X(Gold, 255, 215, 0)                                                                                     \
    X(Goldenrod, 218, 165, 32)                                                                               \
    X(Gray, 128, 128, 128)                                                                                   \
    X(Green, 0, 128, 0)                                                                                      \
    X(GreenYellow, 173, 255, 47)                                                                             \
    X(Honeydew, 240, 255, 240)                                                                               \
    X(HotPink, 255, 105, 180)                                                                                \
    X(IndianRed, 205, 92, 92)                                                                                \
    X(Indigo, 75, 0, 130)                                                                                    \
    X(Ivory, 255, 255, 240)                                                                                  \
    X(Khaki, 240, 230, 140)                                                                                  \
    X(Lavender, 230, 230, 250)                                                                               \
    X(Lavenderblush, 255, 240, 245)                                                                          \
    X(LawnGreen, 124, 252, 0)                                                                                \
    X(LemonChiffon, 255, 250, 205)                                                                           \
    X(LightBlue, 173, 216, 230)                                                                              \
    X(LightCoral, 240, 128, 128)                                                                             \
    X(LightCyan, 224, 255, 255)                                                                              \
    X(LightGoldenodYellow, 250, 250, 210)                                                                    \
    X(LightGray, 211, 211, 211)                                                                              \
    X(LightGreen, 144, 238, 144)                                                                             \
    X(LightPink, 255, 182, 193)                                                                              \
    X(LightSalmon, 255, 160, 122)                                                                            \
    X(LightSeaGreen, 32, 178, 170)                                                                           \
    X(LightSkyBlue, 135, 206, 250)                                                                           \
    X(LightSlateGray, 119, 136, 153)                                                                         \
    X(LightSteelBlue, 176, 196, 222)                                                                         \
    X(LightYellow, 255, 255, 224)                                                                            \
    X(Lime, 0, 255, 0)                                                                                       \
    X(LimeGreen, 50, 205, 50)                                                                                \
    X(Linen, 250, 240, 230)                                                                                  \
    X(Magenta, 255, 0, 255)                                                                                  \
    X(Maroon, 128, 0, 0)                                                                                     \
    X(MediumAquamarine, 102, 205, 170)                                                                       \
    X(MediumBlue, 0, 0, 205)                                                                                 \
    X(MediumOrchid, 186, 85, 211)                                                                            \
    X(MediumPurple, 147, 112, 219)                                                                           \
    X(MediumSeaGreen, 60, 179, 113)                                                                          \
    X(MediumSlateBlue, 123, 104, 238)                                                                        \
    X(MediumSpringGreen, 0, 250, 154)                                                                        \
    X(MediumTurquoise, 72, 209, 204)                                                                         \
    X(MediumVioletRed, 199, 21, 133)                                                                         \
    X(MidnightBlue, 25, 25, 112)                                                                             \
    X(Mintcream, 245, 255, 250)                                                                              \
    X(MistyRose, 255, 228, 225)                                                                              \
    X(Moccasin, 255, 228, 181)                                                                               \
    X(NavajoWhite, 255, 222, 173)                                                                            \
    X(Navy, 0, 0, 128)                                                                                       \
    X(OldLace, 253, 245, 230)                                                                                \
    X(Olive, 128, 128, 0)                                                                                    \
    X(Olivedrab, 107, 142, 35)                                                                               \
    X(Orange, 255, 165, 0)                                                                                   \
    X(Orangered, 255, 69, 0)                                                                                 \
    X(Orchid, 218, 112, 214)                                                                                 \
    X(PaleGoldenrod, 238, 232, 170)                                                                          \
    X(PaleGreen, 152, 251, 152)                                                                              \
    X(PaleTurquoise, 175, 238, 238)                                                                          \
    X(PaleVioletred, 219, 112, 147)                                                                          \
    X(PapayaWhip, 255, 239, 213)                                                                             \
    X(PeachPuff, 255, 218, 185)                                                                              \
    X(Peru, 205, 133, 63)                                                                                    \
    X(Pink, 255, 192, 203)                                                                                   \
    X(Plum, 221, 160, 221)                                                                                   \
    X(PowderBlue, 176, 224, 230)                                                                             \
    X(Purple, 128, 0, 128)                                                                                   \
    X(Red, 255, 0, 0)                                                                                        \
    X(RosyBrown, 188, 143, 143)                                                                              \
    X(RoyalBlue, 65, 105, 225)                                                                               \
    X(SaddleBrown, 139, 69, 19)                                                                              \
    X(Salmon, 250, 128, 114)                                                                                 \
    X(SandyBrown, 244, 164, 96)                                                                              \
    X(SeaGreen, 46, 139, 87)                                                                                 \
    X(Seashell, 255, 245, 238)                                                                               \
    X(Sienna, 160, 82, 45)                                                                                   \
    X(Silver, 192, 192, 192)                                                                                 \
    X(SkyBlue, 135, 206, 235)                                                                                \
    X(SlateBlue, 106, 90, 205)                                                                               \
    X(SlateGray, 112, 128, 144)                                                                              \
    X(Snow, 255, 250, 250)                                                                                   \
    X(SpringGreen, 0, 255, 127)                                                                              \
    X(SteelBlue, 70, 130, 180)                                                                               \
    X(Tan, 210, 180, 140)                                                                                    \
    X(Teal, 0, 128, 128)                                                                                     \
    X(Thistle, 216, 191, 216)                                                                                \
    X(Tomato, 255, 99, 71)                                                                                   \
    X(Turquoise, 64, 224, 208)                                                                               \
    X(Violet, 238, 130, 238)                                                                                 \
    X(Wheat, 245, 222, 179)                                                                                  \
    X(White, 255, 255, 255)                                                                                  \
    X(WhiteSmoke, 245, 245, 245)                                                                             \
    X(Yellow, 255, 255, 0)                                                                                   \
    X(YellowGreen, 154, 205, 50)

// Serves as a named scope: its members are static, so no object of it is needed. Each row's name
// in the list above becomes a member here, so a new row needs a valid identifier that no other row
// or member uses; a repeated one fails to compile. When adding a row at the end, give the present
// last row a backslash, or the macro stops before the new one. Avoid // comments inside the list:
// backslashes join the lines before comments are removed, so such a comment would swallow the rows
// after it.
class ColorExtension {
public:
// Turns one row into a complete member declaration, closing semicolon included, which is why the
// list needs no separators between rows. Dividing by the float 255.0f keeps the fraction that
// integer division would drop: Coral's 255, 127, 80 become 1.0, about 0.498 and about 0.314, with
// alpha fixed at 1. The division is written out here because RGBToColor could not be used: a
// constexpr member function cannot be evaluated for a static member's initializer while its own
// class is still being defined.
#define CLAWMEADOW_NAMED_COLOR_CONSTANT(name, red, green, blue)                                              \
    static constexpr Color name{(red) / 255.0f, (green) / 255.0f, (blue) / 255.0f, 1.0f};
    // The first row becomes "static constexpr Color AliceBlue{(240) / 255.0f, (248) / 255.0f,
    // (255) / 255.0f, 1.0f};" and the others follow the same pattern. Static constexpr data
    // members are implicitly inline since C++17, so several source files can include this header
    // without duplicate definitions at link time. Keep this expansion above NamedColors: an
    // initializer of a static member sees just the members declared before it, so moving the table
    // up would leave its entries naming unknown constants.
    CLAWMEADOW_NAMED_COLORS(CLAWMEADOW_NAMED_COLOR_CONSTANT)
#undef CLAWMEADOW_NAMED_COLOR_CONSTANT

    struct NamedColor {
        // Views a string literal made by the preprocessor, which lives as long as the program, so
        // the view never dangles and a copy of the entry is cheap. The text is the identifier
        // letter for letter, and string_view comparison is case-sensitive: "Orangered" matches its
        // entry while "OrangeRed" does not. A caller that accepts names in free case has to fold
        // both sides itself.
        std::string_view Name;
        // A copy of the constant of the same name, so it holds channels from 0 to 1 rather than
        // bytes. Values are not unique across the table: Aqua and Cyan are both (0, 1, 1), and
        // Fuchsia and Magenta are both (1, 0, 1). A search by value from the front therefore
        // reports Aqua and Fuchsia, and going from name to value and back may return a different
        // name.
        Color Value;
    };
// The # operator turns the row's name into text while the second use refers to the constant, so
// the Gold row yields NamedColor{"Gold", Gold}. The three bytes are ignored here; the value comes
// through the constant and so cannot differ from it. Writing the type out in each entry matters,
// because std::array deduces its element type and length from the entries, and a bare brace list
// has no type to deduce from. The comma left after the last entry is allowed in a braced list.
#define CLAWMEADOW_NAMED_COLOR_ENTRY(name, red, green, blue) NamedColor{#name, name},
    // Every named colour with its name, in declaration order.
    static constexpr std::array NamedColors{CLAWMEADOW_NAMED_COLORS(CLAWMEADOW_NAMED_COLOR_ENTRY)};
#undef CLAWMEADOW_NAMED_COLOR_ENTRY

    // Bytes 0-255 to channels 0-1 (values outside are divided the same way, not clamped).
    static constexpr Color RGBToColor(int red, int green, int blue) {
        // Passes the bytes on to the four-argument overload with full opacity, so the scaling is
        // kept in one place. It may call a function declared further down because member function
        // bodies are compiled as if they stood after the whole class. RGBToColor(31, 36, 40) gives
        // about (0.122, 0.141, 0.157, 1).
        return RGBToColor(red, green, blue, 1.0f);
    }
    // Mixes two scales: the colour channels are bytes and get divided, while alpha is already a 0
    // to 1 value and passes through untouched. Half opacity is therefore 0.5f, not 128. An integer
    // alpha still compiles, since it converts to float silently, but RGBToColor(255, 0, 0, 255)
    // yields an alpha of 255, not 1. Being constexpr, the function can also initialize constants
    // outside this class.
    static constexpr Color RGBToColor(int red, int green, int blue, float alpha) {
        // Each channel is made a float before the division; dividing as integers would turn bytes
        // 0 to 254 into 0. So 128 gives about 0.502, while inputs outside the byte range carry
        // through in proportion: 510 gives 2.0 and -51 gives -0.2. A caller that needs displayable
        // channels has to limit its input first.
        return {static_cast<float>(red) / 255.0f, static_cast<float>(green) / 255.0f,
                static_cast<float>(blue) / 255.0f, alpha};
    }

    // Parses an HTML colour: #RGB, #RGBA, #RRGGBB or #RRGGBBAA, either case, alpha 1 when
    // missing. A text without any "#" gets one in front first ("1F2428" works). Anything
    // else gives (0, 0, 0, 0).
    static Color HexToColor(std::string_view hex);
    // Eight upper-case digits RRGGBBAA without "#": each channel times 255, rounded and
    // limited to 0-255.
    static std::string ColorToHex(const Color& color);
    // Makes a faded or opaque variant of a colour without changing the original, which is useful
    // because the named constants cannot be modified. The given alpha replaces the old one and is
    // not multiplied with it: applying 0.5f twice still gives 0.5, not 0.25. To fade a colour that
    // is already translucent, pass color.a times the factor. The alpha is not limited to 0 to 1.
    static constexpr Color WithAlpha(const Color& color, float alpha) {
        // Red, green and blue are copied as they are, not premultiplied by the new alpha, so
        // WithAlpha(Gold, 0.5f) is about (1, 0.843, 0, 0.5). Even an alpha of 0 keeps the colour
        // channels, and a later call can bring the colour back in full.
        return {color.r, color.g, color.b, alpha};
    }
};
