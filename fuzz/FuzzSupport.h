#pragma once
// Shared by the fuzz targets: a private data folder per process, and a check that stops
// the run (a finding) when a property the game relies on does not hold.
#include "platform/storage/Storage.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fuzz {

// A fresh, empty folder for this process; the game's persistent data path points at it.
inline const std::string& DataFolder() {
    static const std::string folder = [] {
        std::filesystem::path p =
            std::filesystem::temp_directory_path() / ("clawmeadow-fuzz-" + std::to_string(::getpid()));
        std::filesystem::remove_all(p);
        std::filesystem::create_directories(p);
        Storage::SetPersistentDataPath(p.string());
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(Storage::PersistentDataPath(), ec);
        });
        return p.string();
    }();
    return folder;
}

// Empties the data folder between inputs.
inline void ClearDataFolder() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(DataFolder(), ec)) {
        std::filesystem::remove_all(entry.path(), ec);
    }
}

[[noreturn]] inline void Fail(const char* what, const char* file, int line) {
    std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", what, file, line);
    std::abort();
}

} // namespace fuzz

#define FUZZ_CHECK(cond)                                                                                     \
    do {                                                                                                     \
        if (!(cond)) {                                                                                       \
            ::fuzz::Fail(#cond, __FILE__, __LINE__);                                                         \
        }                                                                                                    \
    } while (false)
