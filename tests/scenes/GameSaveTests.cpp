// The save through the real game scene: coins reach the disk by the time the app is out
// of sight, a lost file comes back from its backup, and the numbers follow the locale.
#include "GameSceneFixture.h"
#include "core/GameController.h"
#include "core/NumberFormat.h"
#include "core/SaveGameController.h"
#include "core/SaveGameFile.h"
#include "core/SaveGameStore.h"
#include "platform/storage/StorageWriter.h"

#include <cstdlib>
#include <filesystem>

namespace {

class GameSaveTest : public GameSceneFixture {
protected:
    static int CoinsOnDisk(const std::string& path) {
        auto text = Storage::ReadAllText(path);
        auto read = text ? SaveGameFile::Read(*text) : std::nullopt;
        return read && read->DigestMatches ? read->Data.Coin : -1;
    }
};

TEST_F(GameSaveTest, CoinsPickedUpAreOnDiskWhenTheAppLosesFocusOrEnds) {
    StartRun();
    const std::string path = SaveGameStore::FilePath();
    const int before = SaveGameController::Instance->SaveGameData().Coin;
    for (int i = 0; i < 25; ++i) {
        GameController::Instance->AddCoin(1, 0.0f); // a coin pick-up saves
        Step();
    }
    engine.SendApplicationFocus(false);
    EXPECT_EQ(CoinsOnDisk(path), before + 25);
    EXPECT_EQ(CoinsOnDisk(path + SaveGameStore::BackupSuffix), before + 25);

    GameController::Instance->AddCoin(5, 0.0f);
    engine.Clear(); // the app ends
    EXPECT_EQ(CoinsOnDisk(path), before + 30);
}

TEST_F(GameSaveTest, ALostFileIsRestoredFromItsBackupAtLaunch) {
    // An earlier launch saved 55 coins; then the file went missing (a crash between two
    // steps of a recovery, or a deleted file).
    {
        SaveGameStore earlier;
        earlier.LoadGame();
        earlier.SaveGameData().Coin = 55;
        earlier.SaveGame();
        earlier.Flush();
    }
    std::filesystem::remove(SaveGameStore::FilePath());
    ToMainMenu();
    EXPECT_FALSE(SaveGameController::Instance->Hacked());
    EXPECT_EQ(SaveGameController::Instance->SaveGameData().Coin, 55);
    EXPECT_EQ(CoinsOnDisk(SaveGameStore::FilePath()), 55);
}

TEST_F(GameSaveTest, TheGameFormatsNumbersInThePlayersLocaleFromTheStart) {
    ::setenv("LC_ALL", "de_DE.UTF-8", 1);
    ToMainMenu();
    EXPECT_EQ(GameController::NumberToStringCommaNumber(1234567), "1.234.567");
    EXPECT_TRUE(Application::MultiTouchEnabled()); // the scene's setting: every finger counts
    ::setenv("LC_ALL", "C.UTF-8", 1);
    NumberFormat::SetCurrentCulture({});
}

} // namespace
