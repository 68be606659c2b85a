// The save file's text as read from disk: any bytes must read without a crash, and a
// record that reads must write a text that reads back as the same record with a digest
// that matches.
#include "FuzzSupport.h"
#include "core/SaveGameFile.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto first = SaveGameFile::Read(SaveGameFile::StripByteOrderMark(text));
    if (!first) {
        return 0;
    }
    SaveGameData record = first->Data;
    const std::string written = SaveGameFile::BuildText(record);
    auto second = SaveGameFile::Read(written);
    FUZZ_CHECK(second.has_value());
    FUZZ_CHECK(second->DigestMatches);
    FUZZ_CHECK(second->Problems.empty());
    FUZZ_CHECK(second->Data == record);
    // Writing is stable: the same record gives the same text.
    SaveGameData again = second->Data;
    FUZZ_CHECK(SaveGameFile::BuildText(again) == written);
    return 0;
}
