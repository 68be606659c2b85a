#pragma once
// The game's log facade. Messages go to the log file of a DebugFile component when the
// scene has one and are dropped otherwise; nothing is written to the platform's console.
//
// The file is looked for at the first use and again whenever a DebugFile was made since
// the last look, so one made after the first message (the game scene's, after the shell
// and the loader have logged) is found. Messages logged while there is no file yet are
// kept, with the time they were logged at (the newest MaxKeptMessages of them), and
// written once a file is there: when the next message comes, or when the file's component
// wakes, whichever is first.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

class DebugFile;

class Debug {
public:
    static constexpr std::size_t MaxKeptMessages = 64;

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

    // Looks for the file now and writes the messages kept until it existed (DebugFile's
    // Awake calls this).
    static void DeliverKeptMessages();
    // How many messages wait for a file.
    static std::size_t KeptMessageCount();

    // Forgets the file found and the messages kept, so the next call starts afresh (tests).
    static void ResetForTests();

    // Sees every message as well, whether or not a file takes it (tests watch the game's
    // log with it). level: 0 log, 1 warning, 2 error. An empty function removes it.
    using Listener = std::function<void(std::string_view message, int level)>;
    static void SetListenerForTests(Listener listener);
};
