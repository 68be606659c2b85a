// The desktop shell as a user starts it: bad flag values are refused with a line on stderr
// and exit code 2 before anything opens, and numbered screenshots are the frames they say.
// Its flags are one table, which --help and README.md show.
#include "shell/Options.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {
struct ShellRun {
    int Code = -1;
    std::string Stderr;
};

ShellRun Shell(const std::string& args, std::string* out = nullptr) {
    std::string outFile =
        (std::filesystem::temp_directory_path() / ("clawmeadow-shell-" + std::to_string(::getpid()) + ".out"))
            .string();
    std::string errFile =
        (std::filesystem::temp_directory_path() / ("clawmeadow-shell-" + std::to_string(::getpid()) + ".err"))
            .string();
    std::string command =
        std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null '") +
        CLAWMEADOW_SHELL + "' " + args + " >'" + (out ? outFile : std::string("/dev/null")) + "' 2>'" +
        errFile + "'";
    ShellRun r;
    int status = std::system(command.c_str());
    r.Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (FILE* f = std::fopen(errFile.c_str(), "r")) {
        char buffer[512];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
            r.Stderr.append(buffer, n);
        }
        std::fclose(f);
    }
    std::filesystem::remove(errFile);
    if (out) {
        std::ifstream in(outFile);
        *out = std::string(std::istreambuf_iterator<char>(in), {});
        std::filesystem::remove(outFile);
    }
    return r;
}

TEST(ShellTest, BadFlagValuesAreRefusedWithExitCodeTwo) {
    const struct {
        const char* Args;
        const char* Says;
    } cases[] = {
        {"--frames abc", "--frames"},
        {"--frames -5", "--frames"},
        {"--frames 0", "--frames"},
        {"--frames 12x", "--frames"},
        {"--size 640x480junk", "--size"},
        {"--size x480", "--size"},
        {"--size 10x10", "--size"},
        {"--fixed-dt 0", "--fixed-dt"},
        {"--fixed-dt fast", "--fixed-dt"},
        {"--scene bogus", "--scene"},
        {"--show bogus", "--show"},
        {"--show shop --scene meadow", "--show"},
        {"--screenshot-every 10", "--screenshot-every"},
        {"--screenshot-every 0 --screenshot x.png", "--screenshot-every"},
        {"--frames", "--frames"},
        {"--no-such-flag", "--no-such-flag"},
    };
    for (const auto& c : cases) {
        ShellRun r = Shell(std::string("--headless ") + c.Args);
        EXPECT_EQ(r.Code, 2) << c.Args;
        EXPECT_NE(r.Stderr.find(c.Says), std::string::npos) << c.Args << ": " << r.Stderr;
    }
}

TEST(ShellTest, ScreenshotEveryWritesTheNumberedFramesAndTheLastOne) {
    auto dir = std::filesystem::temp_directory_path() / ("clawmeadow-shots-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    ShellRun r =
        Shell("--headless --frames 25 --fixed-dt 0.02 --size 96x96 --screenshot-every 10 --screenshot '" +
              (dir / "shot.png").string() + "' --data-dir '" + (dir / "data").string() + "'");
    EXPECT_EQ(r.Code, 0) << r.Stderr;
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        if (e.path().extension() == ".png") {
            names.push_back(e.path().filename().string());
            EXPECT_GT(std::filesystem::file_size(e.path()), 100u) << e.path();
        }
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"shot-000010.png", "shot-000020.png", "shot.png"}));
    std::filesystem::remove_all(dir);
}

TEST(ShellTest, TheOptionTableHasOneWellFormedRowPerFlag) {
    std::set<std::string> seen;
    for (const OptionRow& row : OptionTable()) {
        EXPECT_TRUE(seen.insert(row.Flag).second) << row.Flag << " twice";
        EXPECT_EQ(std::string(row.Flag).rfind("--", 0), 0u) << row.Flag;
        EXPECT_TRUE(row.Parse && row.Help && *row.Help && row.Readme && *row.Readme) << row.Flag;
        if (row.Value) {
            // The command line ends where the value should be: refused, never read past argv.
            std::string flag = row.Flag;
            char* argv[] = {const_cast<char*>("clawmeadow"), flag.data(), nullptr};
            Options options;
            EXPECT_FALSE(ParseOptions(2, argv, options)) << row.Flag;
        }
    }
}

TEST(ShellTest, HelpListsEveryFlagOfTheTable) {
    std::string out;
    ShellRun r = Shell("--help", &out);
    EXPECT_EQ(r.Code, 0) << r.Stderr;
    for (const OptionRow& row : OptionTable()) {
        EXPECT_NE(out.find(std::string("  ") + row.Flag), std::string::npos) << row.Flag << " in:\n" << out;
        EXPECT_NE(out.find(row.Help), std::string::npos) << row.Flag;
    }
}

// README.md's list of flags is made from the table: a flag added, changed or dropped in one
// and not the other fails here, with the list the README should have.
TEST(ShellTest, ReadmeListsTheFlagsOfTheTable) {
    std::ifstream in(std::string(CLAWMEADOW_SOURCE_DIR) + "/README.md");
    ASSERT_TRUE(in) << "README.md";
    std::string line, list;
    bool inside = false, closed = false;
    while (std::getline(in, line)) {
        if (line.rfind("<!-- flags:", 0) == 0) {
            inside = true;
        } else if (line == "<!-- end of flags -->") {
            closed = inside;
            break;
        } else if (inside) {
            list += line + "\n";
        }
    }
    ASSERT_TRUE(closed) << "README.md has no <!-- flags: ... --> ... <!-- end of flags --> block";
    EXPECT_EQ(list, ReadmeFlagList()) << "README.md's flags should read:\n" << ReadmeFlagList();
}
} // namespace
