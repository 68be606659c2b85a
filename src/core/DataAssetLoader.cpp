/*
 * Turns JSON files into typed tables and store settings, logging what is wrong with them. A table
 * goes through ReadRows to its FromRows function, which hands ReadTable a callback that reads one
 * row through a RowReader; a row that fails is dropped and the others stay. The OrBuiltIn loaders
 * send the compiled-in text through the same FromRows function when the file yields no row.
 * LoadStoreSettings uses a RowReader on the whole document and gives all of the settings or none.
 * The row problems are counted in one shared variable that ReadTable resets, so one table must be
 * finished before the next begins.
 */
#include "core/DataAssetLoader.h"
#include "platform/render/Render.h"

#include "core/BuiltInData.h"
#include "diagnostics/Debug.h"
#include "platform/codec/BoundedJson.h"
#include "platform/storage/Storage.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {

// A bare file name comes back unchanged, so Report takes either a full path or just a name.
std::string FileName(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

void Report(const std::string& path, const std::string& message) {
    Debug::LogError("Data asset " + FileName(path) + ": " + message);
}

// A file of a million bad rows is reported in a few lines: its first MaxRowReports row
// problems, then how many more there were (ReadTable counts them per file).
constexpr int MaxRowReports = 20;
// Shared by all tables: ReadTable sets it to 0 at its start and reads it at its end, so a row
// callback must not load another table.
int rowReports = 0;

void ReportRow(const std::string& path, std::size_t row, const std::string& message) {
    // Counts problems that are not printed too. With 25 of them, 20 are listed and ReadTable adds
    // that 5 more are not.
    if (++rowReports <= MaxRowReports) {
        Report(path, "row " + std::to_string(row) + ": " + message);
    }
}

std::string& DataFolderOverride() {
    // Created on the first call, so it does not depend on the order in which static objects are
    // set up. The reference lets SetDataFolderForTests assign to it.
    static std::string folder;
    return folder;
}

// Parses a file's text, reporting why when it cannot be used; `name` is the file's name.
std::optional<json> ParseDocument(const std::string& name, const std::string& text) {
    BoundedJson::Result parsed = BoundedJson::Parse(text);
    if (!parsed.Ok()) {
        Report(name, "the file is " + BoundedJson::Describe(parsed.Error));
        return std::nullopt;
    }
    // A member of a local object is not moved on return by itself; without the move the whole tree
    // would be copied.
    return std::move(parsed.Value);
}

// Reads and parses a file, reporting why when it cannot be used.
std::optional<json> ReadDocument(const std::string& path) {
    std::string why;
    auto text = DataAssetLoader::ReadDataFile(path, why);
    if (!text) {
        Report(path, "the file " + why);
        return std::nullopt;
    }
    return ParseDocument(path, *text);
}

// The document's "rows" array, reporting why when there is none. The array is moved out
// of the document, never copied: a copy walks the whole tree.
std::optional<json> RowsOf(const std::string& name, std::optional<json> document) {
    // The failure was already reported by ParseDocument or ReadDocument, so it is passed on
    // without a second line.
    if (!document) {
        return std::nullopt;
    }
    // A document that is no object yields end() as well, so one test covers both the wrong type
    // and the missing member.
    auto rows = document->is_object() ? document->find("rows") : document->end();
    if (rows == document->end() || !rows->is_array()) {
        Report(name, "the file must be an object with a \"rows\" array");
        return std::nullopt;
    }
    return std::move(*rows);
}

// Reads the file and returns its "rows" array, reporting why when there is none.
std::optional<json> ReadRows(const std::string& path) {
    return RowsOf(path, ReadDocument(path));
}

// The largest whole number a data file may give; counts and prices stay far below it, and
// sums of a few of them stay within an int.
constexpr long long MaxWholeNumber = 1000000000LL;

// Member readers: each reports a missing or mistyped member of a row and gives nullopt.
struct RowReader {
    // References, not copies: a reader is valid only as long as the path and the JSON value it was
    // made from.
    const std::string& Path;
    std::size_t Row;
    const json& Value;
    // Goes to false at the first problem and never back, so a callback can read all its members
    // and check once.
    bool Ok = true;

    // Null means the member is absent, and if it was required the row has already failed. A member
    // whose value is JSON null counts as present and then fails the type check of its reader.
    const json* Member(const char* name, bool required) {
        auto it = Value.find(name);
        if (it == Value.end()) {
            if (required) {
                Fail(std::string("missing member \"") + name + "\"");
            }
            return nullptr;
        }
        return &*it;
    }
    void Fail(const std::string& message) {
        // Only the first problem of a row is reported; later ones would fill the log and use up
        // the limit of MaxRowReports.
        if (Ok) {
            ReportRow(Path, Row, message);
        }
        Ok = false;
    }
    std::string String(const char* name, bool required = true, std::string fallback = {}) {
        const json* m = Member(name, required);
        if (!m) {
            return fallback;
        }
        // An optional member may be left out, but one that is present with the wrong type still
        // fails the row.
        if (!m->is_string()) {
            Fail(std::string("member \"") + name + "\" must be a string");
            return fallback;
        }
        return m->get<std::string>();
    }
    int Int(const char* name, bool required = true, int fallback = 0, int min = 0) {
        const json* m = Member(name, required);
        if (!m) {
            return fallback;
        }
        // A number written with a fraction, even 3.0, is stored as floating point and refused
        // here.
        if (!m->is_number_integer()) {
            Fail(std::string("member \"") + name + "\" must be a whole number");
            return fallback;
        }
        // Read as unsigned first: a number above the signed range must not wrap into it.
        const bool tooLarge = m->is_number_unsigned() && m->get<unsigned long long>() > MaxWholeNumber;
        // MaxWholeNumber + 1 is just a value that the range test refuses, so 18446744073709551615
        // is out of range instead of being read as -1.
        const long long v = tooLarge ? MaxWholeNumber + 1 : m->get<long long>();
        if (v < min || v > MaxWholeNumber) {
            OutOfRange(name, std::to_string(min), std::to_string(MaxWholeNumber));
            return fallback;
        }
        return static_cast<int>(v);
    }
    // A number from `min` to `max`; also what the members' own checks call "in range".
    float Float(const char* name, bool required = true, float fallback = 0.0f, double min = -1e6,
                double max = 1e6) {
        const json* m = Member(name, required);
        if (!m) {
            return fallback;
        }
        if (!m->is_number()) {
            Fail(std::string("member \"") + name + "\" must be a number");
            return fallback;
        }
        const double v = m->get<double>();
        // The range is tested in its negated form so that NaN would fail too. The check is made on
        // the double, before the conversion to float can round it.
        if (!(v >= min && v <= max)) {
            OutOfRange(name, Number(min), Number(max));
            return fallback;
        }
        return static_cast<float>(v);
    }
    void OutOfRange(const char* name, const std::string& min, const std::string& max) {
        Fail(std::string("member \"") + name + "\" is out of range (" + min + " to " + max + ")");
    }
    static std::string Number(double v) {
        // to_string writes six decimals, so 0.001 comes out as "0.001000" and is cut to "0.001".
        // For 3600 the zeros go only as far as the decimal point, which is then dropped as well,
        // leaving "3600".
        std::string text = std::to_string(v);
        text.erase(text.find_last_not_of('0') + 1);
        if (!text.empty() && text.back() == '.') {
            text.pop_back();
        }
        return text;
    }
};

// Turns a prefix and a number counted from 1 into an enumerator counted from 0: "Mission3" gives
// the value 2. The enumeration must therefore run from 0 to count - 1 without gaps.
template <typename Enum>
std::optional<Enum> ParseNumbered(const std::string& name, std::string_view prefix, int count) {
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) {
        return std::nullopt;
    }
    const char* first = name.data() + prefix.size();
    const char* last = name.data() + name.size();
    // There is at least one character here, because a name no longer than the prefix was refused
    // above.
    if (*first == '0') {
        return std::nullopt; // "Mission01" is not a name of the enumeration
    }
    int number = 0;
    auto [end, ec] = std::from_chars(first, last, number);
    // Text after the digits, as in "Mission3x", leaves `end` short of `last`. A number too big for
    // an int sets ec, and "Mission-1" does parse but falls below 1.
    if (ec != std::errc() || end != last || number < 1 || number > count) {
        return std::nullopt;
    }
    return static_cast<Enum>(number - 1);
}

// Walks the rows of a file: each row must be an object; `read` turns it into a key and a
// row (reporting its own problems), and duplicates are reported here.
template <typename Table, typename ReadRow>
void ReadTable(const std::string& path, const json& rows, Table& table, ReadRow read) {
    rowReports = 0;
    std::size_t number = 0;
    for (const json& value : rows) {
        // Counted before any check, so the row numbers in the log start at 1 and match the
        // position in the file even after skipped rows.
        ++number;
        if (!value.is_object()) {
            ReportRow(path, number, "a row must be an object");
            continue;
        }
        RowReader reader{path, number, value};
        auto entry = read(reader);
        // A dropped row never reaches Add, so a later good row with the same key can still take
        // its place.
        if (!reader.Ok || !entry) {
            continue;
        }
        if (!table.Add(entry->first, std::move(entry->second))) {
            ReportRow(path, number, "duplicate key, the first row with it is kept");
        }
    }
    if (rowReports > MaxRowReports) {
        Report(path,
               std::to_string(rowReports - MaxRowReports) + " more problems in its rows are not listed");
    }
}

// The loaded asset when it holds a row; otherwise, with a line that says so, the table the
// game was built with, read the same way (and tested to load without a complaint).
template <typename Asset, typename FromRows, typename CountRows>
std::shared_ptr<Asset> OrBuiltIn(const std::string& path, std::shared_ptr<Asset> loaded,
                                 std::string_view builtIn, FromRows fromRows, CountRows countRows) {
    // One usable row is enough to keep the file's table; rows missing from it are not filled in
    // from the built-in one.
    if (loaded && countRows(*loaded) > 0) {
        return loaded;
    }
    Report(path, std::string(loaded ? "no row is usable" : "the file is not usable") +
                     "; the game's built-in table is used");
    // Complaints about the built-in text then carry the same file name as those about the file
    // itself.
    const std::string name = FileName(path);
    std::optional<json> rows = RowsOf(name, ParseDocument(name, std::string(builtIn)));
    // Null remains possible, but only when the built-in text has no usable "rows" array.
    return rows ? fromRows(name, *rows) : nullptr;
}

} // namespace

std::string DataAssetLoader::DataFolder() {
    // An empty override means the normal folder, so tests can go back to it by setting an empty
    // string.
    return DataFolderOverride().empty() ? AssetPath("data") : DataFolderOverride();
}

void DataAssetLoader::SetDataFolderForTests(std::string folder) {
    DataFolderOverride() = std::move(folder);
}

// `why` is written only on failure and is worded to follow "the file ", as ReadDocument puts it
// together.
std::optional<std::string> DataAssetLoader::ReadDataFile(const std::string& path, std::string& why) {
    Storage::ReadFailure failure = Storage::ReadFailure::None;
    std::optional<std::string> text = Storage::ReadBounded(path, MaxFileBytes, &failure);
    if (!text) {
        // These two failures are described by the storage layer, which is given the size limit for
        // its text. The others name the full path, because Report itself shows only the file name.
        why = failure == Storage::ReadFailure::TooLarge || failure == Storage::ReadFailure::NotRegular
                  ? "is " + Storage::Describe(failure, MaxFileBytes)
                  : "cannot be read (" + path + ")";
    }
    return text;
}

std::optional<MissionType> DataAssetLoader::ParseMissionType(const std::string& name) {
    return ParseNumbered<MissionType>(name, "Mission", MissionTypeCount);
}

std::optional<ShopItemType> DataAssetLoader::ParseShopItemType(const std::string& name) {
    return ParseNumbered<ShopItemType>(name, "ShopItem", ShopItemTypeCount);
}

// The steps have names without numbers, so ParseNumbered does not fit. A new step needs an entry
// here and in the completeness check at the end of TutorialsFromRows.
std::optional<TutorialStateType> DataAssetLoader::ParseTutorialStateType(const std::string& name) {
    static const std::pair<const char*, TutorialStateType> names[] = {
        {"TutorialMovement", TutorialStateType::TutorialMovement},
        {"TutorialAttack", TutorialStateType::TutorialAttack},
        {"TutorialTree", TutorialStateType::TutorialTree},
        {"TutorialHealth", TutorialStateType::TutorialHealth},
        {"TutorialCurrency", TutorialStateType::TutorialCurrency},
    };
    for (const auto& [text, value] : names) {
        if (name == text) {
            return value;
        }
    }
    return std::nullopt;
}

namespace {
std::shared_ptr<MissionAsset> MissionsFromRows(const std::string& path, const json& rowValues) {
    const json* rows = &rowValues;
    auto asset = std::make_shared<MissionAsset>();
    asset->MissionDictionary.SetName("MissionAsset", FileName(path));
    ReadTable(path, *rows, asset->MissionDictionary,
              [&](RowReader& r) -> std::optional<std::pair<MissionType, MissionData>> {
                  std::string key = r.String("Mission");
                  MissionData data;
                  data.MaxCounter = r.Int("MaxCounter");
                  data.Content = r.String("Content");
                  // A row without a reward type counts as "Coin" and so must give a RewardAmount.
                  std::string reward = r.String("RewardType", false, "Coin");
                  // A coin reward needs its amount; a custom one grants nothing itself.
                  data.RewardAmount = r.Int("RewardAmount", reward == "Coin", 0);
                  // The checks below work on the values read, and after a failure some of those
                  // are only fallbacks.
                  if (!r.Ok) {
                      return std::nullopt;
                  }
                  auto type = DataAssetLoader::ParseMissionType(key);
                  if (!type) {
                      r.Fail("unknown mission \"" + key + "\"");
                      return std::nullopt;
                  }
                  // Reported through ReportRow and not r.Fail, so r.Ok stays true and the
                  // corrected row is kept. A negative target cannot get here, since Int refuses
                  // anything below 0.
                  if (data.MaxCounter == 0) {
                      ReportRow(path, r.Row, "a target of 0 is raised to 1");
                      data.MaxCounter = 1;
                  }
                  if (reward == "Coin") {
                      data.RewardType = MissionData::MissionRewardType::Coin;
                  } else if (reward == "Custom") {
                      data.RewardType = MissionData::MissionRewardType::Custom;
                  } else {
                      // Such a row could leave out its amount, since only "Coin" requires one, so
                      // the problem logged is the type itself.
                      r.Fail("unknown reward type \"" + reward + "\"");
                      return std::nullopt;
                  }
                  return std::pair{*type, std::move(data)};
              });
    return asset;
}
} // namespace

std::shared_ptr<MissionAsset> DataAssetLoader::LoadMissionAsset(const std::string& path) {
    auto rows = ReadRows(path);
    // Null means the file or its "rows" array could not be used. A file whose rows are all bad
    // gives an asset without rows instead, and OrBuiltIn words its message by that difference.
    return rows ? MissionsFromRows(path, *rows) : nullptr;
}

std::shared_ptr<MissionAsset> DataAssetLoader::LoadMissionAssetOrBuiltIn(const std::string& path) {
    return OrBuiltIn(path, LoadMissionAsset(path), BuiltInData::Missions(), MissionsFromRows,
                     [](const MissionAsset& a) { return a.MissionDictionary.Count(); });
}

namespace {
std::shared_ptr<ShopItemAsset> ShopItemsFromRows(const std::string& path, const json& rowValues) {
    const json* rows = &rowValues;
    auto asset = std::make_shared<ShopItemAsset>();
    asset->ShopItemDictionary.SetName("ShopItemAsset", FileName(path));
    ReadTable(
        path, *rows, asset->ShopItemDictionary,
        [&](RowReader& r) -> std::optional<std::pair<ShopItemType, ShopItemData>> {
            std::string key = r.String("ShopItem");
            ShopItemData data;
            data.Title = r.String("Title");
            data.Picture = r.String("Picture");
            data.Price = r.Int("Price");
            // Without this member the position keeps its default; if it is present it must be
            // right, or the whole row is dropped.
            if (const json* p = r.Member("ObjectPosition", false)) {
                // An offset on the shop's card, in canvas units: a few hundred at most.
                constexpr double limit = 10000.0;
                // Indexes the array without a check of its own. The condition below calls it only
                // after is_array and the size of 3 have passed, so the order of those tests
                // matters.
                auto fits = [&](std::size_t i) {
                    return (*p)[i].is_number() && std::fabs((*p)[i].get<double>()) <= limit;
                };
                if (!p->is_array() || p->size() != 3 || !fits(0) || !fits(1) || !fits(2)) {
                    r.Fail(
                        "member \"ObjectPosition\" must be an array of three numbers from -10000 to 10000");
                } else {
                    data.ObjectPosition = {(*p)[0].get<double>(), (*p)[1].get<double>(),
                                           (*p)[2].get<double>()};
                }
            }
            // Also catches a bad ObjectPosition, whose branch above only marks the row as failed
            // and does not return.
            if (!r.Ok) {
                return std::nullopt;
            }
            auto type = DataAssetLoader::ParseShopItemType(key);
            if (!type) {
                r.Fail("unknown shop item \"" + key + "\"");
                return std::nullopt;
            }
            return std::pair{*type, std::move(data)};
        });
    return asset;
}
} // namespace

std::shared_ptr<ShopItemAsset> DataAssetLoader::LoadShopItemAsset(const std::string& path) {
    auto rows = ReadRows(path);
    return rows ? ShopItemsFromRows(path, *rows) : nullptr;
}

std::shared_ptr<ShopItemAsset> DataAssetLoader::LoadShopItemAssetOrBuiltIn(const std::string& path) {
    return OrBuiltIn(path, LoadShopItemAsset(path), BuiltInData::ShopItems(), ShopItemsFromRows,
                     [](const ShopItemAsset& a) { return a.ShopItemDictionary.Count(); });
}

namespace {
std::shared_ptr<TutorialAsset> TutorialsFromRows(const std::string& path, const json& rowValues) {
    const json* rows = &rowValues;
    auto asset = std::make_shared<TutorialAsset>();
    asset->TutorialAssetDictionary.SetName("TutorialAsset", FileName(path));
    ReadTable(path, *rows, asset->TutorialAssetDictionary,
              [&](RowReader& r) -> std::optional<std::pair<TutorialStateType, TutorialData>> {
                  std::string key = r.String("TutorialState");
                  TutorialData data;
                  data.MissionTextString = r.String("MissionTextString");
                  // A count of nothing would be done before it is seen; an hour is no tutorial.
                  data.MissionCount = r.Float("MissionCount", true, 0.0f, 0.001, 3600.0);
                  if (!r.Ok) {
                      return std::nullopt;
                  }
                  auto type = DataAssetLoader::ParseTutorialStateType(key);
                  if (!type) {
                      r.Fail("unknown tutorial step \"" + key + "\"");
                      return std::nullopt;
                  }
                  return std::pair{*type, std::move(data)};
              });
    // The tutorial plays every step in turn: one missing stops it there.
    for (TutorialStateType step : {TutorialStateType::TutorialMovement, TutorialStateType::TutorialAttack,
                                   TutorialStateType::TutorialTree, TutorialStateType::TutorialHealth,
                                   TutorialStateType::TutorialCurrency}) {
        // The gap is only reported and the asset is still returned. OrBuiltIn asks for no more
        // than one row, so a file with four of the five steps is used as it is.
        if (!asset->TutorialAssetDictionary.Contains(step)) {
            // Goes straight to Report, so it is logged even when the limit on row problems has
            // been reached. The number shown is the step's value in the enumeration.
            Report(path, "no row for tutorial step " + std::to_string(static_cast<int>(step)) +
                             ": the tutorial stops at that step");
        }
    }
    return asset;
}
} // namespace

std::shared_ptr<TutorialAsset> DataAssetLoader::LoadTutorialAsset(const std::string& path) {
    auto rows = ReadRows(path);
    return rows ? TutorialsFromRows(path, *rows) : nullptr;
}

std::shared_ptr<TutorialAsset> DataAssetLoader::LoadTutorialAssetOrBuiltIn(const std::string& path) {
    return OrBuiltIn(path, LoadTutorialAsset(path), BuiltInData::Tutorial(), TutorialsFromRows,
                     [](const TutorialAsset& a) { return a.TutorialAssetDictionary.Count(); });
}

std::optional<StoreSettings> DataAssetLoader::LoadStoreSettings(const std::string& path) {
    std::optional<json> document = ReadDocument(path);
    if (!document) {
        return std::nullopt;
    }
    if (!document->is_object()) {
        Report(path, "the file must be a JSON object");
        return std::nullopt;
    }
    // The whole document stands in for a single row, so its problems are logged as those of row 1.
    RowReader r{path, 1, *document};
    StoreSettings settings;
    settings.AndroidStoreHost = r.String("AndroidStoreHost");
    settings.IOSStoreHost = r.String("IOSStoreHost");
    settings.PackagePrefix = r.String("PackagePrefix");
    settings.ProjectFolderName = r.String("ProjectFolderName");
    // An App Store id: ten digits today; twelve leave room and cannot overflow.
    constexpr std::int64_t maxAppleID = 999999999999;
    if (const json* id = r.Member("AppleID", true); id && id->is_number_integer()) {
        // Each kind of integer is compared in its own type. A value above the signed 64-bit range
        // is thus seen as too large and does not wrap to a negative number; the sign needs a test
        // only in the signed case.
        if (id->is_number_unsigned() ? id->get<std::uint64_t>() > static_cast<std::uint64_t>(maxAppleID)
                                     : id->get<std::int64_t>() < 0 || id->get<std::int64_t>() > maxAppleID) {
            r.OutOfRange("AppleID", "0", std::to_string(maxAppleID));
        } else {
            settings.AppleID = id->get<std::int64_t>();
        }
    } else if (id) {
        r.Fail("member \"AppleID\" must be a whole number");
    }
    // Tested after all members were read: one bad member discards the settings as a whole, so a
    // caller never gets a half-filled set.
    if (!r.Ok) {
        return std::nullopt;
    }
    return settings;
}
