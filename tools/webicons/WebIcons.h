#pragma once
// The browser build's icons, drawn from the game's logo (assets/art/logo.svg): the creature
// on the meadow's green for the home screen and the install prompt (a rounded square, and
// a full square whose middle survives any mask a phone cuts), and the creature alone as
// the page's favicon. The pictures are committed in web/icons/; the tests check that they
// are what this draws.
#include <SDL.h>
#include <string>
#include <vector>

struct WebIcon {
    enum class Shape {
        Rounded,   // the meadow as a rounded square, the corners clear
        FullBleed, // the meadow to the edges, the creature inside the middle 80 %
        Bare,      // the creature alone on a clear background
    };
    const char* File;
    int Size;
    Shape Kind;
};

// Every icon the page and its manifest name.
const std::vector<WebIcon>& WebIcons();

// The icon as one SVG document: the logo's own drawing placed over the background.
std::string WebIconSvg(const std::string& logoSvg, const WebIcon& icon);

// The icon's pixels (RGBA), or null with SDL's error set. The caller frees the surface.
SDL_Surface* DrawWebIcon(const std::string& logoSvg, const WebIcon& icon);

// Whether two pictures are the same size and differ by at most `tolerance` in any channel
// of any pixel (a rasteriser's rounding may differ by one between builds).
bool SamePicture(SDL_Surface* a, SDL_Surface* b, int tolerance = 2);
