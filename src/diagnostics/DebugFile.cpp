#include "diagnostics/DebugFile.h"

#include "diagnostics/Debug.h"
#include "platform/device/Application.h"
#include "platform/device/LocalTime.h"
#include "platform/render/Render.h"
#include "platform/storage/Storage.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {
std::uint64_t created = 0;

// 1, 10, 100, ...: the times a repeated message is written again.
bool IsWrittenCount(std::uint64_t count) {
    while (count >= 10 && count % 10 == 0) {
        count /= 10;
    }
    return count == 1;
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    if (from.size() < 2) {
        return; // "" or "/" would replace everything
    }
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// Cuts `text` to at most `max` bytes at a character boundary, with "…" at the cut.
void Cut(std::string& text, std::size_t max) {
    static constexpr std::string_view ellipsis = "\xE2\x80\xA6";
    if (text.size() <= max) {
        return;
    }
    std::size_t end = max - ellipsis.size();
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end; // not inside a UTF-8 sequence
    }
    text.resize(end);
    text += ellipsis;
}
} // namespace

DebugFile::DebugFile(int maxMessages) : _maxMessages(maxMessages) {
    ++created;
}

std::uint64_t DebugFile::Created() {
    return created;
}

void DebugFile::Awake() {
    Debug::DeliverKeptMessages();
}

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

std::uint64_t DebugFile::Count(std::string_view first, std::string_view second, LogType log) {
    const std::hash<std::string_view> hash;
    const std::size_t key = hash(first) ^ (hash(second) * 31u) ^ (static_cast<std::size_t>(log) << 1);
    ++_uses;
    Recent* slot = &_recent[0];
    for (Recent& r : _recent) {
        if (r.Count > 0 && r.Key == key) {
            r.LastUse = _uses;
            return ++r.Count;
        }
        if (r.LastUse < slot->LastUse) {
            slot = &r; // the one seen longest ago makes room
        }
    }
    *slot = Recent{key, 1, _uses};
    return 1;
}

std::string DebugFile::BuildLine(std::string_view message, LogType log, std::time_t when,
                                 std::uint64_t seen) const {
    const std::string_view prefix = Prefix(log);
    if (prefix.empty()) {
        return {};
    }
    std::string text(message);
    if (_hidePaths) {
        // The longest first: the data folder is usually inside the home folder.
        std::string assets = AssetPath("");
        while (assets.size() > 1 && assets.back() == '/') {
            assets.pop_back();
        }
        const char* home = std::getenv("HOME");
        std::pair<std::string, const char*> paths[] = {
            {Storage::PersistentDataPath(), "<data>"}, {assets, "<assets>"}, {home ? home : "", "~"}};
        std::sort(std::begin(paths), std::end(paths),
                  [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
        for (const auto& [path, name] : paths) {
            ReplaceAll(text, path, name);
        }
    }
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    std::string line = FormatLocalTime(when);
    line += prefix;
    std::string suffix = seen > 1 ? " (seen " + std::to_string(seen) + " times)" : "";
    Cut(text, MaxLineBytes - std::min(MaxLineBytes / 2, line.size() + suffix.size()));
    line += text;
    line += suffix;
    return line;
}

void DebugFile::Log(std::string_view message, LogType log, std::time_t when) {
    if (!Enabled()) {
        return;
    }
    const std::uint64_t seen = Count(message, {}, log);
    if (IsWrittenCount(seen)) {
        WriteLine(BuildLine(message, log, when, seen));
    }
}

void DebugFile::LogPair(std::string_view first, std::string_view second, LogType log) {
    if (!Enabled()) {
        return;
    }
    const std::uint64_t seen = Count(first, second, log);
    if (IsWrittenCount(seen)) {
        const std::time_t now = std::time(nullptr);
        WriteLine(BuildLine(first, log, now, seen));
        WriteLine(BuildLine(second, log, now, 1));
    }
}

void DebugFile::ConsoleOnce(const char* text) {
    if (!_failing) {
        _failing = true;
        Application::ConsoleLog(text);
    }
}

bool DebugFile::PreparePath(const std::string& path) {
    if (Storage::KindOf(path) == Storage::PathKind::Other) {
        // A link, a folder, a FIFO, a device: not ours to open. Kept aside for whoever put
        // it there; when every place aside is taken, the thing itself goes.
        std::string aside = Storage::MoveAside(path, AsideSuffix, MaxAsideFiles);
        if (aside.empty() && !Storage::Remove(path)) {
            ConsoleOnce("DebugFile - Debug.dat is not a regular file and cannot be moved aside!");
            return false;
        }
        // The first line of the new file says where the old thing went.
        if (Storage::CreateIfMissing(path)) {
            std::string note = BuildLine("DebugFile - " + path + " was not a regular file; " +
                                             (aside.empty() ? std::string("removed") : "moved to " + aside),
                                         LogType::LogWarning, std::time(nullptr), 1);
            if (!Storage::AppendText(path, note + "\n")) {
                ConsoleOnce("DebugFile - File cannot be written!");
                return false;
            }
        }
    }
    if (!Storage::CreateIfMissing(path)) {
        ConsoleOnce("DebugFile - File does not exist!");
        return false;
    }
    return true;
}

bool DebugFile::WriteLine(std::string line) {
    const std::string path = FilePath();
    if (!PreparePath(path)) {
        return false;
    }
    std::uintmax_t size = 0;
    const auto tail = Storage::ReadOwnFileTail(path, MaxFileBytes, &size);
    if (!tail) {
        // Appending blindly could let the file grow without bound; drop the line instead.
        ConsoleOnce("DebugFile - File cannot be read!");
        return false;
    }
    std::vector<std::string> lines = Storage::SplitLines(*tail);
    // Only the file's end was read: its first line is a piece of a longer one.
    const bool cut = size > tail->size();
    if (cut && !lines.empty()) {
        lines.erase(lines.begin());
    }
    line += '\n';

    // At the line limit: keep lines 2 up to _maxMessages + 1 (as far as they exist), then
    // the new line. Beyond the byte limit: the oldest lines go until the new one fits.
    std::size_t first = 0;
    std::size_t end = lines.size();
    bool rewrite = cut;
    if (static_cast<long long>(lines.size()) >= _maxMessages) {
        first = 1;
        end = _maxMessages < 0 ? 0 : std::min(lines.size(), static_cast<std::size_t>(_maxMessages) + 1);
        rewrite = true;
    }
    std::size_t bytes = line.size();
    for (std::size_t i = first; i < end; ++i) {
        bytes += lines[i].size() + 1;
    }
    while (bytes > MaxFileBytes && first < end) {
        bytes -= lines[first++].size() + 1;
        rewrite = true;
    }

    bool written = false;
    if (rewrite) {
        std::string rewritten;
        rewritten.reserve(bytes);
        for (std::size_t i = first; i < end; ++i) {
            rewritten += lines[i];
            rewritten += '\n';
        }
        rewritten += line;
        // Atomic but not flushed to the disk: a log line is not worth a disk's wait, and a
        // fault that logs every frame must not turn into a flush every frame.
        written = Storage::ReplaceText(path, rewritten);
    } else {
        if (!tail->empty() && tail->back() != '\n') {
            line.insert(line.begin(), '\n');
        }
        written = Storage::AppendText(path, line);
    }
    if (!written) {
        ConsoleOnce("DebugFile - File cannot be written!");
        return false;
    }
    _failing = false;
    return true;
}
