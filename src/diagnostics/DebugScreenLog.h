#pragma once
// The on-screen log that DebugException copies unhandled exceptions to.
//
// The diagnostics overlay's DebugScreen component implements this next to Component, so
// DebugException finds it on its own scene object with GetComponent<DebugScreenLog>().
// Until the overlay exists no scene object carries one and exceptions go to the file only.
#include <string_view>

class DebugScreenLog {
public:
    virtual ~DebugScreenLog() = default;
    // Adds an entry in the exception colour.
    virtual void LogException(std::string_view message) = 0;
};
