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
#include <fstream>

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

// The one version number: what CMakeLists.txt's project() says is what the game's save
// records; a later release (the same save, a bumped number) asks for a rating again, and
// the same release leaves the player's answer alone.
TEST_F(GameSaveTest, TheSaveRecordsTheProjectsVersionAndANewOneAsksForARatingAgain) {
    std::ifstream cmake(std::string(CLAWMEADOW_SOURCE_DIR) + "/CMakeLists.txt");
    const std::string text((std::istreambuf_iterator<char>(cmake)), {});
    const std::string key = "project(Clawmeadow VERSION ";
    const std::size_t at = text.find(key);
    ASSERT_NE(at, std::string::npos);
    const std::string project =
        text.substr(at + key.size(), text.find_first_of(" )", at + key.size()) - at - key.size());
    const std::size_t lastDot = project.rfind('.');
    ASSERT_NE(lastDot, std::string::npos) << project;
    const std::string bumped =
        project.substr(0, lastDot + 1) + std::to_string(std::stoi(project.substr(lastDot + 1)) + 1);
    auto onDisk = [] {
        StorageWriter::Shared().Flush();
        auto file = Storage::ReadAllText(SaveGameStore::FilePath());
        auto read = file ? SaveGameFile::Read(*file) : std::nullopt;
        return read ? read->Data : SaveGameData{};
    };
    auto relaunch = [this] {
        engine.Clear();
        Scenes::RegisterScenes(engine);
        engine.LoadScene(Scenes::LoaderSceneName);
        ToMainMenu();
    };

    ToMainMenu();
    EXPECT_EQ(std::string(Application::Version()), project);
    EXPECT_EQ(onDisk().Version, project);
    SaveGameController::Instance->SaveGameData().UIRateGameEnabled = false; // rated, or said no
    SaveGameController::Instance->SaveGame();

    relaunch(); // the same release
    EXPECT_FALSE(SaveGameController::Instance->SaveGameData().UIRateGameEnabled);

    Application::SetVersionForTests(bumped.c_str()); // the next release
    relaunch();
    EXPECT_TRUE(SaveGameController::Instance->SaveGameData().UIRateGameEnabled);
    EXPECT_EQ(onDisk().Version, bumped); // the main menu's save wrote the new number
    EXPECT_TRUE(onDisk().UIRateGameEnabled);
    Application::SetVersionForTests(nullptr);
}

} // namespace
