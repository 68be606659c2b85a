#pragma once
// Keeps the most recent log lines in "/Debug.dat" in the persistent data folder.
//
// One line per message: local date and time, the level's prefix, the message, a line feed.
// Before a line is added, a file that already holds _maxMessages lines loses its oldest
// line, so the file stays small on a player's device. Trimming rewrites the file through a
// temporary file (without waiting for the disk), so a crash leaves the old or the new log,
// never a torn one. A last line
// left without its line feed (a crash between the two writes of an append, or a file
// edited by hand) is ended before the next line, so two messages never share a line.
//
// What stands at the path is not trusted: a link, a folder, a FIFO or a device there is
// moved aside ("/Debug.dat.aside-N") and never opened, and no file is ever reached through
// a link. The file is bounded in bytes as well as lines: a message is cut at MaxLineBytes
// (line breaks in it become spaces), only the last MaxFileBytes of the file are read, and
// the file is trimmed to stay within them. A message that comes again and again (a fault
// that logs every frame) is written at its 1st, 10th, 100th ... time, with its count, so
// it neither floods the file nor hides the other lines; the last RecentMessages distinct
// messages are counted.
//
// Files that cannot be created or written are reported once on the console, not once per
// line, until writing works again.
#include "platform/engine/Component.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

class DebugFile : public Component {
public:
    enum class LogType { Log = 0, LogWarning = 1, LogError = 2, LogException = 3 };

    static constexpr const char* FileName = "/Debug.dat";
    static constexpr const char* AsideSuffix = ".aside-";
    static constexpr int MaxAsideFiles = 5;
    static constexpr std::size_t MaxLineBytes = 1000;
    static constexpr std::size_t MaxFileBytes = 32 * 1024;
    static constexpr int RecentMessages = 8;

    explicit DebugFile(int maxMessages = 15);

    // Hands the facade the messages it kept before the file existed.
    void Awake() override;

    // Writes one line; a disabled component writes nothing.
    void Log(std::string_view message, LogType log) { Log(message, log, std::time(nullptr)); }
    // As Log, stamped with the time the message was logged at (for messages kept until the
    // file existed).
    void Log(std::string_view message, LogType log, std::time_t when);
    // A null message logs like an empty one: the line ends right after the prefix.
    void Log(const char* message, LogType log) {
        Log(message ? std::string_view(message) : std::string_view(), log);
    }
    // Two lines that belong together (an exception and where it was thrown), counted as one
    // message when they come again.
    void LogPair(std::string_view first, std::string_view second, LogType log);

    int MaxMessages() const { return _maxMessages; }
    void SetMaxMessages(int maxMessages) { _maxMessages = maxMessages; }

    // Paths in messages are written as "<data>", "<assets>" and "~" instead of the data
    // folder, the asset folder and the home folder (players' builds: a support log without
    // the player's user name or folder layout in it).
    bool HidePaths() const { return _hidePaths; }
    void SetHidePaths(bool hide) { _hidePaths = hide; }

    static std::string FilePath();
    // " - Log: " and so on; empty for a level outside the table.
    static std::string_view Prefix(LogType log);
    // The device's short date and long time in the user's culture (LocalTime), e.g.
    // "12/23/2026 8:30:13 AM" in en-US.
    static std::string FormatLocalTime(std::time_t time);
    // How many DebugFile components were made so far in this process (the facade looks
    // for a file again when the number changes).
    static std::uint64_t Created();

private:
    // How often the message was seen, counting this time (1 for a new one).
    std::uint64_t Count(std::string_view first, std::string_view second, LogType log);
    std::string BuildLine(std::string_view message, LogType log, std::time_t when, std::uint64_t seen) const;
    bool WriteLine(std::string line);
    // The path holds a regular file (created when missing); false when it cannot.
    bool PreparePath(const std::string& path);
    void ConsoleOnce(const char* text);

    struct Recent {
        std::size_t Key = 0;
        std::uint64_t Count = 0;
        std::uint64_t LastUse = 0;
    };
    int _maxMessages = 15;
    bool _hidePaths = false;
    bool _failing = false; // a failure was reported on the console and nothing worked since
    std::uint64_t _uses = 0;
    std::array<Recent, RecentMessages> _recent{};
};
