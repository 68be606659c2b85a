/*
 * Turns the save record into JSON text and back, and computes the digest that ties the two
 * together. For saving, Serialize drives a Writer that appends the members to one string, and
 * BuildText runs it twice so that the digest can stand in the text it was taken from. For loading,
 * Read parses the text, lets a Reader copy the usable members over the defaults of a fresh record,
 * and checks the stored digest against the text itself. Serialize and Read must agree on names and
 * types, but only Serialize fixes the order, since the Reader looks members up by name.
 */
#include "core/SaveGameFile.h"

#include "platform/codec/BoundedJson.h"
#include "platform/codec/FloatText.h"
#include "platform/codec/Sha256.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <type_traits>
#include <unordered_set>

namespace {

using Json = nlohmann::json;

// --- writing -------------------------------------------------------------------------

// Appends a JSON string. Control characters are escaped; bytes that are not valid UTF-8
// (a feed reply can carry anything) become U+FFFD, so that what we write always parses.
void AppendString(std::string& out, std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    out.push_back('"');
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t i = 0;
    while (i < text.size()) {
        unsigned char c = bytes[i];
        // ASCII goes through byte by byte: characters with a short JSON escape use it, and other
        // control characters take the six-character form.
        if (c < 0x80) {
            switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out.push_back(hex[c >> 4]);
                    out.push_back(hex[c & 0x0f]);
                } else {
                    out.push_back(static_cast<char>(c));
                }
            }
            ++i;
            continue;
        }
        // Length and lowest allowed second byte of a well-formed UTF-8 sequence
        // (no overlong forms, no surrogates, nothing above U+10FFFF).
        std::size_t length = 0;
        // The usual range of a second byte; only the lead bytes E0, ED, F0 and F4 narrow it below.
        unsigned char low = 0x80, high = 0xBF;
        // Stray continuation bytes (80 to BF), C0, C1 and F5 to FF match no branch, so length
        // stays 0 and the byte is replaced.
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            // E0 A0 starts at U+0800, the first character that needs three bytes, and ED 9F ends
            // at U+D7FF, just before the surrogates.
            low = c == 0xE0 ? 0xA0 : 0x80;
            high = c == 0xED ? 0x9F : 0xBF;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            // F0 90 starts at U+10000 and F4 8F ends at U+10FFFF.
            low = c == 0xF0 ? 0x90 : 0x80;
            high = c == 0xF4 ? 0x8F : 0xBF;
        }
        // The length test must come before the look at the second byte: it stops a sequence cut
        // off by the end of the text from being read past that end.
        bool valid = length > 0 && i + length <= text.size() && bytes[i + 1] >= low && bytes[i + 1] <= high;
        for (std::size_t k = 2; valid && k < length; ++k) {
            valid = bytes[i + k] >= 0x80 && bytes[i + k] <= 0xBF;
        }
        if (valid) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            // Skips one byte, not the whole expected sequence, so a good character right after a
            // broken one survives: E2 41 gives U+FFFD and then "A". The record in memory keeps its
            // original bytes; only the text changes.
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    out.push_back('"');
}

void AppendInt(std::string& out, std::int64_t value) {
    // The longest value, the smallest 64-bit integer, takes 20 characters with its sign, so the
    // conversion always fits and its error code is not looked at.
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void AppendFloat(std::string& out, float value) {
    if (!std::isfinite(value)) {
        // JSON has no NaN or infinity; a file we cannot read back would cost the player
        // everything, a zero costs one setting.
        out += "0.0";
        return;
    }
    char buffer[32];
    auto result = FloatText::ToChars(buffer, buffer + sizeof buffer, value);
    std::string_view digits(buffer, static_cast<std::size_t>(result.ptr - buffer));
    out.append(digits);
    // Digits such as "1" get ".0" added, while "0.75" and "1e-05" already show that they are
    // floats.
    if (digits.find_first_of(".e") == std::string_view::npos) {
        out += ".0";
    }
}

// Writer::Array picks between these overloads by element type, so counters come out as digits and
// flags as true or false.
void AppendValue(std::string& out, int value) {
    AppendInt(out, value);
}
void AppendValue(std::string& out, bool value) {
    out += value ? "true" : "false";
}

// Appends one JSON object to the caller's string, which must outlive the writer. The constructor
// opens the object and End closes it, so End is called once, after the last member.
class Writer {
public:
    explicit Writer(std::string& out) : _out(out) { _out += "{"; }
    void End() { _out += "\n}"; }

    void Name(std::string_view name) {
        // The comma is written in front of a member, not behind it, because only the next call
        // shows that another one follows. Names are not escaped, so they must hold no quotes,
        // backslashes or control characters.
        _out += _first ? "\n  \"" : ",\n  \"";
        _first = false;
        _out.append(name);
        _out += "\": ";
    }
    void Int(std::string_view name, std::int64_t value) {
        Name(name);
        AppendInt(_out, value);
    }
    void Float(std::string_view name, float value) {
        Name(name);
        AppendFloat(_out, value);
    }
    void Bool(std::string_view name, bool value) {
        Name(name);
        AppendValue(_out, value);
    }
    void String(std::string_view name, std::string_view value) {
        Name(name);
        AppendString(_out, value);
    }
    // Keeps "no value" apart from "empty": an absent string is written as null, an empty one as a
    // pair of quotes.
    void NullableString(std::string_view name, const std::optional<std::string>& value) {
        Name(name);
        if (value) {
            AppendString(_out, *value);
        } else {
            _out += "null";
        }
    }
    template <typename Range> void Array(std::string_view name, const Range& values) {
        Name(name);
        // An empty list stays on the member's line, as the score list of a new game does;
        // otherwise each element takes a line of its own.
        if (std::begin(values) == std::end(values)) {
            _out += "[]";
            return;
        }
        _out += "[";
        bool first = true;
        for (const auto& value : values) {
            _out += first ? "\n    " : ",\n    ";
            first = false;
            AppendValue(_out, value);
        }
        _out += "\n  ]";
    }

private:
    std::string& _out;
    bool _first = true;
};

// --- reading -------------------------------------------------------------------------

class Reader {
public:
    // Keeps references to both arguments, so they must outlive the reader. The methods leave a
    // target alone when its value is missing or of the wrong type, so the caller must have put the
    // default there beforehand.
    Reader(const Json& root, std::vector<std::string>& problems) : _root(root), _problems(problems) {}

    // The member, or null (noted) when it is missing.
    const Json* Find(const char* name) {
        // A member that is present but holds null is found too; the caller's type check decides
        // what null means.
        auto it = _root.find(name);
        if (it == _root.end()) {
            Note(name, "missing");
            return nullptr;
        }
        return &*it;
    }

    // Both limits are inclusive. A value outside them is refused, not clamped, because the nearest
    // valid index or enumeration value would mean something else.
    template <typename T> void Integer(const char* name, T& target, T min, T max) {
        if (const Json* value = Find(name)) {
            if (!ToInteger(*value, target, min, max)) {
                Note(name, "not an integer in range");
            }
        }
    }
    void Bool(const char* name, bool& target) {
        if (const Json* value = Find(name)) {
            if (value->is_boolean()) {
                target = value->get<bool>();
            } else {
                Note(name, "not a bool");
            }
        }
    }
    void Float(const char* name, float& target, float min, float max) {
        if (const Json* value = Find(name)) {
            if (!ToFloat(*value, target)) {
                Note(name, "not a number");
            } else if (target < min || target > max) {
                // Unlike integers, a float outside the limits is pulled to the nearest one: a
                // volume of 1.5 becomes 1.0 and is noted.
                Note(name, "out of range");
                target = std::clamp(target, min, max);
            }
        }
    }
    void String(const char* name, std::string& target) {
        if (const Json* value = Find(name)) {
            if (value->is_string()) {
                target = value->get<std::string>();
            } else if (value->is_null()) {
                // A plain string has no state for null, so null is read as empty, without a note.
                target.clear();
            } else {
                Note(name, "not a string");
            }
        }
    }
    void String(const char* name, std::optional<std::string>& target) {
        if (const Json* value = Find(name)) {
            if (value->is_string()) {
                target = value->get<std::string>();
            } else if (value->is_null()) {
                // Here null is a regular value: Serialize writes it for a string that was never
                // set.
                target.reset();
            } else {
                Note(name, "not a string");
            }
        }
    }
    // A list of ints; elements of another type are dropped.
    void IntList(const char* name, std::vector<int>& target, std::size_t capacity) {
        const Json* value = Find(name);
        if (!value) {
            return;
        }
        if (!value->is_array()) {
            Note(name, "not an array");
            return;
        }
        // Cleared only once the value is known to be an array: a wrong type keeps the old list,
        // while an array replaces it completely, even with nothing.
        target.clear();
        bool dropped = false;
        for (const Json& element : *value) {
            int item = 0;
            // Tested before the element is converted, so a list of exactly the capacity gives no
            // note, and an endless one stops at the first element too many. Refused elements do
            // not use up capacity: 5, "x", 7 gives 5 and 7.
            if (target.size() >= capacity) {
                dropped = true;
                break;
            }
            if (ToInteger(element, item, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())) {
                target.push_back(item);
            } else {
                dropped = true;
            }
        }
        if (dropped) {
            Note(name, "elements dropped");
        }
    }
    // A fixed-size array: missing or unusable elements keep their defaults, extra ones
    // are ignored.
    template <typename T, std::size_t N> void FixedArray(const char* name, std::array<T, N>& target) {
        const Json* value = Find(name);
        if (!value) {
            return;
        }
        if (!value->is_array()) {
            Note(name, "not an array");
            return;
        }
        // A wrong length is only noted; the elements that are there still count.
        if (value->size() != N) {
            Note(name, "wrong length");
        }
        // The smaller size keeps both indexes in range: three stored elements for an array of 50
        // fill the first three and leave 47 defaults.
        std::size_t count = std::min(value->size(), N);
        bool bad = false;
        for (std::size_t i = 0; i < count; ++i) {
            const Json& element = (*value)[i];
            // Flags must be true or false in the file; 0 and 1 are not taken for them.
            if constexpr (std::is_same_v<T, bool>) {
                if (element.is_boolean()) {
                    target[i] = element.get<bool>();
                } else {
                    bad = true;
                }
            } else {
                // The compound assignment converts every element even after a bad one, and a
                // refused element leaves its slot as it was.
                bad |= !ToInteger(element, target[i], std::numeric_limits<T>::min(),
                                  std::numeric_limits<T>::max());
            }
        }
        if (bad) {
            Note(name, "elements of the wrong type");
        }
    }

private:
    template <typename T> static bool ToInteger(const Json& value, T& target, T min, T max) {
        // Must come before the signed test, which also accepts unsigned values. The JSON library's
        // parser stores integers without a minus sign as unsigned.
        if (value.is_number_unsigned()) {
            auto v = value.get<std::uint64_t>();
            // The first comparison has to precede the cast: 18446744073709551615 would turn into
            // -1 and slip under the upper limit.
            if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) ||
                static_cast<std::int64_t>(v) > static_cast<std::int64_t>(max)) {
                return false;
            }
            target = static_cast<T>(v);
            return true;
        }
        if (value.is_number_integer()) {
            auto v = value.get<std::int64_t>();
            if (v < static_cast<std::int64_t>(min) || v > static_cast<std::int64_t>(max)) {
                return false;
            }
            target = static_cast<T>(v);
            return true;
        }
        // Numbers held as floating point, such as 3.0, end here: they are refused rather than
        // truncated.
        return false;
    }
    static bool ToFloat(const Json& value, float& target) {
        if (!value.is_number()) {
            return false;
        }
        // Whole numbers are accepted as well, so 1 reads as 1.0. The size is checked while the
        // value is still a double, because converting one beyond the float range, such as 1e39, is
        // undefined.
        double v = value.get<double>();
        if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) {
            return false;
        }
        target = static_cast<float>(v);
        return true;
    }
    void Note(const char* name, const char* what) { _problems.push_back(std::string(name) + " " + what); }

    const Json& _root;
    std::vector<std::string>& _problems;
};

} // namespace

// The order of these calls is the order in the file. A new member needs a matching call in Read
// and belongs before the digest.
std::string SaveGameFile::Serialize(const SaveGameData& d) {
    std::string out;
    // Only a starting size that saves reallocations; a longer record lets the string grow.
    out.reserve(3072);
    Writer w(out);
    w.NullableString("Version", d.Version);
    w.Int("Score", d.Score);
    w.Int("HighScore", d.HighScore);
    w.Int("GamePlayCounter", d.GamePlayCounter);
    w.Array("GameOverScoreList", d.GameOverScoreList);
    w.Float("AlphaModifier", d.AlphaModifier);
    w.Bool("BackgroundMusicEnabled", d.BackgroundMusicEnabled);
    w.Bool("SoundEffectsEnabled", d.SoundEffectsEnabled);
    w.Float("BackgroundMusicVolume", d.BackgroundMusicVolume);
    w.Float("SoundEffectsVolume", d.SoundEffectsVolume);
    w.Bool("VibrateEnabled", d.VibrateEnabled);
    w.Bool("TutorialEnabled", d.TutorialEnabled);
    w.Array("CrossPromotionUsedPidList", d.CrossPromotionUsedPidList);
    // Enumerations are stored by number, so renumbering one changes what existing saves mean.
    w.Int("AgeRangeType", static_cast<int>(d.AgeRangeType));
    w.Bool("CCPAComplianceEnabled", d.CCPAComplianceEnabled);
    w.Bool("UIRateGameEnabled", d.UIRateGameEnabled);
    w.Int("UIRateGameNextShowTime", d.UIRateGameNextShowTime);
    w.Int("Coin", d.Coin);
    w.Int("CurrentEquippedShopItem", d.CurrentEquippedShopItem);
    w.Array("OwnShopItemArray", d.OwnShopItemArray);
    w.Int("CurrentMissionType", static_cast<int>(d.CurrentMissionType));
    w.Array("MissionCounterArray", d.MissionCounterArray);
    w.Array("MissionClaimedCounterArray", d.MissionClaimedCounterArray);
    w.String("AdAction", d.AdAction);
    // Stays last: CoveredText cuts right after this name, and Read takes any member behind it as a
    // sign of editing.
    w.NullableString(DigestMemberName, d.HashOfContents);
    w.End();
    return out;
}

// Changes the record as well as returning the text: afterwards HashOfContents holds the new
// digest. Both passes produce the same text up to that member's name, and the digest covers no
// more than that, so it also fits the second text.
std::string SaveGameFile::BuildText(SaveGameData& data) {
    // The first pass is only cut and digested; the old digest must not take part in it
    // (a value that held the member's name would move the cut).
    data.HashOfContents.reset();
    std::string first = Serialize(data);
    data.HashOfContents = ComputeDigest(first);
    return Serialize(data);
}

std::string_view SaveGameFile::CoveredText(std::string_view text) {
    // The same cut as StringExtension::RemoveEverythingAfterLast, without the copy.
    std::size_t i = text.rfind(DigestMemberName);
    // Searching from the end keeps the cut at the real member even if an earlier value, such as
    // AdAction, contains the same word.
    if (i == std::string_view::npos || i == 0) {
        return text;
    }
    // In {"HashOfContents": null} the name starts at index 2 and is 14 long, so 16 bytes are
    // covered and the closing quote is not. The result points into the caller's text and must not
    // outlive it.
    return text.substr(0, i + DigestMemberName.size());
}

// Writing and reading both come through here and so make the same cut. Text that is already cut
// gives the same digest again.
std::string SaveGameFile::ComputeDigest(std::string_view text) {
    return Sha256::HexDigest(CoveredText(text));
}

std::string_view SaveGameFile::StripByteOrderMark(std::string_view text) {
    constexpr std::string_view bom = "\xEF\xBB\xBF";
    // Text shorter than the mark, even empty text, just yields a shorter piece that does not
    // match.
    if (text.substr(0, bom.size()) == bom) {
        text.remove_prefix(bom.size());
    }
    return text;
}

std::optional<SaveGameFile::ReadResult> SaveGameFile::Read(std::string_view fileText, ReadFailure* failure) {
    std::string_view text = StripByteOrderMark(fileText);
    std::vector<std::string> names;
    BoundedJson::Options options;
    // The parsed object holds one entry per name and sorts them, so repeats and file order are
    // lost in it. The edit checks at the end need both and work from this list.
    options.RootMemberNames = &names;
    BoundedJson::Result parsed = BoundedJson::Parse(text, options);
    if (!parsed.Ok() || !parsed.Value.is_object()) {
        // Written only when nothing is returned; after a successful read the caller's variable is
        // unchanged.
        if (failure) {
            *failure = parsed.Error == BoundedJson::Failure::TooDeep ? ReadFailure::TooDeep
                                                                     : ReadFailure::NotAnObject;
        }
        return std::nullopt;
    }
    const Json& root = parsed.Value;

    // Starts as a new game's record, which supplies the defaults for members the reader cannot
    // use.
    ReadResult result;
    SaveGameData& d = result.Data;
    Reader r(root, result.Problems);
    constexpr int intMin = std::numeric_limits<int>::min();
    constexpr int intMax = std::numeric_limits<int>::max();
    r.String("Version", d.Version);
    r.Integer("Score", d.Score, intMin, intMax);
    r.Integer("HighScore", d.HighScore, intMin, intMax);
    r.Integer("GamePlayCounter", d.GamePlayCounter, intMin, intMax);
    r.IntList("GameOverScoreList", d.GameOverScoreList, SaveGameData::GameOverScoreListCapacity);
    r.Float("AlphaModifier", d.AlphaModifier, -std::numeric_limits<float>::max(),
            std::numeric_limits<float>::max());
    r.Bool("BackgroundMusicEnabled", d.BackgroundMusicEnabled);
    r.Bool("SoundEffectsEnabled", d.SoundEffectsEnabled);
    r.Float("BackgroundMusicVolume", d.BackgroundMusicVolume, 0.0f, 1.0f);
    r.Float("SoundEffectsVolume", d.SoundEffectsVolume, 0.0f, 1.0f);
    r.Bool("VibrateEnabled", d.VibrateEnabled);
    r.Bool("TutorialEnabled", d.TutorialEnabled);
    r.IntList("CrossPromotionUsedPidList", d.CrossPromotionUsedPidList,
              SaveGameData::CrossPromotionUsedPidListCapacity);
    // Read through an int that starts with the default, so a missing or refused value casts back
    // to that default.
    int ageRange = static_cast<int>(d.AgeRangeType);
    r.Integer("AgeRangeType", ageRange, static_cast<int>(AgeRangeType::None),
              static_cast<int>(AgeRangeType::EighteenAndOlder));
    d.AgeRangeType = static_cast<AgeRangeType>(ageRange);
    r.Bool("CCPAComplianceEnabled", d.CCPAComplianceEnabled);
    r.Bool("UIRateGameEnabled", d.UIRateGameEnabled);
    r.Integer("UIRateGameNextShowTime", d.UIRateGameNextShowTime, std::numeric_limits<std::int64_t>::min(),
              std::numeric_limits<std::int64_t>::max());
    r.Integer("Coin", d.Coin, intMin, intMax);
    // Keeps the value usable as an index into the shop array: 49 is accepted, 50 is refused and
    // item 0 stays equipped.
    r.Integer("CurrentEquippedShopItem", d.CurrentEquippedShopItem, 0,
              static_cast<int>(SaveGameData::ShopItemCount) - 1);
    r.FixedArray("OwnShopItemArray", d.OwnShopItemArray);
    int mission = static_cast<int>(d.CurrentMissionType);
    // The mission number has the same kind of limit, since the mission arrays are indexed by it.
    r.Integer("CurrentMissionType", mission, 0, static_cast<int>(SaveGameData::MissionCount) - 1);
    d.CurrentMissionType = static_cast<MissionType>(mission);
    r.FixedArray("MissionCounterArray", d.MissionCounterArray);
    r.FixedArray("MissionClaimedCounterArray", d.MissionClaimedCounterArray);
    r.String("AdAction", d.AdAction);
    // A save written before actions were bounded may hold a long one: kept as the feed's
    // would be kept now (the next save writes the short form).
    if (d.AdAction.size() > SaveGameData::MaxAdActionBytes) {
        d.AdAction = SaveGameData::StorableAdAction(d.AdAction);
        result.Problems.push_back("AdAction cut to " + std::to_string(SaveGameData::MaxAdActionBytes) +
                                  " bytes");
    }
    r.String("HashOfContents", d.HashOfContents);

    // Uses the text as stored, without the byte-order mark, not a fresh serialisation, which could
    // differ in whitespace or in replaced values. A missing or null digest counts as no match.
    result.DigestMatches = d.HashOfContents && *d.HashOfContents == ComputeDigest(text);
    // The digest covers only the text before its own member, and a parser keeps the last
    // of two equal names: a member after the digest, or a second copy of one, could
    // change the record without touching the covered text. Neither is ever written by
    // the game, so either means the file was edited.
    std::size_t digestAt = names.size();
    // Holds views into names, so that list must not change while this set is in use.
    std::unordered_set<std::string_view> seen;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The list's size stands for "not found yet", so the first digest member sets the
        // position. A second one then counts both as a duplicate and as a member after the digest.
        if (names[i] == DigestMemberName && digestAt == names.size()) {
            digestAt = i;
        }
        // The insertion comes first so that every name is recorded; the limit of four only keeps
        // the list of notes short.
        if (!seen.insert(names[i]).second && result.Edits.size() < 4) {
            result.Edits.push_back("duplicate member " + names[i]);
        }
    }
    // The game writes 25 members with the digest at index 24, and 25 < 25 is false; one more
    // member behind it makes 25 < 26 true. Without a digest member the test is false as well.
    if (digestAt + 1 < names.size()) {
        result.Edits.push_back("members after " + std::string(DigestMemberName));
    }
    // The data is still returned. SaveGameStore keeps it for the main file but turns saving off,
    // and refuses a backup in this state.
    if (!result.Edits.empty()) {
        result.DigestMatches = false;
    }
    return result;
}
