/*
 * Converts between hex colour text and float colours, going through whole bytes from 0 to 255 in
 * both directions.
 */
#include "util/ColorExtension.h"

#include <cmath>
#include <optional>

namespace {
std::optional<int> HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return std::nullopt;
}

int ChannelToByte(float channel) {
    if (std::isnan(channel)) {
        return 0;
    }
    // Clamping happens on the float, before the cast, because casting a float outside the range of
    // int is undefined. For example 0.5 gives 127.5, rounds to 128 and prints as 80.
    float scaled = std::round(channel * 255.0f);
    return scaled <= 0.0f ? 0 : (scaled >= 255.0f ? 255 : static_cast<int>(scaled));
}
} // namespace

Color ColorExtension::HexToColor(std::string_view hex) {
    std::string text;
    // The prefix is added only when there is no '#' anywhere, so "12#456" stays as it is and fails
    // the first-character check.
    if (hex.find('#') == std::string_view::npos) {
        text.reserve(hex.size() + 1);
        text.push_back('#');
    }
    text.append(hex);
    const Color failed{0.0f, 0.0f, 0.0f, 0.0f};
    if (text.empty() || text[0] != '#') {
        return failed;
    }
    std::string_view digits = std::string_view(text).substr(1);
    // One digit per channel (#RGB, #RGBA) stands for the doubled digit (F = FF).
    const bool shortForm = digits.size() == 3 || digits.size() == 4;
    if (!shortForm && digits.size() != 6 && digits.size() != 8) {
        return failed;
    }
    const std::size_t width = shortForm ? 1 : 2;
    const std::size_t channels = digits.size() / width;
    // Alpha starts at 255, so text with only three channels gives an opaque colour.
    int bytes[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i < channels; ++i) {
        int value = 0;
        for (std::size_t k = 0; k < width; ++k) {
            auto d = HexDigit(digits[i * width + k]);
            if (!d) {
                return failed;
            }
            value = value * 16 + *d;
        }
        // Multiplying by 17 doubles the digit: 8 becomes 8 * 16 + 8 = 136, the same as 88.
        bytes[i] = shortForm ? value * 17 : value;
    }
    return {static_cast<float>(bytes[0]) / 255.0f, static_cast<float>(bytes[1]) / 255.0f,
            static_cast<float>(bytes[2]) / 255.0f, static_cast<float>(bytes[3]) / 255.0f};
}

std::string ColorExtension::ColorToHex(const Color& color) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(8);
    for (float channel : {color.r, color.g, color.b, color.a}) {
        int byte = ChannelToByte(channel);
        out.push_back(digits[byte >> 4]);
        out.push_back(digits[byte & 0xF]);
    }
    return out;
}
