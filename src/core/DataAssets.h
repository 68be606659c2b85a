#pragma once
// The data assets: read-only tables, authored as JSON under assets/data/, that map an
// enumeration to a data row. AssetController holds them; the rest of the game reads them
// by key.
//
// A key that is missing from a table is an authoring error: Get throws
// MissingDataKeyError, which ends the calling operation (the engine reports it with the
// component and callback it ended). Contains lets a caller ask first where a missing
// row is expected.
//
// Files are checked when they are loaded (DataAssetLoader): a malformed or duplicate row
// is reported with the file and its row number and left out.
#include "platform/engine/SceneObject.h"
#include "progression/MissionType.h"
#include "progression/ShopItemType.h"
#include "world/TutorialStateType.h"

#include <glm/vec3.hpp>
#include <map>
#include <stdexcept>
#include <string>

class MissingDataKeyError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

// Shared lookup of the three tables: `what` names the table and the file in the error.
template <typename Key, typename Row> class DataTable {
public:
    bool Contains(Key key) const { return _rows.find(key) != _rows.end(); }
    const Row& Get(Key key) const { return const_cast<DataTable*>(this)->Get(key); }
    Row& Get(Key key) {
        auto it = _rows.find(key);
        if (it == _rows.end()) {
            throw MissingDataKeyError(_name + " has no row for key " + std::to_string(static_cast<int>(key)) +
                                      " (" + _source + ")");
        }
        return it->second;
    }
    std::size_t Count() const { return _rows.size(); }
    const std::map<Key, Row>& Rows() const { return _rows; }
    std::map<Key, Row>& Rows() { return _rows; }

    void SetName(std::string name, std::string source) {
        _name = std::move(name);
        _source = std::move(source);
    }
    // Adds a row; false when the key is already there.
    bool Add(Key key, Row row) { return _rows.emplace(key, std::move(row)).second; }

private:
    std::map<Key, Row> _rows;
    std::string _name = "data table";
    std::string _source;
};

// --- missions ---------------------------------------------------------------------------

class MissionData {
public:
    enum class MissionRewardType { Coin = 0, Custom = 1 };

    // Progress, mirrored from the save record at start and kept equal to it.
    int CurrentCounter = 0;
    // The target: done when CurrentCounter >= MaxCounter.
    int MaxCounter = 0;
    std::string Content;
    MissionRewardType RewardType = MissionRewardType::Coin;
    int RewardAmount = 0;
};

// The mission ladder. Its rows are shared: the mission controller writes their
// CurrentCounter at run time (never back to the file).
class MissionAsset {
public:
    DataTable<MissionType, MissionData> MissionDictionary;
};

// --- shop ---------------------------------------------------------------------------------

class ShopItemData {
public:
    enum class ShopItemDisplayType { Default = 0, Custom = 1 };

    std::string Title;
    // The sprite of the item's picture, by asset name.
    std::string Picture;
    // The item's scene object for the custom display; set by the scene, not the file.
    TemplatePtr ObjectTemplate;
    glm::vec3 ObjectPosition{0.0f};
    int Price = 0;

    ShopItemDisplayType ShopItemDisplay() const { return _shopItemDisplayType; }
    void SetShopItemType(ShopItemDisplayType type) { _shopItemDisplayType = type; }

private:
    ShopItemDisplayType _shopItemDisplayType = ShopItemDisplayType::Default;
};

class ShopItemAsset {
public:
    DataTable<ShopItemType, ShopItemData> ShopItemDictionary;
};

// --- tutorial -----------------------------------------------------------------------------

class TutorialData {
public:
    // The step's mission text; "{0}" receives the remaining count in the steps that pass one.
    std::string MissionTextString;
    // The count or number of seconds the step asks for.
    float MissionCount = 0.0f;
};

class TutorialAsset {
public:
    DataTable<TutorialStateType, TutorialData> TutorialAssetDictionary;
};
