// The few pieces of the game the browser-transport check links instead of the real ones:
// it builds only the browser forms of the web requests and the HTML view.
#include "platform/device/Application.h"
#include "platform/net/WebRequest.h"
#include "platform/net/WebRequestDetail.h"

#include <cstdio>

void Application::RaiseLogMessage(const std::string& message, const std::string&, LogKind) {
    std::printf("log: %s\n", message.c_str());
}

namespace WebRequestDetail {
std::string LoggedAddress(const std::string& url) {
    return url.substr(0, url.find_first_of("?#"));
}
bool StartsWithHttps(std::string_view url) {
    return url.size() > 8 && url.substr(0, 8) == "https://";
}
// Stands in for the decoder (which needs SDL_image): a body that starts with "IMG" is a
// one-pixel picture, anything else is refused.
bool DecodeImageBody(std::string& body, int, std::vector<std::uint8_t>& pixels, int& width, int& height,
                     std::string& error) {
    if (body.rfind("IMG", 0) != 0) {
        error = "not an image";
        return false;
    }
    pixels.assign(4, 255);
    width = 1;
    height = 1;
    body.clear();
    return true;
}
} // namespace WebRequestDetail

WebClient& WebClient::Shared() {
    static WebClient client;
    return client;
}

void WebClient::Complete(const std::shared_ptr<WebRequest>& request, WebRequest::Result result,
                         std::string error) {
    request->_result = result;
    request->_error = std::move(error);
}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url, Kind kind) {
    std::shared_ptr<WebRequest> request(new WebRequest(std::move(url), kind));
    if (!WebRequestDetail::StartsWithHttps(request->_url)) {
        WebClient::Shared().Complete(request, Result::ConnectionError, "refused, not an https address");
        return request;
    }
    WebClient::Shared().Submit(request);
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
    return "?";
}
