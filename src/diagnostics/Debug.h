#pragma once
// The game's log facade. Messages go to the log file of a DebugFile component when the
// scene has one (looked up once, at the first use) and are dropped otherwise; nothing is
// written to the platform's console.
#include <functional>
#include <string>
#include <string_view>

class DebugFile;

class Debug {
public:
    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    // A null message logs as an empty one.
    static void Log(const char* message);
    static void LogWarning(const char* message);
    static void LogError(const char* message);
    // The context argument of the facade is accepted and ignored.
    template <typename Context> static void Log(std::string_view message, const Context&) { Log(message); }
    template <typename Context> static void LogWarning(std::string_view message, const Context&) {
        LogWarning(message);
    }
    template <typename Context> static void LogError(std::string_view message, const Context&) {
        LogError(message);
    }

    // Forgets the file found at the first use, so the next call looks again (tests).
    static void ResetForTests();

    // Sees every message as well, whether or not a file takes it (tests watch the game's
    // log with it). level: 0 log, 1 warning, 2 error. An empty function removes it.
    using Listener = std::function<void(std::string_view message, int level)>;
    static void SetListenerForTests(Listener listener);
};
