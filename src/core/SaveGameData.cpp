#include "core/SaveGameData.h"

#include "progression/MissionController.h"
#include "ui/UIController.h"
#include "ui/UIScreens.h"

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

    // The ladder starts over and the creature wears the first look again. Without the
    // controllers (a record on its own) there is nothing more to reset.
    if (MissionController* missions = MissionController::Instance.Get()) {
        missions->ResetAllMissionsAndStartAtFirstMission();
    }
    if (UIController* ui = UIController::Instance.Get()) {
        if (::UIShop* shop = ui->UIShop()) {
            shop->EquipShopItem();
        }
    }
}

std::string SaveGameData::StorableAdAction(std::string_view action) {
    if (action.size() <= MaxAdActionBytes) {
        return std::string(action);
    }
    std::size_t end = MaxAdActionBytes;
    while (end > 0 && (static_cast<unsigned char>(action[end]) & 0xC0) == 0x80) {
        --end; // not inside a UTF-8 sequence
    }
    return std::string(action.substr(0, end));
}
