/*
 * Runs the save store against real files: loading, saving, resetting, erasing and recovering from
 * damage. A typical test plays one launch with SaveProgress, changes the files behind the store's
 * back, and loads with a new SaveGameStore, as the next launch would. A file that cannot be read
 * as a save is moved aside and a valid backup restored; one that reads but fails its digest is
 * used, marked as hacked and left as it is on disk. Saves reach the disk through the shared
 * StorageWriter, so it has to be flushed before files or write counts are looked at.
 */
#include "core/SaveGameFile.h"
#include "core/SaveGameStore.h"
#include "core/SaveGameTestSupport.h"
#include "platform/storage/StorageWriter.h"
#include "support/Harness.h"

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace fs = std::filesystem;
using savetest::ReferenceCoveredText;
using savetest::ReferenceSha256Hex;
using savetest::Signed;

namespace {

// The store keeps the same text in two files, the save and its backup. Damaged files are moved
// aside under the next free number, starting at 1.
class SaveGameStoreTest : public Harness {
protected:
    std::string MainPath() const { return DataDir() + "/GameData.dat"; }
    std::string BackupPath() const { return DataDir() + "/GameData.dat.bak"; }
    std::string CorruptPath(int n) const { return DataDir() + "/GameData.dat.corrupt-" + std::to_string(n); }

    // Both wait for the saves still on their way to the disk first.
    static std::string Read(const std::string& path) {
        StorageWriter::Shared().Flush();
        auto text = Storage::ReadAllText(path);
        // A missing file gives a marker, so it cannot be taken for an empty one: a test below
        // expects an empty file, kept aside, to read as empty text.
        return text ? *text : std::string("<missing>");
    }
    static void Write(const std::string& path, const std::string& text) {
        // Without this a save still waiting could land after the text planted here and replace it.
        StorageWriter::Shared().Flush();
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    }
    // A launch that played a little and saved: file and backup in place.
    std::string SaveProgress(int coins = 77) {
        // This store is gone at the end of the call, so the next one has to start from what was
        // saved. Read waits for the writer, which makes the returned text the one on disk.
        SaveGameStore store;
        store.LoadGame();
        store.SaveGameData().Coin = coins;
        store.SaveGameData().HighScore = 321;
        store.SaveGameData().MissionCounterArray[0] = 5;
        EXPECT_TRUE(store.SaveGame());
        return Read(MainPath());
    }
    std::vector<std::string> Files() const {
        StorageWriter::Shared().Flush();
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(DataDir())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

// With no file present, LoadGame itself writes the default record, to the file and to the backup.
// No SaveGame is called here.
TEST_F(SaveGameStoreTest, FirstLaunchWritesAndReadsBackADefaultRecord) {
    SaveGameStore store;
    store.LoadGame();
    EXPECT_FALSE(store.Hacked());

    SaveGameData expected;
    expected.Version = Application::Version();
    expected.HashOfContents = store.SaveGameData().HashOfContents;
    EXPECT_EQ(store.SaveGameData(), expected);

    std::string text = Read(MainPath());
    EXPECT_EQ(*store.SaveGameData().HashOfContents, ReferenceSha256Hex(ReferenceCoveredText(text)));
    EXPECT_NE(text.find("\"HashOfContents\": \"" + ReferenceSha256Hex(ReferenceCoveredText(text)) + "\"\n}"),
              std::string::npos);
    EXPECT_EQ(Read(BackupPath()), text);
    EXPECT_THAT(Files(), ::testing::ElementsAre("GameData.dat", "GameData.dat.bak"));
}

// A save must depend on the record alone, not on time or on how often it was written. 0.37 has no
// exact binary form, so it also shows that a float goes through load and save without its text
// changing.
TEST_F(SaveGameStoreTest, TwoSavesOfAnUnchangedRecordAreByteIdentical) {
    SaveGameStore store;
    store.LoadGame();
    store.SaveGameData().Coin = 12;
    store.SaveGameData().BackgroundMusicVolume = 0.37f;
    ASSERT_TRUE(store.SaveGame());
    std::string first = Read(MainPath());
    ASSERT_TRUE(store.SaveGame());
    EXPECT_EQ(Read(MainPath()), first);

    SaveGameStore next;
    next.LoadGame();
    EXPECT_FALSE(next.Hacked());
    EXPECT_EQ(next.SaveGameData(), store.SaveGameData());
    ASSERT_TRUE(next.SaveGame());
    EXPECT_EQ(Read(MainPath()), first);
}

// Changes the members one by one, so that whatever ResetGame forgets shows up as a difference from
// a fresh record.
TEST_F(SaveGameStoreTest, ResetKeepsVersionRatingAndFeedAction) {
    SaveGameStore store;
    store.LoadGame();
    SaveGameData& d = store.SaveGameData();
    d.Score = 5;
    d.HighScore = 50;
    d.GamePlayCounter = 9;
    d.GameOverScoreList = {5, 4};
    d.AlphaModifier = 0.5f;
    d.BackgroundMusicEnabled = false;
    d.SoundEffectsEnabled = false;
    d.BackgroundMusicVolume = 0.2f;
    d.SoundEffectsVolume = 0.4f;
    d.VibrateEnabled = false;
    d.TutorialEnabled = false;
    d.CrossPromotionUsedPidList = {3, 8};
    d.AgeRangeType = AgeRangeType::ThirteenToSeventeen;
    d.CCPAComplianceEnabled = true;
    d.UIRateGameEnabled = false;
    d.UIRateGameNextShowTime = 424242;
    d.Coin = 900;
    d.CurrentEquippedShopItem = 3;
    d.OwnShopItemArray[3] = true;
    d.CurrentMissionType = MissionType::Mission7;
    d.MissionCounterArray[6] = 40;
    d.MissionClaimedCounterArray[2] = 1;
    d.AdAction = "open";
    ASSERT_TRUE(store.SaveGame());

    d.ResetGame();
    ASSERT_TRUE(store.SaveGame());

    SaveGameStore next;
    next.LoadGame();
    EXPECT_FALSE(next.Hacked());
    SaveGameData expected;
    expected.Version = Application::Version();
    // The rating members and AdAction outlive the reset; the members not set here must be back at
    // their defaults.
    expected.UIRateGameEnabled = false;
    expected.UIRateGameNextShowTime = 424242;
    expected.AdAction = "open";
    expected.HashOfContents = next.SaveGameData().HashOfContents;
    EXPECT_EQ(next.SaveGameData(), expected);
}

TEST_F(SaveGameStoreTest, AFileFromAnOlderVersionLoadsAndAsksForARatingAgain) {
    // An earlier build: other version, fewer members, shorter arrays, its own spacing.
    std::string old = "{\r\n"
                      "    \"Version\": \"0.0.7\",\r\n"
                      "    \"Score\": 12,\r\n"
                      "    \"HighScore\": 80,\r\n"
                      "    \"UIRateGameEnabled\": false,\r\n"
                      "    \"Coin\": 55,\r\n"
                      "    \"OwnShopItemArray\": [true, true, false],\r\n"
                      "    \"MissionCounterArray\": [9, 8],\r\n"
                      "    \"HashOfContents\": \"\"\r\n"
                      "}\r\n";
    // Signed puts the right digest in place of the empty one. The file differs in layout but is
    // not edited, so the store accepts it.
    Write(MainPath(), Signed(old));

    SaveGameStore store;
    store.LoadGame();
    EXPECT_FALSE(store.Hacked());
    const SaveGameData& d = store.SaveGameData();
    EXPECT_EQ(d.Version, "0.0.7");
    // The file says false. Its version differs from the running one, and that turns the question
    // on again.
    EXPECT_TRUE(d.UIRateGameEnabled);
    EXPECT_EQ(d.Coin, 55);
    EXPECT_EQ(d.HighScore, 80);
    EXPECT_TRUE(d.OwnShopItemArray[1]);
    EXPECT_FALSE(d.OwnShopItemArray[2]);
    EXPECT_EQ(d.MissionCounterArray[1], 8);
    // MissionCounterArray has two elements in the file: index 1 is read, index 2 gets the default.
    EXPECT_EQ(d.MissionCounterArray[2], 0);
    EXPECT_TRUE(d.TutorialEnabled);
    EXPECT_EQ(d.BackgroundMusicVolume, 1.0f);
    EXPECT_EQ(Read(MainPath()), Signed(old)); // loading writes nothing

    ASSERT_TRUE(store.SaveGame());
    auto reread = SaveGameFile::Read(Read(MainPath()));
    ASSERT_TRUE(reread);
    EXPECT_TRUE(reread->DigestMatches);
    EXPECT_TRUE(reread->Problems.empty()); // all 25 members now
    EXPECT_EQ(reread->Data.Version, Application::Version());
    EXPECT_EQ(reread->Data.Coin, 55);

    // The same version again does not touch the rating flag.
    SaveGameStore same;
    // This load finds the version written by the save above, so the false set next must outlast
    // another load.
    same.LoadGame();
    same.SaveGameData().UIRateGameEnabled = false;
    ASSERT_TRUE(same.SaveGame());
    SaveGameStore again;
    again.LoadGame();
    EXPECT_FALSE(again.SaveGameData().UIRateGameEnabled);
}

TEST_F(SaveGameStoreTest, AnEditedFileIsUsedButNeverWrittenAgain) {
    std::string saved = SaveProgress(77);
    std::string edited = saved;
    edited.replace(edited.find("\"Coin\": 77"), 10, "\"Coin\": 5000");
    Write(MainPath(), edited);

    SaveGameStore store;
    store.LoadGame();
    EXPECT_TRUE(store.Hacked());
    EXPECT_EQ(store.SaveGameData().Coin, 5000);
    store.SaveGameData().Coin += 10; // coins collected afterwards
    EXPECT_FALSE(store.SaveGame());
    store.EraseGame(); // erasing cannot write either: the edited file is read back
    EXPECT_TRUE(store.Hacked());
    // 5000, not 5010: the erase ends with a fresh read of the file, and the coins added in memory
    // are gone.
    EXPECT_EQ(store.SaveGameData().Coin, 5000);
    EXPECT_EQ(Read(MainPath()), edited);
    // The backup still holds 77, so the edit has not spread to it, and no file was moved aside.
    EXPECT_EQ(Read(BackupPath()), saved);
    EXPECT_THAT(Files(), ::testing::ElementsAre("GameData.dat", "GameData.dat.bak"));

    // Putting the file back as it was clears the state at the next launch.
    Write(MainPath(), saved);
    SaveGameStore next;
    next.LoadGame();
    EXPECT_FALSE(next.Hacked());
    EXPECT_EQ(next.SaveGameData().Coin, 77);
}

TEST_F(SaveGameStoreTest, EraseGameStartsANewGameOnDisk) {
    SaveProgress(77);
    SaveGameStore store;
    store.LoadGame();
    store.EraseGame();
    EXPECT_EQ(store.SaveGameData().Coin, 0);
    EXPECT_EQ(store.SaveGameData().HighScore, 0);
    SaveGameStore next;
    // Nothing flushes between the erase and this load, so LoadGame has to see a save that may
    // still be on its way to the disk. The comparison includes the digest.
    next.LoadGame();
    EXPECT_EQ(next.SaveGameData(), store.SaveGameData());
}

TEST_F(SaveGameStoreTest, ADamagedFileIsMovedAsideAndTheBackupRestored) {
    std::string saved = SaveProgress(77);
    // A third of the text has no closing brace, so it cannot be read as an object, whereas an
    // edited file can. That difference decides between recovery and the hacked state.
    std::string torn = saved.substr(0, saved.size() / 3);
    Write(MainPath(), torn);

    SaveGameStore store;
    store.LoadGame();
    EXPECT_FALSE(store.Hacked());
    EXPECT_EQ(store.SaveGameData().Coin, 77);
    EXPECT_EQ(store.SaveGameData().MissionCounterArray[0], 5);
    EXPECT_EQ(Read(MainPath()), saved); // put back in place, byte for byte
    EXPECT_EQ(Read(BackupPath()), saved);
    EXPECT_EQ(Read(CorruptPath(1)), torn);

    // A second damage keeps the first one aside as well.
    Write(MainPath(), "");
    SaveGameStore again;
    again.LoadGame();
    EXPECT_EQ(again.SaveGameData().Coin, 77);
    EXPECT_EQ(Read(CorruptPath(1)), torn);
    EXPECT_EQ(Read(CorruptPath(2)), "");

    // The next launch needs no recovery.
    SaveGameStore next;
    next.LoadGame();
    EXPECT_EQ(next.SaveGameData().Coin, 77);
    EXPECT_THAT(Files(), ::testing::ElementsAre("GameData.dat", "GameData.dat.bak", "GameData.dat.corrupt-1",
                                                "GameData.dat.corrupt-2"));
}

// A digest that does not match has different effects in the two files: the save is still used and
// marked as hacked, but the backup becomes unusable. Otherwise the 78 coins here would come in
// through the recovery.
TEST_F(SaveGameStoreTest, WithoutAUsableBackupADamagedFileGivesANewGame) {
    SaveProgress(77);
    std::string badBackup = Read(BackupPath());
    badBackup.replace(badBackup.find("\"Coin\": 77"), 10, "\"Coin\": 78"); // digest no longer matches
    Write(BackupPath(), badBackup);
    Write(MainPath(), "not json");

    SaveGameStore store;
    store.LoadGame();
    EXPECT_FALSE(store.Hacked());
    EXPECT_EQ(store.SaveGameData().Coin, 0);
    EXPECT_EQ(Read(CorruptPath(1)), "not json");
    EXPECT_EQ(Read(BackupPath() + ".corrupt-1"), badBackup);
    auto fresh = SaveGameFile::Read(Read(MainPath()));
    ASSERT_TRUE(fresh);
    EXPECT_TRUE(fresh->DigestMatches);
    EXPECT_EQ(Read(BackupPath()), Read(MainPath()));

    // No backup at all: an empty or non-JSON file is replaced by a default record.
    Storage::Remove(BackupPath());
    Write(MainPath(), "\x01\x02\x03");
    SaveGameStore next;
    next.LoadGame();
    EXPECT_EQ(next.SaveGameData().Coin, 0);
    EXPECT_TRUE(SaveGameFile::Read(Read(MainPath()))->DigestMatches);
}

TEST_F(SaveGameStoreTest, AFolderThatCannotBeWrittenEndsTheEraseCycle) {
    std::string blocker = DataDir() + "/blocker";
    Write(blocker, "x");
    // A plain file stands where a folder is needed, so neither the folder nor the save can be
    // created. Unlike permission bits, this also stops a process running as root.
    Storage::SetPersistentDataPath(blocker + "/data");
    SaveGameStore nowhere;
    // Has to return at all: a load that finds nothing and cannot write a default must not go on
    // trying.
    nowhere.LoadGame();
    EXPECT_FALSE(nowhere.Hacked());
    EXPECT_EQ(nowhere.SaveGameData().Coin, 0);
    nowhere.SaveGameData().Coin = 3;
    EXPECT_TRUE(nowhere.SaveGame()); // handed to the writer...
    // The result of a write is known only once the writer is done with it, so the state is read
    // after a flush.
    nowhere.Flush();
    EXPECT_TRUE(nowhere.Writes().LastFailed); // ...which reports the failure on this thread
    EXPECT_TRUE(logs.Contains("SaveGameController - cannot write " + blocker + "/data/GameData.dat"));
    EXPECT_EQ(nowhere.SaveGameData().Coin, 3); // the record keeps the change
    nowhere.EraseGame();
    EXPECT_EQ(nowhere.SaveGameData().Coin, 0);
}

// Whatever stands where the file should be is damaged, not missing: it is never read (a
// device or a pipe could block or never end), the backup is used, and nothing is lost.
TEST_F(SaveGameStoreTest, AFolderLinkOrDeviceInPlaceOfTheFileIsDamagedNotMissing) {
    struct Case {
        const char* Name;
        std::function<void(const std::string& path)> Make;
    };
    // The link to the backup leads to a valid save and is still refused: the kind of entry
    // decides, not its content.
    const Case cases[] = {
        {"folder", [](const std::string& p) { fs::create_directory(p); }},
        {"folder with files",
         [](const std::string& p) {
             fs::create_directory(p);
             std::ofstream(p + "/inside") << "x";
         }},
        {"link to the backup", [&](const std::string& p) { fs::create_symlink(BackupPath(), p); }},
        {"dangling link", [](const std::string& p) { fs::create_symlink("/nonexistent/save", p); }},
        {"device", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }},
        {"pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts in an empty folder; a file moved aside by the case before would push
        // the number up to 2.
        fs::remove_all(DataDir());
        fs::create_directories(DataDir());
        const std::string saved = SaveProgress(77);
        fs::remove(MainPath());
        c.Make(MainPath());
        logs.Entries.clear();

        SaveGameStore store;
        store.LoadGame();
        EXPECT_FALSE(store.Hacked());
        EXPECT_EQ(store.SaveGameData().Coin, 77);
        EXPECT_TRUE(logs.Contains("is not a regular file"));
        // symlink_status looks at the entry itself. Following links instead would accept a link to
        // the backup as a regular file here, and report a dangling one below as absent.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(MainPath())));
        EXPECT_EQ(Read(MainPath()), saved);
        EXPECT_EQ(Read(BackupPath()), saved);
        EXPECT_TRUE(fs::exists(fs::symlink_status(CorruptPath(1)))); // kept aside, as it was
        store.SaveGameData().Coin = 78;
        ASSERT_TRUE(store.SaveGame());
        store.Flush();
        EXPECT_FALSE(store.Writes().LastFailed);
    }
}

// A missing file with a valid backup is a crash between two steps, not a new player.
TEST_F(SaveGameStoreTest, AMissingFileWithAValidBackupRestoresTheBackup) {
    const std::string saved = SaveProgress(77);
    Storage::Remove(MainPath());
    SaveGameStore store;
    store.LoadGame();
    EXPECT_EQ(store.SaveGameData().Coin, 77);
    EXPECT_EQ(Read(MainPath()), saved);
    EXPECT_EQ(Read(BackupPath()), saved);

    // A backup that is not ours is kept aside, and only then does a new game start.
    Storage::Remove(MainPath());
    std::string edited = saved;
    edited.replace(edited.find("\"Coin\": 77"), 10, "\"Coin\": 99");
    Write(BackupPath(), edited);
    SaveGameStore next;
    next.LoadGame();
    EXPECT_EQ(next.SaveGameData().Coin, 0);
    EXPECT_EQ(Read(BackupPath() + ".corrupt-1"), edited);
}

// A crash during a save can leave the writer's temporary files; the next load removes
// them and keeps the file they were meant for.
TEST_F(SaveGameStoreTest, LeftoverTemporaryFilesAreRemovedAtLoad) {
    const std::string saved = SaveProgress(77);
    Write(MainPath() + ".tmp", saved.substr(0, 100));
    fs::create_symlink("/nonexistent", BackupPath() + ".tmp"); // would block the backup's writes
    SaveGameStore store;
    store.LoadGame();
    EXPECT_EQ(store.SaveGameData().Coin, 77);
    EXPECT_THAT(Files(), ::testing::ElementsAre("GameData.dat", "GameData.dat.bak"));
    store.SaveGameData().Coin = 78;
    store.SaveGame();
    store.Flush();
    // No write failed, so the link is out of the way and the backup could be replaced.
    EXPECT_EQ(store.Writes().Failed, 0);
    EXPECT_EQ(Read(MainPath()), Read(BackupPath()));
}

// Saves come faster than the disk: the main thread never waits, only the newest text
// needs to be written, and after a flush the file holds the last save.
TEST_F(SaveGameStoreTest, ManySavesInARowLeaveTheNewestOnDisk) {
    SaveGameStore store;
    store.LoadGame();
    for (int coin = 1; coin <= 200; ++coin) {
        store.SaveGameData().Coin = coin;
        ASSERT_TRUE(store.SaveGame());
    }
    store.Flush();
    EXPECT_FALSE(store.Writes().LastFailed);
    EXPECT_GE(store.Writes().Written, 1);
    // 200 saves and the default record written by the first load make 201 at most. There are fewer
    // when a newer text takes the place of one still waiting.
    EXPECT_LE(store.Writes().Written, 201);
    SaveGameStore next;
    next.LoadGame();
    EXPECT_EQ(next.SaveGameData().Coin, 200);
    EXPECT_EQ(Read(BackupPath()), Read(MainPath()));
}

// Whatever is in the file: a sound record comes out, and a valid backup is never lost.
TEST_F(SaveGameStoreTest, AnyContentLoadsSafely) {
    // Restored: the file is damaged, is moved aside and the backup is used. Hacked: it reads, but
    // its digest does not match. Clean: it is accepted, and a save may replace it.
    enum class Outcome { Restored, Hacked, Clean };
    struct Case {
        std::string Name;
        std::function<std::string(const std::string& saved)> Make;
        Outcome Expected;
    };
    auto replace = [](std::string text, const std::string& from, const std::string& to) {
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    std::string binary;
    for (int i = 0; i < 8192; ++i) {
        // i becomes unsigned in the product, which wraps modulo 2 to the power 32, and the top
        // byte is kept. The bytes are scattered but the same in each run.
        binary.push_back(static_cast<char>((i * 2654435761u) >> 24));
    }
    // A file is damaged when Read gives nothing or the size limit is passed: MaxFileBytes + 1
    // spaces before {} are refused although the text is valid JSON. A readable text without a
    // right digest is an edit, and Signed turns an odd but readable one into a file the store
    // accepts.
    const Case cases[] = {
        {"empty", [](auto&) { return std::string(); }, Outcome::Restored},
        {"blank", [](auto&) { return std::string("\n\n  \t"); }, Outcome::Restored},
        {"byte-order mark only", [](auto&) { return std::string("\xEF\xBB\xBF"); }, Outcome::Restored},
        {"truncated", [](auto& s) { return s.substr(0, s.size() - 3); }, Outcome::Restored},
        {"binary", [&](auto&) { return binary; }, Outcome::Restored},
        {"array", [](auto&) { return std::string("[1, 2, 3]"); }, Outcome::Restored},
        {"null", [](auto&) { return std::string("null"); }, Outcome::Restored},
        {"deep nesting", [](auto&) { return std::string(100000, '[') + std::string(100000, ']'); },
         Outcome::Restored},
        {"too large", [](auto&) { return std::string(SaveGameStore::MaxFileBytes + 1, ' ') + "{}"; },
         Outcome::Restored},
        {"huge but JSON",
         [](auto&) {
             // 24 characters stand before the padding and 2 after it, so the text has MaxFileBytes
             // - 100 + 26 = MaxFileBytes - 74 bytes. It just fits, is read, and counts as edited
             // for lack of a digest.
             return "{\"Coin\": 9, \"Padding\": \"" + std::string(SaveGameStore::MaxFileBytes - 100, 'x') +
                    "\"}";
         },
         Outcome::Hacked},
        {"wrong types",
         [](auto&) {
             // Each member keeps its default or is brought into range, which the loop checks for
             // the enums, the list and the music volume. The digest is no string, so the file
             // counts as edited.
             return std::string(R"({"Coin": "many", "Score": [1], "OwnShopItemArray": 5,
                "MissionCounterArray": {"0": 1}, "AgeRangeType": "adult", "CurrentMissionType": 1e9,
                "GameOverScoreList": [1,2,3,4,5,6,7,8,9,10,11,12], "BackgroundMusicVolume": -3,
                "HashOfContents": false})");
         },
         Outcome::Hacked},
        {"arrays too short",
         [](auto& s) {
             // Searches from the member's name, since other arrays open a bracket earlier in the
             // text. This one holds only numbers, so the first closing bracket is its own.
             std::size_t open = s.find('[', s.find("\"MissionCounterArray\""));
             std::size_t close = s.find(']', open);
             return Signed(s.substr(0, open) + "[5, 6]" + s.substr(close + 1));
         },
         Outcome::Clean},
        {"arrays too short, edited",
         [&](auto& s) {
             // Closes the array after one element and lets the other 49 fall into a new member X,
             // which keeps the text valid JSON. It is not signed again, so the digest fails.
             return replace(s, "\"OwnShopItemArray\": [\n    true,",
                            "\"OwnShopItemArray\": [true], \"X\": [");
         },
         Outcome::Hacked},
        {"arrays too long",
         [&](auto& s) {
             // Puts 12 numbers in front of the 50 already there. The file then has 62 elements for
             // 50 places and is still accepted, because the text is signed again.
             return Signed(replace(s, "\"MissionCounterArray\": [",
                                   "\"MissionCounterArray\": [1, 2, 3,"
                                   " 4, 5, 6, 7, 8, 9, 10, 11, 12,"));
         },
         Outcome::Clean},
        {"members missing", [](auto&) { return Signed("{\"Coin\": 4, \"HashOfContents\": \"\"}"); },
         Outcome::Clean},
        {"extra members", [&](auto& s) { return replace(s, "{\n", "{\n  \"Cheat\": true,\n"); },
         Outcome::Hacked},
        {"byte-order mark", [](auto& s) { return "\xEF\xBB\xBF" + s; }, Outcome::Clean},
        {"not UTF-8 in a string",
         [&](auto& s) { return replace(s, "\"AdAction\": \"", "\"AdAction\": \"\xC3"); }, Outcome::Restored},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The last Read of the round before has flushed the writer, so no late save lands in the
        // new folder.
        fs::remove_all(DataDir());
        fs::create_directories(DataDir());
        const std::string saved = SaveProgress(77);
        const std::string content = c.Make(saved);
        Write(MainPath(), content);

        SaveGameStore store;
        store.LoadGame();
        const SaveGameData& d = store.SaveGameData();
        EXPECT_LE(d.GameOverScoreList.size(), 10u);
        EXPECT_LE(static_cast<int>(d.AgeRangeType), 3);
        EXPECT_GE(static_cast<int>(d.AgeRangeType), 0);
        EXPECT_LT(static_cast<int>(d.CurrentMissionType), 50);
        EXPECT_GE(static_cast<int>(d.CurrentMissionType), 0);
        EXPECT_GE(d.BackgroundMusicVolume, 0.0f);
        EXPECT_LE(d.BackgroundMusicVolume, 1.0f);

        switch (c.Expected) {
        case Outcome::Restored:
            EXPECT_FALSE(store.Hacked());
            EXPECT_EQ(d.Coin, 77);
            EXPECT_EQ(Read(MainPath()), saved);
            // Compared as a bool: EXPECT_EQ would print both texts on failure, and one of them is
            // longer than MaxFileBytes.
            EXPECT_TRUE(Read(CorruptPath(1)) == content);
            break;
        case Outcome::Hacked:
            EXPECT_TRUE(store.Hacked());
            EXPECT_FALSE(store.SaveGame());
            EXPECT_TRUE(Read(MainPath()) == content);
            break;
        case Outcome::Clean:
            EXPECT_FALSE(store.Hacked());
            // Saving rewrites the file in full, with a new digest, whatever spacing, array lengths
            // or members it was read with.
            EXPECT_TRUE(store.SaveGame());
            EXPECT_TRUE(SaveGameFile::Read(Read(MainPath()))->DigestMatches);
            break;
        }
        // The backup is either the file we saved or, after a clean save, the new file.
        std::string backup = Read(BackupPath());
        EXPECT_TRUE(backup == saved || (c.Expected == Outcome::Clean && backup == Read(MainPath())));
    }
}

} // namespace
