/*
 * Creates the engine system that delivers finished requests, and lets a routine wait frame by
 * frame for one.
 */
#include "platform/net/WebRequestPump.h"

#include "platform/net/WebRequestDetail.h"

void WebRequestDetail::StartPump() {
    if (Engine::HasCurrent()) {
        Engine::Current().System<WebRequestPump>();
    }
}

Routine WebRequest::Wait(std::shared_ptr<WebRequest> request) {
    while (request && !request->IsDone()) {
        co_await NextFrame{};
    }
}
