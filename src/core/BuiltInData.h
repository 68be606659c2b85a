#pragma once
// The game's own data tables, as shipped in assets/data/, compiled into the game (the
// build writes them from those files): what a damaged or missing file is replaced by, so a
// player whose copy of a table broke still plays with the tables the game came with.
#include <string_view>

namespace BuiltInData {
std::string_view AudioAsset(); // AudioAsset.json
std::string_view Missions();   // missions.json
std::string_view ShopItems();  // shop_items.json
std::string_view Tutorial();   // tutorial.json
} // namespace BuiltInData
