#pragma once
// Reads the data assets and the store settings from their JSON files.
//
// A file is an object with a "rows" array; each row names its key by the enumeration
// value's name ("Mission3", "ShopItem2", "TutorialAttack"). Every problem is reported
// through the platform's log as an error naming the file and, for a row, its number
// (counted from 1): a missing or mistyped member, a number outside its range (the range is
// in the line), an unknown key, a duplicate key. Bad rows are left out and the rest are
// kept; a file that cannot be read, is larger than MaxFileBytes or is not such an object
// gives no asset at all.
//
// The game scene loads its tables through the OrBuiltIn forms: a file that gives no asset,
// or one without a single usable row, is replaced by the table the game was built with
// (BuiltInData.h), with a line that says so, and the game plays on.
#include "core/DataAssets.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

struct StoreSettings {
    std::string AndroidStoreHost;
    std::string IOSStoreHost;
    std::string PackagePrefix;
    std::string ProjectFolderName;
    std::int64_t AppleID = 0;
};

class DataAssetLoader {
public:
    // A data file is a few kilobytes; anything above this is not one and is not read.
    static constexpr std::size_t MaxFileBytes = 1u << 20;

    // The folder of the data files: CLAWMEADOW_ASSET_DIR + "/data", unless a test points
    // the game at another one.
    static std::string DataFolder();
    // "" goes back to the game's own folder (tests).
    static void SetDataFolderForTests(std::string folder);

    static std::shared_ptr<MissionAsset> LoadMissionAsset(const std::string& path);
    static std::shared_ptr<ShopItemAsset> LoadShopItemAsset(const std::string& path);
    static std::shared_ptr<TutorialAsset> LoadTutorialAsset(const std::string& path);
    static std::shared_ptr<MissionAsset> LoadMissionAssetOrBuiltIn(const std::string& path);
    static std::shared_ptr<ShopItemAsset> LoadShopItemAssetOrBuiltIn(const std::string& path);
    static std::shared_ptr<TutorialAsset> LoadTutorialAssetOrBuiltIn(const std::string& path);
    static std::optional<StoreSettings> LoadStoreSettings(const std::string& path);

    // The text of a data file of at most MaxFileBytes; nullopt with the reason ("cannot be
    // read (<path>)", "is larger than 1048576 bytes", "is not a regular file") in `why`.
    static std::optional<std::string> ReadDataFile(const std::string& path, std::string& why);

    // "Mission7" -> Mission7; nullopt for anything else.
    static std::optional<MissionType> ParseMissionType(const std::string& name);
    static std::optional<ShopItemType> ParseShopItemType(const std::string& name);
    static std::optional<TutorialStateType> ParseTutorialStateType(const std::string& name);
};
