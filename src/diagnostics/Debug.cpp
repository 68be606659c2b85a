#include "diagnostics/Debug.h"

#include "diagnostics/DebugFile.h"
#include "platform/Engine.h"

namespace {
// The file is looked up once per run, at the first use of the facade.
bool looked = false;
Ref<DebugFile> debugFile;

void Write(std::string_view message, DebugFile::LogType type) {
    if (!looked) {
        looked = true;
        if (Engine::HasCurrent()) {
            debugFile = Engine::Current().FindObjectOfType<DebugFile>(true);
        }
    }
    if (DebugFile* file = debugFile.Get()) {
        file->Log(message, type);
    }
}
} // namespace

void Debug::Log(std::string_view message) { Write(message, DebugFile::LogType::Log); }
void Debug::LogWarning(std::string_view message) { Write(message, DebugFile::LogType::LogWarning); }
void Debug::LogError(std::string_view message) { Write(message, DebugFile::LogType::LogError); }

void Debug::ResetForTests() {
    looked = false;
    debugFile.Reset();
}
