// Drives the browser forms of the web requests and the HTML view in a real browser against
// tools/webcheck/server.py, and posts what happened back to it (the server judges).
#include "platform/net/HtmlView.h"
#include "platform/net/WebRequest.h"

#include <cstdio>
#include <cstdlib>
#include <emscripten/emscripten.h>
#include <string>
#include <vector>

namespace {
struct Probe {
    std::string Name;
    std::shared_ptr<WebRequest> Request;
};
std::vector<Probe> probes;
std::string report;
int frames = 0;
int stage = 0;
HtmlView* view = nullptr;

// The order of the calls is also the order of the result lines in the report.
void Add(const std::string& name, const std::string& url, WebRequest::Kind kind = WebRequest::Kind::Text) {
    probes.push_back({name, WebRequest::Get(url, kind)});
}

// The port is the page's bare query string: a page opened with ?8443 sends its requests to port
// 8443.
std::string Secure(const std::string& path) {
    return "https://127.0.0.1:" +
           std::to_string(emscripten_run_script_int("Number(location.search.slice(1))")) + path;
}

// clang-format off
EM_JS(void, PostReport, (const char* text), {
    var request = new XMLHttpRequest();
    request.open("POST", "/report");
    request.send(UTF8ToString(text));
});
EM_JS(int, FrameCount, (), {
    return document.querySelectorAll("iframe").length;
});
// Returns "none" without an iframe, otherwise nine fields joined by "|", in the order of the array
// below. A missing sandbox attribute leaves its field empty, as join writes null as nothing. The
// string is allocated on the C heap, and the caller must free it.
EM_JS(char*, FrameFacts, (), {
    var f = document.querySelector("iframe");
    var facts = "none";
    if (f) {
        var reachable;
        try {
            // A frame of another origin yields a null document or throws, depending on how it is
            // reached, so both count as unreachable.
            reachable = f.contentWindow.document ? "reachable" : "unreachable";
        } catch (e) {
            reachable = "unreachable";
        }
        facts = [f.getAttribute("sandbox"), f.style.display, f.style.left, f.style.top, f.style.width,
                 f.style.height, f.style.transform, String(f.srcdoc.indexOf('<base target="_blank">') >= 0),
                 reachable].join("|");
    }
    return allocateUTF8(facts);
});
// The 540 x 960 canvas is shown at 270 x 480, a scale of 0.5, and offset from the page's corner,
// so a placement that ignores either the scale or the offset shows up in the reported style.
EM_JS(void, AddCanvas, (), {
    var c = document.createElement("canvas");
    c.width = 540;
    c.height = 960;
    c.style.position = "fixed";
    c.style.left = "100px";
    c.style.top = "20px";
    c.style.width = "270px";
    c.style.height = "480px";
    document.body.appendChild(c);
    Module.canvas = c;
});
// clang-format on

void Line(const std::string& key, const std::string& value) {
    report += key + ": " + value + "\n";
}

std::string Facts() {
    char* facts = FrameFacts();
    std::string text = facts;
    std::free(facts);
    return text;
}

// Runs once per browser frame as a small state machine. Stage 0 waits for the requests, reports
// them and loads the view; stage 1 reports the view shown, hidden and deleted, then posts the
// report; stage 2 does nothing. The state lives in globals because it must last between calls.
void Frame() {
    ++frames;
    // StartPump is empty in this build, so completions are delivered here, ahead of the IsDone
    // checks.
    WebClient::Shared().DeliverCompletions();
    if (stage == 0) {
        bool all = true;
        for (const Probe& p : probes) {
            all = all && p.Request->IsDone();
        }
        // Gives up waiting after 1200 frames, about 20 seconds at 60 Hz and well beyond the
        // 4-second total timeout. A request still unfinished then is reported as it stands, so a
        // hang cannot hold back the report.
        if (!all && frames < 60 * 20) {
            return;
        }
        for (const Probe& p : probes) {
            const WebRequest& r = *p.Request;
            Line(p.Name, std::string(WebRequest::ResultName(r.GetResult())) + " code=" +
                             std::to_string(r.ResponseCode()) + " bytes=" + std::to_string(r.Text().size()) +
                             " width=" + std::to_string(r.Width()) + " error=" + r.Error());
        }
        Line("pending", std::to_string(WebClient::Shared().PendingCount()));
        AddCanvas();
        view = new HtmlView();
        std::string error;
        HtmlView::Options options; // 320 x 50
        const bool loaded =
            view->Load("<!doctype html><p><a href='/text'>link</a><script>parent.hacked = 1</script></p>",
                       options, error);
        Line("frame loaded", std::to_string(loaded) + " frames=" + std::to_string(FrameCount()));
        Line("frame unplaced", Facts());
        // The banner's rectangle on a 540 x 960 game screen drawn at half size from (100, 20).
        view->Place({110, 910, 320, 50, 540, 960, true});
        stage = 1;
        return;
    }
    // Waits for the next frame number divisible by 30, which gives the browser some time with the
    // frame: loaded at frame 250, it is examined at 270.
    if (stage == 1 && frames % 30 == 0) {
        Line("frame shown", Facts());
        // The frame's script sets the flag on its parent, so "yes" means that it ran and also
        // reached this page.
        Line("frame script ran", emscripten_run_script_int("window.hacked ? 1 : 0") ? "yes" : "no");
        view->Place({110, 910, 320, 50, 540, 960, false});
        Line("frame hidden", Facts());
        delete view;
        // Counted after the delete to show whether the iframe went with its view.
        Line("frames after delete", std::to_string(FrameCount()));
        PostReport(report.c_str());
        stage = 2;
        emscripten_cancel_main_loop();
    }
}
} // namespace

int main() {
    WebClient::Settings settings;
    settings.ConnectTimeoutMilliseconds = 1500;
    settings.TotalTimeoutMilliseconds = 4000;
    WebClient::Shared().Configure(settings);
    // The dripping reply first, so the browser's six connections per host do not queue it.
    Add("drip", Secure("/drip"));
    Add("text", Secure("/text"));
    Add("big-length", Secure("/big-length"));
    Add("big-chunked", Secure("/big-chunked"));
    Add("not-found", Secure("/404"));
    Add("redirect-https", Secure("/redirect-https"));
    Add("redirect-http", Secure("/redirect-http"));
    Add("stall", Secure("/stall"));
    Add("image", Secure("/image"), WebRequest::Kind::Image);
    // The stub decoder accepts only a body that starts with "IMG".
    Add("not-an-image", Secure("/text"), WebRequest::Kind::Image);
    Add("nobody-there", "https://127.0.0.1:1/x");
    Add("plain-http", "http://127.0.0.1:1/x");
    // A rate of 0 follows the browser's own animation frames. The last 0 lets this call return, so
    // main ends while Frame goes on being called.
    emscripten_set_main_loop(Frame, 0, 0);
}
