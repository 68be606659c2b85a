#pragma once
// The shell's command-line options: one table, one row per flag with the function that
// reads its value, the line `--help` prints and the line README.md shows. Both texts come
// from the rows, so the help, the README and the parser cannot disagree (ShellTests
// compares README.md's list with ReadmeFlagList()).
//
// A bad value is refused with one line on stderr ("clawmeadow: --flag wants ... (got '...')")
// and ParseOptions returns false: the shell then exits with code 2 before anything opens.
// Each kind of value has one strict reader: whole numbers are digits only and within their
// range, paths are checked against the file system (a file to write needs its folder, a
// file to read must be one), the ad server's address must be a usable https:// address.
#include <cstdio>
#include <span>
#include <string>

struct Options {
    bool Headless = false;
    long Frames = -1;
    float FixedDt = 0.0f;
    std::string Screenshot;
    long ScreenshotEvery = 0;
    std::string DataDir;
    std::string Scene;
    bool Autoplay = false;
    bool AutoplayCircles = false;
    long Runs = -1;
    long long Seed = -1;
    std::string Show;
    int Width = 540;
    int Height = 960;
    int Dpi = 0; // 0: the display's own density
    bool AdsOffline = false;
    bool AdsNoFill = false;
    std::string AdsTrace;
    int BuildType = -1;   // -1: the build's own; 0 debug, 1 qa, 2 publish
    std::string AdServer; // overrides the ad server's configured address
    std::string CaFile;   // a further trusted certificate (a development ad server's)
    bool Diagnostics = false;
    bool TestPopUps = false;
    long StatsEvery = 0;
    bool Help = false;
};

struct OptionRow {
    const char* Flag;
    const char* Alias; // another spelling, or null
    // The value's name in the usage line ("N", "FILE"); null for a flag without a value.
    const char* Value;
    // Reads the value into the options; false (after a line on stderr naming `flag`)
    // refuses it. Given null when the command line ends before the value (the caller has
    // said so already).
    bool (*Parse)(Options& options, const char* flag, const char* value);
    const char* Help;   // one line of --help
    const char* Readme; // README.md's line, after the flag and its value
};

// Every flag, in the order --help and README.md list them.
std::span<const OptionRow> OptionTable();

// Reads argv into `options`; false when a flag or value was refused.
bool ParseOptions(int argc, char** argv, Options& options);
// The usage line and one line per flag.
void PrintHelp(std::FILE* out);
// README.md's list of flags: one "- `--flag VALUE` — text" line per row.
std::string ReadmeFlagList();

// Without --frames, a headless run that writes a screenshot stops after this much game
// time: past the loader's 4.1 s logo hold and the main menu's show animation, so the
// picture is the main menu (300 frames at 60 fps).
constexpr double DefaultScreenshotSeconds = 5.0;

// --screenshot-every's file names: "shots/run.png" and frame 120 -> "shots/run-000120.png".
std::string NumberedPath(const std::string& path, long frame);
