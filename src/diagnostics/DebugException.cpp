/*
 * Listens to the platform's log from Awake until destruction and forwards exceptions to a log file
 * and a screen log found on the same object. Other kinds of message are ignored in HandleLog.
 */
#include "diagnostics/DebugException.h"

#include "diagnostics/DebugFile.h"
#include "util/StringExtension.h"

DebugException::~DebugException() {
    Unsubscribe();
}

void DebugException::Awake() {
    if (!Enabled()) {
        return;
    }
    SceneObject& owner = GetSceneObject();
    _debugFile = owner.GetComponent<DebugFile>();
    if (auto* screen = owner.GetComponent<DebugScreenLog>()) {
        _debugScreen = screen;
        // The interface pointer cannot tell whether its object still exists, so the same object is
        // also held as a Component, and HandleLog checks that Ref before using the pointer.
        _debugScreenComponent = dynamic_cast<Component*>(screen);
    }
    _subscription =
        Application::SubscribeLogMessage([this](const std::string& message, const std::string& stackTrace,
                                                LogKind kind) { HandleLog(message, stackTrace, kind); });
}

void DebugException::OnDestroy() {
    Unsubscribe();
}

// The callback captures this, so it must end before the object does. Both OnDestroy and the
// destructor come here; the zeroed id makes the second call harmless.
void DebugException::Unsubscribe() {
    if (_subscription != 0) {
        Application::UnsubscribeLogMessage(_subscription);
        _subscription = 0;
    }
}

void DebugException::HandleLog(const std::string& message, const std::string& stackTrace, LogKind kind) {
    if (kind != LogKind::Exception) {
        return;
    }
    const std::string firstFrame = StringExtension::RemoveEverythingAfterFirst(stackTrace, ")");
    if (DebugFile* file = _debugFile.Get()) {
        file->LogPair(message, firstFrame, DebugFile::LogType::LogException);
    }
    if (_debugScreen != nullptr && _debugScreenComponent.Get() != nullptr) {
        _debugScreen->LogException(message);
        _debugScreen->LogException(firstFrame);
    }
}
