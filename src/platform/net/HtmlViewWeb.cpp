// The browser build's HTML view: the page is an <iframe srcdoc> of the page over the canvas.
//
// The frame is sandboxed without allow-scripts and without allow-same-origin, so nothing
// of the page runs and it cannot reach the game's page, its storage or its cookies; it
// may open pop-ups, which escape the sandbox, so a link (every link targets a new tab, see
// FramedPage) opens as an ordinary tab. Pictures are the browser's to fetch, from https
// only (the frame's content policy). As on the desktop the page is laid out at the view's
// size (Options, CSS pixels) and then scaled onto the rectangle Place gives, in CSS pixels
// of the canvas's box; the frame follows the window when it resizes.
#include "platform/net/HtmlView.h"

#include <emscripten/emscripten.h>

// clang-format off
EM_JS(void, HtmlFrameCreate, (int id, const char* page, int layoutWidth, int layoutHeight), {
    var frame = document.createElement("iframe");
    frame.id = "clawmeadow-html-view-" + id;
    frame.setAttribute("sandbox", "allow-popups allow-popups-to-escape-sandbox");
    frame.setAttribute("referrerpolicy", "no-referrer");
    frame.setAttribute("scrolling", "no");
    frame.setAttribute("tabindex", "-1");
    frame.setAttribute("title", "banner");
    var style = frame.style;
    style.position = "fixed";
    style.border = "0";
    style.margin = "0";
    style.padding = "0";
    style.background = "#ffffff";
    style.zIndex = "10";
    style.display = "none";
    // Laid out at the view's own size, as the desktop's page, then scaled onto the rectangle.
    frame.clawmeadowLayout = {width: layoutWidth, height: layoutHeight};
    style.width = layoutWidth + "px";
    style.height = layoutHeight + "px";
    style.transformOrigin = "0 0";
    frame.srcdoc = UTF8ToString(page);
    document.body.appendChild(frame);

    if (!window.clawmeadowHtmlViews) {
        window.clawmeadowHtmlViews = {
            frames: {},
            place: function(frame) {
                var p = frame.clawmeadowPlacement;
                var canvas = (typeof Module !== "undefined" && Module.canvas) || document.querySelector("canvas");
                if (!p || !p.visible || !canvas || p.screenWidth <= 0 || p.screenHeight <= 0) {
                    frame.style.display = "none";
                    return;
                }
                var box = canvas.getBoundingClientRect();
                var sx = box.width / p.screenWidth;
                var sy = box.height / p.screenHeight;
                var layout = frame.clawmeadowLayout;
                frame.style.left = (box.left + p.x * sx) + "px";
                frame.style.top = (box.top + p.y * sy) + "px";
                frame.style.transform = "scale(" + (p.width * sx / layout.width) + ", " +
                                        (p.height * sy / layout.height) + ")";
                frame.style.display = "block";
            },
            placeAll: function() {
                var views = window.clawmeadowHtmlViews;
                for (var key in views.frames) {
                    views.place(views.frames[key]);
                }
            }
        };
        window.addEventListener("resize", window.clawmeadowHtmlViews.placeAll);
        window.addEventListener("orientationchange", window.clawmeadowHtmlViews.placeAll);
    }
    window.clawmeadowHtmlViews.frames[id] = frame;
});

EM_JS(void, HtmlFramePlace, (int id, float x, float y, float width, float height, int screenWidth,
                             int screenHeight, int visible), {
    var views = window.clawmeadowHtmlViews;
    var frame = views && views.frames[id];
    if (!frame) {
        return;
    }
    frame.clawmeadowPlacement = {x: x, y: y, width: width, height: height, screenWidth: screenWidth,
                                 screenHeight: screenHeight, visible: !!visible};
    views.place(frame);
});

EM_JS(void, HtmlFrameRemove, (int id), {
    var views = window.clawmeadowHtmlViews;
    var frame = views && views.frames[id];
    if (!frame) {
        return;
    }
    delete views.frames[id];
    if (frame.parentNode) {
        frame.parentNode.removeChild(frame);
    }
});
// clang-format on

struct HtmlView::Container {
    int Id = 0;
    Container() {
        static int next = 0;
        Id = ++next;
    }
    Container(const Container&) = delete;
    Container& operator=(const Container&) = delete;
    ~Container() { HtmlFrameRemove(Id); }
};

HtmlView::HtmlView() = default;
HtmlView::~HtmlView() = default;

bool HtmlView::Load(const std::string& html, const Options& options, std::string& error) {
    _container.reset();
    _pixels.clear();
    if (!Admissible(html, options, error)) {
        return false;
    }
    auto container = std::make_unique<Container>();
    HtmlFrameCreate(container->Id, FramedPage(html).c_str(), options.Width, options.Height);
    _container = std::move(container);
    _pixelWidth = options.Width;
    _pixelHeight = options.Height;
    MoveFrame(); // a page loaded into a view that is placed already shows there at once
    return true;
}

bool HtmlView::Loaded() const {
    return _container != nullptr;
}

int HtmlView::PendingImages() const {
    return 0; // the browser fetches the page's pictures itself
}

bool HtmlView::Update() {
    return false; // nothing to draw: the frame shows the page
}

bool HtmlView::WaitForLayouts(double) {
    return true; // the browser lays its frame out itself
}

int HtmlView::LayoutsInFlight() {
    return 0;
}

void HtmlView::HoldLayoutsForTests(bool) {}

std::string HtmlView::Click(int, int) {
    return {}; // the frame takes its clicks itself
}

void HtmlView::MoveFrame() {
    if (!_container) {
        return;
    }
    const Placement& p = _placement;
    HtmlFramePlace(_container->Id, p.X, p.Y, p.Width, p.Height, p.ScreenWidth, p.ScreenHeight,
                   p.Visible ? 1 : 0);
}
