// clawmeadow_crash_test [KILLS] [--seed N] [--folder DIR] [--truncate P] [--kill-in-load P] [--full-disk P]
// Runs the crash-during-save test (see SaveCrashTest.h) and prints its figures. Exit
// code 0 when no completed save was lost and every rule held, 1 otherwise, 2 on bad flags.
#include "SaveCrashTest.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {
// Accepts the text only if all of it is a number: "0.5" and "1e3" pass, while "12x" and an empty
// string fail.
bool ParseNumber(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end && *end == '\0' && end != text;
}
} // namespace

int main(int argc, char** argv) {
    savecrash::Options options;
    options.Kills = 1000;
    // One start in five on a full disk: saves that cannot be written must not lose any.
    options.FullDiskChance = 0.2;
    // Differs from run to run; it is printed below, so the same random choices can be asked for
    // again with --seed.
    options.Seed = static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    // The process id keeps simultaneous runs apart, which matters because the folder is emptied at
    // the start.
    options.Folder =
        (std::filesystem::temp_directory_path() / ("clawmeadow-crash-" + std::to_string(::getpid())))
            .string();
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        double value = 0;
        bool hasValue = i + 1 < argc;
        // The value is checked while still at i + 1 and skipped only once accepted, so a missing
        // or out-of-range value falls through to the usage text.
        if (arg == "--seed" && hasValue && ParseNumber(argv[i + 1], value) && value >= 0) {
            options.Seed = static_cast<std::uint32_t>(value);
            ++i;
        } else if (arg == "--folder" && hasValue) {
            // Whatever this folder holds is lost: Run empties it first, and it is removed after
            // the report.
            options.Folder = argv[++i];
        } else if (arg == "--truncate" && hasValue && ParseNumber(argv[i + 1], value) && value >= 0 &&
                   value <= 1) {
            options.TruncateChance = value;
            ++i;
        } else if (arg == "--kill-in-load" && hasValue && ParseNumber(argv[i + 1], value) && value >= 0 &&
                   value <= 1) {
            options.KillDuringLoadChance = value;
            ++i;
        } else if (arg == "--full-disk" && hasValue && ParseNumber(argv[i + 1], value) && value >= 0 &&
                   value <= 1) {
            options.FullDiskChance = value;
            ++i;
        } else if (arg[0] != '-' && ParseNumber(arg.c_str(), value) && value >= 1 && value <= 1e7 &&
                   value == static_cast<int>(value)) {
            // The range is tested before the cast, so the value fits an int, and the comparison
            // refuses fractions: "1e3" gives 1000 kills, "2.5" the usage text.
            options.Kills = static_cast<int>(value);
        } else {
            std::fprintf(stderr,
                         "usage: clawmeadow_crash_test [KILLS] [--seed N] [--folder DIR] [--truncate P] "
                         "[--kill-in-load P] [--full-disk P]\n");
            return 2;
        }
    }
    std::printf("crash test: %d kills, seed %u, folder %s\n", options.Kills, options.Seed,
                options.Folder.c_str());
    // Flushed before Run forks, so no pending output is copied into the drivers and the seed is
    // visible during a long run.
    std::fflush(stdout);
    auto start = std::chrono::steady_clock::now();
    savecrash::Report report = savecrash::Run(options);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s", report.Summary().c_str());
    std::printf("time: %.1f s\n", seconds);
    std::printf("%s\n", report.Ok() ? "result: no completed save lost" : "result: FAILED");
    std::error_code ec;
    std::filesystem::remove_all(options.Folder, ec);
    return report.Ok() ? 0 : 1;
}
