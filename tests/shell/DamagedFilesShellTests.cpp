// The built game started as a player's device would start it, with damaged data files in
// its asset folder: what the shell reads before any scene, what the game scene reads before
// its log file exists, and the tables the autoplayer and --show reach. The damage lands in
// the log file, and the process plays on to its last frame.
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {
namespace fs = std::filesystem;

class DamagedFilesShellTest : public ::testing::Test {
protected:
    DamagedFilesShellTest()
        : _root(fs::temp_directory_path() / ("clawmeadow-damaged-" + std::to_string(::getpid()))) {
        fs::remove_all(_root);
        // The game's assets, but for a data folder of this test's own.
        const fs::path shipped = fs::path(CLAWMEADOW_SOURCE_DIR) / "assets";
        fs::create_directories(Assets());
        for (const auto& entry : fs::directory_iterator(shipped)) {
            if (entry.path().filename() != "data") {
                fs::create_directory_symlink(entry.path(), Assets() / entry.path().filename());
            }
        }
        fs::copy(shipped / "data", Assets() / "data");
    }
    ~DamagedFilesShellTest() override {
        std::error_code ec;
        fs::remove_all(_root, ec);
    }

    fs::path Assets() const { return _root / "assets"; }
    fs::path Data() const { return _root / "save"; }
    void Damage(const std::string& file, const std::string& text) const {
        std::ofstream(Assets() / "data" / file, std::ios::trunc) << text;
    }

    // Runs the game with these flags and the test's assets; its exit code, or -1 when a
    // signal ended it.
    int RunGame(std::vector<std::string> flags) const {
        flags.insert(flags.begin(),
                     {CLAWMEADOW_SHELL, "--headless", "--fixed-dt", "0.02", "--data-dir", Data()});
        const std::string console = (_root / "console.txt").string();
        const pid_t child = ::fork();
        if (child == 0) {
            ::setenv("CLAWMEADOW_ASSETS", Assets().c_str(), 1);
            ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            ::setenv("ALSOFT_DRIVERS", "null", 1);
            const int out = ::open(console.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(out, 1);
            ::dup2(out, 2);
            std::vector<char*> argv;
            for (std::string& flag : flags) {
                argv.push_back(flag.data());
            }
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Log() const {
        std::ifstream in(Data() / "Debug.dat");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    fs::path _root;
};

TEST_F(DamagedFilesShellTest, WhatIsLoggedBeforeTheLogFileExistsReachesIt) {
    // The shell reads ad_server.json before any scene; the game scene reads store.json and
    // ads.json before it makes its log file.
    Damage("ad_server.json", "{\"ServerURL\": ");
    Damage("store.json", "[]");
    Damage("ads.json", "not json");
    ASSERT_EQ(RunGame({"--frames", "300"}), 0); // past the loader's logo, into the game scene
    const std::string log = Log();
    for (const char* line : {" - LogError: AdServerSettings - ", " - LogError: Data asset store.json: ",
                             " - LogError: ", "ads.json: the ads settings must be a JSON object"}) {
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    }
    EXPECT_LT(log.find("AdServerSettings - "), log.find("store.json")) << "in the order they were logged";
}

TEST_F(DamagedFilesShellTest, TheAutoplayerAndTheScreensShownPlayOnWithTheBuiltInTables) {
    Damage("AudioAsset.json", "{\"SoundEffects\": [");
    Damage("missions.json", "{\"rows\": 7}");
    Damage("shop_items.json", "");
    ASSERT_EQ(RunGame({"--frames", "900", "--autoplay"}), 0);
    std::string log = Log();
    for (const char* file : {"AudioAsset.json", "missions.json", "shop_items.json"}) {
        EXPECT_NE(log.find(std::string(file) +
                           (std::string(file) == "AudioAsset.json" ? " is" : ": the file is") +
                           " not usable; the game's built-in table is used"),
                  std::string::npos)
            << file << "\n"
            << log;
    }
    EXPECT_EQ(log.find("LogException"), std::string::npos) << log;
    for (const char* screen : {"missions", "shop"}) {
        SCOPED_TRACE(screen);
        fs::remove_all(Data());
        EXPECT_EQ(RunGame({"--frames", "400", "--show", screen}), 0);
        EXPECT_EQ(Log().find("LogException"), std::string::npos) << Log();
    }
}
} // namespace
