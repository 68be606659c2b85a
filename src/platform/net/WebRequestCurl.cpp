// The desktop transport of web requests: libcurl on one worker thread, verified against
// the system's CA store (plus an optional extra CA file).
#include "platform/net/WebRequest.h"

#include "platform/device/Application.h"
#include "platform/net/WebRequestDetail.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <curl/curl.h>
#include <mutex>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <thread>

// Owns the X509 objects in Certificates and frees each one once. Copying is disabled because two
// copies would free the same certificates twice, so the bundle is passed around by shared_ptr.
struct CaBundle {
    std::vector<X509*> Certificates;
    CaBundle() = default;
    CaBundle(const CaBundle&) = delete;
    CaBundle& operator=(const CaBundle&) = delete;
    ~CaBundle() {
        for (X509* cert : Certificates) {
            X509_free(cert);
        }
    }
};

namespace {
// One request's state on its way through the worker. The upper fields are filled in by Submit and
// during the transfer, and those from Result on are written by Finish. It has one owner at a time,
// first Submitted, then Run's local list, then Done, so its fields need no lock of their own.
struct Transfer {
    std::shared_ptr<WebRequest> Request;
    std::string Url;
    WebRequest::Kind Kind = WebRequest::Kind::Text;
    WebClient::Settings Settings;
    std::shared_ptr<const CaBundle> Ca;
    CURL* Easy = nullptr;
    std::string Body;
    std::size_t Cap = 0;
    int FitWidth = 0;
    int FitHeight = 0;
    bool Overflow = false;
    char ErrorBuffer[CURL_ERROR_SIZE] = {};

    WebRequest::Result Result = WebRequest::Result::InProgress;
    long Code = 0;
    std::string Error;
    std::vector<std::uint8_t> Pixels;
    int Width = 0;
    int Height = 0;
    int SourceWidth = 0;
    int SourceHeight = 0;
};

std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    std::size_t bytes = size * count;
    // The cap is inclusive. With Cap 10 and 6 bytes held, a block of 4 is taken, while a block of
    // 5 would make 11 and ends the transfer. Overflow records the reason, because curl itself
    // reports only a write error.
    if (transfer->Body.size() + bytes > transfer->Cap) {
        transfer->Overflow = true;
        return 0; // aborts the transfer at once
    }
    transfer->Body.append(data, bytes);
    return bytes;
}

CURLcode AddExtraCa(CURL*, void* sslContext, void* user) {
    const auto* bundle = static_cast<const CaBundle*>(user);
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
    for (X509* cert : bundle->Certificates) {
        X509_STORE_add_cert(store, cert); // a duplicate is refused harmlessly
    }
    return CURLE_OK;
}

// Turns curl's outcome into Result and Error, on the worker thread and before the easy handle is
// cleaned up. The order of the checks matters: a reply cut off by WriteBody also arrives with a
// curl error and would otherwise be reported as a ConnectionError.
void Finish(Transfer& t, CURLcode code) {
    curl_easy_getinfo(t.Easy, CURLINFO_RESPONSE_CODE, &t.Code);
    if (t.Overflow || code == CURLE_FILESIZE_EXCEEDED) {
        t.Result = WebRequest::Result::DataProcessingError;
        t.Error = "reply larger than " + std::to_string(t.Cap) + " bytes, cut off";
        return;
    }
    if (code != CURLE_OK) {
        t.Result = WebRequest::Result::ConnectionError;
        t.Error = curl_easy_strerror(code);
        if (code == CURLE_UNSUPPORTED_PROTOCOL) {
            t.Error += " (only https, also for redirects)";
        }
        if (t.ErrorBuffer[0] != '\0') {
            t.Error += ": ";
            t.Error += t.ErrorBuffer;
        }
        return;
    }
    // curl counts an HTTP error status as a completed transfer, so a 404 gets here with CURLE_OK.
    // Its body stays in Body and is handed over with the error.
    if (t.Code >= 400) {
        t.Result = WebRequest::Result::ProtocolError;
        t.Error = "HTTP " + std::to_string(t.Code);
        return;
    }
    // On failure the decoder has already written t.Error, so only Result is set here.
    if (t.Kind == WebRequest::Kind::Image &&
        !WebRequestDetail::DecodeImageBody(t.Body, t.Settings.MaxImageSide, t.FitWidth, t.FitHeight, t.Pixels,
                                           t.Width, t.Height, t.Error, &t.SourceWidth, &t.SourceHeight)) {
        t.Result = WebRequest::Result::DataProcessingError;
        return;
    }
    t.Result = WebRequest::Result::Success;
}

// curl keeps the pointers to t given here, so the Transfer must not move while its handle exists.
// The lists hold unique_ptrs, so passing one between them leaves its address unchanged.
void SetUp(Transfer& t) {
    CURL* e = t.Easy;
    curl_easy_setopt(e, CURLOPT_URL, t.Url.c_str());
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    // Keeps libcurl from using signals for timeouts, which do not go together with a transfer
    // running on a second thread.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 3L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    // Each request verifies afresh: no connection, TLS session or CA store is carried over
    // from a request made under other trust settings.
    curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(e, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_SESSIONID_CACHE, 0L);
    curl_easy_setopt(e, CURLOPT_CA_CACHE_TIMEOUT, 0L);
    if (t.Ca && !t.Ca->Certificates.empty()) {
        curl_easy_setopt(e, CURLOPT_SSL_CTX_FUNCTION, AddExtraCa);
        // The cast is needed only because curl takes a void pointer; AddExtraCa reads the bundle
        // as const again. The transfer's own shared_ptr keeps the bundle alive even if Configure
        // replaces it meanwhile.
        curl_easy_setopt(e, CURLOPT_SSL_CTX_DATA, const_cast<CaBundle*>(t.Ca.get()));
    }
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, t.Settings.ConnectTimeoutMilliseconds);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, t.Settings.TotalTimeoutMilliseconds);
    // This stops a reply whose announced length is over the cap. WriteBody counts the bytes that
    // really arrive, which covers replies that announce no length.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.Cap));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.ErrorBuffer);
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    curl_easy_setopt(e, CURLOPT_USERAGENT, "Clawmeadow/0.1");
}
} // namespace

// Mutex guards Submitted, Done and Stop. While the thread runs, Multi is used by that thread
// alone, apart from curl_multi_wakeup, which may be called from other threads.
struct WebClient::Worker {
    std::mutex Mutex;
    std::condition_variable Finished;
    std::vector<std::unique_ptr<Transfer>> Submitted; // not yet on the multi handle
    std::vector<std::unique_ptr<Transfer>> Done;      // waiting for the main thread
    bool Stop = false;
    CURLM* Multi = nullptr;
    std::thread Thread;
    int InFlight = 0; // main thread only

    void Run() {
        std::vector<std::unique_ptr<Transfer>> running;
        for (;;) {
            {
                std::lock_guard lock(Mutex);
                if (Stop) {
                    // Leaves whatever is still in Submitted unstarted; those transfers are freed
                    // with the Worker.
                    break;
                }
                for (auto& t : Submitted) {
                    t->Easy = curl_easy_init();
                    SetUp(*t);
                    curl_multi_add_handle(Multi, t->Easy);
                    running.push_back(std::move(t));
                }
                Submitted.clear();
            }
            int active = 0;
            curl_multi_perform(Multi, &active);
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(Multi, &left)) {
                if (message->msg != CURLMSG_DONE) {
                    continue;
                }
                Transfer* raw = nullptr;
                curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &raw);
                // The result is read before the handle is removed, because the message is no
                // longer valid after that. Image decoding happens in here too, outside the lock,
                // so it does not hold up Submit or DeliverCompletions.
                Finish(*raw, message->data.result);
                curl_multi_remove_handle(Multi, raw->Easy);
                curl_easy_cleanup(raw->Easy);
                raw->Easy = nullptr;
                auto it =
                    std::find_if(running.begin(), running.end(), [&](auto& p) { return p.get() == raw; });
                std::unique_ptr<Transfer> owned = std::move(*it);
                running.erase(it);
                {
                    std::lock_guard lock(Mutex);
                    Done.push_back(std::move(owned));
                }
                Finished.notify_all();
            }
            // Sleeps until there is socket activity, a curl timeout, a wakeup or one second has
            // passed. A wakeup sent just before this call still makes it return at once, so a new
            // submission is not left waiting.
            curl_multi_poll(Multi, nullptr, 0, 1000, nullptr);
        }
        for (auto& t : running) {
            curl_multi_remove_handle(Multi, t->Easy);
            curl_easy_cleanup(t->Easy);
        }
    }
};

// The multi handle has to exist before the thread does; Submit starts the thread with the first
// request.
WebClient::WebClient() : _worker(std::make_unique<Worker>()) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    _worker->Multi = curl_multi_init();
}

// Stop is set first, then the wakeup cuts the poll short, and the multi handle goes only after the
// join, when Run has removed its easy handles. Requests not yet delivered are dropped without a
// HandOver.
WebClient::~WebClient() {
    if (_worker->Thread.joinable()) {
        {
            std::lock_guard lock(_worker->Mutex);
            _worker->Stop = true;
        }
        curl_multi_wakeup(_worker->Multi);
        _worker->Thread.join();
    }
    curl_multi_cleanup(_worker->Multi);
}

// Affects later submissions only, since Submit copies the settings and the bundle pointer into
// each transfer. The old bundle is let go first, so an unreadable new file leaves no extra CA at
// all.
void WebClient::Configure(const Settings& settings) {
    _settings = settings;
    _extraCa.reset();
    if (settings.ExtraCaFile.empty()) {
        return;
    }
    auto bundle = std::make_shared<CaBundle>();
    if (FILE* file = std::fopen(settings.ExtraCaFile.c_str(), "rb")) {
        // Reads one certificate after another until the end of the file or the first one that
        // fails to parse; those read before it are kept.
        while (X509* cert = PEM_read_X509(file, nullptr, nullptr, nullptr)) {
            bundle->Certificates.push_back(cert);
        }
        std::fclose(file);
    }
    if (bundle->Certificates.empty()) {
        Application::RaiseLogMessage("WebRequest - no certificate read from the CA file '" +
                                         settings.ExtraCaFile + "'; only the system's CA store is trusted",
                                     "", LogKind::Warning);
        return;
    }
    _extraCa = std::move(bundle);
}

void WebClient::Submit(const std::shared_ptr<WebRequest>& request) {
    auto transfer = std::make_unique<Transfer>();
    transfer->Request = request;
    transfer->Url = request->_url;
    transfer->Kind = request->_kind;
    transfer->Settings = _settings;
    transfer->Ca = _extraCa;
    transfer->Cap = CapFor(*request);
    transfer->FitWidth = request->_fitWidth;
    transfer->FitHeight = request->_fitHeight;
    {
        std::lock_guard lock(_worker->Mutex);
        _worker->Submitted.push_back(std::move(transfer));
        if (!_worker->Thread.joinable()) {
            // The thread gets a plain pointer to the Worker, which holds because the destructor
            // joins before the Worker is freed.
            _worker->Thread = std::thread([w = _worker.get()] { w->Run(); });
        }
    }
    // The transfer may already be finished by now. That does no harm, as InFlight is read and
    // lowered on the main thread only.
    ++_worker->InFlight;
    curl_multi_wakeup(_worker->Multi);
}

int WebClient::DeliverCompletions() {
    std::vector<std::unique_ptr<Transfer>> done;
    {
        std::lock_guard lock(_worker->Mutex);
        if (_worker->Done.empty()) {
            return 0;
        }
        // Swapping the list out lets HandOver run without the lock, so code reached from it can
        // submit again without locking Mutex twice.
        done.swap(_worker->Done);
    }
    for (auto& t : done) {
        --_worker->InFlight;
        HandOver(t->Request, t->Code, std::move(t->Body), std::move(t->Pixels), {t->Width, t->Height},
                 {t->SourceWidth, t->SourceHeight}, t->Result, std::move(t->Error));
    }
    return static_cast<int>(done.size());
}

// True may mean only that the transfer is in Done; DeliverCompletions still has to hand it over. A
// request that was never submitted uses up the whole timeout and gives false.
bool WebClient::WaitUntilFinished(const std::shared_ptr<WebRequest>& request, double timeoutSeconds) {
    if (request->IsDone()) {
        return true;
    }
    std::unique_lock lock(_worker->Mutex);
    return _worker->Finished.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), [&] {
        return std::any_of(_worker->Done.begin(), _worker->Done.end(),
                           [&](const auto& t) { return t->Request == request; });
    });
}

bool WebClient::WaitFor(const std::shared_ptr<WebRequest>& request, double timeoutSeconds) {
    WaitUntilFinished(request, timeoutSeconds);
    // Hands over everything that has finished, not just this request, even when the wait timed
    // out.
    DeliverCompletions();
    return request->IsDone();
}

bool WebClient::WaitForAll(double timeoutSeconds) {
    {
        std::unique_lock lock(_worker->Mutex);
        _worker->Finished.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), [&] {
            // InFlight still counts finished transfers that are not delivered. With three in
            // flight the wait ends when Done holds three, and with none it ends at once.
            return static_cast<int>(_worker->Done.size()) >= _worker->InFlight;
        });
    }
    DeliverCompletions();
    return _worker->InFlight == 0;
}

int WebClient::PendingCount() const {
    // Includes requests that have finished but still wait for DeliverCompletions.
    return _worker->InFlight;
}
