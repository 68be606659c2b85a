// The soak's summary (scripts/soak-report) over the figures of a long session: a ten-hour
// soak writes megabytes of them, and the summary must still read them all and print itself.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {
namespace fs = std::filesystem;

class SoakReportTest : public ::testing::Test {
protected:
    SoakReportTest() : _dir(fs::temp_directory_path() / ("clawmeadow-soak-" + std::to_string(::getpid()))) {
        fs::remove_all(_dir);
        fs::create_directories(_dir / "data");
    }
    ~SoakReportTest() override {
        std::error_code ec;
        fs::remove_all(_dir, ec);
    }

    // `minutes` stats lines, one per game minute, as the shell prints them, with a game over
    // every third minute. `objectsAt` gives the live objects of a minute.
    template <typename Objects> void WriteSession(int minutes, int coins, Objects objectsAt) {
        std::ofstream stats(_dir / "stats.txt");
        for (int i = 1; i <= minutes; ++i) {
            stats << "stats: frame=" << i * 3600 << " game_s=" << i * 60 << ".0 objects=" << objectsAt(i)
                  << " components=2400 routines=12 pooled=300 particles=40 pool_growth=0 rss_mb="
                  << 50 + i % 11 << ".0 heap_mb=30.0 runs=" << i / 3 + 1 << " best=200 coins=" << coins
                  << " spawned=ant:" << i << ",butterfly:" << i << ",bee:" << i << ",grasshopper:" << i
                  << ",frog:" << i << "\n";
            if (i % 3 == 0) {
                stats << "autoplay run " << i / 3 << ": 120 m, 2 coins, died of a bee\n";
            }
        }
        std::ofstream(_dir / "stderr.txt") << "no audio device: playing silently\n";
        std::ofstream(_dir / "data" / "GameData.dat") << "{\n  \"Coin\": " << coins << ",\n  \"Score\": 3\n}";
    }

    struct Run {
        int Code = -1;
        std::string Out;
    };
    Run Report(int minutes) {
        const fs::path out = _dir / "report.txt";
        const std::string command = std::string("'") + CLAWMEADOW_SOURCE_DIR + "/scripts/soak-report' '" +
                                    _dir.string() + "' " + std::to_string(minutes) + " 0 5 >'" +
                                    out.string() + "' 2>&1";
        Run r;
        const int status = std::system(command.c_str());
        r.Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream in(out);
        r.Out.assign(std::istreambuf_iterator<char>(in), {});
        return r;
    }

    const fs::path& Dir() const { return _dir; }

private:
    fs::path _dir;
};

TEST_F(SoakReportTest, TenHoursOfFiguresGiveTheWholeSummary) {
    // 600 game minutes and 200 game overs: about 160 KB, far more than a pipe holds.
    WriteSession(600, 1234, [](int) { return 900; });
    const Run r = Report(600);
    EXPECT_EQ(r.Code, 0) << r.Out;
    for (const char* line : {
             "soak: exit code 0 after 5s of real time",
             "autoplayed runs ended by death: 200 (causes: 200 a bee)",
             "after warm-up, min..max: objects 900..900, components 2400..2400, routines 12..12, "
             "pooled 300..300, rss_mb 50..60",
             "counts: flat after warm-up",
             "coins collected: 1234, in the save file: 1234",
             "game overs: 200, runs started: 201",
             "session: all five enemy kinds, coins collected and saved, game overs and new runs, clean log",
         }) {
        EXPECT_NE(r.Out.find(line), std::string::npos) << line << "\n" << r.Out;
    }
}

TEST_F(SoakReportTest, ObjectsThatGrowWithoutThePoolsFailTheSoak) {
    // One more live object every hour after warm-up: a leak the pools do not explain.
    WriteSession(600, 1234, [](int minute) { return 900 + minute / 60; });
    const Run r = Report(600);
    EXPECT_EQ(r.Code, 0) << "the counts are reported, the exit code is the sanitizers' and the session's";
    EXPECT_NE(r.Out.find("counts: changed after warm-up while the pools did not grow"), std::string::npos)
        << r.Out;
    EXPECT_NE(r.Out.find("objects 901..910"), std::string::npos) << r.Out;
}

TEST_F(SoakReportTest, ASaveThatDisagreesWithTheGameFailsALongSoak) {
    WriteSession(600, 1234, [](int) { return 900; });
    std::ofstream(Dir() / "data" / "GameData.dat") << "{\n  \"Coin\": 1000\n}";
    const Run r = Report(600);
    EXPECT_EQ(r.Code, 1) << r.Out;
    EXPECT_NE(r.Out.find("session: the save file holds 1000 coins, the game 1234"), std::string::npos)
        << r.Out;
}
} // namespace
