/*
 * Checks how JSON data files become the game's tables, and what is logged when they are faulty.
 * Most tests write a small file into the harness's data folder, load it, then compare the rows
 * that were kept and the log lines that were captured. A faulty row is dropped and reported by
 * file name and row number, counted from 1, while a file that is faulty as a whole gives no asset.
 * The OrBuiltIn loaders replace such a file, or one with no usable row, by a built-in table. The
 * last tests cover key names, lookups of missing rows and tutorial steps left without a row.
 */
#include "core/AssetController.h"
#include "core/DataAssetLoader.h"
#include "support/Harness.h"

#include <fstream>

namespace {
class DataAssetTest : public Harness {
protected:
    // Creates the folder on first use and replaces a file of the same name, so a test can write
    // one name again and again. The stream is a temporary: it is closed at the end of its
    // statement, so the text is on disk before the path is returned.
    std::string Write(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(DataDir());
        std::string path = DataDir() + "/" + name;
        std::ofstream(path) << text;
        return path;
    }
};

TEST_F(DataAssetTest, ShippedFilesLoadWithoutComplaint) {
    const std::string data = DataAssetLoader::DataFolder();
    auto missions = DataAssetLoader::LoadMissionAsset(data + "/missions.json");
    auto shop = DataAssetLoader::LoadShopItemAsset(data + "/shop_items.json");
    auto tutorial = DataAssetLoader::LoadTutorialAsset(data + "/tutorial.json");
    // The checks below dereference these results, so a failed load has to stop the test here.
    ASSERT_TRUE(missions && shop && tutorial);
    // The message after << is evaluated only when the check fails, that is when Entries has a
    // first element; front() is not called on an empty list.
    EXPECT_TRUE(logs.Entries.empty()) << logs.Entries.front().Message;
    EXPECT_EQ(tutorial->TutorialAssetDictionary.Count(), 5u);
    EXPECT_TRUE(shop->ShopItemDictionary.Contains(ShopItemType::ShopItem2));
    // The ladder's last mission (Mission20 in the scene) has a row after it.
    EXPECT_TRUE(missions->MissionDictionary.Contains(MissionType::Mission21));
    EXPECT_TRUE(DataAssetLoader::LoadStoreSettings(data + "/store.json").has_value());
}

// Thirteen rows with about one fault each. Rows 2 to 11 are dropped, row 12 is corrected and
// reported, and rows 1 and 13 pass without a line, which leaves 3 entries. Row 2 lacks the reward
// amount too, but the line looked for names MaxCounter. Row 6 is a bare number and still takes up
// a row number, so the reports after it match the position in the array.
TEST_F(DataAssetTest, BadRowsAreReportedWithFileAndRowAndLeftOut) {
    std::string path = Write("missions.json", R"({"rows": [
        {"Mission": "Mission1", "MaxCounter": 10, "Content": "ten", "RewardAmount": 5},
        {"Mission": "Mission2", "Content": "no target"},
        {"Mission": "Mission3", "MaxCounter": "12", "Content": "text target"},
        {"Mission": "Mission99", "MaxCounter": 1, "Content": "unknown", "RewardAmount": 1},
        {"Mission": "Mission1", "MaxCounter": 5, "Content": "duplicate", "RewardAmount": 1},
        42,
        {"Mission": "Mission4", "MaxCounter": 4, "Content": "x", "RewardType": "Gems"},
        {"Mission": "Mission5", "MaxCounter": -1, "Content": "negative"},
        {"Mission": "Mission6", "MaxCounter": 6, "Content": "x", "RewardAmount": -3},
        {"Mission": "Mission7", "MaxCounter": 7, "Content": "x", "RewardAmount": "5"},
        {"Mission": "Mission8", "MaxCounter": 8, "Content": "coins, but how many?"},
        {"Mission": "Mission9", "MaxCounter": 0, "Content": "done before it starts", "RewardAmount": 1},
        {"Mission": "Mission10", "MaxCounter": 3, "Content": "a badge", "RewardType": "Custom"}
    ]})");
    auto asset = DataAssetLoader::LoadMissionAsset(path);
    ASSERT_TRUE(asset);
    // Kept: the good row, the custom reward (it needs no amount) and the zero target, which
    // is raised to 1 so the mission is not complete before it is played.
    EXPECT_EQ(asset->MissionDictionary.Count(), 3u);
    // The first row for a key wins: row 5 repeats Mission1 with 5, and the 10 from row 1 stays.
    EXPECT_EQ(asset->MissionDictionary.Get(MissionType::Mission1).MaxCounter, 10);
    EXPECT_EQ(asset->MissionDictionary.Get(MissionType::Mission9).MaxCounter, 1);
    EXPECT_EQ(asset->MissionDictionary.Get(MissionType::Mission10).RewardAmount, 0);
    for (const char* expected :
         {"missions.json: row 2: missing member \"MaxCounter\"",
          "missions.json: row 3: member \"MaxCounter\" must be",
          "missions.json: row 4: unknown mission \"Mission99\"", "missions.json: row 5: duplicate key",
          "missions.json: row 6: a row must be an object", "missions.json: row 7: unknown reward type",
          "missions.json: row 8: member \"MaxCounter\" is out of range",
          "missions.json: row 9: member \"RewardAmount\" is out of range",
          "missions.json: row 10: member \"RewardAmount\" must be a whole number",
          "missions.json: row 11: missing member \"RewardAmount\"",
          "missions.json: row 12: a target of 0 is raised to 1"}) {
        // The expected texts are fragments, several of them cut before the end of the line, so the
        // rest of the wording can change without breaking this test.
        EXPECT_TRUE(logs.Contains(expected)) << expected;
    }
}

TEST_F(DataAssetTest, UnreadableOrMisshapenFilesGiveNoAsset) {
    struct Case {
        const char* Text;
        const char* Message;
    };
    const Case cases[] = {
        {"{ not json", "the file is not valid JSON"},
        {"[1, 2]", "the file must be an object with a \"rows\" array"},
        {R"({"rows": {}})", "the file must be an object with a \"rows\" array"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        // The last two cases expect the same message. Without clearing, the line logged for the
        // second would satisfy the check for the third.
        logs.Entries.clear();
        EXPECT_FALSE(DataAssetLoader::LoadTutorialAsset(Write("tutorial.json", c.Text)));
        EXPECT_TRUE(logs.Contains(std::string("tutorial.json: ") + c.Message));
    }
    EXPECT_FALSE(DataAssetLoader::LoadShopItemAsset(DataDir() + "/absent.json"));
    EXPECT_TRUE(logs.Contains("absent.json: the file cannot be read"));
}

// The values are chosen to break a check made after a narrowing conversion. The lowest 64-bit
// number in row 3 has 32 zero low bits, so cut to 32 bits it would become 0 and pass as a valid
// reward. The largest unsigned 64-bit number in row 2 would become -1. The range therefore has to
// be tested on the number as it was parsed.
TEST_F(DataAssetTest, NumbersOutsideTheirRangeAreRefusedWithTheRangeInTheLine) {
    std::string path = Write("missions.json", R"({"rows": [
        {"Mission": "Mission1", "MaxCounter": 10000000000, "Content": "x", "RewardAmount": 1},
        {"Mission": "Mission2", "MaxCounter": 18446744073709551615, "Content": "x", "RewardAmount": 1},
        {"Mission": "Mission3", "MaxCounter": 3, "Content": "x", "RewardAmount": -9223372036854775808},
        {"Mission": "Mission4", "MaxCounter": 4, "Content": "fits", "RewardAmount": 1000000000}
    ]})");
    auto missions = DataAssetLoader::LoadMissionAsset(path);
    ASSERT_TRUE(missions);
    // Only row 4 remains. Its reward is exactly the upper limit of 1000000000, which shows that
    // the limit itself is allowed.
    EXPECT_EQ(missions->MissionDictionary.Count(), 1u);
    EXPECT_EQ(missions->MissionDictionary.Get(MissionType::Mission4).RewardAmount, 1000000000);
    std::string tutorial = Write("tutorial.json", R"({"rows": [
        {"TutorialState": "TutorialMovement", "MissionTextString": "Move", "MissionCount": 1e300},
        {"TutorialState": "TutorialAttack", "MissionTextString": "Hit", "MissionCount": -1e300}]})");
    // Both rows are out of range, yet the asset exists with no entries: bad rows alone do not make
    // this loader return nothing. The dereference relies on that.
    EXPECT_EQ(DataAssetLoader::LoadTutorialAsset(tutorial)->TutorialAssetDictionary.Count(), 0u);
    std::string shop = Write("shop_items.json", R"({"rows": [
        {"ShopItem": "ShopItem1", "Title": "a", "Picture": "p", "Price": 0, "ObjectPosition": [1e300, 0, 0]}]})");
    EXPECT_EQ(DataAssetLoader::LoadShopItemAsset(shop)->ShopItemDictionary.Count(), 0u);
    // The settings are one object without rows. A bad member here refuses the whole file, and the
    // report still calls the object row 1.
    EXPECT_FALSE(
        DataAssetLoader::LoadStoreSettings(Write("store.json", R"({"AndroidStoreHost": "", "IOSStoreHost": "",
        "PackagePrefix": "", "ProjectFolderName": "", "AppleID": 18446744073709551615})")));
    for (const char* expected : {
             "missions.json: row 1: member \"MaxCounter\" is out of range (0 to 1000000000)",
             "missions.json: row 2: member \"MaxCounter\" is out of range (0 to 1000000000)",
             "missions.json: row 3: member \"RewardAmount\" is out of range (0 to 1000000000)",
             "tutorial.json: row 1: member \"MissionCount\" is out of range (0.001 to 3600)",
             "tutorial.json: row 2: member \"MissionCount\" is out of range (0.001 to 3600)",
             "shop_items.json: row 1: member \"ObjectPosition\" must be an array of three numbers from "
             "-10000 to "
             "10000",
             "store.json: row 1: member \"AppleID\" is out of range (0 to 999999999999)",
         }) {
        EXPECT_TRUE(logs.Contains(expected)) << expected;
    }
}

TEST_F(DataAssetTest, AFileOfManyBadRowsIsReportedInAFewLines) {
    // Every line costs a write of the log file: a megabyte of bad rows must not cost
    // thousands of them.
    std::string rows;
    // Builds "[0],[0],..." with a comma before each element except the first. Every element is an
    // array where an object is expected, so all 5000 rows are faulty.
    for (int i = 0; i < 5000; ++i) {
        rows += std::string(i ? "," : "") + "[0]";
    }
    DataAssetLoader::LoadMissionAsset(Write("missions.json", "{\"rows\": [" + rows + "]}"));
    // Twenty rows are listed one by one and one closing line counts the rest: 20 + 1 = 21 entries,
    // and 5000 - 20 = 4980 rows not listed.
    EXPECT_EQ(logs.Entries.size(), 21u);
    EXPECT_TRUE(logs.Contains("missions.json: row 20: a row must be an object"));
    EXPECT_FALSE(logs.Contains("missions.json: row 21:"));
    EXPECT_TRUE(logs.Contains("missions.json: 4980 more problems in its rows are not listed"));
}

// Each faulty file must give the same table as the shipped missions.json, compared by its number
// of rows and the text of one mission. The built-in table and the shipped file therefore have to
// be changed together. In the last case the JSON is valid, since blanks may follow it: 12
// characters plus MaxFileBytes spaces pass the limit by 12, so size is what gets reported.
TEST_F(DataAssetTest, TheGamesFormReplacesAFileWithoutARowByTheBuiltInTable) {
    struct Case {
        const char* What;
        std::string Text;
        const char* Report;
    };
    const Case cases[] = {
        {"not JSON", "{\"rows\": [",
         "missions.json: the file is not usable; the game's built-in table is used"},
        {"no usable row", R"({"rows": [42, {"Mission": "Mission1"}]})",
         "missions.json: no row is usable; the game's built-in table is used"},
        {"larger than a data file can be", "{\"rows\": []}" + std::string(DataAssetLoader::MaxFileBytes, ' '),
         "missions.json: the file is larger than 1048576 bytes"},
    };
    // Loaded before the loop, because its content is the reference for every case.
    const auto shipped = DataAssetLoader::LoadMissionAsset(DataAssetLoader::DataFolder() + "/missions.json");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        logs.Entries.clear();
        auto asset = DataAssetLoader::LoadMissionAssetOrBuiltIn(Write("missions.json", c.Text));
        ASSERT_TRUE(asset);
        EXPECT_EQ(asset->MissionDictionary.Count(), shipped->MissionDictionary.Count());
        EXPECT_EQ(asset->MissionDictionary.Get(MissionType::Mission3).Content,
                  shipped->MissionDictionary.Get(MissionType::Mission3).Content);
        EXPECT_TRUE(logs.Contains(c.Report)) << c.Report;
    }
    // A file with rows keeps them: what still works is what the player's copy says.
    auto partial = DataAssetLoader::LoadMissionAssetOrBuiltIn(Write(
        "missions.json",
        R"({"rows": [{"Mission": "Mission1", "MaxCounter": 2, "Content": "two", "RewardAmount": 1}]})"));
    // One usable row is enough to keep the file, and the built-in rows are not merged into it: the
    // count is 1, not the length of the shipped table.
    EXPECT_EQ(partial->MissionDictionary.Count(), 1u);
    // The built-in tables themselves load without a complaint.
    logs.Entries.clear();
    const std::string missing = DataDir() + "/missing.json";
    EXPECT_EQ(DataAssetLoader::LoadShopItemAssetOrBuiltIn(missing)->ShopItemDictionary.Count(),
              DataAssetLoader::LoadShopItemAsset(DataAssetLoader::DataFolder() + "/shop_items.json")
                  ->ShopItemDictionary.Count());
    EXPECT_EQ(DataAssetLoader::LoadTutorialAssetOrBuiltIn(missing)->TutorialAssetDictionary.Count(), 5u);
    // Two missing files with two lines each make 4. The shop file loaded in between for comparison
    // must add none, so this also checks that it is read without a complaint.
    EXPECT_EQ(logs.Entries.size(), 4u) << "per table: the file cannot be read, the built-in one is used";
}

// Deep nesting would overflow the stack wherever the value is copied or freed: refused
// with one line before anything is built, in every kind of data asset.
TEST_F(DataAssetTest, FilesNestedTooDeepAreRefusedWithALogLine) {
    // The brackets are balanced and the text is valid JSON, so depth is the only reason to refuse
    // it. 200000 levels are far past the limit of 256, while the 300 used for the settings file
    // are just past it.
    std::string deep = "{\"rows\": " + std::string(200000, '[') + std::string(200000, ']') + "}";
    std::string path = Write("missions.json", deep);
    EXPECT_FALSE(DataAssetLoader::LoadMissionAsset(path));
    EXPECT_FALSE(DataAssetLoader::LoadShopItemAsset(path));
    EXPECT_FALSE(DataAssetLoader::LoadTutorialAsset(path));
    EXPECT_FALSE(DataAssetLoader::LoadStoreSettings(
        Write("store.json", "{\"AppleID\": " + std::string(300, '[') + std::string(300, ']') + "}")));
    EXPECT_TRUE(logs.Contains("missions.json: the file is nested deeper than 256 levels"));
    EXPECT_TRUE(logs.Contains("store.json: the file is nested deeper than 256 levels"));
}

// The number must be from 1 to 50, written without a leading zero, sign or trailing text, and
// letter case counts. "Mission01" is refused although its number would be in range, so two
// spellings cannot name one row. TutorialNotPlaying is refused as well, which keeps data files
// from giving it a row.
TEST_F(DataAssetTest, KeyNamesParseOnlyAsTheEnumerationWritesThem) {
    EXPECT_EQ(DataAssetLoader::ParseMissionType("Mission1"), MissionType::Mission1);
    EXPECT_EQ(DataAssetLoader::ParseMissionType("Mission50"), MissionType::Mission50);
    for (const char* bad :
         {"Mission0", "Mission51", "Mission01", "mission1", "Mission", "Mission1x", "Mission-1"}) {
        EXPECT_FALSE(DataAssetLoader::ParseMissionType(bad)) << bad;
    }
    EXPECT_EQ(DataAssetLoader::ParseShopItemType("ShopItem2"), ShopItemType::ShopItem2);
    EXPECT_EQ(DataAssetLoader::ParseTutorialStateType("TutorialTree"), TutorialStateType::TutorialTree);
    EXPECT_FALSE(DataAssetLoader::ParseTutorialStateType("TutorialNotPlaying"));
}

// A missing key ends the operation that asked for it, with a log line naming the table.
TEST_F(DataAssetTest, LookupOfAMissingKeyEndsTheCallingOperationWithALogLine) {
    // After is set only if the lookup returns. It tells an operation that was cut short from one
    // that went on with a made-up value.
    struct Reader : Component {
        bool After = false;
        void Start() override {
            AssetController::Instance->TutorialAsset().TutorialAssetDictionary.Get(
                TutorialStateType::TutorialCurrency);
            After = true;
        }
    };
    // Clears the shared Instance, so that the controller created below, with only the tutorial
    // table, is the one the reader finds.
    AssetController::Instance.Reset();
    std::string path = Write("tutorial.json", R"({"rows": [
        {"TutorialState": "TutorialMovement", "MissionTextString": "Move {0}", "MissionCount": 3}]})");
    AssetController::Assets assets;
    assets.TutorialAsset = DataAssetLoader::LoadTutorialAsset(path);
    SceneObject::Create("Assets")->AddComponent<AssetController>(assets);
    auto* reader = SceneObject::Create("Reader")->AddComponent<Reader>();
    // Start runs inside this step. The step must return normally although the lookup fails, since
    // the checks below still have to run.
    Step();
    EXPECT_FALSE(reader->After);
    EXPECT_TRUE(logs.Contains("TutorialAsset has no row for key 4 (tutorial.json)"));
    // An asset the scene did not give is reported the same way.
    EXPECT_THROW(AssetController::Instance->MissionAsset(), MissingDataKeyError);
}
} // namespace

namespace {
// Rows 1, 5 and 6 are kept. Row 2 with 0 lies below the minimum of 0.001, row 3 with 99999 lies
// above 3600, and row 4 names a step that may not have a row. A refused row does not count as
// present: steps 1 and 2 are reported a second time as having no row.
TEST_F(DataAssetTest, TutorialRowsOutOfRangeAreLeftOutAndMissingStepsReported) {
    // Hides the fixture's member of the same name, so the checks in this test read the lines held
    // by this capture.
    LogCapture logs;
    std::string path = Write("tutorial.json", R"({"rows": [
        {"TutorialState": "TutorialMovement", "MissionTextString": "Move {0}", "MissionCount": 3},
        {"TutorialState": "TutorialAttack", "MissionTextString": "Hit", "MissionCount": 0},
        {"TutorialState": "TutorialTree", "MissionTextString": "Hide", "MissionCount": 99999},
        {"TutorialState": "TutorialNotPlaying", "MissionTextString": "None", "MissionCount": 1},
        {"TutorialState": "TutorialHealth", "MissionTextString": "Hearts", "MissionCount": 4},
        {"TutorialState": "TutorialCurrency", "MissionTextString": "Coins", "MissionCount": 2.5}
    ]})");
    auto asset = DataAssetLoader::LoadTutorialAsset(path);
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->TutorialAssetDictionary.Count(), 3u);
    // The count may have a fraction: 2.5 has to arrive unrounded, unlike a mission's whole-number
    // target.
    EXPECT_FLOAT_EQ(asset->TutorialAssetDictionary.Get(TutorialStateType::TutorialCurrency).MissionCount,
                    2.5f);
    for (const char* expected :
         {"tutorial.json: row 2: member \"MissionCount\" is out of range",
          "tutorial.json: row 3: member \"MissionCount\" is out of range",
          "tutorial.json: row 4: unknown tutorial step \"TutorialNotPlaying\"",
          "tutorial.json: no row for tutorial step 1", "tutorial.json: no row for tutorial step 2"}) {
        EXPECT_TRUE(logs.Contains(expected)) << expected;
    }
}
} // namespace
