#include "diagnostics/Debug.h"

#include "diagnostics/DebugFile.h"
#include "platform/device/Application.h"
#include "platform/engine/Engine.h"

namespace {
// The file is looked up once per run, at the first use of the facade.
bool looked = false;
Ref<DebugFile> debugFile;
Debug::Listener listener;

void Write(std::string_view message, DebugFile::LogType type) {
    if (listener) {
        listener(message, static_cast<int>(type));
    }
    if (!looked) {
        looked = true;
        if (Engine::HasCurrent()) {
            debugFile = Engine::Current().FindObjectOfType<DebugFile>(true);
        }
    }
    // Get() is null once the component is destroyed; the file is not looked up again.
    if (DebugFile* file = debugFile.Get(); file && Application::IsPlaying()) {
        file->Log(message, type);
    }
}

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

void Debug::ResetForTests() {
    looked = false;
    debugFile.Reset();
}

void Debug::SetListenerForTests(Listener l) {
    listener = std::move(l);
}
