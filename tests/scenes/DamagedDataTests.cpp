// A damaged data file on the player's device, through the real start-up (the loader, then
// the game scene): the table is replaced by the one the game was built with, the damage is
// reported once in the log file, and the game plays: Play starts a run, every button clicks.
#include "audio/AudioAsset.h"
#include "core/AssetController.h"
#include "core/DataAssetLoader.h"
#include "diagnostics/DebugFile.h"
#include "progression/MissionController.h"
#include "scenes/Autoplay.h"
#include "scenes/GameSceneFixture.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

namespace {
namespace fs = std::filesystem;

// The game's data folder, copied for one test so that one of its files can be damaged.
class DataCopy {
public:
    explicit DataCopy(const std::string& folder) : _folder(folder) {
        fs::create_directories(_folder);
        fs::copy(DataAssetLoader::DataFolder(), _folder, fs::copy_options::overwrite_existing);
        DataAssetLoader::SetDataFolderForTests(_folder);
    }
    ~DataCopy() { DataAssetLoader::SetDataFolderForTests(""); }
    void Write(const std::string& file, const std::string& text) const {
        std::ofstream(_folder + "/" + file, std::ios::trunc) << text;
    }

private:
    std::string _folder;
};

struct Damage {
    const char* File;
    const char* Text;
    // What the game's own table gives that the damaged file would not.
    std::function<bool()> StillWorks;
};

void PrintTo(const Damage& damage, std::ostream* out) {
    *out << damage.File;
}

const Damage Damages[] = {
    {"AudioAsset.json", "{ \"SoundEffects\": [ { \"Type\": \"ButtonCl",
     [] { return AssetController::Instance->AudioAsset().SoundEffectDictionary.size() == 13u; }},
    {"missions.json", "{\"rows\": [42, \"Mission1\"]}",
     [] { return MissionController::Instance->CurrentMissionData() != nullptr; }},
    {"shop_items.json", "\x1f\x8b\x08 not text at all",
     [] { return AssetController::Instance->ShopItemAsset().ShopItemDictionary.Count() > 1u; }},
    {"tutorial.json", "",
     [] { return AssetController::Instance->TutorialAsset().TutorialAssetDictionary.Count() == 5u; }},
};

class DamagedDataTest : public GameSceneFixture, public ::testing::WithParamInterface<Damage> {
protected:
    DamagedDataTest() : _data(DataDir() + "/shipped-data") { _data.Write(GetParam().File, GetParam().Text); }
    std::vector<std::string> LogLines() const {
        return Storage::ReadAllLines(DebugFile::FilePath()).value_or(std::vector<std::string>{});
    }

private:
    DataCopy _data;
};

TEST_P(DamagedDataTest, TheBuiltInTableTakesItsPlaceAndTheGamePlays) {
    const Damage& damage = GetParam();
    StartRun(); // taps Play on the main menu: the tap's click needs the audio table
    StepSeconds(2.0f);
    EXPECT_TRUE(WorldController::Instance->GamePlaying());
    EXPECT_TRUE(damage.StillWorks());
    for (const auto& e : logs.Entries) {
        EXPECT_NE(e.Kind, LogKind::Exception) << e.Message;
    }
    int reports = 0;
    for (const std::string& line : LogLines()) {
        reports += line.find(damage.File) != std::string::npos &&
                   line.find("the game's built-in table is used") != std::string::npos;
    }
    EXPECT_EQ(reports, 1) << "in the log file, once";
}

INSTANTIATE_TEST_SUITE_P(EachTable, DamagedDataTest, ::testing::ValuesIn(Damages), [](const auto& info) {
    std::string name = info.param.File;
    return name.substr(0, name.find('.'));
});

// What the shell drives between frames (--show and --autoplay) reaches the game's code
// outside the engine's frame: a fault there ends that work, reported like a callback's,
// never the process. Here the scene's tables are taken away after start-up, so the first
// button click throws.
using ShellDrivenTest = GameSceneFixture;
TEST_F(ShellDrivenTest, AFaultInWhatTheShellDrivesIsReportedAndEndsOnlyThatWork) {
    ToMainMenu();
    SceneObject::Destroy(SceneObject::Find("Asset Controller"));
    Step();
    SceneObject::Create("Empty Asset Controller")->AddComponent<AssetController>(AssetController::Assets{});
    Step();
    logs.Entries.clear();
    EXPECT_NO_THROW(OpenScreenFromMainMenu("missions"));
    Autoplay player;
    for (int frame = 0; frame < 180; ++frame) {
        EXPECT_NO_THROW(player.BeforeFrame(1.0f / 60.0f)); // it taps Play on the menu
        Step();
    }
    std::set<std::string> where;
    for (const auto& e : logs.Entries) {
        if (e.Kind == LogKind::Exception) {
            where.insert(e.Stack);
            EXPECT_NE(e.Message.find("AssetController has no AudioAsset"), std::string::npos) << e.Message;
        }
    }
    EXPECT_TRUE(where.contains("OpenScreenFromMainMenu ()"));
    EXPECT_TRUE(where.contains("Autoplay.BeforeFrame ()"));
}
} // namespace
