// The browser build's transport of web requests: emscripten_fetch (the browser's own
// XMLHttpRequest), asynchronous on the main thread, no threads.
//
// The same rules as on the desktop, as far as a page can hold them:
// - https only: checked before the request starts, and the address the answer finally
//   came from must be https too (a redirect elsewhere is refused). The browser follows
//   redirects itself and does not say how many it followed; it refuses loops.
// - TLS and the certificate check are the browser's; an extra CA file does not apply.
// - connect timeout (no answer's headers yet) and total timeout, checked every frame and
//   backed by the request's own timeout when frames stop (a hidden tab);
// - the body cap: a reply that says it is larger, or grows larger while it arrives, is cut
//   off at once; a reply is copied into the game's memory only when it is within the cap.
// The browser's callbacks only record what happened; the request is handed to the game at
// the end of a frame (WebRequestPump), like the desktop worker's.
#include "platform/device/Application.h"
#include "platform/net/WebRequest.h"
#include "platform/net/WebRequestDetail.h"

#include <algorithm>
#include <cstring>
#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

namespace {
// The browser's request object behind a fetch, found by the fetch's id (emscripten keeps
// them in Fetch.xhrs, index id - 1).
// clang-format off
EM_JS(int, FetchResponseLength, (unsigned id), {
    var xhr = (typeof Fetch !== "undefined" && Fetch.xhrs) ? Fetch.xhrs[id - 1] : null;
    if (!xhr) {
        return -1;
    }
    var body = xhr.response;
    return body ? body.byteLength : 0;
});
EM_JS(void, FetchCopyResponse, (unsigned id, char* out, int size), {
    var xhr = Fetch.xhrs[id - 1];
    HEAPU8.set(new Uint8Array(xhr.response, 0, size), out);
});
EM_JS(int, FetchCameFromHttps, (unsigned id), {
    var xhr = (typeof Fetch !== "undefined" && Fetch.xhrs) ? Fetch.xhrs[id - 1] : null;
    var url = xhr && xhr.responseURL ? String(xhr.responseURL) : "";
    return url === "" || url.toLowerCase().startsWith("https:") ? 1 : 0;
});
EM_JS(void, FetchAbort, (unsigned id), {
    var xhr = (typeof Fetch !== "undefined" && Fetch.xhrs) ? Fetch.xhrs[id - 1] : null;
    if (xhr) {
        xhr.abort();
        // Nothing of it may reach the fetch once it is closed (its memory is then freed).
        xhr.onload = xhr.onerror = xhr.ontimeout = xhr.onprogress = xhr.onreadystatechange = null;
    }
});
// clang-format on

struct Flight {
    std::shared_ptr<WebRequest> Request;
    emscripten_fetch_t* Fetch = nullptr;
    WebRequest::Kind Kind = WebRequest::Kind::Text;
    WebClient::Settings Settings;
    std::size_t Cap = 0;
    int FitWidth = 0;
    int FitHeight = 0;
    double StartedMilliseconds = 0.0;
    bool Finished = false; // the browser is done with it, or it was cut off

    WebRequest::Result Result = WebRequest::Result::InProgress;
    long Code = 0;
    std::string Body;
    std::string Error;
    std::vector<std::uint8_t> Pixels;
    int Width = 0;
    int Height = 0;
    int SourceWidth = 0;
    int SourceHeight = 0;
};

std::string CutOff(std::size_t cap) {
    return "reply larger than " + std::to_string(cap) + " bytes, cut off";
}

// Takes the reply's body into the game's memory when it is within the cap.
bool TakeBody(Flight& f, emscripten_fetch_t* fetch) {
    const int length = FetchResponseLength(fetch->id);
    if (length < 0) {
        f.Result = WebRequest::Result::DataProcessingError;
        f.Error = "the browser's reply could not be read";
        return false;
    }
    if (static_cast<std::size_t>(length) > f.Cap) {
        f.Result = WebRequest::Result::DataProcessingError;
        f.Error = CutOff(f.Cap);
        return false;
    }
    f.Body.resize(static_cast<std::size_t>(length));
    if (length > 0) {
        FetchCopyResponse(fetch->id, f.Body.data(), length);
    }
    return true;
}
} // namespace

struct WebClient::Worker {
    std::vector<std::unique_ptr<Flight>> Running; // started, the browser not done yet
    std::vector<std::unique_ptr<Flight>> Done;    // waiting for the end of the frame
    int InFlight = 0;
    bool CaFileTold = false;

    // The browser is done with `f` (or it is cut off): it waits for the hand-over.
    void Finish(Flight* f) {
        f->Finished = true;
        auto it = std::find_if(Running.begin(), Running.end(), [&](const auto& p) { return p.get() == f; });
        if (it != Running.end()) {
            Done.push_back(std::move(*it));
            Running.erase(it);
        }
    }
    // Ends a transfer that is still running: the browser stops it, nothing more arrives.
    void Cut(Flight* f, emscripten_fetch_t* fetch, WebRequest::Result result, std::string error) {
        FetchAbort(fetch->id);
        f->Result = result;
        f->Error = std::move(error);
        f->Body.clear();
        Finish(f);
    }

    // The browser's callbacks (main thread, between frames).
    static void OnSuccess(emscripten_fetch_t* fetch);
    static void OnError(emscripten_fetch_t* fetch);
    static void OnProgress(emscripten_fetch_t* fetch);
    static Worker& Shared() { return *WebClient::Shared()._worker; }
};

void WebClient::Worker::OnSuccess(emscripten_fetch_t* fetch) {
    auto* f = static_cast<Flight*>(fetch->userData);
    if (f->Finished) {
        return;
    }
    f->Code = fetch->status;
    if (!FetchCameFromHttps(fetch->id)) {
        f->Result = WebRequest::Result::ConnectionError;
        f->Error = "refused, redirected to an address that is not https (only https, also for redirects)";
    } else if (TakeBody(*f, fetch)) {
        if (f->Kind == WebRequest::Kind::Image &&
            !WebRequestDetail::DecodeImageBody(f->Body, f->Settings.MaxImageSide, f->FitWidth, f->FitHeight,
                                               f->Pixels, f->Width, f->Height, f->Error, &f->SourceWidth,
                                               &f->SourceHeight)) {
            f->Result = WebRequest::Result::DataProcessingError;
        } else {
            f->Result = WebRequest::Result::Success;
        }
    }
    Shared().Finish(f);
}

void WebClient::Worker::OnError(emscripten_fetch_t* fetch) {
    auto* f = static_cast<Flight*>(fetch->userData);
    if (f->Finished) {
        return; // cut off already (or closed by us)
    }
    f->Code = fetch->readyState >= 2 ? fetch->status : 0;
    if (f->Code >= 300 && !FetchCameFromHttps(fetch->id)) {
        f->Result = WebRequest::Result::ConnectionError;
        f->Error = "refused, redirected to an address that is not https (only https, also for redirects)";
    } else if (f->Code >= 400) {
        // An answer with an error code; its body is kept as on the desktop when it fits.
        if (TakeBody(*f, fetch)) {
            f->Result = WebRequest::Result::ProtocolError;
            f->Error = "HTTP " + std::to_string(f->Code);
        }
    } else if (f->Code >= 300) {
        // A redirect's own answer the browser did not follow: an answer, as on the desktop.
        if (TakeBody(*f, fetch)) {
            f->Result = WebRequest::Result::Success;
        }
    } else {
        const double elapsed = emscripten_get_now() - f->StartedMilliseconds;
        f->Result = WebRequest::Result::ConnectionError;
        f->Code = 0;
        f->Error = elapsed >= static_cast<double>(f->Settings.TotalTimeoutMilliseconds)
                       ? "timed out after " + std::to_string(f->Settings.TotalTimeoutMilliseconds) + " ms"
                       : "no answer (the browser refused the request or reached no server)";
    }
    Shared().Finish(f);
}

void WebClient::Worker::OnProgress(emscripten_fetch_t* fetch) {
    auto* f = static_cast<Flight*>(fetch->userData);
    if (f->Finished) {
        return;
    }
    // The length the server announced, and what has arrived so far (the browser keeps it).
    if (fetch->totalBytes > f->Cap || fetch->dataOffset + fetch->numBytes > f->Cap) {
        Shared().Cut(f, fetch, WebRequest::Result::DataProcessingError, CutOff(f->Cap));
    }
}

WebClient::WebClient() : _worker(std::make_unique<Worker>()) {}

WebClient::~WebClient() {
    for (auto* list : {&_worker->Running, &_worker->Done}) {
        for (auto& f : *list) {
            if (f->Fetch) {
                f->Finished = true;
                FetchAbort(f->Fetch->id);
                emscripten_fetch_close(f->Fetch);
            }
        }
    }
}

void WebClient::Configure(const Settings& settings) {
    _settings = settings;
    if (!settings.ExtraCaFile.empty() && !_worker->CaFileTold) {
        _worker->CaFileTold = true;
        Application::RaiseLogMessage("WebRequest - the browser checks certificates itself; the CA file '" +
                                         settings.ExtraCaFile + "' does not apply here",
                                     "", LogKind::Log);
    }
}

void WebClient::Submit(const std::shared_ptr<WebRequest>& request) {
    auto flight = std::make_unique<Flight>();
    flight->Request = request;
    flight->Kind = request->_kind;
    flight->Settings = _settings;
    flight->Cap = CapFor(*request);
    flight->FitWidth = request->_fitWidth;
    flight->FitHeight = request->_fitHeight;
    flight->StartedMilliseconds = emscripten_get_now();
    Flight* f = flight.get();
    _worker->Running.push_back(std::move(flight));
    ++_worker->InFlight;

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    // Straight to the network: without REPLACE emscripten first looks the address up in
    // its IndexedDB cache (and would answer from there). Not LOAD_TO_MEMORY: the body stays
    // with the browser until it is known to be within the cap (TakeBody).
    attr.attributes = EMSCRIPTEN_FETCH_REPLACE;
    attr.timeoutMSecs = static_cast<unsigned long>(std::max(0L, _settings.TotalTimeoutMilliseconds));
    attr.withCredentials = EM_FALSE;
    attr.userData = f;
    attr.onsuccess = Worker::OnSuccess;
    attr.onerror = Worker::OnError;
    attr.onprogress = Worker::OnProgress;
    // A failure to start calls OnError inside this call: the flight is listed before it.
    f->Fetch = emscripten_fetch(&attr, request->_url.c_str());
    if (!f->Fetch && !f->Finished) {
        f->Result = WebRequest::Result::ConnectionError;
        f->Error = "the browser could not start the request";
        _worker->Finish(f);
    }
}

int WebClient::DeliverCompletions() {
    // The timeouts, on the frame clock: no answer's headers within the connect timeout, or
    // no whole answer within the total one.
    if (!_worker->Running.empty()) {
        const double now = emscripten_get_now();
        std::vector<Flight*> late;
        for (const auto& f : _worker->Running) {
            const double elapsed = now - f->StartedMilliseconds;
            if (!f->Fetch) {
                continue;
            }
            if (elapsed >= static_cast<double>(f->Settings.TotalTimeoutMilliseconds) ||
                (f->Fetch->readyState < 2 &&
                 elapsed >= static_cast<double>(f->Settings.ConnectTimeoutMilliseconds))) {
                late.push_back(f.get());
            }
        }
        for (Flight* f : late) {
            const bool connecting = f->Fetch->readyState < 2;
            const long limit =
                connecting ? f->Settings.ConnectTimeoutMilliseconds : f->Settings.TotalTimeoutMilliseconds;
            _worker->Cut(f, f->Fetch, WebRequest::Result::ConnectionError,
                         std::string(connecting ? "connection timed out" : "timed out") + " after " +
                             std::to_string(limit) + " ms");
        }
    }
    if (_worker->Done.empty()) {
        return 0;
    }
    std::vector<std::unique_ptr<Flight>> done;
    done.swap(_worker->Done);
    for (auto& f : done) {
        // The browser is done with it: its fetch is released before the game sees the answer.
        if (f->Fetch) {
            emscripten_fetch_close(f->Fetch);
            f->Fetch = nullptr;
        }
        --_worker->InFlight;
        HandOver(f->Request, f->Code, std::move(f->Body), std::move(f->Pixels), {f->Width, f->Height},
                 {f->SourceWidth, f->SourceHeight}, f->Result, std::move(f->Error));
    }
    return static_cast<int>(done.size());
}

// A page cannot block: answers arrive only between frames. The waits below take what has
// arrived and never wait.
bool WebClient::WaitUntilFinished(const std::shared_ptr<WebRequest>& request, double) {
    return request->IsDone() || std::any_of(_worker->Done.begin(), _worker->Done.end(),
                                            [&](const auto& f) { return f->Request == request; });
}

bool WebClient::WaitFor(const std::shared_ptr<WebRequest>& request, double) {
    DeliverCompletions();
    return request->IsDone();
}

bool WebClient::WaitForAll(double) {
    DeliverCompletions();
    return _worker->InFlight == 0;
}

int WebClient::PendingCount() const {
    return _worker->InFlight;
}
