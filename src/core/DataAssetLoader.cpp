#include "core/DataAssetLoader.h"
#include "platform/render/Render.h"

#include "diagnostics/Debug.h"
#include "platform/codec/BoundedJson.h"
#include "platform/storage/Storage.h"

#include <charconv>
#include <filesystem>
#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {

std::string FileName(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

void Report(const std::string& path, const std::string& message) {
    Debug::LogError("Data asset " + FileName(path) + ": " + message);
}

void ReportRow(const std::string& path, std::size_t row, const std::string& message) {
    Report(path, "row " + std::to_string(row) + ": " + message);
}

// Reads and parses a file, reporting why when it cannot be used.
std::optional<json> ReadDocument(const std::string& path) {
    auto text = Storage::ReadAllText(path);
    if (!text) {
        Report(path, "the file cannot be read (" + path + ")");
        return std::nullopt;
    }
    BoundedJson::Result parsed = BoundedJson::Parse(*text);
    if (!parsed.Ok()) {
        Report(path, "the file is " + BoundedJson::Describe(parsed.Error));
        return std::nullopt;
    }
    return std::move(parsed.Value);
}

// Reads the file and returns its "rows" array, reporting why when there is none. The
// array is moved out of the document, never copied: a copy walks the whole tree.
std::optional<json> ReadRows(const std::string& path) {
    std::optional<json> document = ReadDocument(path);
    if (!document) {
        return std::nullopt;
    }
    auto rows = document->is_object() ? document->find("rows") : document->end();
    if (rows == document->end() || !rows->is_array()) {
        Report(path, "the file must be an object with a \"rows\" array");
        return std::nullopt;
    }
    return std::move(*rows);
}

// Member readers: each reports a missing or mistyped member of a row and gives nullopt.
struct RowReader {
    const std::string& Path;
    std::size_t Row;
    const json& Value;
    bool Ok = true;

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
        if (!m->is_number_integer()) {
            Fail(std::string("member \"") + name + "\" must be a whole number");
            return fallback;
        }
        auto v = m->get<long long>();
        if (v < min || v > 1000000000LL) {
            Fail(std::string("member \"") + name + "\" is out of range");
            return fallback;
        }
        return static_cast<int>(v);
    }
    float Float(const char* name, bool required = true, float fallback = 0.0f) {
        const json* m = Member(name, required);
        if (!m) {
            return fallback;
        }
        if (!m->is_number()) {
            Fail(std::string("member \"") + name + "\" must be a number");
            return fallback;
        }
        return m->get<float>();
    }
};

template <typename Enum>
std::optional<Enum> ParseNumbered(const std::string& name, std::string_view prefix, int count) {
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) {
        return std::nullopt;
    }
    const char* first = name.data() + prefix.size();
    const char* last = name.data() + name.size();
    if (*first == '0') {
        return std::nullopt; // "Mission01" is not a name of the enumeration
    }
    int number = 0;
    auto [end, ec] = std::from_chars(first, last, number);
    if (ec != std::errc() || end != last || number < 1 || number > count) {
        return std::nullopt;
    }
    return static_cast<Enum>(number - 1);
}

// Walks the rows of a file: each row must be an object; `read` turns it into a key and a
// row (reporting its own problems), and duplicates are reported here.
template <typename Table, typename ReadRow>
void ReadTable(const std::string& path, const json& rows, Table& table, ReadRow read) {
    std::size_t number = 0;
    for (const json& value : rows) {
        ++number;
        if (!value.is_object()) {
            ReportRow(path, number, "a row must be an object");
            continue;
        }
        RowReader reader{path, number, value};
        auto entry = read(reader);
        if (!reader.Ok || !entry) {
            continue;
        }
        if (!table.Add(entry->first, std::move(entry->second))) {
            ReportRow(path, number, "duplicate key, the first row with it is kept");
        }
    }
}

} // namespace

std::string DataAssetLoader::DataFolder() {
    return AssetPath("data");
}

std::optional<MissionType> DataAssetLoader::ParseMissionType(const std::string& name) {
    return ParseNumbered<MissionType>(name, "Mission", MissionTypeCount);
}

std::optional<ShopItemType> DataAssetLoader::ParseShopItemType(const std::string& name) {
    return ParseNumbered<ShopItemType>(name, "ShopItem", ShopItemTypeCount);
}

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

std::shared_ptr<MissionAsset> DataAssetLoader::LoadMissionAsset(const std::string& path) {
    auto rows = ReadRows(path);
    if (!rows) {
        return nullptr;
    }
    auto asset = std::make_shared<MissionAsset>();
    asset->MissionDictionary.SetName("MissionAsset", FileName(path));
    ReadTable(path, *rows, asset->MissionDictionary,
              [&](RowReader& r) -> std::optional<std::pair<MissionType, MissionData>> {
                  std::string key = r.String("Mission");
                  MissionData data;
                  data.MaxCounter = r.Int("MaxCounter");
                  data.Content = r.String("Content");
                  std::string reward = r.String("RewardType", false, "Coin");
                  // A coin reward needs its amount; a custom one grants nothing itself.
                  data.RewardAmount = r.Int("RewardAmount", reward == "Coin", 0);
                  if (!r.Ok) {
                      return std::nullopt;
                  }
                  auto type = ParseMissionType(key);
                  if (!type) {
                      r.Fail("unknown mission \"" + key + "\"");
                      return std::nullopt;
                  }
                  if (data.MaxCounter == 0) {
                      ReportRow(path, r.Row, "a target of 0 is raised to 1");
                      data.MaxCounter = 1;
                  }
                  if (reward == "Coin") {
                      data.RewardType = MissionData::MissionRewardType::Coin;
                  } else if (reward == "Custom") {
                      data.RewardType = MissionData::MissionRewardType::Custom;
                  } else {
                      r.Fail("unknown reward type \"" + reward + "\"");
                      return std::nullopt;
                  }
                  return std::pair{*type, std::move(data)};
              });
    return asset;
}

std::shared_ptr<ShopItemAsset> DataAssetLoader::LoadShopItemAsset(const std::string& path) {
    auto rows = ReadRows(path);
    if (!rows) {
        return nullptr;
    }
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
            if (const json* p = r.Member("ObjectPosition", false)) {
                if (!p->is_array() || p->size() != 3 || !(*p)[0].is_number() || !(*p)[1].is_number() ||
                    !(*p)[2].is_number()) {
                    r.Fail("member \"ObjectPosition\" must be an array of three numbers");
                } else {
                    data.ObjectPosition = {(*p)[0].get<float>(), (*p)[1].get<float>(), (*p)[2].get<float>()};
                }
            }
            if (!r.Ok) {
                return std::nullopt;
            }
            auto type = ParseShopItemType(key);
            if (!type) {
                r.Fail("unknown shop item \"" + key + "\"");
                return std::nullopt;
            }
            return std::pair{*type, std::move(data)};
        });
    return asset;
}

std::shared_ptr<TutorialAsset> DataAssetLoader::LoadTutorialAsset(const std::string& path) {
    auto rows = ReadRows(path);
    if (!rows) {
        return nullptr;
    }
    auto asset = std::make_shared<TutorialAsset>();
    asset->TutorialAssetDictionary.SetName("TutorialAsset", FileName(path));
    ReadTable(path, *rows, asset->TutorialAssetDictionary,
              [&](RowReader& r) -> std::optional<std::pair<TutorialStateType, TutorialData>> {
                  std::string key = r.String("TutorialState");
                  TutorialData data;
                  data.MissionTextString = r.String("MissionTextString");
                  data.MissionCount = r.Float("MissionCount");
                  // A count of nothing would be done before it is seen; an hour is no tutorial.
                  if (r.Ok && !(data.MissionCount > 0.0f && data.MissionCount <= 3600.0f)) {
                      r.Fail("member \"MissionCount\" is out of range");
                  }
                  if (!r.Ok) {
                      return std::nullopt;
                  }
                  auto type = ParseTutorialStateType(key);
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
        if (!asset->TutorialAssetDictionary.Contains(step)) {
            Report(path, "no row for tutorial step " + std::to_string(static_cast<int>(step)) +
                             ": the tutorial stops at that step");
        }
    }
    return asset;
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
    RowReader r{path, 1, *document};
    StoreSettings settings;
    settings.AndroidStoreHost = r.String("AndroidStoreHost");
    settings.IOSStoreHost = r.String("IOSStoreHost");
    settings.PackagePrefix = r.String("PackagePrefix");
    settings.ProjectFolderName = r.String("ProjectFolderName");
    if (const json* id = r.Member("AppleID", true); id && id->is_number_integer()) {
        settings.AppleID = id->get<std::int64_t>();
    } else if (id) {
        r.Fail("member \"AppleID\" must be a whole number");
    }
    if (!r.Ok) {
        return std::nullopt;
    }
    return settings;
}
