// The part of web requests both transports share: the rules checked before a request
// starts, the hand-over of a finished one and the names. It needs no engine and no SDL,
// so the browser forms' check (tools/webcheck) builds it as it is.
#include "platform/net/WebRequest.h"

#include "platform/device/Application.h"
#include "platform/device/Platform.h"
#include "platform/net/WebRequestDetail.h"

#include <algorithm>
#include <cctype>

namespace WebRequestDetail {
// The part of an address that may go into a log: no query (it can carry device data).
std::string LoggedAddress(const std::string& url) {
    // With neither character present, find_first_of gives npos and the whole address is kept.
    return url.substr(0, url.find_first_of("?#"));
}

// Checks the scheme in any letter case and that something follows it; whether that is a usable
// host is not judged here.
bool StartsWithHttps(std::string_view url) {
    if (url.size() <= 8) {
        return false;
    }
    static const char prefix[] = "https://";
    for (std::size_t i = 0; i < 8; ++i) {
        if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) {
            return false;
        }
    }
    return true;
}
} // namespace WebRequestDetail

WebClient& WebClient::Shared() {
    // Built on first use and shared from then on; the language makes that first construction safe
    // between threads.
    static WebClient client;
    return client;
}

// The last step of a request, whether refused at the start or handed over after a transfer. Result
// and error are stored before the callback runs, so OnDone sees the request as done.
void WebClient::Complete(const std::shared_ptr<WebRequest>& request, WebRequest::Result result,
                         std::string error) {
    request->_result = result;
    request->_error = std::move(error);
    if (result != WebRequest::Result::Success) {
        // Reads the stored _error, because the parameter has been moved from by now.
        Application::RaiseLogMessage("WebRequest - " + WebRequestDetail::LoggedAddress(request->_url) + ": " +
                                         WebRequest::ResultName(result) + ", " + request->_error,
                                     "", LogKind::Warning);
    }
    if (request->OnDone) {
        // Moved into a local first, so the callback may assign OnDone anew without destroying the
        // function that is running. What it captured is released when this block ends.
        auto callback = std::move(request->OnDone);
        callback(*request);
    }
}

// Fills in the answer before calling Complete, because OnDone may read the body, pixels and sizes
// at once.
void WebClient::HandOver(const std::shared_ptr<WebRequest>& request, long code, std::string body,
                         std::vector<std::uint8_t> pixels, std::array<int, 2> size,
                         std::array<int, 2> sourceSize, WebRequest::Result result, std::string error) {
    WebRequest& r = *request;
    r._responseCode = code;
    r._text = std::move(body);
    r._pixels = std::move(pixels);
    r._width = size[0];
    r._height = size[1];
    r._sourceWidth = sourceSize[0];
    r._sourceHeight = sourceSize[1];
    Complete(request, result, std::move(error));
}

std::size_t WebClient::CapFor(const WebRequest& request) const {
    const std::size_t cap =
        request._kind == WebRequest::Kind::Image ? _settings.MaxImageBytes : _settings.MaxTextBytes;
    // A request can lower the cap but not raise it: under a 1 MiB text cap, 4096 gives 4096 and 2
    // MiB still gives 1 MiB.
    return request._maxBytes > 0 ? std::min(cap, request._maxBytes) : cap;
}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url, Kind kind, std::size_t maxBytes) {
    // The constructor is private, which std::make_shared could not reach, hence the plain new.
    std::shared_ptr<WebRequest> request(new WebRequest(std::move(url), kind));
    request->_maxBytes = maxBytes;
    return WebClient::Start(std::move(request));
}

std::shared_ptr<WebRequest> WebRequest::GetImage(std::string url, int fitWidth, int fitHeight) {
    std::shared_ptr<WebRequest> request(new WebRequest(std::move(url), Kind::Image));
    // A negative size becomes 0, which means the side keeps its own size.
    request->_fitWidth = std::max(0, fitWidth);
    request->_fitHeight = std::max(0, fitHeight);
    return WebClient::Start(std::move(request));
}

// A refused request is completed right here, before the caller receives it. It comes back with
// IsDone already true, and OnDone, which the caller had no chance to set, does not run; callers
// have to look at the result as well.
std::shared_ptr<WebRequest> WebClient::Start(std::shared_ptr<WebRequest> request) {
    using Result = WebRequest::Result;
    WebRequestDetail::StartPump();
    WebClient& client = WebClient::Shared();
    if (!WebRequestDetail::StartsWithHttps(request->_url)) {
        client.Complete(request, Result::ConnectionError, "refused, not an https address");
        return request;
    }
    if (Platform::InternetReachability() == NetworkReachability::NotReachable) {
        client.Complete(request, Result::ConnectionError, "no network");
        return request;
    }
    // Only a request that passed both checks gets here; it is still in progress when returned.
    client.Submit(request);
    return request;
}

const char* WebRequest::ResultName(Result result) {
    switch (result) {
    case Result::InProgress:
        return "in progress";
    case Result::Success:
        return "success";
    case Result::ConnectionError:
        return "connection error";
    case Result::ProtocolError:
        return "protocol error";
    case Result::DataProcessingError:
        return "data processing error";
    }
    // Reached only by a value outside the enumeration. The switch has no default, so compilers
    // that check enum switches can point out a Result added without a name.
    return "?";
}
