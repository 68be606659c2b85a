/*
 * Checks the table of named colours and the conversions between a colour, its hex text and its
 * byte channels. The hex tests run both ways: text that cannot be parsed must come back as clear,
 * and channels outside 0 to 1 must be limited before they are written. The parse cases are
 * compared through ExpectColor with a small tolerance. The round trip over the whole table uses
 * the colour's own == instead.
 */
#include "util/ColorExtension.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <set>
#include <string>

namespace {
// The tolerance is far below one byte step (1/255 is about 0.0039), so a channel that is off by a
// single step still fails. The text tells which table row failed.
void ExpectColor(const Color& actual, const Color& expected, const std::string& what) {
    EXPECT_NEAR(actual.r, expected.r, 1e-6f) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-6f) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-6f) << what;
    EXPECT_NEAR(actual.a, expected.a, 1e-6f) << what;
}
} // namespace

TEST(ColorExtension, NamedColorsAreTheCssColoursInDeclarationOrder) {
    const auto& all = ColorExtension::NamedColors;
    ASSERT_EQ(all.size(), 140u);
    EXPECT_EQ(all.front().Name, "AliceBlue");
    EXPECT_EQ(all[50].Name, "Gray");
    EXPECT_EQ(all.back().Name, "YellowGreen");

    // A set drops a name it already holds, so its size reaches 140 only when no two entries share
    // a name.
    std::set<std::string_view> names;
    for (const auto& named : all) {
        EXPECT_EQ(named.Value.a, 1.0f) << named.Name;
        names.insert(named.Name);
    }
    EXPECT_EQ(names.size(), 140u) << "a name is listed twice";

    // Where CSS differs from the X11 colour of the same name, the odd spelling, and the
    // colours other code uses.
    struct Case {
        Color Value;
        const char* Hex;
    };
    // X11 has gray as BEBEBE and green as 00FF00, so a table filled from X11 values fails on the
    // first rows.
    const Case cases[] = {
        {ColorExtension::Gray, "808080FF"},         {ColorExtension::Green, "008000FF"},
        {ColorExtension::Maroon, "800000FF"},       {ColorExtension::Purple, "800080FF"},
        {ColorExtension::DarkGray, "A9A9A9FF"},     {ColorExtension::LightGoldenodYellow, "FAFAD2FF"},
        {ColorExtension::Red, "FF0000FF"},          {ColorExtension::Brown, "A52A2AFF"},
        {ColorExtension::MediumPurple, "9370DBFF"}, {ColorExtension::AliceBlue, "F0F8FFFF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ColorExtension::ColorToHex(c.Value), c.Hex);
    }
    EXPECT_EQ(ColorExtension::Red, (Color{1.0f, 0.0f, 0.0f, 1.0f}));
}

TEST(ColorExtension, HexToColorParsesHtmlFormsAndFailsToClear) {
    struct Case {
        const char* Text;
        Color Expected;
    };
    // Alpha is 0 too, which tells a failed parse from black, whose alpha is 1. The valid text
    // "00000000" would give the same value as a failure.
    const Color clear{0.0f, 0.0f, 0.0f, 0.0f};
    // In the short forms each digit is doubled: F0A reads as FF, 00, AA, and the 8 in f0a8 as 88,
    // which is 136 / 255. Without alpha digits the colour is opaque.
    const Case cases[] = {
        {"1F2428", ColorExtension::RGBToColor(0x1F, 0x24, 0x28)},
        {"#1F2428", ColorExtension::RGBToColor(0x1F, 0x24, 0x28)},
        {"#57FF6DFF", ColorExtension::RGBToColor(0x57, 0xFF, 0x6D)},
        {"#57ff6d80", ColorExtension::RGBToColor(0x57, 0xFF, 0x6D, 128 / 255.0f)},
        {"#F0A", ColorExtension::RGBToColor(0xFF, 0x00, 0xAA)},
        {"f0a8", ColorExtension::RGBToColor(0xFF, 0x00, 0xAA, 0x88 / 255.0f)},
        {"zz", clear},
        {"#12345", clear},   // no such length
        {"#1234567", clear}, // no such length
        {"#12G456", clear},  // not a digit
        {"", clear},         // becomes "#", no digits
        {"#", clear},        // no digits
        {"1F#2428", clear},  // has a "#", so nothing is put in front
        {"##1F2428", clear}, // two number signs
        {" #1F2428", clear}, // no trimming
        {"red", clear},      // named colours are not part of the format
    };
    for (const auto& c : cases) {
        // The quotes keep the empty text and the leading space visible in a failure message.
        ExpectColor(ColorExtension::HexToColor(c.Text), c.Expected, std::string("\"") + c.Text + "\"");
    }
}

TEST(ColorExtension, ColorToHexRoundsAndClampsEachChannel) {
    struct Case {
        Color Value;
        const char* Hex;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The split literal joins into 80400100: 128 is 0x80, 64 is 0x40, then one step of blue and an
    // alpha of 0. A NaN channel is written as 00.
    const Case cases[] = {
        {ColorExtension::Red, "FF0000FF"},
        {{0.5f, 0.25f, 1.0f / 255.0f, 0.0f},
         "804001"
         "00"},                                                   // 127.5 rounds up, 63.75 to 64
        {{0.4f / 255.0f, 0.6f / 255.0f, 1.0f, 1.0f}, "0001FFFF"}, // nearest byte
        {{-0.5f, 2.0f, nan, 1.0f}, "00FF00FF"},                   // limited to 0-255
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ColorExtension::ColorToHex(c.Value), c.Hex);
    }
    // Round trip of the text colours the game writes into rich-text tags.
    for (const auto& named : ColorExtension::NamedColors) {
        EXPECT_EQ(ColorExtension::HexToColor(ColorExtension::ColorToHex(named.Value)), named.Value)
            << named.Name;
    }
}

TEST(ColorExtension, RgbAndAlphaHelpers) {
    // The channels are bytes, so 51 / 255 gives 0.2, while alpha is already a fraction and is
    // taken as it is.
    EXPECT_EQ(ColorExtension::RGBToColor(255, 0, 51), (Color{1.0f, 0.0f, 0.2f, 1.0f}));
    EXPECT_EQ(ColorExtension::RGBToColor(0, 0, 0, 0.25f), (Color{0.0f, 0.0f, 0.0f, 0.25f}));
    EXPECT_EQ(ColorExtension::WithAlpha(ColorExtension::Brown, 0.3f),
              (Color{ColorExtension::Brown.r, ColorExtension::Brown.g, ColorExtension::Brown.b, 0.3f}));
}
