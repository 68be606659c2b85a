// STAND-INS for the browser build, until the web forms of the web requests and the banner's
// HTML view land: every request fails at once as "no network" (the game handles that as an
// offline device) and the HTML view refuses every page (the banner falls back to its
// picture). Nothing here is meant to stay; it lets the browser build link and run.
#include "platform/HtmlView.h"
#include "platform/WebRequest.h"

struct WebClient::Worker {};
struct HtmlView::Container {};

WebClient::WebClient() = default;
WebClient::~WebClient() = default;

WebClient& WebClient::Shared() {
    static WebClient client;
    return client;
}

void WebClient::Configure(const Settings& settings) {
    _settings = settings;
}

void WebClient::Complete(const std::shared_ptr<WebRequest>& request, WebRequest::Result result,
                         std::string error) {
    request->_result = result;
    request->_error = std::move(error);
    if (request->OnDone) {
        request->OnDone(*request);
    }
}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url, Kind kind) {
    std::shared_ptr<WebRequest> request(new WebRequest(std::move(url), kind));
    WebClient::Shared().Complete(request, Result::ConnectionError, "no network");
    return request;
}

Routine WebRequest::Wait(std::shared_ptr<WebRequest> request) {
    while (request && !request->IsDone()) {
        co_await NextFrame{};
    }
}

HtmlView::HtmlView() = default;
HtmlView::~HtmlView() = default;

bool HtmlView::Load(const std::string&, const Options&, std::string& error) {
    error = "no HTML view in this build";
    return false;
}
bool HtmlView::Loaded() const {
    return false;
}
bool HtmlView::Update() {
    return false;
}
std::string HtmlView::Click(int, int) {
    return "";
}
int HtmlView::NestingDepth(const std::string&, int) {
    return 0;
}
