#pragma once
// A small HTML view for the custom banner on desktop: the page is laid out by litehtml and
// drawn into RGBA pixels with the game's fonts, for a texture over the banner rectangle.
// The layout and the drawing run on a worker thread of their own (a page of the admitted
// size can take a tenth of a second to lay out): Load hands the page over, and Update, on
// the main thread once a frame, takes the drawn pixels when they are ready. Without worker
// threads the work runs inside Load and Update instead.
//
// In the browser build (HtmlViewWeb.cpp) the page is a real element of the page instead: a
// sandboxed <iframe srcdoc> (no scripts, no same origin; links open in a new tab) laid
// over the canvas at the rectangle Place gives, shown and hidden from there. It draws no
// pixels and takes its clicks itself, so Update is always false and Click always "".
//
// What it honours: HTML and CSS as litehtml reads them (text, colours, backgrounds,
// borders, images). Images are fetched through WebRequest (https only, the same caps);
// PNG and JPEG, decoded no larger than the view (they are drawn into it), and together
// within a budget of decoded bytes sized for the view. No script runs (there is no script
// engine), nothing scrolls, there are no pop-ups, callouts, bouncing, zoom or dragging; a
// click on a link gives its address for the caller to open in the system browser. A page
// nested deeper than MaxDepth is refused before it is parsed (layout recurses once per
// level).
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class WebRequest;

class HtmlView {
public:
    struct Options {
        int Width = 320; // CSS pixels
        int Height = 50; // CSS pixels
        int MaxDepth = 64;
        int MaxImages = 8;
        // A banner page is a few kilobytes; a larger one would cost frames to lay out.
        std::size_t MaxBytes = 64u * 1024u;
        // The decoded pictures of a page together: 0 is four times the view's own pixels
        // (each picture is at most the view's size), enough for a background, a logo and
        // a button or two.
        std::size_t MaxPictureBytes = 0;
        std::size_t PictureBudget() const {
            return MaxPictureBytes > 0
                       ? MaxPictureBytes
                       : 4u * static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height) * 4u;
        }
    };

    // Where the page is on the screen: game screen pixels, origin top left, y down, on a
    // screen of ScreenWidth x ScreenHeight, and whether it shows.
    struct Placement {
        float X = 0.0f;
        float Y = 0.0f;
        float Width = 0.0f;
        float Height = 0.0f;
        int ScreenWidth = 0;
        int ScreenHeight = 0;
        bool Visible = false;
        bool operator==(const Placement&) const = default;
    };

    HtmlView();
    ~HtmlView();
    HtmlView(const HtmlView&) = delete;
    HtmlView& operator=(const HtmlView&) = delete;

    // Takes the page to lay out; false (and the reason) when it is refused. A page that
    // then cannot be read leaves Loaded false at a later Update (and Failed true).
    bool Load(const std::string& html, const Options& options, std::string& error);
    bool Loaded() const;
    bool Failed() const { return _failed; }
    // Main thread, once per frame: takes arrived images and redraws when something
    // changed. True when the pixels are new (the texture needs an update).
    bool Update();
    // The page drawn at one pixel per CSS pixel, RGBA, top row first.
    const std::vector<std::uint8_t>& Pixels() const { return _pixels; }
    int PixelWidth() const { return _pixelWidth; }
    int PixelHeight() const { return _pixelHeight; }
    // A click at a point of the page in CSS pixels: the address of the link there, or "".
    std::string Click(int x, int y);
    int PendingImages() const;
    // The decoded bytes of the page's pictures taken so far (within the budget).
    std::size_t PictureBytes() const { return _pictureBytes; }
    // Tests and tools: blocks until no page is being laid out (at most `timeoutSeconds`);
    // the results are taken by each view's next Update. True when none is left.
    static bool WaitForLayouts(double timeoutSeconds);
    static int LayoutsInFlight();
    // Tests: the worker starts no layout while held (a running one finishes).
    static void HoldLayoutsForTests(bool hold);
    // Main thread, whenever the rectangle or the visibility may have changed (cheap when
    // nothing did). Only the browser build's frame follows it; the desktop draws the page
    // into the game's own texture wherever that is.
    void Place(const Placement& placement);
    const Placement& LastPlacement() const { return _placement; }

    // The nesting depth of the elements of `html` (void and self-closed elements do not
    // nest), counted without parsing; stops once past `limit`.
    static int NestingDepth(const std::string& html, int limit);
    // Whether a page may be loaded with these options at all (the view's size, the page's
    // size and nesting), with the reason when not; both builds refuse the same pages.
    static bool Admissible(const std::string& html, const Options& options, std::string& error);
    // The page as the browser build's frame gets it: after the page's doctype (if any) come
    // a content policy (pictures from https only, inline styles only, nothing else fetched,
    // no <base> of the page's own), links into a new tab that is not told where they came
    // from, and no scroll bars.
    static std::string FramedPage(const std::string& html);

    struct Container;

private:
    struct Link {
        int X = 0, Y = 0, Width = 0, Height = 0;
        std::string Url;
    };
    void MoveFrame(); // the browser's frame to _placement (nothing on the desktop)
    void Post();      // hands the page to the layout worker (desktop)
    std::shared_ptr<Container> _container;
    Placement _placement;
    std::vector<std::uint8_t> _pixels;
    int _pixelWidth = 0;
    int _pixelHeight = 0;
    bool _failed = false;
    // Main thread only: the links of the last drawing, the pictures being fetched, the
    // bytes of those taken.
    std::vector<Link> _links;
    std::map<std::string, std::shared_ptr<WebRequest>> _pictureRequests;
    std::size_t _pictureBytes = 0;
    bool _pictureBudgetTold = false;
};
