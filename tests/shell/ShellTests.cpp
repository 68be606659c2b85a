// The desktop shell as a user starts it: bad flag values are refused with a line on stderr
// and exit code 2 before anything opens, and numbered screenshots are the frames they say.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {
struct ShellRun {
    // Stays -1 unless the shell exits normally; real exit codes are never negative.
    int Code = -1;
    std::string Stderr;
};

// The arguments are pasted into a command line as they are, so one string can hold several flags,
// and a path in it needs its own quotes. The driver variables keep the run off a real display and
// sound device.
ShellRun Shell(const std::string& args) {
    // The process id keeps test programs running side by side from sharing the file.
    std::string errFile =
        (std::filesystem::temp_directory_path() / ("clawmeadow-shell-" + std::to_string(::getpid()) + ".err"))
            .string();
    std::string command =
        std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null '") +
        CLAWMEADOW_SHELL + "' " + args + " >/dev/null 2>'" + errFile + "'";
    ShellRun r;
    int status = std::system(command.c_str());
    // std::system returns a wait status, so an exit code of 2 has to be unpacked before it can be
    // compared.
    r.Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (FILE* f = std::fopen(errFile.c_str(), "r")) {
        char buffer[512];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
            // Appends by count, because fread does not end the buffer with a null.
            r.Stderr.append(buffer, n);
        }
        std::fclose(f);
    }
    std::filesystem::remove(errFile);
    return r;
}

TEST(ShellTest, BadFlagValuesAreRefusedWithExitCodeTwo) {
    // Says is the flag that the error line must name. Trailing text matters: 12x must be refused,
    // not read as 12.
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
    // A folder left by an earlier process with the same id would add its pictures to the list.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // With 25 frames and a step of 10, frames 10 and 20 get numbers and the last picture takes the
    // plain name.
    ShellRun r =
        Shell("--headless --frames 25 --fixed-dt 0.02 --size 96x96 --screenshot-every 10 --screenshot '" +
              (dir / "shot.png").string() + "' --data-dir '" + (dir / "data").string() + "'");
    EXPECT_EQ(r.Code, 0) << r.Stderr;
    std::vector<std::string> names;
    // The iterator does not descend, so the data folder inside is not searched.
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        if (e.path().extension() == ".png") {
            names.push_back(e.path().filename().string());
            EXPECT_GT(std::filesystem::file_size(e.path()), 100u) << e.path();
        }
    }
    // Directory order is unspecified. In the sorted list '-' comes before '.', which puts shot.png
    // last.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"shot-000010.png", "shot-000020.png", "shot.png"}));
    std::filesystem::remove_all(dir);
}
} // namespace
