#include "shell/Options.h"

#include "scenes/Autoplay.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {
// Whole-string number parsing: "12abc", "", " 5" and out-of-range values are refused.
bool ParseWhole(const char* v, long min, long max, long& out) {
    if (!v || !*v || *v == ' ' || *v == '+') {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    long n = std::strtol(v, &end, 10);
    if (errno != 0 || *end != '\0' || n < min || n > max) {
        return false;
    }
    out = n;
    return true;
}

bool ParseSeconds(const char* v, float& out) {
    if (!v || !*v || *v == ' ') {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    float f = std::strtof(v, &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(f)) {
        return false;
    }
    out = f;
    return true;
}

bool ParseSize(const char* v, int& w, int& h) {
    if (!v) {
        return false;
    }
    std::string s = v;
    std::size_t x = s.find('x');
    long width = 0, height = 0;
    if (x == std::string::npos || !ParseWhole(s.substr(0, x).c_str(), 64, 8192, width) ||
        !ParseWhole(s.substr(x + 1).c_str(), 64, 8192, height)) {
        return false;
    }
    w = static_cast<int>(width);
    h = static_cast<int>(height);
    return true;
}

bool Refuse(const char* message, const char* value) {
    if (value) {
        std::fprintf(stderr, "clawmeadow: %s (got '%s')\n", message, value);
    } else {
        std::fprintf(stderr, "clawmeadow: %s\n", message);
    }
    return false;
}

// A file name or folder: anything but empty.
bool ParseName(const char* v, std::string& out, const char* refusal) {
    if (!v) {
        return false;
    }
    if (!*v) {
        return Refuse(refusal, v);
    }
    out = v;
    return true;
}

// A number of frames from 1.
bool ParseFrameCount(const char* v, long& out, const char* refusal) {
    if (!v) {
        return false;
    }
    if (!ParseWhole(v, 1, 1000000000L, out)) {
        return Refuse(refusal, v);
    }
    return true;
}

// --runs from 1, --seed from 0; both up to 2^32 - 1.
bool ParseCount(const char* flag, const char* v, long long min, long long& out) {
    char* end = nullptr;
    long long n = v ? std::strtoll(v, &end, 10) : -1;
    if (!v || *end != '\0' || n < min || n > 4294967295LL) {
        std::fprintf(stderr, "clawmeadow: %s wants a whole number%s\n", flag,
                     min == 1 ? " from 1" : " from 0 to 4294967295");
        return false;
    }
    out = n;
    return true;
}

// --- one parser per flag -----------------------------------------------------------

// A flag without a value that switches `Field` on.
template <bool Options::*Field> bool Switch(Options& o, const char*) {
    o.*Field = true;
    return true;
}

// A flag whose value is kept as it is given.
template <std::string Options::*Field> bool Verbatim(Options& o, const char* v) {
    if (!v) {
        return false;
    }
    o.*Field = v;
    return true;
}

bool Frames(Options& o, const char* v) {
    return ParseFrameCount(v, o.Frames, "--frames wants a whole number of frames, at least 1");
}

bool FixedDt(Options& o, const char* v) {
    if (!v) {
        return false;
    }
    if (!ParseSeconds(v, o.FixedDt) || !(o.FixedDt > 0.0f && o.FixedDt <= 1.0f)) {
        return Refuse("--fixed-dt wants seconds per frame in (0, 1], e.g. 0.016666", v);
    }
    return true;
}

bool Screenshot(Options& o, const char* v) {
    return ParseName(v, o.Screenshot, "--screenshot wants a file name");
}

bool ScreenshotEvery(Options& o, const char* v) {
    return ParseFrameCount(v, o.ScreenshotEvery,
                           "--screenshot-every wants a whole number of frames, at least 1");
}

bool Size(Options& o, const char* v) {
    if (!v) {
        return false;
    }
    if (!ParseSize(v, o.Width, o.Height)) {
        return Refuse("--size wants WxH with each side 64..8192, e.g. 960x540", v);
    }
    return true;
}

bool DataDir(Options& o, const char* v) {
    return ParseName(v, o.DataDir, "--data-dir wants a folder");
}

bool AutoplayCircles(Options& o, const char*) {
    o.Autoplay = true;
    o.AutoplayCircles = true;
    return true;
}

bool Runs(Options& o, const char* v) {
    long long n = 0;
    if (!ParseCount("--runs", v, 1, n)) {
        return false;
    }
    o.Runs = static_cast<long>(n);
    return true;
}

bool Dpi(Options& o, const char* v) {
    char* end = nullptr;
    long n = v ? std::strtol(v, &end, 10) : 0;
    if (!v || *end != '\0' || n < 50 || n > 1000) {
        return Refuse("--dpi wants dots per inch, 50..1000, e.g. 420", v);
    }
    o.Dpi = static_cast<int>(n);
    return true;
}

bool Seed(Options& o, const char* v) {
    return ParseCount("--seed", v, 0, o.Seed);
}

bool Show(Options& o, const char* v) {
    if (!v) {
        return false;
    }
    if (!IsKnownScreenName(v)) {
        return Refuse("--show wants options, credits, shop, missions, missions-claim, hud, pause, "
                      "gameover, banner, ads-banner, interstitial, rewarded or tutorial1 to tutorial5",
                      v);
    }
    o.Show = v;
    return true;
}

bool Scene(Options& o, const char* v) {
    if (!v) {
        return false;
    }
    if (std::string(v) != "meadow") {
        return Refuse("--scene wants meadow (without it the game starts)", v);
    }
    o.Scene = v;
    return true;
}

bool StatsEvery(Options& o, const char* v) {
    if (!v || (o.StatsEvery = std::strtol(v, nullptr, 10)) <= 0) {
        std::fprintf(stderr, "clawmeadow: --stats-every wants a number of frames\n");
        return false;
    }
    return true;
}

bool BuildType(Options& o, const char* v) {
    if (!v) {
        return false;
    }
    std::string t = v;
    if (t == "debug") {
        o.BuildType = 0;
    } else if (t == "qa") {
        o.BuildType = 1;
    } else if (t == "publish") {
        o.BuildType = 2;
    } else {
        return Refuse("--build-type wants debug, qa or publish", v);
    }
    return true;
}

bool AdsTrace(Options& o, const char* v) {
    return ParseName(v, o.AdsTrace, "--ads-trace wants a file name");
}

const OptionRow Rows[] = {
    {"--headless", nullptr, nullptr, Switch<&Options::Headless>,
     "no window; only the frames written to files are drawn", "no window"},
    {"--frames", nullptr, "N", Frames, "stop after N frames (N >= 1)", "stop after N frames, N >= 1"},
    {"--fixed-dt", nullptr, "S", FixedDt,
     "step time by S seconds per frame instead of the clock (0 < S <= 1)",
     "step time by S seconds per frame instead of the clock, 0 < S <= 1"},
    {"--screenshot", nullptr, "FILE", Screenshot, "write the last frame as PNG",
     "write the last frame as PNG; headless without `--frames` it stops after 5 s of game time, 300 "
     "frames at 60 fps, with the main menu up, or the age gate on the first launch of a publish build"},
    {"--screenshot-every", nullptr, "N", ScreenshotEvery,
     "also write every Nth frame, numbered (needs --screenshot)",
     "also write every Nth frame, numbered: `shots/run.png` gives `shots/run-000100.png`, "
     "`shots/run-000200.png` ...; needs `--screenshot`"},
    {"--size", nullptr, "WxH", Size, "window size in points, 64..8192 a side (540x960)",
     "window size in points, 64..8192 a side; 540x960 portrait by default"},
    {"--dpi", nullptr, "N", Dpi, "the screen's density in dots per inch instead of the display's",
     "the screen's density in dots per inch instead of the display's (a desktop reports about 96): "
     "`--size 1080x2400 --dpi 420` is a tall phone, drawn at a lower scale and stretched as on one"},
    {"--data-dir", nullptr, "DIR", DataDir, "the folder for the save and log files",
     "the folder for the save and log files; also the `CLAWMEADOW_DATA_DIR` environment variable"},
    {"--autoplay", nullptr, nullptr, Switch<&Options::Autoplay>,
     "a hands-free player plays runs and prints one line per run",
     "a hands-free player starts runs and steers the joystick like a decent player — claws to enemies "
     "and stings, under trees from leaves, over coins — and prints one line per run: score, coins, cause "
     "of death"},
    {"--autoplay-circles", nullptr, nullptr, AutoplayCircles,
     "the same, walking only in loops (the yardstick)",
     "the same, but it only walks in loops: the yardstick"},
    {"--runs", nullptr, "N", Runs, "stop after N autoplayed runs", "stop after N autoplayed runs"},
    {"--seed", nullptr, "N", Seed, "seed the game's randomness (0 to 4294967295)",
     "seed the game's randomness: with `--fixed-dt` an autoplayed session replays exactly"},
    {"--show", nullptr, "SCREEN", Show,
     "open a screen for a picture: options, credits, shop, missions, missions-claim, hud, pause, gameover, "
     "banner, ads-banner, interstitial, rewarded, tutorial1..tutorial5",
     "open `options`, `credits`, `shop` or `missions` once the main menu is up; `missions-claim` also "
     "taps the first reward that is ready, about two thirds of a second after the screen opens, for "
     "pictures of a claim; `hud` starts a run, `pause` pauses it once it plays, and `gameover` plays ten "
     "short runs with made-up scores so the game-over screen shows a full list of the last ten (up after "
     "about 2,300 frames at 60 fps: `--show gameover --frames 2300 --fixed-dt 0.016666`); `tutorial1` to "
     "`tutorial5` start a run with the tutorial and page on to that step's page; `banner`, `ads-banner`, "
     "`interstitial` and `rewarded` show each ad"},
    {"--scene", nullptr, "meadow", Scene, "only the meadow with the creature, joystick and camera",
     "only the meadow with the creature, joystick and camera, without menus; `--show` does not go with it"},
    {"--diagnostics", nullptr, nullptr, Switch<&Options::Diagnostics>,
     "the on-screen diagnostics overlay (F1 shows and hides it)",
     "the on-screen diagnostics overlay on any build; debug and QA builds carry it anyway, shown in a "
     "window and hidden in headless runs unless asked for; F1 shows and hides it"},
    {"--stats-every", nullptr, "N", StatsEvery, "print a line of live counts every N frames",
     "print a line of live counts, pool sizes, memory and enemies spawned by kind every N frames, for "
     "long runs"},
    {"--build-type", nullptr, "debug|qa|publish", BuildType, "play as that kind of build",
     "play as that kind of build: `publish` asks the age on the first launch, as a release build does "
     "(dev and test builds skip the question and play as an adult; the autoplayer answers it with an "
     "adult's date)"},
    {"--ads-offline", nullptr, nullptr, Switch<&Options::AdsOffline>,
     "the ads service and the game see no network",
     "no network: the game's own banner, no interstitial, the \"check your internet\" box for a rewarded "
     "video"},
    {"--ads-no-fill", nullptr, nullptr, Switch<&Options::AdsNoFill>, "the ads service answers with no ad",
     "the ads service answers with no ad"},
    {"--ads-trace", nullptr, "FILE", AdsTrace, "append a JSON line per ads-service call and event",
     "appends one JSON object per line for every call the ads service receives and every event it "
     "delivers, and the game's own banner showing and hiding"},
    {"--ad-server", nullptr, "URL", Verbatim<&Options::AdServer>,
     "the ad server's address instead of the configured one",
     "the ad server's address (`https://127.0.0.1:PORT` for the local one) instead of the configured one"},
    {"--ca-file", nullptr, "FILE", Verbatim<&Options::CaFile>,
     "a further trusted certificate for the ad server",
     "a further trusted certificate besides the system's CA store (the local ad server's)"},
    {"--help", "-h", nullptr, Switch<&Options::Help>, "print this and exit",
     "print the usage and these flags, then exit"},
};

// "--frames N", "--help, -h".
std::string Spelling(const OptionRow& row) {
    std::string s = row.Flag;
    if (row.Value) {
        s += std::string(" ") + row.Value;
    }
    if (row.Alias) {
        s += std::string(", ") + row.Alias;
    }
    return s;
}
} // namespace

std::span<const OptionRow> OptionTable() {
    return Rows;
}

bool ParseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        const OptionRow* row = nullptr;
        for (const OptionRow& r : Rows) {
            if (std::strcmp(a, r.Flag) == 0 || (r.Alias && std::strcmp(a, r.Alias) == 0)) {
                row = &r;
                break;
            }
        }
        if (!row) {
            return Refuse("unknown option", a);
        }
        const char* value = nullptr;
        if (row->Value) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "clawmeadow: %s needs a value\n", a);
            } else {
                value = argv[++i];
            }
        }
        if (!row->Parse(o, value) || (row->Value && !value)) {
            return false;
        }
        if (o.Help) {
            return true;
        }
    }
    if (!o.Show.empty() && o.Scene == "meadow") {
        return Refuse("--show opens a screen of the game's menus; the meadow scene has none", nullptr);
    }
    if (o.ScreenshotEvery > 0 && o.Screenshot.empty()) {
        return Refuse("--screenshot-every needs --screenshot FILE for the numbered file names", nullptr);
    }
    if (o.Headless && !o.Screenshot.empty() && o.Frames < 0) {
        double dt = o.FixedDt > 0.0f ? o.FixedDt : 1.0 / 60.0;
        o.Frames = static_cast<long>(std::ceil(DefaultScreenshotSeconds / dt - 1e-6));
    }
    return true;
}

void PrintHelp(std::FILE* out) {
    std::string usage = "usage: clawmeadow";
    for (const OptionRow& row : Rows) {
        if (row.Parse != Switch<&Options::Help>) {
            usage += std::string(" [") + row.Flag + (row.Value ? std::string(" ") + row.Value : "") + "]";
        }
    }
    std::fprintf(out, "%s\n\n", usage.c_str());
    for (const OptionRow& row : Rows) {
        std::fprintf(out, "  %-30s %s\n", Spelling(row).c_str(), row.Help);
    }
}

std::string ReadmeFlagList() {
    std::string list;
    for (const OptionRow& row : Rows) {
        std::string flag =
            std::string("`") + row.Flag + (row.Value ? std::string(" ") + row.Value : "") + "`";
        if (row.Alias) {
            flag += std::string(" or `") + row.Alias + "`";
        }
        list += "- " + flag + " — " + row.Readme + "\n";
    }
    return list;
}

std::string NumberedPath(const std::string& path, long frame) {
    char number[32];
    std::snprintf(number, sizeof number, "-%06ld", frame);
    std::size_t slash = path.find_last_of('/');
    std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return path + number;
    }
    return path.substr(0, dot) + number + path.substr(dot);
}
