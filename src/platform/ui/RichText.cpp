/*
 * Splits label markup into runs of text that share one style, and reads the colours and sizes that
 * tags carry. Parse walks the text from left to right, keeping open tags on a small stack and
 * gathering characters in a current run. Whenever a tag changes the stack, the gathered text is
 * flushed under the old style before the new style is worked out. StripTags joins the runs of the
 * same parser, so both agree on what counts as a tag.
 */
#include "platform/ui/RichText.h"

#include "platform/codec/FloatText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>

namespace {
// Counts the characters between '<' and '>'; with more than this the '<' is plain text.
constexpr std::size_t MaxTagLength = 64;

// Rgba packs one byte per channel, red highest and alpha lowest.
struct Named {
    std::string_view Name;
    unsigned Rgba;
};
// The colour names labels may use (the common rich-text set and a few of the game's).
constexpr std::array NamedColors{
    Named{"aqua", 0x00FFFFFF},    Named{"black", 0x000000FF},     Named{"blue", 0x0000FFFF},
    Named{"brown", 0xA52A2AFF},   Named{"cyan", 0x00FFFFFF},      Named{"darkblue", 0x0000A0FF},
    Named{"fuchsia", 0xFF00FFFF}, Named{"green", 0x008000FF},     Named{"grey", 0x808080FF},
    Named{"gray", 0x808080FF},    Named{"lightblue", 0xADD8E6FF}, Named{"lime", 0x00FF00FF},
    Named{"magenta", 0xFF00FFFF}, Named{"maroon", 0x800000FF},    Named{"navy", 0x000080FF},
    Named{"olive", 0x808000FF},   Named{"orange", 0xFFA500FF},    Named{"purple", 0x800080FF},
    Named{"red", 0xFF0000FF},     Named{"silver", 0xC0C0C0FF},    Named{"teal", 0x008080FF},
    Named{"white", 0xFFFFFFFF},   Named{"yellow", 0xFFFF00FF},    Named{"coral", 0xFF7F50FF},
    Named{"gold", 0xFFD700FF},    Named{"pink", 0xFFC0CBFF},
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Strips outer white space first, then one pair of matching quotes. Space inside the quotes stays,
// so a quoted name with inner padding matches no colour. The size test keeps a lone quote from
// counting as both ends of a pair.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) {
        s.remove_prefix(1);
    }
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) {
        s.remove_suffix(1);
    }
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) {
        s = s.substr(1, s.size() - 2);
    }
    return s;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Reads a positive number, or a percentage of `base`: "150%" with a base of 20 gives 30. The whole
// value must be a number, and zero, negative and non-finite values are refused with `out`
// untouched. A size that is only too large or small is clamped, so "900" becomes 400.
bool ParseSize(std::string_view value, float base, float& out) {
    value = Trim(value);
    bool percent = !value.empty() && value.back() == '%';
    if (percent) {
        value.remove_suffix(1);
    }
    if (value.empty() || value.size() > 12) {
        return false;
    }
    float v = 0.0f;
    auto [end, ec] = FloatText::FromChars(value.data(), value.data() + value.size(), v);
    if (ec != std::errc() || end != value.data() + value.size() || !std::isfinite(v) || v <= 0.0f) {
        return false;
    }
    float size = percent ? base * v / 100.0f : v;
    out = std::clamp(size, RichText::MinSize, RichText::MaxSize);
    return true;
}

enum class TagKind { Bold, Color, Size };
// One open tag. C has a meaning only for Color and Size only for Size; Bold uses neither.
struct Open {
    TagKind Kind;
    Color C;
    float Size;
};
} // namespace

bool RichText::ParseColor(std::string_view value, Color& out) {
    value = Trim(value);
    if (value.empty()) {
        return false;
    }
    if (value.front() != '#') {
        for (const Named& n : NamedColors) {
            if (EqualsIgnoreCase(n.Name, value)) {
                // Unpacks from the top byte down: orange, 0xFFA500FF, gives 255, 165, 0, 255, each
                // divided by 255.
                out = {static_cast<float>((n.Rgba >> 24) & 0xFF) / 255.0f,
                       static_cast<float>((n.Rgba >> 16) & 0xFF) / 255.0f,
                       static_cast<float>((n.Rgba >> 8) & 0xFF) / 255.0f,
                       static_cast<float>(n.Rgba & 0xFF) / 255.0f};
                return true;
            }
        }
        return false;
    }
    std::string_view digits = value.substr(1);
    bool shortForm = digits.size() == 3 || digits.size() == 4;
    if (!shortForm && digits.size() != 6 && digits.size() != 8) {
        return false;
    }
    std::size_t width = shortForm ? 1 : 2;
    // Alpha starts at 255, so forms without alpha digits are opaque.
    int bytes[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i < digits.size() / width; ++i) {
        int v = 0;
        for (std::size_t k = 0; k < width; ++k) {
            int d = HexDigit(digits[i * width + k]);
            if (d < 0) {
                return false;
            }
            v = v * 16 + d;
        }
        // Times 17 repeats the digit, as 8 * 17 = 136 = 0x88, so #F80 equals #FF8800.
        bytes[i] = shortForm ? v * 17 : v;
    }
    // Reached only when each digit was valid; a bad one returns earlier and leaves `out` as it
    // was.
    out = {static_cast<float>(bytes[0]) / 255.0f, static_cast<float>(bytes[1]) / 255.0f,
           static_cast<float>(bytes[2]) / 255.0f, static_cast<float>(bytes[3]) / 255.0f};
    return true;
}

// `text` must not view a string held in `out`, which is cleared first. Empty text gives one empty
// run when `richText` is false and no run at all when it is true.
void RichText::Parse(std::string_view text, float baseSize, bool richText, std::vector<RichTextRun>& out) {
    out.clear();
    float base = std::isfinite(baseSize) ? std::clamp(baseSize, MinSize, MaxSize) : 14.0f;
    if (!richText) {
        out.push_back({std::string(text), false, false, Color::White(), base});
        return;
    }
    // Small fixed stack: deeper nesting than this is read as plain text.
    constexpr std::size_t MaxDepth = 32;
    std::array<Open, MaxDepth> stack{};
    std::size_t depth = 0;

    // Replays the open tags from outermost to innermost, so the innermost of each kind wins.
    // Closing a tag therefore brings back the outer value with nothing saved for it. The run's
    // text is left alone.
    auto style = [&](RichTextRun& r) {
        r.Bold = false;
        r.HasColor = false;
        r.TextColor = Color::White();
        r.Size = base;
        for (std::size_t i = 0; i < depth; ++i) {
            switch (stack[i].Kind) {
            case TagKind::Bold:
                r.Bold = true;
                break;
            case TagKind::Color:
                r.HasColor = true;
                r.TextColor = stack[i].C;
                break;
            case TagKind::Size:
                r.Size = stack[i].Size;
                break;
            }
        }
    };
    RichTextRun current;
    style(current);
    auto flush = [&] {
        if (current.Text.empty()) {
            return;
        }
        // Joins neighbours of equal style: "<b>a</b><b>b</b>" gives one bold run "ab".
        if (!out.empty() && out.back().Bold == current.Bold && out.back().HasColor == current.HasColor &&
            out.back().TextColor == current.TextColor && out.back().Size == current.Size) {
            out.back().Text += current.Text;
        } else {
            out.push_back(current);
        }
        current.Text.clear();
    };
    // Called after closeKind has changed the stack. `current` still holds the old style then, so
    // the flush must come before the restyle.
    auto restyle = [&] {
        flush();
        style(current);
    };
    auto closeKind = [&](TagKind kind) {
        for (std::size_t i = depth; i-- > 0;) {
            if (stack[i].Kind == kind) {
                // Closes the gap, so tags opened later stay open. In "<b><size=30>x</b>y" the size
                // entry moves down to slot 0, and y is no longer bold but still has size 30.
                std::copy(stack.begin() + static_cast<long>(i) + 1, stack.begin() + static_cast<long>(depth),
                          stack.begin() + static_cast<long>(i));
                --depth;
                return true;
            }
        }
        return false;
    };

    std::size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c != '<') {
            // Copying byte by byte keeps UTF-8 whole, because no byte of a multi-byte character
            // equals '<'.
            current.Text += c;
            ++i;
            continue;
        }
        std::size_t close = text.find('>', i + 1);
        if (close == std::string_view::npos || close - i - 1 > MaxTagLength) {
            current.Text += c;
            ++i;
            continue;
        }
        std::string_view tag = text.substr(i + 1, close - i - 1);
        bool handled = false;
        Open open{};
        bool push = false;
        if (EqualsIgnoreCase(tag, "b")) {
            open.Kind = TagKind::Bold;
            push = true;
        } else if (EqualsIgnoreCase(tag, "/b")) {
            if (closeKind(TagKind::Bold)) {
                handled = true;
                restyle();
            }
        } else if (EqualsIgnoreCase(tag, "/color")) {
            if (closeKind(TagKind::Color)) {
                handled = true;
                restyle();
            }
        } else if (EqualsIgnoreCase(tag, "/size")) {
            if (closeKind(TagKind::Size)) {
                handled = true;
                restyle();
            }
        } else if (!tag.empty() && tag.front() == '#') {
            // The tag is passed with its '#', which ParseColor needs to tell digits from a name.
            if (RichText::ParseColor(tag, open.C)) {
                open.Kind = TagKind::Color;
                push = true;
            }
        } else if (tag.size() > 6 && EqualsIgnoreCase(tag.substr(0, 6), "color=")) {
            if (RichText::ParseColor(tag.substr(6), open.C)) {
                open.Kind = TagKind::Color;
                push = true;
            }
        } else if (tag.size() > 5 && EqualsIgnoreCase(tag.substr(0, 5), "size=")) {
            // Percentages refer to the label's base size, not to an enclosing size tag, so nested
            // ones do not multiply.
            if (ParseSize(tag.substr(5), base, open.Size)) {
                open.Kind = TagKind::Size;
                push = true;
            }
        }
        if (push && depth < MaxDepth) {
            // The text gathered so far belongs to the style before this tag, so it goes out before
            // the push.
            flush();
            stack[depth++] = open;
            style(current);
            handled = true;
        }
        if (handled) {
            i = close + 1;
        } else {
            current.Text += c; // not a tag we can read: the '<' is text, go on after it
            // Moves on by one character only, so a real tag further on is still found: "<<b>x"
            // gives a plain '<' and then a bold x.
            ++i;
        }
    }
    // Puts out the text after the last tag; tags still open here keep their style to the end.
    flush();
}

std::string RichText::StripTags(std::string_view text) {
    std::vector<RichTextRun> runs;
    // The base size affects only the runs' Size, which is dropped here.
    Parse(text, 14.0f, true, runs);
    std::string plain;
    for (const auto& r : runs) {
        plain += r.Text;
    }
    return plain;
}
