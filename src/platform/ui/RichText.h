#pragma once
// Rich-text markup of UI labels.
//
//   <b>…</b>                      bold
//   <color=red>…</color>          a colour by name, or <color=#RRGGBB> / <color=#RRGGBBAA>
//   <#RRGGBBAA>…</color>          the short form of a hexadecimal colour (also #RRGGBB)
//   <size=30>…</size>             a size in units; <size=150%> relative to the label's size
//
// Tags nest by kind (each closing tag ends the innermost open tag of its kind). A tag
// still open at the end runs to the end. Anything that cannot be read as a tag (unknown
// names, a closing tag with nothing open, bad colours or sizes, a '<' without '>') stays in
// the text as plain characters. Sizes are limited to MaxSize units.
#include "platform/engine/Color.h"

#include <string>
#include <string_view>
#include <vector>

struct RichTextRun {
    std::string Text; // UTF-8
    bool Bold = false;
    bool HasColor = false;
    Color TextColor = Color::White(); // when HasColor; otherwise the label's colour
    float Size = 0.0f;                // units
    bool operator==(const RichTextRun&) const = default;
};

class RichText {
public:
    static constexpr float MaxSize = 400.0f;
    static constexpr float MinSize = 1.0f;
    // Splits `text` into runs of one style. With `richText` false the whole text is one
    // plain run.
    static void Parse(std::string_view text, float baseSize, bool richText, std::vector<RichTextRun>& out);
    // The text without its tags (what a reader sees).
    static std::string StripTags(std::string_view text);
    // A colour value of a tag: a name (red, orange, …) or #RGB/#RGBA/#RRGGBB/#RRGGBBAA.
    static bool ParseColor(std::string_view value, Color& out);
};
