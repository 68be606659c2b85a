/*
 * Checks the helpers that cut a string at a separator, strip characters from it and test it for
 * emptiness. The cutting cases run each text through both the first-match and the last-match form,
 * so one row shows where the two differ. The separator itself stays in the result.
 */
#include "util/StringExtension.h"

#include <gtest/gtest.h>
#include <string>

TEST(StringExtension, RemoveEverythingAfterFirstAndLast) {
    struct Case {
        const char* Text;
        const char* Separator;
        const char* First;
        const char* Last;
    };
    // A match at index 0 does not cut. In "XabcXd" the first X is at 0, so the first form returns
    // the whole text even though another X follows, while the last form cuts after index 4.
    const Case cases[] = {
        {"abcXdefXgh", "X", "abcX", "abcXdefX"},
        {"abcdefgh", "X", "abcdefgh", "abcdefgh"},    // absent
        {"Xabcdefgh", "X", "Xabcdefgh", "Xabcdefgh"}, // only at index 0
        {"XabcXd", "X", "XabcXd", "XabcX"},           // first at 0, last later
        {"f(a) at g(b)", ")", "f(a)", "f(a) at g(b)"},
        {")f(a)", ")", ")f(a)", ")f(a)"}, // a trace that starts with ")"
        {"{\"a\":1,\"HashOfContents\":\"ff\"}", "HashOfContents", "{\"a\":1,\"HashOfContents",
         "{\"a\":1,\"HashOfContents"},
        {"aXbxc", "x", "aXbx", "aXbx"}, // case-sensitive
        {"", "X", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringExtension::RemoveEverythingAfterFirst(c.Text, c.Separator), c.First) << c.Text;
        EXPECT_EQ(StringExtension::RemoveEverythingAfterLast(c.Text, c.Separator), c.Last) << c.Text;
    }
}

TEST(StringExtension, SpecialCharactersKeepSpacesWhiteSpacesRemovesAll) {
    const std::string text = " a b\tc\r\nd\n ";
    // The tab, carriage return and line feeds go, but the spaces stay, including those at both
    // ends.
    EXPECT_EQ(StringExtension::RemoveSpecialCharacters(text), " a bcd ");
    EXPECT_EQ(StringExtension::RemoveWhiteSpaces(text), "abcd");
    EXPECT_EQ(StringExtension::RemoveWhiteSpaces("a\v\fb"), "ab");
}

TEST(StringExtension, IsNullOrEmpty) {
    const std::string empty;
    const std::string text = "x";
    // The pointer form accepts null and treats it like an empty string, so the caller need not
    // check first.
    EXPECT_TRUE(StringExtension::IsNullOrEmpty(nullptr));
    EXPECT_TRUE(StringExtension::IsNullOrEmpty(&empty));
    EXPECT_FALSE(StringExtension::IsNullOrEmpty(&text));
    EXPECT_TRUE(StringExtension::IsNullOrEmpty(std::string_view{}));
    // A single space counts as content, as nothing is trimmed.
    EXPECT_FALSE(StringExtension::IsNullOrEmpty(std::string_view{" "}));
}
