#pragma once
// Keeps the most recent log lines in "/Debug.dat" in the persistent data folder.
#include "platform/Component.h"

#include <string_view>

class DebugFile : public Component {
public:
    enum class LogType { Log = 0, LogWarning = 1, LogError = 2, LogException = 3 };

    explicit DebugFile(int maxMessages = 15) : _maxMessages(maxMessages) {}

    // Writes one line: date and time, the level's prefix, the message.
    void Log(std::string_view message, LogType log);
    int MaxMessages() const { return _maxMessages; }
    void SetMaxMessages(int maxMessages) { _maxMessages = maxMessages; }

private:
    int _maxMessages = 15;
};
