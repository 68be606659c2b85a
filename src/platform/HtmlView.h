#pragma once
// A small HTML view for the custom banner on desktop: the page is laid out by litehtml and
// drawn into RGBA pixels with the game's fonts, for a texture over the banner rectangle.
//
// What it honours: HTML and CSS as litehtml reads them (text, colours, backgrounds,
// borders, images). Images are fetched through WebRequest (https only, the same caps);
// PNG and JPEG. No script runs (there is no script engine), nothing scrolls, there are no
// pop-ups, callouts, bouncing, zoom or dragging; a click on a link gives its address for
// the caller to open in the system browser. A page nested deeper than MaxDepth is refused
// before it is parsed (layout recurses once per level).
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
    };

    HtmlView();
    ~HtmlView();
    HtmlView(const HtmlView&) = delete;
    HtmlView& operator=(const HtmlView&) = delete;

    // Parses and lays out the page; false (and the reason) when it is refused.
    bool Load(const std::string& html, const Options& options, std::string& error);
    bool Loaded() const;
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

    // The nesting depth of the elements of `html` (void and self-closed elements do not
    // nest), counted without parsing; stops once past `limit`.
    static int NestingDepth(const std::string& html, int limit);

    struct Container;

private:
    void Draw();
    std::unique_ptr<Container> _container;
    std::vector<std::uint8_t> _pixels;
    int _pixelWidth = 0;
    int _pixelHeight = 0;
    bool _dirty = false;
};
