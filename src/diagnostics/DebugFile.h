#pragma once
// Keeps the most recent log lines in "/Debug.dat" in the persistent data folder.
//
// One line per message: local date and time, the level's prefix, the message, a line feed.
// Before a line is added, a file that already holds _maxMessages lines loses its oldest
// line, so the file stays small on a player's device. Every line reads the whole file;
// trimming rewrites it through a temporary file, so a crash leaves the old or the new log,
// never a torn one. A last line left without its line feed (a crash between the two writes
// of an append, or a file edited by hand) is ended before the next line, so two messages
// never share a line.
#include "platform/engine/Component.h"

#include <ctime>
#include <string>
#include <string_view>

class DebugFile : public Component {
public:
    enum class LogType { Log = 0, LogWarning = 1, LogError = 2, LogException = 3 };

    static constexpr const char* FileName = "/Debug.dat";

    explicit DebugFile(int maxMessages = 15) : _maxMessages(maxMessages) {}

    // Writes one line; a disabled component writes nothing.
    void Log(std::string_view message, LogType log);
    // A null message logs like an empty one: the line ends right after the prefix.
    void Log(const char* message, LogType log) {
        Log(message ? std::string_view(message) : std::string_view(), log);
    }

    int MaxMessages() const { return _maxMessages; }
    void SetMaxMessages(int maxMessages) { _maxMessages = maxMessages; }

    static std::string FilePath();
    // " - Log: " and so on; empty for a level outside the table.
    static std::string_view Prefix(LogType log);
    // The device's short date and long time in the user's culture (LocalTime), e.g.
    // "12/23/2026 8:30:13 AM" in en-US.
    static std::string FormatLocalTime(std::time_t time);

private:
    int _maxMessages = 15;
};
