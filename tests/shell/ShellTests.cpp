// The desktop shell as a user starts it: bad flag values are refused with a line on stderr
// and exit code 2 before anything opens, and numbered screenshots are the frames they say.
// Its flags are one table, which --help and README.md show.
#include "core/SaveGameFile.h"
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
#include <vector>

namespace {
struct ShellRun {
    // Stays -1 unless the shell exits normally; real exit codes are never negative.
    int Code = -1;
    std::string Stderr;
};

// The test suite's own environment: offscreen video, no sound card needed.
const char* const Offscreen = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null";

// Runs the built game with `args` under env(1) with `environment`.
ShellRun Shell(const std::string& args, std::string* out = nullptr,
               const std::string& environment = Offscreen) {
    std::string outFile =
        (std::filesystem::temp_directory_path() / ("clawmeadow-shell-" + std::to_string(::getpid()) + ".out"))
            .string();
    std::string errFile =
        (std::filesystem::temp_directory_path() / ("clawmeadow-shell-" + std::to_string(::getpid()) + ".err"))
            .string();
    std::string command = "env " + environment + " '" + CLAWMEADOW_SHELL + "' " + args + " >'" +
                          (out ? outFile : std::string("/dev/null")) + "' 2>'" + errFile + "'";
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

// Every kind of value has one strict reader: the whole text or nothing, in range, and
// paths that can be used as the flag means them. Each refusal is one line naming the flag
// and what it wants, with exit code 2 before anything opens.
TEST(ShellTest, BadFlagValuesAreRefusedWithExitCodeTwo) {
    auto dir = std::filesystem::temp_directory_path() / ("clawmeadow-flags-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "folder");
    std::ofstream(dir / "file.txt") << "x";
    std::filesystem::create_symlink(dir / "file.txt", dir / "link.txt");
    const std::string d = dir.string();
    const struct {
        std::string Args;
        const char* Says;
    } cases[] = {
        {"--frames abc", "--frames wants a whole number from 1"},
        {"--frames -5", "--frames wants"},
        {"--frames 0", "--frames wants"},
        {"--frames 12x", "--frames wants"},
        {"--frames ''", "--frames wants"},
        {"--frames ' 7'", "--frames wants"},
        {"--frames '7 '", "--frames wants"},
        {"--frames +7", "--frames wants"},
        {"--frames 1000000001", "--frames wants"},
        {"--seed ''", "--seed wants a whole number from 0 to 4294967295"},
        {"--seed ' 7'", "--seed wants"},
        {"--seed 4294967296", "--seed wants"},
        {"--seed 99999999999999999999", "--seed wants"}, // 20 digits: past 64 bits
        {"--seed 0x10", "--seed wants"},
        {"--runs 0", "--runs wants"},
        {"--stats-every 5abc", "--stats-every wants"},
        {"--stats-every 18446744073709551617", "--stats-every wants"},
        {"--screenshot-every 10", "--screenshot-every needs --screenshot"},
        {"--screenshot-every 0 --screenshot x.png", "--screenshot-every wants"},
        {"--size 640x480junk", "--size wants"},
        {"--size x480", "--size wants"},
        {"--size 10x10", "--size wants"},
        {"--size ' 640x480'", "--size wants"},
        {"--size 640x-480", "--size wants"},
        {"--fixed-dt 0", "--fixed-dt wants"},
        {"--fixed-dt fast", "--fixed-dt wants"},
        {"--fixed-dt ' 0.02'", "--fixed-dt wants"},
        {"--fixed-dt 0.02s", "--fixed-dt wants"},
        {"--fixed-dt nan", "--fixed-dt wants"},
        {"--fixed-dt 1e-2", "--fixed-dt wants"},
        {"--fixed-dt 1.5", "--fixed-dt wants"},
        {"--scene bogus", "--scene wants"},
        {"--show bogus", "--show wants"},
        {"--show shop --scene meadow", "--show opens"},
        {"--build-type release", "--build-type wants"},
        {"--ad-server https://////", "--ad-server wants an https:// address"},
        {"--ad-server https://", "--ad-server wants"},
        {"--ad-server http://127.0.0.1:8443", "--ad-server wants"},
        {"--ad-server https://127.0.0.1:0", "--ad-server wants"},
        {"--ad-server https://127.0.0.1:65536", "--ad-server wants"},
        {"--ad-server https://127.0.0.1:", "--ad-server wants"},
        {"--ad-server https://host/path", "--ad-server wants"},
        {"--ad-server https://user@host", "--ad-server wants"},
        {"--ad-server 'https://ho st'", "--ad-server wants"},
        {"--ad-server https://-host-", "--ad-server wants"},
        {"--ca-file '" + d + "/folder'", "this is a directory"},
        {"--ca-file '" + d + "/missing.pem'", "this one does not"},
        {"--ca-file ''", "--ca-file wants a path, not an empty text"},
        {"--ads-trace /nonexistent/x", "/nonexistent does not"},
        {"--ads-trace '" + d + "/file.txt/x'", "is not a folder"},
        {"--ads-trace '" + d + "/folder'", "--ads-trace wants a file name, not a folder"},
        {"--ads-trace '" + d + "/link.txt'", "symbolic link"},
        {"--ads-trace ''", "--ads-trace wants a path"},
        {"--screenshot '" + d + "/missing/shot.png'", "missing does not"},
        {"--screenshot ' shot.png'", "without spaces at its ends"},
        {"--screenshot 'shot\n.png'", "without control characters"},
        {"--data-dir '" + d + "/file.txt'", "file.txt is not one"},
        {"--data-dir '" + d + "/file.txt/below'", "file.txt is not one"},
        {"--data-dir ''", "--data-dir wants a path"},
        {"--frames", "--frames needs a value"},
        {"--no-such-flag", "'--no-such-flag' is not an option"},
    };
    for (const auto& c : cases) {
        ShellRun r = Shell("--headless " + c.Args);
        EXPECT_EQ(r.Code, 2) << c.Args;
        EXPECT_NE(r.Stderr.find(c.Says), std::string::npos) << c.Args << ": " << r.Stderr;
        EXPECT_EQ(std::count(r.Stderr.begin(), r.Stderr.end(), '\n'), 1) << c.Args << ": " << r.Stderr;
    }
    std::filesystem::remove_all(dir);
}

// The other side of the table above: the values the readers take, to the end of each range.
TEST(ShellTest, GoodFlagValuesAreTakenAsWritten) {
    auto parse = [](std::vector<std::string> args, Options& o) {
        std::vector<char*> argv = {const_cast<char*>("clawmeadow")};
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        return ParseOptions(static_cast<int>(argv.size()), argv.data(), o);
    };
    Options o;
    ASSERT_TRUE(
        parse({"--seed", "4294967295", "--runs", "1", "--frames", "007", "--fixed-dt", ".02", "--size",
               "64x8192", "--stats-every", "1000000000", "--ad-server", "https://127.0.0.1:8443/"},
              o));
    EXPECT_EQ(o.Seed, 4294967295LL);
    EXPECT_EQ(o.Runs, 1);
    EXPECT_EQ(o.Frames, 7);
    EXPECT_FLOAT_EQ(o.FixedDt, 0.02f);
    EXPECT_EQ(o.Width, 64);
    EXPECT_EQ(o.Height, 8192);
    EXPECT_EQ(o.StatsEvery, 1000000000);
    EXPECT_EQ(o.AdServer, "https://127.0.0.1:8443"); // the address, without its slash
    for (const char* address : {"https://ads.example-host.org", "https://[::1]:9000", "https://localhost"}) {
        Options a;
        EXPECT_TRUE(parse({"--ad-server", address}, a)) << address;
    }
    Options s;
    EXPECT_TRUE(parse({"--seed", "0"}, s));
    EXPECT_EQ(s.Seed, 0);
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

// --runs N stops once the N-th run's game-over screen has stored its score: the save holds
// every run's score, newest first, and the best of them.
TEST(ShellTest, RunsStopsOnceTheLastRunsScoreIsStored) {
    auto dir = std::filesystem::temp_directory_path() / ("clawmeadow-runs-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::string out;
    ShellRun r =
        Shell("--headless --autoplay --runs 2 --frames 200000 --fixed-dt 0.05 --seed 1 --data-dir '" +
                  dir.string() + "'",
              &out);
    ASSERT_EQ(r.Code, 0) << r.Stderr;
    std::vector<int> printed; // newest first, as the save lists them
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        int run = 0, metres = 0;
        if (std::sscanf(line.c_str(), "autoplay run %d: %d m", &run, &metres) == 2) {
            printed.insert(printed.begin(), metres);
        }
    }
    ASSERT_EQ(printed.size(), 2u) << out;
    std::ifstream in(dir / "GameData.dat");
    auto save = SaveGameFile::Read(std::string(std::istreambuf_iterator<char>(in), {}));
    ASSERT_TRUE(save && save->DigestMatches);
    EXPECT_EQ(save->Data.GameOverScoreList, printed);
    EXPECT_EQ(save->Data.HighScore, std::max(printed[0], printed[1]));
    std::filesystem::remove_all(dir);
}

// A machine without a display (an SSH session, a container): a window cannot open, so the
// game says so in one line and exits, where it would otherwise run unseen until killed. The
// run is bounded by --frames so that a fault ends it too.
TEST(ShellTest, AMissingDisplayIsSaidInOneLine) {
    auto dir =
        std::filesystem::temp_directory_path() / ("clawmeadow-nodisplay-" + std::to_string(::getpid()));
    const std::string run = "--frames 30 --fixed-dt 0.02 --data-dir '" + dir.string() + "'";
    const std::string noDisplay = "-u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET -u XDG_RUNTIME_DIR";
    const std::string silent = " SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null";
    const struct {
        std::string Environment;
        const char* Says;
    } cases[] = {
        {"-u SDL_VIDEODRIVER " + noDisplay + silent, "DISPLAY and WAYLAND_DISPLAY are not set"},
        {noDisplay + " SDL_VIDEODRIVER=x11" + silent, "SDL_VIDEODRIVER=x11 cannot open"},
    };
    for (const auto& c : cases) {
        ShellRun r = Shell(run, nullptr, c.Environment);
        if (r.Code == 0 && c.Environment.rfind("-u SDL_VIDEODRIVER", 0) == 0 &&
            std::filesystem::exists("/dev/dri")) {
            // A console's KMS/DRM display opened the window: nothing is missing here.
            continue;
        }
        EXPECT_EQ(r.Code, 1) << c.Environment << ": " << r.Stderr;
        EXPECT_NE(r.Stderr.find("no display to open a window on: "), std::string::npos) << r.Stderr;
        EXPECT_NE(r.Stderr.find(c.Says), std::string::npos) << r.Stderr;
        EXPECT_NE(r.Stderr.find("--headless"), std::string::npos) << r.Stderr;
        EXPECT_EQ(std::count(r.Stderr.begin(), r.Stderr.end(), '\n'), 1) << r.Stderr;
    }
    // Nothing started: no save was made.
    EXPECT_FALSE(std::filesystem::exists(dir / "GameData.dat"));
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
