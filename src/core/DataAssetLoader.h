#pragma once
// Reads the data assets and the store settings from their JSON files.
//
// A file is an object with a "rows" array; each row names its key by the enumeration
// value's name ("Mission3", "ShopItem2", "TutorialAttack"). Every problem is reported
// through the platform's log as an error naming the file and, for a row, its number
// (counted from 1): a missing or mistyped member, an unknown key, a duplicate key. Bad
// rows are left out and the rest are kept; a file that cannot be read or is not such an
// object gives no asset at all.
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
    // The folder of the data files: CLAWMEADOW_ASSET_DIR + "/data".
    static std::string DataFolder();

    static std::shared_ptr<MissionAsset> LoadMissionAsset(const std::string& path);
    static std::shared_ptr<ShopItemAsset> LoadShopItemAsset(const std::string& path);
    static std::shared_ptr<TutorialAsset> LoadTutorialAsset(const std::string& path);
    static std::optional<StoreSettings> LoadStoreSettings(const std::string& path);

    // "Mission7" -> Mission7; nullopt for anything else.
    static std::optional<MissionType> ParseMissionType(const std::string& name);
    static std::optional<ShopItemType> ParseShopItemType(const std::string& name);
    static std::optional<TutorialStateType> ParseTutorialStateType(const std::string& name);
};
