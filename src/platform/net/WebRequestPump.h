#pragma once
// Hands finished web requests to the main thread once per frame, after the routines ran,
// so a routine waiting on one resumes in the next frame. Made on the first request.
#include "platform/engine/Engine.h"
#include "platform/net/WebRequest.h"

class WebRequestPump : public EngineSystem {
public:
    void EndOfFrame() override { WebClient::Shared().DeliverCompletions(); }
};
