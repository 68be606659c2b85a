#pragma once
// platform/net — web requests (this file; WebRequestCurl.cpp on the desktop,
// WebRequestWeb.cpp in the browser, WebRequestPump.h hands results to the main thread) and
// the HTML view of the custom banner (HtmlView.h; HtmlViewLitehtml.cpp on the desktop,
// HtmlViewWeb.cpp in the browser, HtmlViewPage.cpp what both admit).
// Uses render (the HTML view's pictures), engine, storage, device and codec; used by
// services and the game, never by ui (its peer).
//
// Web GET requests over verified HTTPS, run by libcurl on one worker thread.
//
//   auto request = WebRequest::Get("https://ads.example/crosspromotion?pid=7");
//   co_await WebRequest::Wait(request);           // inside a routine; never blocks a frame
//   if (request->GetResult() == WebRequest::Result::Success) { ... request->Text() ... }
//
// Every transfer runs on the client's worker thread through one curl multi handle; the
// finished request is handed to the main thread at the end of a frame (WebRequestPump),
// so a request's members change only on the main thread and only once, when it is done.
// The browser build has no worker: the browser's own requests (emscripten_fetch) run
// beside the frames and are handed over the same way (WebRequestWeb.cpp says how
// the rules below hold there; TLS and its certificate check are the browser's).
//
// The rules every request follows, whatever the caller asks:
// - https only, also for redirects; at most three redirects;
// - the peer is verified against the system's CA store plus an optional extra CA file
//   (a development server's own certificate), host name included;
// - connect timeout 10 s, total 30 s (a server that drips its reply is cut off);
// - the body is capped while it arrives (1 MiB for text, 512 KiB for images): a server
//   that sends no length or a false one is cut off at the cap, so no reply can exhaust
//   memory;
// - an image is decoded on the worker (PNG or JPEG, at most 2048 pixels a side, or SVG drawn
//   at most 256 pixels a side) and handed over as RGBA pixels; anything else is a
//   data-processing error. The size is the one the decoding library itself reads from the
//   file's header (libpng's IHDR, libjpeg's frame header; stb's in the browser), checked
//   before a pixel is decoded; GetImage also scales the picture down on decode to the
//   size it is shown at, so a large picture costs no more memory than a small one.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Routine.h"

class WebRequest {
public:
    enum class Kind { Text, Image };
    // As the game's code reads it: no answer at all (connection, TLS, timeout, refused
    // address or redirect), an answer with an error code (400 and above), or an answer
    // the request could not take (over the cap, not an image).
    enum class Result { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };

    // Starts a GET request at once (the transfer itself runs on the worker thread).
    // `maxBytes` lowers the client's cap on the body for this request (0: the client's).
    static std::shared_ptr<WebRequest> Get(std::string url, Kind kind = Kind::Text, std::size_t maxBytes = 0);
    // An image request whose picture is scaled down on decode to at most `fitWidth` x
    // `fitHeight` pixels (each side on its own: the caller draws it stretched into a box
    // no larger than that); 0 leaves a side at its own size.
    static std::shared_ptr<WebRequest> GetImage(std::string url, int fitWidth, int fitHeight);

    // A routine that ends once `request` is done (one frame after its completion at most).
    static Routine Wait(std::shared_ptr<WebRequest> request);

    const std::string& Url() const { return _url; }
    Kind GetKind() const { return _kind; }
    bool IsDone() const { return _result != Result::InProgress; }
    Result GetResult() const { return _result; }
    // The HTTP status of the last answer (0 when none arrived).
    long ResponseCode() const { return _responseCode; }
    // The body as received (text requests; empty for images).
    const std::string& Text() const { return _text; }
    // Decoded image as 8-bit RGBA rows, top row first.
    const std::vector<std::uint8_t>& Pixels() const { return _pixels; }
    int Width() const { return _width; }
    int Height() const { return _height; }
    // The picture's own size as its file states it (Width and Height are smaller when the
    // request scaled it down on decode).
    int SourceWidth() const { return _sourceWidth; }
    int SourceHeight() const { return _sourceHeight; }
    // Why the request failed, in words ("" on success).
    const std::string& Error() const { return _error; }

    // Runs on the main thread when the request is handed over (before Wait resumes).
    std::function<void(WebRequest&)> OnDone;

    static const char* ResultName(Result result);

    // Decodes a downloaded image as an image request does (PNG or JPEG up to `maxSide`
    // pixels a side, or SVG drawn at most 256 a side; then scaled down to fit `fitWidth` x
    // `fitHeight`, 0 for a side's own size) into RGBA rows; false and the reason when it is
    // refused. Also what the icon fuzz target drives.
    static bool DecodeImage(std::string body, int maxSide, std::vector<std::uint8_t>& pixels, int& width,
                            int& height, std::string& error, int fitWidth = 0, int fitHeight = 0);
    int FitWidth() const { return _fitWidth; }
    int FitHeight() const { return _fitHeight; }
    std::size_t MaxBytes() const { return _maxBytes; }

private:
    friend class WebClient;
    WebRequest(std::string url, Kind kind) : _url(std::move(url)), _kind(kind) {}

    std::string _url;
    Kind _kind;
    std::size_t _maxBytes = 0;
    int _fitWidth = 0;
    int _fitHeight = 0;
    Result _result = Result::InProgress;
    long _responseCode = 0;
    std::string _text;
    std::vector<std::uint8_t> _pixels;
    int _width = 0;
    int _height = 0;
    int _sourceWidth = 0;
    int _sourceHeight = 0;
    std::string _error;
};

// The one worker thread and its multi handle. Shared by the whole process.
class WebClient {
public:
    struct Settings {
        std::string ExtraCaFile; // PEM file of further trusted certificates ("" none)
        long ConnectTimeoutMilliseconds = 10'000;
        long TotalTimeoutMilliseconds = 30'000;
        std::size_t MaxTextBytes = 1u << 20;
        std::size_t MaxImageBytes = 512u << 10;
        int MaxImageSide = 2048;
    };

    static WebClient& Shared();

    // Applies to requests started afterwards. A CA file that cannot be read is logged and
    // left out (the system store still applies).
    void Configure(const Settings& settings);
    const Settings& CurrentSettings() const { return _settings; }

    // Main thread: hands every finished request over (sets its members, logs a failure,
    // runs OnDone). Returns how many were handed over. Called by WebRequestPump each frame.
    int DeliverCompletions();

    // Tests and tools: blocks until `request` has finished on the worker (at most
    // `timeoutSeconds`), then delivers. Returns whether it is done.
    bool WaitFor(const std::shared_ptr<WebRequest>& request, double timeoutSeconds);
    // The same wait without handing over (the frame's pump does that): true once finished.
    bool WaitUntilFinished(const std::shared_ptr<WebRequest>& request, double timeoutSeconds);

    // Tests and tools: blocks until every request in flight has finished (at most
    // `timeoutSeconds`), then delivers them all. Returns whether none is left.
    bool WaitForAll(double timeoutSeconds);

    // Requests in flight (started and not yet handed over).
    int PendingCount() const;

    ~WebClient();

private:
    friend class WebRequest;
    WebClient();
    void Submit(const std::shared_ptr<WebRequest>& request);
    // The body cap of a request: the client's for its kind, or the request's own if lower.
    std::size_t CapFor(const WebRequest& request) const;
    static std::shared_ptr<WebRequest> Start(std::shared_ptr<WebRequest> request);
    void Complete(const std::shared_ptr<WebRequest>& request, WebRequest::Result result, std::string error);
    // A finished transfer's answer into its request, then Complete (both transports).
    void HandOver(const std::shared_ptr<WebRequest>& request, long code, std::string body,
                  std::vector<std::uint8_t> pixels, std::array<int, 2> size, std::array<int, 2> sourceSize,
                  WebRequest::Result result, std::string error);

    struct Worker;
    std::unique_ptr<Worker> _worker;
    Settings _settings;
    std::shared_ptr<const struct CaBundle> _extraCa;
};
