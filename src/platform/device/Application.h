#pragma once
// platform/device — what the machine and the app are: the app's facts and its log
// (this file), input (Input.h), device services — links, reachability, vibration, the
// on-screen keyboard (Platform.h) — system facts for diagnostics (SystemInfo.h), local time
// in the user's culture (LocalTime.h), worker threads (WorkerThreads.h), and the graphics
// driver kept loaded for the leak checker (SanitizerSupport.h).
// Uses codec only; used by every folder above it (storage, engine and the rest).
//
// Facts about the running app, the platform's own log and its log-message event.
#include <functional>
#include <string>
#include <vector>

enum class LogKind { Error, Assert, Warning, Log, Exception };

enum class RuntimePlatform { Desktop, Android, IPhone };

class Application {
public:
    using LogHandler =
        std::function<void(const std::string& message, const std::string& stackTrace, LogKind kind)>;

    // Subscribes to every message of the platform's log; returns an id for Unsubscribe.
    static int SubscribeLogMessage(LogHandler handler);
    static void UnsubscribeLogMessage(int id);
    // Delivers a message to the subscribers (main thread only) and, for errors and
    // exceptions, to the console.
    static void RaiseLogMessage(const std::string& message, const std::string& stackTrace, LogKind kind);
    // The platform's console (standard error). The game's own log facade never writes here.
    static void ConsoleLog(const std::string& text);

    static RuntimePlatform Platform() { return _platform; }
    static void SetPlatformForTests(RuntimePlatform platform) { _platform = platform; }
    static bool IsPlaying() { return true; }
    static const char* ProductName() { return "Clawmeadow"; }
    // The app's version: the project's one number (CMakeLists.txt's project VERSION), which
    // the save records and compares at launch.
    static const char* Version();
    // Plays a later (or earlier) release in tests; null gives the project's version again.
    static void SetVersionForTests(const char* version) { _versionForTests = version; }

    static bool QuitRequested() { return _quitRequested; }
    static void Quit() { _quitRequested = true; }
    static void ResetQuitForTests() { _quitRequested = false; }

    // Target frame rate (-1: platform default) and vertical sync; read by the shell.
    static int TargetFrameRate() { return _targetFrameRate; }
    static void SetTargetFrameRate(int fps) { _targetFrameRate = fps; }
    static bool MultiTouchEnabled() { return _multiTouch; }
    static void SetMultiTouchEnabled(bool on) { _multiTouch = on; }
    // Refreshes per presented frame: 0 off, 1 every refresh, 2 every second refresh;
    // -1 platform default. Read by the shell.
    static int VSyncCount() { return _vSyncCount; }
    static void SetVSyncCount(int count) { _vSyncCount = count; }

private:
    static inline RuntimePlatform _platform = RuntimePlatform::Desktop;
    static inline const char* _versionForTests = nullptr;
    static inline bool _quitRequested = false;
    static inline int _targetFrameRate = -1;
    static inline bool _multiTouch = true;
    static inline int _vSyncCount = -1;
};
