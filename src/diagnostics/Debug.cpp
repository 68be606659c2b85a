/*
 * Passes the game's messages to a DebugFile and holds them in memory while there is none. Every
 * Log variant ends in Write, which tells the listener, asks File for the target and either writes
 * through it or queues the message. The queue, the drop count and the cached file are shared by
 * the whole process without a lock. The queue is emptied ahead of any new message, so the file
 * keeps the order in which things were logged.
 */
#include "diagnostics/Debug.h"

#include "diagnostics/DebugFile.h"
#include "platform/device/Application.h"
#include "platform/engine/Engine.h"

#include <ctime>
#include <deque>

namespace {
struct Kept {
    std::time_t When;
    DebugFile::LogType Type;
    std::string Message;
};

// The file is looked for once, and again only when a DebugFile was made since.
bool looked = false;
std::uint64_t lookedAtCreated = 0;
Ref<DebugFile> debugFile;
std::deque<Kept> kept;
std::size_t dropped = 0; // kept messages that made room for newer ones
Debug::Listener listener;

DebugFile* File() {
    if (DebugFile* file = debugFile.Get()) {
        return file;
    }
    if (!looked || lookedAtCreated != DebugFile::Created()) {
        looked = true;
        // Taken before the search, so a failed look, or one with no current engine, is not
        // repeated until another DebugFile is constructed.
        lookedAtCreated = DebugFile::Created();
        if (Engine::HasCurrent()) {
            debugFile = Engine::Current().FindObjectOfType<DebugFile>(true);
        }
    }
    return debugFile.Get();
}

// Writes what was kept, oldest first; nothing when there is no file to take it.
void WriteKept(DebugFile& file) {
    // The warning carries the time of the oldest message still kept, so it sorts just before it.
    // With 65 messages and no file, the first is dropped and the warning reports 1, stamped with
    // the second's time.
    if (dropped > 0) {
        const std::size_t count = dropped;
        dropped = 0;
        file.Log("Debug - " + std::to_string(count) +
                     " earlier messages were dropped before the log file existed",
                 DebugFile::LogType::LogWarning, kept.empty() ? std::time(nullptr) : kept.front().When);
    }
    while (!kept.empty()) {
        Kept k = std::move(kept.front());
        kept.pop_front();
        file.Log(k.Message, k.Type, k.When);
    }
}

void Write(std::string_view message, DebugFile::LogType type) {
    if (listener) {
        listener(message, static_cast<int>(type));
    }
    // The listener has already been called here, so it also sees messages logged outside play,
    // which are neither written nor kept.
    if (!Application::IsPlaying()) {
        return;
    }
    if (DebugFile* file = File()) {
        WriteKept(*file);
        file->Log(message, type);
        return;
    }
    if (kept.size() >= Debug::MaxKeptMessages) {
        kept.pop_front();
        ++dropped;
    }
    kept.push_back({std::time(nullptr), type, std::string(message.substr(0, DebugFile::MaxLineBytes))});
}

// A string_view must not be built from a null pointer, hence the check before the conversion.
std::string_view OrEmpty(const char* message) {
    return message ? std::string_view(message) : std::string_view();
}
} // namespace

void Debug::Log(std::string_view message) {
    Write(message, DebugFile::LogType::Log);
}
void Debug::LogWarning(std::string_view message) {
    Write(message, DebugFile::LogType::LogWarning);
}
void Debug::LogError(std::string_view message) {
    Write(message, DebugFile::LogType::LogError);
}

void Debug::Log(const char* message) {
    Log(OrEmpty(message));
}
void Debug::LogWarning(const char* message) {
    LogWarning(OrEmpty(message));
}
void Debug::LogError(const char* message) {
    LogError(OrEmpty(message));
}

void Debug::DeliverKeptMessages() {
    if (DebugFile* file = File()) {
        WriteKept(*file);
    }
}

std::size_t Debug::KeptMessageCount() {
    return kept.size();
}

// The listener stays installed; only SetListenerForTests changes it.
void Debug::ResetForTests() {
    looked = false;
    lookedAtCreated = 0;
    debugFile.Reset();
    kept.clear();
    dropped = 0;
}

void Debug::SetListenerForTests(Listener l) {
    listener = std::move(l);
}
