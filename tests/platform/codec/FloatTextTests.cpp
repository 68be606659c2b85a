// The float text conversions' fallback (the browser build's) against the standard
// library's: the same text for every float, and text that reads back bit for bit.
#include "platform/codec/FloatText.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {
// The reference text: to_chars with neither format nor precision gives the shortest text that
// reads back as the same float. It writes no terminating zero, so the string is cut at the
// returned pointer.
std::string Std(float v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string Fallback(float v) {
    char buf[64];
    auto r = FloatText::ToCharsFallback(buf, buf + sizeof buf, v);
    EXPECT_EQ(r.ec, std::errc());
    return std::string(buf, r.ptr);
}

float ReadBack(const std::string& text) {
    // A start value unlike the floats listed below, so a read that stores nothing shows up as a
    // bit mismatch instead of passing by luck.
    float v = -12345.0f;
    auto r = FloatText::FromCharsFallback(text.data(), text.data() + text.size(), v);
    EXPECT_EQ(r.ec, std::errc()) << text;
    EXPECT_EQ(r.ptr, text.data() + text.size()) << text;
    return v;
}

void ExpectSameAsStandard(float v) {
    std::string expected = Std(v);
    std::string text = Fallback(v);
    EXPECT_EQ(text, expected) << "bits 0x" << std::hex << std::bit_cast<std::uint32_t>(v);
    // A NaN is compared by text alone, since the text does not promise to carry its payload bits.
    if (!std::isnan(v)) {
        // Bits are compared because -0.0f == 0.0f, so a lost sign would pass an ordinary
        // comparison.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(ReadBack(text)), std::bit_cast<std::uint32_t>(v)) << text;
    }
}
} // namespace

TEST(FloatTextTest, FallbackWritesWhatTheStandardLibraryWritesAndReadsItBackExactly) {
    using L = std::numeric_limits<float>;
    // Values where digits or notation are easy to get wrong. The text takes the shorter of plain
    // and exponent form: 100 stays 100, while 1e-4f becomes 1e-04, one character shorter than
    // 0.0001. 16777217 is 2^24 + 1, which a float cannot hold, so it rounds to the entry before
    // it. The denormals have fewer significant bits than normal floats.
    const std::vector<float> tricky = {0.0f,
                                       -0.0f,
                                       1.0f,
                                       -1.0f,
                                       0.1f,
                                       0.2f,
                                       0.3f,
                                       1.0f / 3.0f,
                                       2.0f / 3.0f,
                                       0.5f,
                                       100.0f,
                                       1e10f,
                                       1e-10f,
                                       123456789.0f,
                                       16777216.0f,
                                       16777217.0f,
                                       0.000123f,
                                       1.5e-5f,
                                       9.999999e-5f,
                                       1e-4f,
                                       1e15f,
                                       1e16f,
                                       3.4028235e38f,
                                       L::max(),
                                       L::min(),
                                       L::denorm_min(),
                                       L::denorm_min() * 3.0f,
                                       L::epsilon(),
                                       std::nextafter(1.0f, 2.0f),
                                       std::nextafter(1.0f, 0.0f),
                                       8.589973e9f,
                                       7.038531e-26f,
                                       2.2e-44f,
                                       L::infinity(),
                                       -L::infinity(),
                                       1234.5f,
                                       0.75f,
                                       60.0f,
                                       0.016666f};
    for (float v : tricky) {
        ExpectSameAsStandard(v);
    }
    // A seeded sweep over bit patterns: every exponent, random mantissas.
    std::mt19937 random(17);
    for (int i = 0; i < 20000; ++i) {
        float v = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        // An all-ones exponent turns up about once in 256 draws, nearly always as a NaN, so some
        // 78 of the 20000 are skipped.
        if (!std::isnan(v)) {
            ExpectSameAsStandard(v);
        }
    }
}

TEST(FloatTextTest, FallbackReadsAsFromCharsDoes) {
    struct Case {
        std::string_view text;
        std::errc ec;
        std::size_t used; // characters read
    };
    // Only the longest prefix that forms a number is read: 1e+ has no exponent digits, so just the
    // 1 counts, and 0x10 stops after the 0. A leading blank or plus sign is refused with nothing
    // read, whereas an out-of-range number is still read to its end, as the 5 for -1e60 shows.
    const Case cases[] = {
        {"1.5", std::errc(), 3},
        {"-2.25e3", std::errc(), 7},
        {"12abc", std::errc(), 2},
        {".5", std::errc(), 2},
        {"5.", std::errc(), 2},
        {"1e", std::errc(), 1},
        {"1e+", std::errc(), 1},
        {"inf", std::errc(), 3},
        {"-infinity", std::errc(), 9},
        {"nan", std::errc(), 3},
        {"0x10", std::errc(), 1},
        {"", std::errc::invalid_argument, 0},
        {" 1", std::errc::invalid_argument, 0},
        {"+1", std::errc::invalid_argument, 0},
        {"-", std::errc::invalid_argument, 0},
        {".", std::errc::invalid_argument, 0},
        {"1e60", std::errc::result_out_of_range, 4},
        {"-1e60", std::errc::result_out_of_range, 5},
        {"1e-60", std::errc::result_out_of_range, 5},
    };
    for (const Case& c : cases) {
        // Both start at 7 so the last check can tell an untouched value from one overwritten with
        // zero or infinity.
        float fallback = 7.0f, standard = 7.0f;
        auto f = FloatText::FromCharsFallback(c.text.data(), c.text.data() + c.text.size(), fallback);
        auto s = std::from_chars(c.text.data(), c.text.data() + c.text.size(), standard);
        EXPECT_EQ(f.ec, c.ec) << c.text;
        EXPECT_EQ(static_cast<std::size_t>(f.ptr - c.text.data()), c.used) << c.text;
        // The standard library agrees on the table (checked here, so the table is right).
        EXPECT_EQ(s.ec, c.ec) << c.text;
        EXPECT_EQ(static_cast<std::size_t>(s.ptr - c.text.data()), c.used) << c.text;
        if (c.ec == std::errc() && !std::isnan(standard)) {
            EXPECT_EQ(std::bit_cast<std::uint32_t>(fallback), std::bit_cast<std::uint32_t>(standard))
                << c.text;
        }
        if (c.ec != std::errc()) {
            EXPECT_EQ(fallback, 7.0f) << c.text << ": a refused text leaves the value alone";
        }
    }
    // A number longer than the fallback's stack buffer.
    std::string longText = "0." + std::string(100, '0') + "1e101";
    // The text is 107 characters long. Its 1 stands at decimal place 101, so the value is 1e-101
    // times 1e101, exactly 1; cutting the text short would lose the digit and give 0.
    float v = 0.0f;
    auto r = FloatText::FromCharsFallback(longText.data(), longText.data() + longText.size(), v);
    EXPECT_EQ(r.ec, std::errc());
    EXPECT_EQ(v, 1.0f);
}

TEST(FloatTextTest, FallbackRefusesABufferTooSmall) {
    char buf[3];
    // 0.125 needs five characters and only three are there. As with to_chars, the error comes with
    // a pointer to the end of the buffer, not to the last character written.
    auto r = FloatText::ToCharsFallback(buf, buf + sizeof buf, 0.125f);
    EXPECT_EQ(r.ec, std::errc::value_too_large);
    EXPECT_EQ(r.ptr, buf + sizeof buf);
}
