/*
 * Turns the logo's SVG text into the browser icons and compares pictures pixel by pixel. The
 * logo's inner markup is cut out and wrapped in a new SVG document with a background and scale
 * chosen by the icon's shape, which SDL_image then rasterises at the icon's size. The comparison
 * brings both pictures to one pixel format first, so the stored format does not matter.
 */
#include "WebIcons.h"

#include <SDL_image.h>
#include <algorithm>
#include <cstdlib>
#include <string_view>

const std::vector<WebIcon>& WebIcons() {
    static const std::vector<WebIcon> icons = {
        {"icon-192.png", 192, WebIcon::Shape::Rounded},
        {"icon-512.png", 512, WebIcon::Shape::Rounded},
        {"icon-maskable-512.png", 512, WebIcon::Shape::FullBleed},
        {"apple-touch-icon.png", 180, WebIcon::Shape::FullBleed},
        {"favicon-32.png", 32, WebIcon::Shape::Bare},
    };
    return icons;
}

namespace {
// What lies between the logo's opening <svg ...> tag and its closing one.
std::string_view Drawing(std::string_view svg) {
    // For "<svg a='1'><g/></svg>" start is 10 and end is 15, which leaves "<g/>". The result
    // points into the caller's text and must not outlive it. Whatever the logo's root tag
    // declares, such as a viewBox or namespace prefixes, is lost.
    const std::size_t open = svg.find("<svg");
    const std::size_t start = open == std::string_view::npos ? open : svg.find('>', open);
    const std::size_t end = svg.rfind("</svg>");
    if (start == std::string_view::npos || end == std::string_view::npos || end <= start) {
        return {};
    }
    return svg.substr(start + 1, end - start - 1);
}
} // namespace

std::string WebIconSvg(const std::string& logoSvg, const WebIcon& icon) {
    // In the logo's own 256-unit square: the meadow (the game's greens, lighter in the
    // middle as its ground) and the creature scaled about the centre.
    std::string background;
    double scale = 1.0;
    // A bare icon leaves the background empty, so the area around the creature stays clear.
    switch (icon.Kind) {
    case WebIcon::Shape::Rounded:
        background = "<rect x='0' y='0' width='256' height='256' rx='56' fill='url(#meadow)'/>";
        scale = 0.86;
        break;
    case WebIcon::Shape::FullBleed:
        background = "<rect x='0' y='0' width='256' height='256' fill='url(#meadow)'/>";
        // At 0.66 a point may lie up to 102.4 / 0.66, about 155 units, from the logo's centre and
        // still fall inside that circle.
        scale = 0.66; // the creature's reach stays inside the circle of 80 % a mask keeps
        break;
    case WebIcon::Shape::Bare:
        scale = 1.12; // the shadow and the legs' tips may run off a tiny favicon
        break;
    }
    const std::string size = std::to_string(icon.Size);
    const std::string k = std::to_string(scale);
    return "<svg xmlns='http://www.w3.org/2000/svg' width='" + size + "' height='" + size +
           "' viewBox='0 0 256 256'><defs><radialGradient id='meadow' cx='50%' cy='42%' r='70%'>"
           "<stop offset='0%' stop-color='#85C262'/><stop offset='100%' stop-color='#5E9E42'/>"
           "</radialGradient></defs>" +
           background + "<g transform='translate(128 128) scale(" + k + ") translate(-128 -128)'>" +
           std::string(Drawing(logoSvg)) + "</g></svg>";
}

SDL_Surface* DrawWebIcon(const std::string& logoSvg, const WebIcon& icon) {
    // Checked first because an empty drawing would still make a valid document, and the icon would
    // come out as background alone.
    if (Drawing(logoSvg).empty()) {
        SDL_SetError("the logo is not an SVG drawing");
        return nullptr;
    }
    const std::string svg = WebIconSvg(logoSvg, icon);
    // The stream reads svg's memory without copying it, so svg must live until the stream is
    // closed. The loader leaves the stream open, hence the close below on success and failure
    // alike.
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    SDL_Surface* drawn = rw ? IMG_LoadSizedSVG_RW(rw, icon.Size, icon.Size) : nullptr;
    if (rw) {
        SDL_RWclose(rw);
    }
    if (!drawn) {
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(drawn);
    return rgba;
}

// A null picture never matches, so an icon file that could not be loaded counts as different.
bool SamePicture(SDL_Surface* a, SDL_Surface* b, int tolerance) {
    if (!a || !b || a->w != b->w || a->h != b->h) {
        return false;
    }
    SDL_Surface* x = SDL_ConvertSurfaceFormat(a, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_Surface* y = SDL_ConvertSurfaceFormat(b, SDL_PIXELFORMAT_RGBA32, 0);
    bool same = x && y;
    for (int row = 0; same && row < x->h; ++row) {
        // Rows are stepped by pitch, since a row may be padded beyond its w * 4 bytes.
        const auto* p = static_cast<const Uint8*>(x->pixels) + row * x->pitch;
        const auto* q = static_cast<const Uint8*>(y->pixels) + row * y->pitch;
        // i counts bytes, and i - i % 4 + 3 is the alpha byte of the same pixel: 5 gives 7. Colour
        // is skipped only when both alphas are 0; alpha itself is always compared. With a
        // tolerance of 2, 100 matches 102 but not 103.
        for (int i = 0; i < x->w * 4; ++i) {
            // A clear pixel's colour does not matter.
            if (i % 4 != 3 && p[i - i % 4 + 3] == 0 && q[i - i % 4 + 3] == 0) {
                continue;
            }
            if (std::abs(p[i] - q[i]) > tolerance) {
                same = false;
                break;
            }
        }
    }
    // Either may be null after a failed conversion, which SDL_FreeSurface accepts.
    SDL_FreeSurface(x);
    SDL_FreeSurface(y);
    return same;
}
