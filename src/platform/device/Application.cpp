#include "platform/device/Application.h"

#include <cstdio>
#include <utility>

// CMakeLists.txt gives this file the project's version, so a new release number reaches the
// save (and its rating rule) from the one place it is written.
#ifndef CLAWMEADOW_VERSION
#error "CLAWMEADOW_VERSION is the project's VERSION in CMakeLists.txt"
#endif

const char* Application::Version() {
    return _versionForTests ? _versionForTests : CLAWMEADOW_VERSION;
}

namespace {
struct Subscriber {
    int Id;
    Application::LogHandler Handler;
};
std::vector<Subscriber>& Subscribers() {
    static std::vector<Subscriber> subscribers;
    return subscribers;
}
int nextId = 1;
bool delivering = false;
} // namespace

int Application::SubscribeLogMessage(LogHandler handler) {
    int id = nextId++;
    Subscribers().push_back({id, std::move(handler)});
    return id;
}

void Application::UnsubscribeLogMessage(int id) {
    auto& subs = Subscribers();
    for (auto it = subs.begin(); it != subs.end(); ++it) {
        if (it->Id == id) {
            if (delivering) {
                it->Handler = nullptr; // removed after the delivery in progress
            } else {
                subs.erase(it);
            }
            return;
        }
    }
}

void Application::RaiseLogMessage(const std::string& message, const std::string& stackTrace, LogKind kind) {
    if (kind == LogKind::Exception || kind == LogKind::Error || kind == LogKind::Assert) {
        ConsoleLog(message + (stackTrace.empty() ? "" : "\n  at " + stackTrace));
    }
    if (delivering) {
        return; // a handler that logs must not recurse forever
    }
    delivering = true;
    // Index loop: a handler may subscribe another one while we walk.
    auto& subs = Subscribers();
    for (std::size_t i = 0; i < subs.size(); ++i) {
        if (subs[i].Handler) {
            auto handler = subs[i].Handler;
            handler(message, stackTrace, kind);
        }
    }
    delivering = false;
    std::erase_if(subs, [](const Subscriber& s) { return !s.Handler; });
}

void Application::ConsoleLog(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
}
