// The save folder as the game finds it: the input is split at the first NUL byte into the
// save file and its backup (no NUL: no backup). Loading must not crash, and whatever
// record loading settles on must survive a save and a fresh load unchanged: load -> save
// -> load agree (the version and digest that a save renews aside). A hand-edited file (digest mismatch) is
// never overwritten.
#include "FuzzSupport.h"
#include "core/SaveGameStore.h"
#include "diagnostics/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/storage/StorageWriter.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Engine engine; // the log facade looks for its file in the running scene
    fuzz::DataFolder();
    StorageWriter::Shared().Flush(); // nothing of the last input may land in this one
    fuzz::ClearDataFolder();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    const std::string main(input.substr(0, split));
    if (!Storage::WriteAllTextAtomic(SaveGameStore::FilePath(), main)) {
        return 0;
    }
    if (split != std::string_view::npos) {
        if (!Storage::WriteAllTextAtomic(SaveGameStore::BackupPath(), std::string(input.substr(split + 1)))) {
            return 0;
        }
    }

    SaveGameStore first;
    first.LoadGame();
    const SaveGameData loaded = first.SaveGameData();
    const bool hacked = first.Hacked();
    const auto fileBefore = Storage::ReadAllText(SaveGameStore::FilePath());
    const bool saved = first.SaveGame();
    FUZZ_CHECK(saved != hacked);
    StorageWriter::Shared().Flush();
    if (hacked) {
        FUZZ_CHECK(Storage::ReadAllText(SaveGameStore::FilePath()) == fileBefore);
    }

    SaveGameStore second;
    second.LoadGame();
    FUZZ_CHECK(second.Hacked() == hacked);
    // What the game holds after saving is what the next launch reads...
    FUZZ_CHECK(second.SaveGameData() == first.SaveGameData());
    // ...and it is what was loaded, but for the version and the digest a save renews.
    SaveGameData renewed = second.SaveGameData();
    renewed.Version = loaded.Version;
    renewed.HashOfContents = loaded.HashOfContents;
    FUZZ_CHECK(renewed == loaded);
    return 0;
}
