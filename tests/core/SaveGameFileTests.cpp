/*
 * Pins the text of a save down to the byte: member order, spacing, number and string forms, and
 * the SHA-256 digest in the last member. A record goes through BuildText, which also stores the
 * new digest in it, and the text, often edited by a test, goes back through Read. Two outcomes are
 * kept apart: Read gives nothing when the text is not an acceptable JSON object, and otherwise a
 * record, with DigestMatches, Edits and Problems telling what was wrong. Expected digests come
 * from the helpers in savetest.
 */
#include "core/SaveGameFile.h"
#include "core/SaveGameTestSupport.h"
#include "platform/codec/Sha256.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using savetest::ReferenceCoveredText;
using savetest::ReferenceSha256Hex;
using savetest::Signed;

namespace {

// Changes only the first match. A pattern that is not in the text fails the test, so an edit that
// did not happen cannot pass for one the reader accepted.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// Sets numbers, a list, array elements, enums and strings away from their defaults, so that a
// member lost on the way through the file shows when records are compared. HashOfContents stays
// unset; BuildText fills it in.
SaveGameData SavedRecord() {
    SaveGameData d;
    d.Version = "0.1.0";
    d.Coin = 1234;
    d.Score = 17;
    d.HighScore = 99;
    d.GameOverScoreList = {17, 3, 99};
    d.BackgroundMusicVolume = 0.3f;
    d.OwnShopItemArray[4] = true;
    d.MissionCounterArray[2] = 250;
    d.CurrentMissionType = MissionType::Mission3;
    d.AgeRangeType = AgeRangeType::EighteenAndOlder;
    d.UIRateGameNextShowTime = 1700000000123;
    d.AdAction = "show";
    return d;
}

TEST(SaveGameFileTest, DefaultRecordHasTheExactLayout) {
    SaveGameData d{};
    d.Version.emplace("0.1.0");
    std::string text = SaveGameFile::BuildText(d);

    std::string expected = "{\n"
                           "  \"Version\": \"0.1.0\",\n"
                           "  \"Score\": 0,\n"
                           "  \"HighScore\": 0,\n"
                           "  \"GamePlayCounter\": 0,\n"
                           "  \"GameOverScoreList\": [],\n"
                           "  \"AlphaModifier\": 0.0,\n"
                           "  \"BackgroundMusicEnabled\": true,\n"
                           "  \"SoundEffectsEnabled\": true,\n"
                           "  \"BackgroundMusicVolume\": 1.0,\n"
                           "  \"SoundEffectsVolume\": 1.0,\n"
                           "  \"VibrateEnabled\": true,\n"
                           "  \"TutorialEnabled\": true,\n"
                           "  \"CrossPromotionUsedPidList\": [],\n"
                           "  \"AgeRangeType\": 0,\n"
                           "  \"CCPAComplianceEnabled\": false,\n"
                           "  \"UIRateGameEnabled\": true,\n"
                           "  \"UIRateGameNextShowTime\": 0,\n"
                           "  \"Coin\": 0,\n"
                           "  \"CurrentEquippedShopItem\": 0,\n"
                           "  \"OwnShopItemArray\": [\n";
    for (int i = 0; i < 50; ++i) {
        expected += i == 0 ? "    true" : "    false";
        expected += i < 49 ? ",\n" : "\n";
    }
    expected += "  ],\n  \"CurrentMissionType\": 0,\n";
    for (const char* name : {"MissionCounterArray", "MissionClaimedCounterArray"}) {
        expected += std::string("  \"") + name + "\": [\n";
        for (int i = 0; i < 50; ++i) {
            expected += i < 49 ? "    0,\n" : "    0\n";
        }
        expected += "  ],\n";
    }
    expected += "  \"AdAction\": \"\",\n  \"HashOfContents\": \"";
    // The digest, computed independently over exactly the text before the value.
    std::string covered = expected.substr(0, expected.size() - 4);
    // The 4 characters dropped from the end are the quote, colon, space and quote after the name.
    // The covered text therefore ends in the bare word HashOfContents, with neither its closing
    // quote nor the digest in it.
    expected += ReferenceSha256Hex(covered) + "\"\n}";

    EXPECT_EQ(text, expected);
    EXPECT_EQ(d.HashOfContents, ReferenceSha256Hex(covered));
}

TEST(SaveGameFileTest, DigestCoversTheTextUpToTheLastMemberName) {
    SaveGameData d = SavedRecord();
    d.AdAction = "HashOfContents"; // an earlier occurrence inside a value
    std::string text = SaveGameFile::BuildText(d);
    std::string covered = ReferenceCoveredText(text);
    EXPECT_TRUE(covered.ends_with("\"AdAction\": \"HashOfContents\",\n  \"HashOfContents"));
    EXPECT_EQ(SaveGameFile::CoveredText(text), covered);
    EXPECT_EQ(*d.HashOfContents, ReferenceSha256Hex(covered));

    auto read = SaveGameFile::Read(text);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->DigestMatches);
    EXPECT_TRUE(read->Problems.empty());
    EXPECT_EQ(read->Data, d);
}

// The cut is made after the name only when something stands before it. The second text has the
// name at position 0 and is covered whole; in the third it is at position 1, so the text ends
// right after it and the rest is left out.
TEST(SaveGameFileTest, CoveredTextIsTheWholeTextWithoutAnInnerName) {
    EXPECT_EQ(SaveGameFile::CoveredText("{\"Coin\": 1}"), "{\"Coin\": 1}");
    EXPECT_EQ(SaveGameFile::CoveredText("HashOfContents and more"), "HashOfContents and more");
    EXPECT_EQ(SaveGameFile::CoveredText("xHashOfContents and more"), "xHashOfContents");
}

// Were the digest already in the record to enter the hash, each save would differ from the last
// with nothing changed.
TEST(SaveGameFileTest, TwoSerialisationsOfTheSameRecordAreByteIdentical) {
    SaveGameData a = SavedRecord();
    SaveGameData b = SavedRecord();
    std::string first = SaveGameFile::BuildText(a);
    EXPECT_EQ(first, SaveGameFile::BuildText(a)); // again, now with the digest already set
    EXPECT_EQ(first, SaveGameFile::BuildText(b));
}

// Everything up to the end of the last HashOfContents name is hashed, so one added space there
// breaks the match. After the digest value, white space and line ends may change freely. The value
// itself must keep its lower-case hex digits.
TEST(SaveGameFileTest, EditsAreJudgedByWhereTheyFallAgainstTheCut) {
    SaveGameData d = SavedRecord();
    const std::string text = SaveGameFile::BuildText(d);
    struct Case {
        const char* Name;
        std::string Text;
        bool Matches;
    };
    // The quote, line feed and brace searched for here meet only at the end of the file, since an
    // earlier line ending in a quote has a comma after it. Replace therefore edits the text behind
    // the digest. A byte-order mark takes no part in the hash.
    const Case cases[] = {
        {"as written", text, true},
        {"blank line before the digest member",
         Replace(text, ",\n  \"HashOfContents", ",\n\n  \"HashOfContents"), false},
        {"space inside the first line", Replace(text, "{\n", "{ \n"), false},
        {"coin changed", Replace(text, "\"Coin\": 1234", "\"Coin\": 99999"), false},
        {"whitespace after the digest value", Replace(text, "\"\n}", "\"   \n\n}"), true},
        {"line feed after the closing brace", text + "\n", true},
        {"CRLF after the digest value", Replace(text, "\"\n}", "\"\r\n}\r\n"), true},
        {"byte-order mark in front", "\xEF\xBB\xBF" + text, true},
        {"digest in upper case",
         savetest::WithDigest(text,
                              [&] {
                                  std::string upper = *d.HashOfContents;
                                  for (char& c : upper) {
                                      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                                  }
                                  return upper;
                              }()),
         false},
        {"digest emptied", savetest::WithDigest(text, ""), false},
        {"digest removed", Replace(text, ",\n  \"HashOfContents\": \"" + *d.HashOfContents + "\"", ""),
         false},
        {"digest null", Replace(text, "\"" + *d.HashOfContents + "\"", "null"), false},
    };
    for (const Case& c : cases) {
        // Each case must still read: a digest that is wrong, empty, null or absent gives a
        // mismatch, not a refusal.
        auto read = SaveGameFile::Read(c.Text);
        ASSERT_TRUE(read) << c.Name;
        EXPECT_EQ(read->DigestMatches, c.Matches) << c.Name;
    }
    // A hand-edited file is still read: the changed value is what the game uses.
    auto edited = SaveGameFile::Read(Replace(text, "\"Coin\": 1234", "\"Coin\": 99999"));
    EXPECT_EQ(edited->Data.Coin, 99999);
}

// A float is written with just enough digits to give the same float back: 0.3f becomes 0.3, not
// the longer decimal form of its binary value. A whole number keeps its .0, so -2 is written as
// -2.0.
TEST(SaveGameFileTest, FloatsRoundTripAndAlwaysLookLikeFloats) {
    struct Case {
        float Value;
        const char* Text;
    };
    const Case cases[] = {{0.0f, "0.0"},    {1.0f, "1.0"},   {0.5f, "0.5"},     {0.3f, "0.3"},
                          {0.1f, "0.1"},    {-2.0f, "-2.0"}, {1e-05f, "1e-05"}, {123456.79f, "123456.79"},
                          {3e+20f, "3e+20"}};
    for (const Case& c : cases) {
        SaveGameData d;
        d.AlphaModifier = c.Value;
        std::string text = SaveGameFile::Serialize(d);
        EXPECT_NE(text.find(std::string("\"AlphaModifier\": ") + c.Text + ",\n"), std::string::npos)
            << c.Text;
        auto read = SaveGameFile::Read(text);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->Data.AlphaModifier, c.Value);
    }
    // JSON has no NaN or infinity: writing one must not make a file we cannot read.
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        SaveGameData d;
        d.AlphaModifier = bad;
        d.BackgroundMusicVolume = bad;
        auto read = SaveGameFile::Read(SaveGameFile::BuildText(d));
        ASSERT_TRUE(read);
        EXPECT_TRUE(read->DigestMatches);
        EXPECT_EQ(read->Data.AlphaModifier, 0.0f);
    }
}

// Strings are repaired on the way out, because Read refuses text that is not UTF-8: one bad byte
// in AdAction would otherwise make the whole file unreadable.
TEST(SaveGameFileTest, StringsOfAnyContentStillMakeAReadableFile) {
    struct Case {
        std::string Written;
        std::string ReadBack;
    };
    // Each byte outside a valid sequence becomes a U+FFFD of its own, written EF BF BD: two for
    // the cut sequence, three for the surrogate. The text with the NUL is built with its length, 3
    // + 1 + 6 = 10, since a plain literal would end at the NUL.
    const Case cases[] = {
        {"quote \" backslash \\ slash /", "quote \" backslash \\ slash /"},
        {"line\nfeed\ttab\r\x01\x1f\b\f", "line\nfeed\ttab\r\x01\x1f\b\f"},
        {"gr\xC3\xBC\xC3\x9F \xE2\x82\xAC \xF0\x9F\x90\xB8",
         "gr\xC3\xBC\xC3\x9F \xE2\x82\xAC \xF0\x9F\x90\xB8"},
        {std::string("nul\0inside", 10), std::string("nul\0inside", 10)},
        // Bytes that are not UTF-8 become U+FFFD rather than break the file.
        {"bad \xFF byte", "bad \xEF\xBF\xBD byte"},
        {"cut \xE2\x82", "cut \xEF\xBF\xBD\xEF\xBF\xBD"},
        {"surrogate \xED\xA0\x80", "surrogate \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"overlong \xC0\xAF", "overlong \xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        SaveGameData d;
        d.AdAction = c.Written;
        d.Version = c.Written;
        std::string text = SaveGameFile::BuildText(d);
        auto read = SaveGameFile::Read(text);
        ASSERT_TRUE(read) << c.Written;
        EXPECT_TRUE(read->DigestMatches) << c.Written;
        EXPECT_EQ(read->Data.AdAction, c.ReadBack);
        EXPECT_EQ(read->Data.Version, c.ReadBack);
    }
}

TEST(SaveGameFileTest, ListsAreReadOnlyAsLongAsTheGameKeepsThem) {
    // A crafted file of millions of entries must not be kept (nor written at every save).
    std::string pids;
    for (int i = 0; i < 5000; ++i) {
        pids += (i ? "," : "") + std::to_string(i);
    }
    auto read = SaveGameFile::Read("{\"CrossPromotionUsedPidList\": [" + pids + "]}");
    ASSERT_TRUE(read);
    // The entries run from 0 to 4999 and the last one kept is 999, so the list is cut at its end
    // and not at its start.
    ASSERT_EQ(read->Data.CrossPromotionUsedPidList.size(), SaveGameData::CrossPromotionUsedPidListCapacity);
    EXPECT_EQ(read->Data.CrossPromotionUsedPidList.back(), 999);
    // The members missing from this text add problems of their own, so the list is searched for
    // this one message.
    bool noted = false;
    for (const std::string& p : read->Problems) {
        noted |= p == "CrossPromotionUsedPidList elements dropped";
    }
    EXPECT_TRUE(noted);
}

// A refusal means there is no record at all, unlike a wrong member, which only keeps its default.
// It covers text cut short, values other than an object, and numbers or bytes the parser rejects.
TEST(SaveGameFileTest, TextsThatAreNotAJsonObjectAreRefused) {
    SaveGameData d = SavedRecord();
    std::string good = SaveGameFile::BuildText(d);
    std::string binary;
    for (int i = 0; i < 4096; ++i) {
        binary.push_back(static_cast<char>((i * 7919) & 0xff));
    }
    const std::string cases[] = {
        "",
        " \n\t ",
        "\xEF\xBB\xBF",
        good.substr(0, good.size() / 2),
        good.substr(0, good.size() - 1),
        binary,
        "null",
        "[]",
        "42",
        "\"text\"",
        "{\"Coin\": 1,}",
        "{\"AdAction\": \"\xFF\"}", // not UTF-8
        std::string(200000, '[') + std::string(200000, ']'),
        "\xFF\xFE{\0\"\0",
        "{\"AlphaModifier\": 1e400}", // beyond a double: the parser refuses the text
    };
    for (const std::string& text : cases) {
        EXPECT_FALSE(SaveGameFile::Read(text)) << text.substr(0, 40);
    }
}

// Meant for a record read from a text with bad members. The limit 50 is the length of the shop and
// mission arrays, so an item or mission number that passes can index them.
void ExpectSound(const SaveGameData& d) {
    EXPECT_LE(d.GameOverScoreList.size(), SaveGameData::GameOverScoreListCapacity);
    EXPECT_GE(static_cast<int>(d.AgeRangeType), 0);
    EXPECT_LE(static_cast<int>(d.AgeRangeType), 3);
    EXPECT_GE(static_cast<int>(d.CurrentMissionType), 0);
    EXPECT_LT(static_cast<int>(d.CurrentMissionType), 50);
    EXPECT_GE(d.CurrentEquippedShopItem, 0);
    EXPECT_LT(d.CurrentEquippedShopItem, 50);
    for (float v : {d.BackgroundMusicVolume, d.SoundEffectsVolume, d.AlphaModifier}) {
        EXPECT_TRUE(std::isfinite(v));
    }
    EXPECT_GE(d.BackgroundMusicVolume, 0.0f);
    EXPECT_LE(d.BackgroundMusicVolume, 1.0f);
    EXPECT_GE(d.SoundEffectsVolume, 0.0f);
    EXPECT_LE(d.SoundEffectsVolume, 1.0f);
}

// One bad member must not cost the others. Wrong types, fractions and numbers too large for the
// member's type leave the default, while a volume outside 0 to 1 is brought to the nearest limit.
TEST(SaveGameFileTest, BadMembersKeepTheirDefaultsAndTheRestIsRead) {
    auto read = SaveGameFile::Read(R"({
  "Version": 7,
  "Score": 1.5,
  "HighScore": 99999999999999999999999,
  "GamePlayCounter": 2147483648,
  "GameOverScoreList": [1, 2, "x", 3, 4, 5, 6, 7, 8, 9, 10, 11, 12],
  "AlphaModifier": 1e39,
  "BackgroundMusicEnabled": 0,
  "SoundEffectsEnabled": false,
  "BackgroundMusicVolume": 7,
  "SoundEffectsVolume": -0.5,
  "VibrateEnabled": "no",
  "CrossPromotionUsedPidList": {"a": 1},
  "AgeRangeType": 9,
  "CCPAComplianceEnabled": true,
  "UIRateGameNextShowTime": -9223372036854775808,
  "Coin": "lots",
  "CurrentEquippedShopItem": 50,
  "OwnShopItemArray": [false, true, 1],
  "CurrentMissionType": -1,
  "MissionCounterArray": [5, "x", 7, null],
  "MissionClaimedCounterArray": [)" +
                                   [] {
                                       // 80 numbers, 0 and 1 in turn, for an array of 50. Index 49
                                       // is odd and holds 1, which is checked below; indexes 50 to
                                       // 79 have no place and are ignored.
                                       std::string many;
                                       for (int i = 0; i < 80; ++i) {
                                           many += (i ? ", " : "") + std::to_string(i % 2);
                                       }
                                       return many;
                                   }() +
                                   R"(],
  "AdAction": null,
  "Unknown": {"nested": [1, 2, 3]},
  "HashOfContents": 12
})");
    ASSERT_TRUE(read);
    const SaveGameData& d = read->Data;
    const SaveGameData defaults;
    EXPECT_FALSE(read->DigestMatches);
    EXPECT_FALSE(read->Problems.empty());
    ExpectSound(d);
    EXPECT_EQ(d.Version, std::nullopt);
    EXPECT_EQ(d.Score, 0);
    EXPECT_EQ(d.HighScore, 0);
    // 2147483648 is one more than the largest 32-bit int. It is refused instead of wrapping to a
    // negative count.
    EXPECT_EQ(d.GamePlayCounter, 0);
    // In a list a bad entry is left out and the next one moves up: with the x skipped, 1 to 10
    // fill the ten places, and 11 and 12 are dropped.
    EXPECT_EQ(d.GameOverScoreList, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(d.AlphaModifier, 0.0f);
    EXPECT_TRUE(d.BackgroundMusicEnabled);
    EXPECT_FALSE(d.SoundEffectsEnabled);
    EXPECT_EQ(d.BackgroundMusicVolume, 1.0f);
    // -0.5 is brought up to 0, not replaced by the default, which is 1.
    EXPECT_EQ(d.SoundEffectsVolume, 0.0f);
    EXPECT_TRUE(d.VibrateEnabled);
    EXPECT_TRUE(d.TutorialEnabled); // missing
    EXPECT_TRUE(d.CrossPromotionUsedPidList.empty());
    EXPECT_EQ(d.AgeRangeType, AgeRangeType::None);
    EXPECT_TRUE(d.CCPAComplianceEnabled);
    EXPECT_EQ(d.UIRateGameNextShowTime, std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(d.Coin, 0);
    EXPECT_EQ(d.CurrentEquippedShopItem, 0);
    EXPECT_FALSE(d.OwnShopItemArray[0]);
    EXPECT_TRUE(d.OwnShopItemArray[1]);
    EXPECT_FALSE(d.OwnShopItemArray[2]); // 1 is not a bool: default
    EXPECT_EQ(d.CurrentMissionType, MissionType::Mission1);
    EXPECT_EQ(d.MissionCounterArray[0], 5);
    // In a fixed array the position counts, so a bad element keeps its slot and leaves the default
    // there: the 7 stays at index 2.
    EXPECT_EQ(d.MissionCounterArray[1], 0);
    EXPECT_EQ(d.MissionCounterArray[2], 7);
    EXPECT_EQ(d.MissionCounterArray[3], 0);
    EXPECT_EQ(d.MissionClaimedCounterArray[49], 1);
    EXPECT_EQ(d.AdAction, "");
    EXPECT_EQ(d.HashOfContents, std::nullopt);
}

TEST(SaveGameFileTest, AnEmptyObjectReadsAsTheDefaults) {
    auto read = SaveGameFile::Read("{}");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Data, SaveGameData());
    EXPECT_FALSE(read->DigestMatches);
    // One problem for each of the 25 members of the layout, HashOfContents among them.
    EXPECT_EQ(read->Problems.size(), 25u);
}

// The digest cannot see a member after it, and a parser keeps the last of two equal
// names, so either would let a hand edit through: both count as a mismatch.
TEST(SaveGameFileTest, MembersAfterTheDigestOrTwiceOverAreEdits) {
    SaveGameData d = SavedRecord();
    const std::string text = SaveGameFile::BuildText(d);
    // Drops the last line feed and brace, so that each edit can go on after the digest value and
    // close the object itself.
    const std::string body = text.substr(0, text.size() - 2);
    const std::pair<const char*, std::string> edits[] = {
        {"a member after the digest", body + ",\n  \"Later\": [1, 2]\n}"},
        {"a coin count after the digest", body + ",\"Coin\": 99999}"},
        {"a second digest", body + ",\n  \"HashOfContents\": \"" + *d.HashOfContents + "\"\n}"},
        {"a duplicate before the digest, signed",
         Signed(Replace(text, "  \"HashOfContents", "  \"Coin\": 99999,\n  \"HashOfContents"))},
    };
    for (const auto& [name, edited] : edits) {
        SCOPED_TRACE(name);
        auto read = SaveGameFile::Read(edited);
        ASSERT_TRUE(read);
        EXPECT_FALSE(read->DigestMatches);
        // Edits is checked on its own: in the signed case the digest is right for the text, and
        // only the second Coin makes Read report a mismatch.
        EXPECT_FALSE(read->Edits.empty());
    }
    // Whitespace after the digest's value is still no edit, and an extra member before
    // the digest is caught by the digest itself unless the text is signed again.
    EXPECT_TRUE(SaveGameFile::Read(text + "\n\n  ")->DigestMatches);
    std::string inserted = Replace(text, "  \"HashOfContents", "  \"Extra\": 1,\n  \"HashOfContents");
    EXPECT_FALSE(SaveGameFile::Read(inserted)->DigestMatches);
    // An unknown member is no edit by itself; once the digest is computed again over the text that
    // holds it, the file matches.
    EXPECT_TRUE(SaveGameFile::Read(Signed(inserted))->DigestMatches);
}

// The first pass of a save must not carry the old digest: were it to hold the member's
// name, the cut would land inside it and the written file would fail its own check.
TEST(SaveGameFileTest, AnOldDigestTakesNoPartInTheNewOne) {
    SaveGameData d = SavedRecord();
    d.HashOfContents = "xHashOfContentsx";
    std::string text = SaveGameFile::BuildText(d);
    auto read = SaveGameFile::Read(text);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->DigestMatches);
    SaveGameData clean = SavedRecord();
    EXPECT_EQ(SaveGameFile::BuildText(clean), text);
}

TEST(SaveGameFileTest, TextNestedTooDeepIsRefusedUnparsed) {
    // Starts as a different reason, so the check below shows that Read has set it.
    SaveGameFile::ReadFailure why = SaveGameFile::ReadFailure::NotAnObject;
    std::string deep = "{\"AdAction\": " + std::string(200000, '[') + std::string(200000, ']') + "}";
    EXPECT_FALSE(SaveGameFile::Read(deep, &why));
    EXPECT_EQ(why, SaveGameFile::ReadFailure::TooDeep);
    // Together with the object itself this is 201 levels, which is still accepted. AdAction then
    // has the wrong type, and that alone refuses nothing.
    std::string shallow = "{\"AdAction\": " + std::string(200, '[') + std::string(200, ']') + "}";
    EXPECT_TRUE(SaveGameFile::Read(shallow, &why));
}

} // namespace
