/*
 * Turns the command line into an Options struct, and prints the help and README texts from the
 * same table. ParseOptions finds the row for an argument and calls its parser, which checks the
 * text and writes the field, or refuses it with one line on stderr. The shared parsers are
 * templates over the field they write, so a row names reader, field and range in one place. Rules
 * that join several flags are checked after the last argument. A refusal ends the parse at once,
 * with the fields of earlier arguments already set.
 */
#include "shell/Options.h"

#include "scenes/Autoplay.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <type_traits>

namespace {
namespace fs = std::filesystem;

// A refused value is echoed on the line that refuses it: control characters are shown as
// \xNN so the message stays one line, and a very long value is cut.
std::string Quoted(const char* value) {
    std::string out = "'";
    std::size_t n = 0;
    for (const char* c = value; *c; ++c, ++n) {
        // The count is of characters read, not written: 120 pass whole, and the 121st is replaced
        // by the dots. An escaped character counts once though it prints as four.
        if (n == 120) {
            out += "...";
            break;
        }
        // A plain char may be signed; without the cast, bytes from 0x80 up would compare below
        // 0x20 and be escaped as well.
        unsigned char u = static_cast<unsigned char>(*c);
        if (u < 0x20 || u == 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", u);
            out += hex;
        } else {
            out += *c;
        }
    }
    return out + "'";
}

// Every refusal is one line: "clawmeadow: --flag wants ... (got 'value')".
bool Refuse(const char* flag, const std::string& message, const char* value) {
    if (value) {
        std::fprintf(stderr, "clawmeadow: %s %s (got %s)\n", flag, message.c_str(), Quoted(value).c_str());
    } else {
        std::fprintf(stderr, "clawmeadow: %s %s\n", flag, message.c_str());
    }
    // False in every case, so a parser can print its message and fail in a single return
    // statement.
    return false;
}

// --- the kinds of value --------------------------------------------------------------
//
// Each kind has one reader, and each reader takes the whole text or nothing: no sign, no
// space before or after, no digits beyond the range (an overflow is refused, not wrapped).

// Decimal digits only, at most `max`.
bool ReadWhole(std::string_view text, unsigned long long max, unsigned long long& out) {
    if (text.empty()) {
        return false;
    }
    unsigned long long n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        unsigned digit = static_cast<unsigned>(c - '0');
        // Tests before multiplying, so n never wraps. With max 8192 and n = 819, a next digit 2
        // gives 8190 / 10 = 819 and passes, while 3 gives 8189 / 10 = 818 and is refused. The
        // subtraction is unsigned, so max must be at least 9.
        if (n > (max - digit) / 10) {
            return false; // past the range, or past what the type holds
        }
        n = n * 10 + digit;
    }
    // Written only on success; a caller's value is untouched by a refused text.
    out = n;
    return true;
}

// Digits with at most one decimal point, at least one digit ("0.016666", ".5", "1").
bool ReadDecimal(std::string_view text, double& out) {
    if (text.empty() || text.size() > 32) {
        return false;
    }
    bool point = false, digit = false;
    for (char c : text) {
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            digit = true;
        } else {
            return false;
        }
    }
    // Refuses a lone ".", which passes the character loop but holds no number.
    if (!digit) {
        return false;
    }
    // The loop above has already ruled out what strtod would also take: signs, exponents, hex,
    // "inf" and "nan". The copy is there because a string_view need not end in a zero byte.
    out = std::strtod(std::string(text).c_str(), nullptr);
    return std::isfinite(out);
}

// A whole number in [Min, Max] into a numeric field.
template <auto Field, long long Min, long long Max> bool Whole(Options& o, const char* flag, const char* v) {
    static_assert(0 <= Min && Min <= Max);
    if (!v) {
        // A null value means ParseOptions has already printed that the value is missing, so this
        // fails without a second line. The other parsers that take a value do the same.
        return false;
    }
    unsigned long long n = 0;
    // ReadWhole enforces the upper bound and the second test the lower one. The assertion that Min
    // is not negative keeps both casts exact.
    if (!ReadWhole(v, static_cast<unsigned long long>(Max), n) || n < static_cast<unsigned long long>(Min)) {
        return Refuse(flag, "wants a whole number from " + std::to_string(Min) + " to " + std::to_string(Max),
                      v);
    }
    using T = std::remove_reference_t<decltype(o.*Field)>;
    // Checked by a round trip through the field's type: 4294967295 put in a 32-bit int would come
    // back as -1 and stop the build.
    static_assert(static_cast<long long>(static_cast<T>(Max)) == Max, "the field cannot hold the range");
    o.*Field = static_cast<T>(n);
    return true;
}

// Text that names a file or folder: not empty, no space at either end (a pasting slip
// that would name another file), no control characters, no longer than a path may be.
bool PathText(const char* flag, const char* v) {
    // The text must not be null, since a string_view cannot be made from a null pointer; callers
    // test for that first.
    std::string_view s = v;
    auto space = [](char c) { return c == ' ' || c == '\t'; };
    if (s.empty()) {
        return Refuse(flag, "wants a path, not an empty text", v);
    }
    if (s.size() > 4095) {
        return Refuse(flag, "wants a path shorter than 4096 characters", v);
    }
    for (char c : s) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            return Refuse(flag, "wants a path without control characters", v);
        }
    }
    // front() and back() need a non-empty text, which the first check guarantees.
    if (space(s.front()) || space(s.back())) {
        return Refuse(flag, "wants a path without spaces at its ends", v);
    }
    return true;
}

// A file the game writes: in a folder that exists, and not itself a folder or a link
// (the game writes nothing through a link).
template <std::string Options::*Field> bool OutputFile(Options& o, const char* flag, const char* v) {
    if (!v || !PathText(flag, v)) {
        return false;
    }
    // The overloads that take an error_code do not throw. The code itself is not read: a failed
    // lookup shows in the status, which then counts as neither existing nor a folder.
    std::error_code ec;
    fs::path path(v);
    // symlink_status looks at the link itself; status would follow it and the next test could
    // never be true. A file that does not exist yet passes these checks, as only its folder has to
    // be there.
    fs::file_status status = fs::symlink_status(path, ec);
    if (fs::is_symlink(status)) {
        return Refuse(flag, "names a symbolic link; the game writes no file through a link", v);
    }
    // A path such as "shots/" has no file name, so it is refused even when no such folder exists.
    if (fs::is_directory(status) || !path.has_filename()) {
        return Refuse(flag, "wants a file name, not a folder", v);
    }
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        return Refuse(flag, "names something that is not a regular file", v);
    }
    // A bare name such as "run.png" has an empty parent, which stands for the current folder.
    fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    // Links are followed here, so a folder reached through a link is accepted; only the file
    // itself may not be one.
    fs::file_status folderStatus = fs::status(folder, ec);
    if (!fs::exists(folderStatus)) {
        return Refuse(flag, "wants a file in a folder that exists; " + folder.string() + " does not", v);
    }
    if (!fs::is_directory(folderStatus)) {
        return Refuse(flag, "wants a file in a folder; " + folder.string() + " is not a folder", v);
    }
    o.*Field = v;
    return true;
}

// A file the game reads: it exists, is a regular file and is of a size it can be.
constexpr std::uintmax_t MaxInputFileBytes = 4u << 20;
template <std::string Options::*Field> bool InputFile(Options& o, const char* flag, const char* v) {
    if (!v || !PathText(flag, v)) {
        return false;
    }
    std::error_code ec;
    // Unlike OutputFile this follows links, so a link to a regular file can be read.
    fs::file_status status = fs::status(v, ec);
    if (!fs::exists(status)) {
        return Refuse(flag, "wants a file that exists; this one does not", v);
    }
    if (fs::is_directory(status)) {
        return Refuse(flag, "wants a file; this is a directory", v);
    }
    if (!fs::is_regular_file(status)) {
        return Refuse(flag, "wants a regular file", v);
    }
    // On failure file_size returns the largest uintmax_t, so a file whose size cannot be found is
    // refused here too.
    if (fs::file_size(v, ec) > MaxInputFileBytes) {
        return Refuse(flag, "wants a file of at most 4 MiB", v);
    }
    // Opening the file is the test for read permission. It is closed at once, and only the path is
    // kept for the later reader.
    if (std::FILE* f = std::fopen(v, "rb")) {
        std::fclose(f);
    } else {
        return Refuse(flag, std::string("wants a file it can read: ") + std::strerror(errno), v);
    }
    o.*Field = v;
    return true;
}

// A folder the game keeps its files in: made when missing, so only something else in its
// place, or under it, is refused.
template <std::string Options::*Field> bool Folder(Options& o, const char* flag, const char* v) {
    if (!v || !PathText(flag, v)) {
        return false;
    }
    std::error_code ec;
    // Climbs from the wanted folder to the nearest ancestor that exists, which must be a folder.
    // For "/a/b/c" with only "/a" present, it looks at "/a/b/c", "/a/b" and "/a", then accepts.
    // Nothing is created here.
    for (fs::path p = fs::absolute(v, ec); !p.empty(); p = p.parent_path()) {
        fs::file_status status = fs::status(p, ec);
        if (fs::exists(status)) {
            if (!fs::is_directory(status)) {
                return Refuse(flag, "wants a folder; " + p.string() + " is not one", v);
            }
            break;
        }
        // A root is its own parent, so without this stop the climb would never end.
        if (p == p.parent_path()) {
            break;
        }
    }
    o.*Field = v;
    return true;
}

// "https://HOST[:PORT]" with an optional slash after it: a DNS name, an IPv4 address or a
// bracketed IPv6 address; no user, path, query or fragment.
bool HttpsAddress(std::string_view s) {
    constexpr std::string_view scheme = "https://";
    if (s.substr(0, scheme.size()) != scheme) {
        return false;
    }
    s.remove_prefix(scheme.size());
    // Takes off one slash only; a second one stays in the text and fails the host or port checks
    // below.
    if (!s.empty() && s.back() == '/') {
        s.remove_suffix(1);
    }
    std::string_view host = s, port;
    if (!s.empty() && s.front() == '[') {
        // At least two characters must stand between the brackets: in "[::]", the shortest that
        // passes, the closing one is at index 3.
        std::size_t close = s.find(']');
        if (close == std::string_view::npos || close < 3) {
            return false;
        }
        // Only the characters are checked, not the grouping, so passing here does not prove the
        // address is well formed.
        for (char c : s.substr(1, close - 1)) {
            if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') {
                return false;
            }
        }
        host = s.substr(0, close + 1);
        std::string_view rest = s.substr(close + 1);
        if (!rest.empty() && rest.front() != ':') {
            return false;
        }
        port = rest.empty() ? rest : rest.substr(1);
        // A colon with nothing after it is refused here, because an empty port further down means
        // that none was given.
        if (!rest.empty() && port.empty()) {
            return false;
        }
    } else {
        // The first colon splits host from port, so an IPv6 address without brackets leaves colons
        // in the port and is refused.
        std::size_t colon = s.find(':');
        if (colon != std::string_view::npos) {
            host = s.substr(0, colon);
            port = s.substr(colon + 1);
            if (port.empty()) {
                return false;
            }
        }
        if (host.empty() || host.size() > 253) {
            return false;
        }
        // Labels of letters, digits and hyphens, 1 to 63 long, no hyphen at either end.
        std::size_t start = 0;
        // The bound includes host.size() so that a name ending in a dot gets one more round, with
        // an empty label, and is refused. An IPv4 address passes as four labels of digits; its
        // numbers are not checked against 255.
        while (start <= host.size()) {
            std::size_t dot = host.find('.', start);
            std::string_view label =
                host.substr(start, dot == std::string_view::npos ? host.npos : dot - start);
            if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') {
                return false;
            }
            // Characters such as '/', '?', '#' and '@' fail here, which keeps paths, queries,
            // fragments and user names out of the host.
            for (char c : label) {
                if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') {
                    return false;
                }
            }
            if (dot == std::string_view::npos) {
                break;
            }
            start = dot + 1;
        }
    }
    unsigned long long n = 0;
    // ReadWhole accepts 0, so the lower bound of a port needs its own test.
    return port.empty() || (ReadWhole(port, 65535, n) && n >= 1);
}

template <std::string Options::*Field> bool Address(Options& o, const char* flag, const char* v) {
    if (!v) {
        return false;
    }
    if (!HttpsAddress(v)) {
        return Refuse(
            flag, "wants an https:// address: a host and an optional port, e.g. https://127.0.0.1:8443", v);
    }
    o.*Field = v;
    while (!(o.*Field).empty() && (o.*Field).back() == '/') {
        (o.*Field).pop_back();
    }
    return true;
}

// --- the flags that are not of a shared kind ----------------------------------------

// A flag without a value that switches `Field` on.
template <bool Options::*Field> bool Switch(Options& o, const char*, const char*) {
    // Takes neither flag nor value, as nothing can be refused. Each field gets its own function,
    // which lets PrintHelp recognise the help row by its parser.
    o.*Field = true;
    return true;
}

bool FixedDt(Options& o, const char* flag, const char* v) {
    if (!v) {
        return false;
    }
    double seconds = 0.0;
    // The range is tested on the double, before narrowing, and 0 is excluded because ParseOptions
    // divides by the step.
    if (!ReadDecimal(v, seconds) || !(seconds > 0.0 && seconds <= 1.0)) {
        return Refuse(flag, "wants seconds per frame in (0, 1], e.g. 0.016666", v);
    }
    o.FixedDt = static_cast<float>(seconds);
    // Tested again as a float, since narrowing can round a tiny number to 0, which ParseOptions
    // reads as no fixed step.
    return o.FixedDt > 0.0f || Refuse(flag, "wants seconds per frame in (0, 1], e.g. 0.016666", v);
}

bool Size(Options& o, const char* flag, const char* v) {
    if (!v) {
        return false;
    }
    std::string_view s = v;
    std::size_t x = s.find('x');
    unsigned long long width = 0, height = 0;
    // The missing 'x' is tested first, because x + 1 would wrap to 0 for npos. Only a small 'x'
    // separates the sides, and "960x540x2" fails as its second part is not all digits.
    if (x == std::string_view::npos || !ReadWhole(s.substr(0, x), 8192, width) ||
        !ReadWhole(s.substr(x + 1), 8192, height) || width < 64 || height < 64) {
        return Refuse(flag, "wants WxH with each side 64..8192, e.g. 960x540", v);
    }
    o.Width = static_cast<int>(width);
    o.Height = static_cast<int>(height);
    return true;
}

// Sets Autoplay as well, so this flag works without --autoplay beside it.
bool AutoplayCircles(Options& o, const char*, const char*) {
    o.Autoplay = true;
    o.AutoplayCircles = true;
    return true;
}

bool Show(Options& o, const char* flag, const char* v) {
    if (!v) {
        return false;
    }
    // IsKnownScreenName decides; the names in the message and in the table's row are written out
    // by hand and have to be kept in step with it.
    if (!IsKnownScreenName(v)) {
        return Refuse(flag,
                      "wants options, credits, shop, missions, missions-claim, hud, pause, gameover, banner, "
                      "ads-banner, interstitial, rewarded or tutorial1 to tutorial5",
                      v);
    }
    o.Show = v;
    return true;
}

bool Scene(Options& o, const char* flag, const char* v) {
    if (!v) {
        return false;
    }
    if (std::string(v) != "meadow") {
        return Refuse(flag, "wants meadow (without it the game starts)", v);
    }
    o.Scene = v;
    return true;
}

// Stores 0, 1 or 2 for the three names, which must match exactly and in small letters.
bool BuildType(Options& o, const char* flag, const char* v) {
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
        return Refuse(flag, "wants debug, qa or publish", v);
    }
    return true;
}

// Frame counts and runs stop well inside what the counters hold; the seed is any 32-bit value.
constexpr long long MaxFrames = 1000000000LL;
constexpr long long MaxSeed = 4294967295LL;

// One row per flag: its name, an alias or null, the name of its value or null, the parser, the
// help text and the README text. A null value name means the flag consumes no further argument. A
// parser in a row with a value must accept a null text and return false. The order here is the
// order of both printed lists.
const OptionRow Rows[] = {
    {"--headless", nullptr, nullptr, Switch<&Options::Headless>,
     "no window; only the frames written to files are drawn", "no window"},
    {"--frames", nullptr, "N", Whole<&Options::Frames, 1, MaxFrames>, "stop after N frames (N >= 1)",
     "stop after N frames, N >= 1"},
    {"--fixed-dt", nullptr, "S", FixedDt,
     "step time by S seconds per frame instead of the clock (0 < S <= 1)",
     "step time by S seconds per frame instead of the clock, 0 < S <= 1"},
    {"--screenshot", nullptr, "FILE", OutputFile<&Options::Screenshot>, "write the last frame as PNG",
     "write the last frame as PNG; headless without `--frames` it stops after 5 s of game time, 300 "
     "frames at 60 fps, with the main menu up, or the age gate on the first launch of a publish build"},
    {"--screenshot-every", nullptr, "N", Whole<&Options::ScreenshotEvery, 1, MaxFrames>,
     "also write every Nth frame, numbered (needs --screenshot)",
     "also write every Nth frame, numbered: `shots/run.png` gives `shots/run-000100.png`, "
     "`shots/run-000200.png` ...; needs `--screenshot`"},
    {"--size", nullptr, "WxH", Size, "window size in points, 64..8192 a side (540x960)",
     "window size in points, 64..8192 a side; 540x960 portrait by default"},
    {"--dpi", nullptr, "N", (Whole<&Options::Dpi, 50, 1000>),
     "the screen's density in dots per inch instead of the display's",
     "the screen's density in dots per inch instead of the display's (a desktop reports about 96): "
     "`--size 1080x2400 --dpi 420` is a tall phone, drawn at a lower scale and stretched as on one"},
    {"--data-dir", nullptr, "DIR", Folder<&Options::DataDir>, "the folder for the save and log files",
     "the folder for the save and log files; also the `CLAWMEADOW_DATA_DIR` environment variable"},
    {"--autoplay", nullptr, nullptr, Switch<&Options::Autoplay>,
     "a hands-free player plays runs and prints one line per run",
     "a hands-free player starts runs and steers the joystick like a decent player — claws to enemies "
     "and stings, under trees from leaves, over coins — and prints one line per run: score, coins, cause "
     "of death"},
    {"--autoplay-circles", nullptr, nullptr, AutoplayCircles,
     "the same, walking only in loops (the yardstick)",
     "the same, but it only walks in loops: the yardstick; loops finish no tutorial task, so on a first "
     "launch it ends the tutorial at once, as a player who knows the game"},
    {"--runs", nullptr, "N", Whole<&Options::Runs, 1, MaxFrames>, "stop after N autoplayed runs",
     "stop after N autoplayed runs, once the last one's game-over screen has stored its score"},
    {"--seed", nullptr, "N", Whole<&Options::Seed, 0, MaxSeed>,
     "seed the game's randomness (0 to 4294967295)",
     "seed the game's randomness: with `--fixed-dt` an autoplayed session replays exactly"},
    {"--show", nullptr, "SCREEN", Show,
     "open a screen for a picture: options, credits, shop, missions, missions-claim, hud, pause, gameover, "
     "banner, ads-banner, interstitial, rewarded, tutorial1..tutorial5",
     "open `options`, `credits`, `shop` or `missions` once the main menu is up; `missions-claim` also "
     "taps the first reward that is ready, about two thirds of a second after the screen opens, for "
     "pictures of a claim; `hud` starts a run (a first launch's tutorial finished as by a player who knows "
     "it), `pause` pauses it once it plays, and `gameover` plays ten "
     "short runs with made-up scores so the game-over screen shows a full list of the last ten (up after "
     "about 2,300 frames at 60 fps: `--show gameover --frames 2300 --fixed-dt 0.016666`); `tutorial1` to "
     "`tutorial5` start a run with the tutorial and page on to that step's page; `banner`, `ads-banner`, "
     "`interstitial` and `rewarded` show each ad "
     "once it has loaded; `rewarded` with `--ads-offline` shows the \"check your internet\" box a player "
     "asking for a video meets, and with `--ads-no-fill` the \"not available\" box after 5 s"},
    {"--scene", nullptr, "meadow", Scene, "only the meadow with the creature, joystick and camera",
     "only the meadow with the creature, joystick and camera, without menus; `--show` does not go with it"},
    {"--diagnostics", nullptr, nullptr, Switch<&Options::Diagnostics>,
     "the on-screen diagnostics overlay (F1 shows and hides it)",
     "the on-screen diagnostics overlay on any build; debug and QA builds carry it anyway, shown in a "
     "window and hidden in headless runs unless asked for; F1 shows and hides it"},
    {"--test-pop-ups", nullptr, nullptr, Switch<&Options::TestPopUps>,
     "touches in play show test pop-ups and a test progress bar (debug and QA builds)",
     "a development aid on the creature for debug and QA builds: every touch that begins in play shows a "
     "test pop-up (\"+10\", \"Nice!\") or steps a test progress bar (filled to 300 of 300, then 150, then "
     "gone); without it touches show nothing of the kind"},
    {"--stats-every", nullptr, "N", Whole<&Options::StatsEvery, 1, MaxFrames>,
     "print a line of live counts every N frames",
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
    {"--ads-trace", nullptr, "FILE", OutputFile<&Options::AdsTrace>,
     "append a JSON line per ads-service call and event",
     "appends one JSON object per line for every call the ads service receives and every event it "
     "delivers, and the game's own banner showing and hiding"},
    {"--ad-server", nullptr, "URL", Address<&Options::AdServer>,
     "the ad server's address instead of the configured one",
     "the ad server's address (`https://127.0.0.1:PORT` for the local one) instead of the configured one"},
    {"--ca-file", nullptr, "FILE", InputFile<&Options::CaFile>,
     "a further trusted certificate for the ad server",
     "a further trusted certificate besides the system's CA store (the local ad server's)"},
    {"--help", "-h", nullptr, Switch<&Options::Help>, "print this and exit",
     "print the usage and these flags, then exit"},
};

// "--frames N", "--help, -h".
std::string Spelling(const OptionRow& row) {
    // Value before alias, and either may be null: both parts are simply left out then.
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

// The span points at the static table, so it stays valid for the whole run.
std::span<const OptionRow> OptionTable() {
    return Rows;
}

// Returns false after a refusal and true otherwise, also when help was asked for, so a caller
// looks at o.Help too. A flag given twice is parsed twice, and for a flag with a value the later
// one stands.
bool ParseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        const OptionRow* row = nullptr;
        for (const OptionRow& r : Rows) {
            // The whole argument has to match, so "--frames=10" is not known; the value is always
            // a separate argument.
            if (std::strcmp(a, r.Flag) == 0 || (r.Alias && std::strcmp(a, r.Alias) == 0)) {
                row = &r;
                break;
            }
        }
        if (!row) {
            // The quoted argument takes the place of the flag's name, as it may hold control
            // characters. The temporary string lives until Refuse has returned.
            return Refuse(Quoted(a).c_str(), "is not an option; clawmeadow --help lists them", nullptr);
        }
        const char* value = nullptr;
        if (row->Value) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "clawmeadow: %s needs a value\n", a);
            } else {
                // The next argument is taken as the value whatever it looks like: in "--frames
                // --headless" the parser gets "--headless" and refuses it as a number.
                value = argv[++i];
            }
        }
        // A missing value still goes to the parser as null; the second test ends the parse even if
        // a parser let that pass.
        if (!row->Parse(o, row->Flag, value) || (row->Value && !value)) {
            return false;
        }
        // Help wins over whatever follows: later arguments are not looked at and the checks
        // between flags are skipped.
        if (o.Help) {
            return true;
        }
    }
    // These checks wait for the end of the loop so that the order of the flags does not matter.
    if (!o.Show.empty() && o.Scene == "meadow") {
        return Refuse("--show", "opens a screen of the game's menus; the meadow scene has none", nullptr);
    }
    if (o.ScreenshotEvery > 0 && o.Screenshot.empty()) {
        return Refuse("--screenshot-every", "needs --screenshot FILE for the numbered file names", nullptr);
    }
    // A negative count means --frames was not given, as its parser accepts nothing below 1. A
    // headless run with a screenshot needs an end, because the picture is of the last frame.
    if (o.Headless && !o.Screenshot.empty() && o.Frames < 0) {
        double dt = o.FixedDt > 0.0f ? o.FixedDt : 1.0 / 60.0;
        // Rounds up to cover the whole time; the small subtraction keeps a quotient a hair above
        // 300 from becoming 301. For 5 seconds, a step of 1/60 gives 300 frames and 0.016666 gives
        // 300.012, so 301.
        o.Frames = static_cast<long>(std::ceil(DefaultScreenshotSeconds / dt - 1e-6));
    }
    return true;
}

void PrintHelp(std::FILE* out) {
    std::string usage = "usage: clawmeadow";
    for (const OptionRow& row : Rows) {
        // The help flag is left out of the usage line but still listed below it.
        if (row.Parse != Switch<&Options::Help>) {
            usage += std::string(" [") + row.Flag + (row.Value ? std::string(" ") + row.Value : "") + "]";
        }
    }
    std::fprintf(out, "%s\n\n", usage.c_str());
    for (const OptionRow& row : Rows) {
        // Names are padded to 30 columns; a longer one pushes its text to the right instead of
        // being cut.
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
        // Each row becomes one Markdown list item, for example "- `--frames N` — stop after N
        // frames, N >= 1".
        list += "- " + flag + " — " + row.Readme + "\n";
    }
    return list;
}

// Puts the frame number before the extension: "shots/run.png" and 100 give "shots/run-000100.png".
// Six digits are a minimum, so frame 1000000 is written in full and such names no longer sort by
// frame.
std::string NumberedPath(const std::string& path, long frame) {
    char number[32];
    std::snprintf(number, sizeof number, "-%06ld", frame);
    std::size_t slash = path.find_last_of('/');
    std::size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder, so "my.dir/run" has no extension and the
    // number goes at the end: "my.dir/run-000100".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return path + number;
    }
    return path.substr(0, dot) + number + path.substr(dot);
}
