// The log file left by an earlier launch: whatever it holds, the next line is added
// without a crash, ends the file with a line feed, stands alone on the last line, and the
// file keeps at most the limit plus one lines and MaxFileBytes (the first byte of the input
// sets the limit).
#include "FuzzSupport.h"
#include "diagnostics/DebugFile.h"
#include "platform/engine/Engine.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Engine engine;
    fuzz::DataFolder();
    if (size == 0) {
        return 0;
    }
    const int limit = static_cast<int>(data[0] % 20) - 2; // -2..17: also the odd limits
    const std::string old(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (!Storage::WriteAllTextAtomic(DebugFile::FilePath(), old)) {
        return 0;
    }
    static DebugFile* file = SceneObject::Create("Debug")->AddComponent<DebugFile>();
    file->SetMaxMessages(limit);
    // A new message every input: a repeated one is written only at its 10th, 100th ... time.
    static unsigned long long input = 0;
    const std::string line = "fuzz line " + std::to_string(++input);
    file->Log(line, DebugFile::LogType::LogWarning);

    const auto text = Storage::ReadAllText(DebugFile::FilePath());
    FUZZ_CHECK(text.has_value());
    FUZZ_CHECK(!text->empty() && text->back() == '\n');
    FUZZ_CHECK(text->ends_with(" - LogWarning: " + line + "\n"));
    FUZZ_CHECK(text->size() <= DebugFile::MaxFileBytes);
    const auto lines = Storage::ReadAllLines(DebugFile::FilePath());
    FUZZ_CHECK(lines.has_value());
    const std::size_t cap = static_cast<std::size_t>(limit < 1 ? 1 : limit + 1);
    std::size_t oldLines = 0;
    for (std::size_t i = 0, start = 0; i <= old.size(); ++i) {
        if (i == old.size() ? i > start : old[i] == '\n') {
            ++oldLines;
            start = i + 1;
        }
    }
    FUZZ_CHECK(lines->size() <= std::max(cap, oldLines + 1));
    FUZZ_CHECK(lines->back().ends_with(" - LogWarning: " + line));
    return 0;
}
