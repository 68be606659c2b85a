#include "core/SaveGameData.h"

void SaveGameData::ResetGame() {
    // A fresh record gives exactly the new-game values; copy over the members a reset
    // keeps.
    SaveGameData fresh;
    fresh.Version = std::move(Version);
    fresh.UIRateGameEnabled = UIRateGameEnabled;
    fresh.UIRateGameNextShowTime = UIRateGameNextShowTime;
    fresh.AdAction = std::move(AdAction);
    fresh.HashOfContents = std::move(HashOfContents);
    *this = std::move(fresh);

    // TODO(missions, shop): once they exist, restart the ladder and re-equip the look:
    //   MissionController::Instance->ResetAllMissionsAndStartAtFirstMission();
    //   UIController::Instance->UIShop()->EquipShopItem();
}
