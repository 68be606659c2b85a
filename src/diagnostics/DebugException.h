#pragma once
// Copies every unhandled exception of the platform's log into the log file and onto the
// on-screen log: the message, then the stack trace cut after its first ")" (the first
// frame's function and argument list).
//
// Both targets are taken from this component's own scene object when it is created, and
// either may be missing. A component that is disabled at creation never listens.
#include "diagnostics/DebugScreenLog.h"
#include "platform/device/Application.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <string>

class DebugFile;

class DebugException : public Component {
public:
    ~DebugException() override;

    void Awake() override;
    void OnDestroy() override;

private:
    void HandleLog(const std::string& message, const std::string& stackTrace, LogKind kind);
    void Unsubscribe();

    Ref<DebugFile> _debugFile;
    // The screen log is an interface of another component; the Ref tells when it is gone.
    Ref<Component> _debugScreenComponent;
    DebugScreenLog* _debugScreen = nullptr;
    int _subscription = 0;
};
