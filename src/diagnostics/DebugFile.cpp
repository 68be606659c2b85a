#include "diagnostics/DebugFile.h"

#include "platform/device/Application.h"
#include "platform/device/LocalTime.h"
#include "platform/storage/Storage.h"

#include <algorithm>
#include <cstdio>
#include <vector>

std::string DebugFile::FilePath() {
    return Storage::PersistentDataPath() + FileName;
}

std::string_view DebugFile::Prefix(LogType log) {
    switch (log) {
    case LogType::Log:
        return " - Log: ";
    case LogType::LogWarning:
        return " - LogWarning: ";
    case LogType::LogError:
        return " - LogError: ";
    case LogType::LogException:
        return " - LogException: ";
    }
    return {};
}

std::string DebugFile::FormatLocalTime(std::time_t time) {
    return LocalTime::ShortDateLongTime(time);
}

void DebugFile::Log(std::string_view message, LogType log) {
    if (!Enabled()) {
        return;
    }
    const std::string path = FilePath();
    if (!Storage::CreateIfMissing(path)) {
        Application::ConsoleLog("DebugFile - File does not exist!");
        return;
    }

    std::string line;
    std::string_view prefix = Prefix(log);
    if (!prefix.empty()) {
        line = FormatLocalTime(std::time(nullptr));
        line += prefix;
        line += message;
    }
    line += '\n';

    auto text = Storage::ReadAllText(path);
    if (!text) {
        // Appending blindly could let the file grow without bound; drop the line instead.
        Application::ConsoleLog("DebugFile - File cannot be read!");
        return;
    }

    const std::vector<std::string> lines = Storage::SplitLines(*text);
    bool written = false;
    if (static_cast<long long>(lines.size()) >= _maxMessages) {
        // Keep lines 2 up to _maxMessages + 1 (as far as they exist), then the new line,
        // in one atomic rewrite.
        std::string rewritten;
        const std::size_t keepEnd =
            _maxMessages < 0 ? 0 : std::min(lines.size(), static_cast<std::size_t>(_maxMessages) + 1);
        for (std::size_t i = 1; i < keepEnd; ++i) {
            rewritten += lines[i];
            rewritten += '\n';
        }
        rewritten += line;
        written = Storage::WriteAllTextAtomic(path, rewritten);
    } else {
        if (!text->empty() && text->back() != '\n') {
            line.insert(line.begin(), '\n');
        }
        written = Storage::AppendText(path, line);
    }
    if (!written) {
        Application::ConsoleLog("DebugFile - File cannot be written!");
    }
}
