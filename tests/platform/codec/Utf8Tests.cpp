// UTF-8 one code point at a time: good sequences of every length round-trip, and every
// kind of bad byte gives one U+FFFD and moves on, so a bad name never stalls a text loop.
#include "platform/codec/Utf8.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
std::vector<char32_t> DecodeAll(std::string_view text) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        out.push_back(DecodeUtf8(text, i));
    }
    return out;
}

TEST(Utf8Test, CodePointsOfEveryLengthRoundTrip) {
    for (char32_t cp : {U'A', U'\u00e9', U'\u20ac', U'\U0001F980', U'\U0010FFFF'}) {
        std::string text;
        AppendUtf8(text, cp);
        EXPECT_EQ(DecodeAll(text), std::vector<char32_t>{cp}) << static_cast<unsigned>(cp);
    }
}

TEST(Utf8Test, BadBytesGiveOneReplacementEach) {
    const struct {
        const char* Bytes;
        std::vector<char32_t> Decoded;
    } cases[] = {
        {"\x80"
         "a",
         {0xFFFD, U'a'}},   // a stray continuation byte
        {"\xC3", {0xFFFD}}, // cut at the end
        {"\xE2\x82"
         "a",
         {0xFFFD, 0xFFFD, U'a'}},       // cut before a plain letter
        {"\xED\xA0\x80", {0xFFFD}},     // a surrogate
        {"\xF4\x90\x80\x80", {0xFFFD}}, // past U+10FFFF
        {"\xFF"
         "b",
         {0xFFFD, U'b'}}, // never a lead byte
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeAll(c.Bytes), c.Decoded) << c.Bytes;
    }
}
} // namespace
