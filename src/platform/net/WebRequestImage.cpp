// Images of image requests, decoded where the transfer finished (the desktop's worker,
// the browser's callback) so the main thread only takes pixels over.
#include "platform/net/WebRequest.h"
#include "platform/net/WebRequestDetail.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>

namespace {
std::uint32_t BigEndian32(const std::string& b, std::size_t at) {
    return (std::uint32_t(std::uint8_t(b[at])) << 24) | (std::uint32_t(std::uint8_t(b[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(b[at + 2])) << 8) | std::uint32_t(std::uint8_t(b[at + 3]));
}

// The pixel size from a PNG or JPEG header, without decoding; false for anything else.
// Checked before decoding so a small file that claims an enormous picture is refused.
bool ImageSize(const std::string& b, long& width, long& height) {
    static const unsigned char png[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    if (b.size() >= 24 && std::equal(png, png + 8, reinterpret_cast<const unsigned char*>(b.data())) &&
        b.compare(12, 4, "IHDR") == 0) {
        width = static_cast<long>(BigEndian32(b, 16));
        height = static_cast<long>(BigEndian32(b, 20));
        return true;
    }
    if (b.size() < 4 || std::uint8_t(b[0]) != 0xff || std::uint8_t(b[1]) != 0xd8) {
        return false;
    }
    std::size_t at = 2;
    while (at + 9 < b.size()) {
        if (std::uint8_t(b[at]) != 0xff) {
            return false;
        }
        std::uint8_t marker = std::uint8_t(b[at + 1]);
        if (marker == 0xff) {
            ++at;
            continue;
        }
        std::size_t length = (std::size_t(std::uint8_t(b[at + 2])) << 8) | std::uint8_t(b[at + 3]);
        bool frame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame) {
            height = (long(std::uint8_t(b[at + 5])) << 8) | std::uint8_t(b[at + 6]);
            width = (long(std::uint8_t(b[at + 7])) << 8) | std::uint8_t(b[at + 8]);
            return true;
        }
        if (length < 2) {
            return false;
        }
        at += 2 + length;
    }
    return false;
}
} // namespace

namespace WebRequestDetail {
bool DecodeImageBody(std::string& body, int maxSide, std::vector<std::uint8_t>& pixels, int& outWidth,
                     int& outHeight, std::string& error) {
    long width = 0;
    long height = 0;
    SDL_Surface* loaded = nullptr;
    if (!ImageSize(body, width, height)) {
        // SVG has no pixel size of its own to trust: it is drawn at most 256 pixels a side.
        bool svg = body.substr(0, 4096).find("<svg") != std::string::npos;
        SDL_RWops* rw = svg ? SDL_RWFromConstMem(body.data(), static_cast<int>(body.size())) : nullptr;
        loaded = rw ? IMG_LoadSizedSVG_RW(rw, 256, 256) : nullptr;
        if (rw) {
            SDL_RWclose(rw);
        }
        if (!loaded) {
            error = svg ? "SVG image could not be drawn" : "not a PNG, JPEG or SVG image";
            return false;
        }
        width = loaded->w;
        height = loaded->h;
    }
    if (width < 1 || height < 1 || width > maxSide || height > maxSide) {
        error = "image of " + std::to_string(width) + "x" + std::to_string(height) + " pixels refused";
        if (loaded) {
            SDL_FreeSurface(loaded);
        }
        return false;
    }
    if (!loaded) {
        SDL_RWops* rw = SDL_RWFromConstMem(body.data(), static_cast<int>(body.size()));
        loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
    }
    SDL_Surface* rgba = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (loaded) {
        SDL_FreeSurface(loaded);
    }
    if (!rgba) {
        error = "image could not be decoded";
        return false;
    }
    outWidth = rgba->w;
    outHeight = rgba->h;
    pixels.resize(static_cast<std::size_t>(rgba->w) * static_cast<std::size_t>(rgba->h) * 4u);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row =
            static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
        std::copy(row, row + rgba->w * 4, pixels.begin() + static_cast<std::ptrdiff_t>(y) * rgba->w * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    body.clear();
    body.shrink_to_fit();
    return true;
}
} // namespace WebRequestDetail

bool WebRequest::DecodeImage(std::string body, int maxSide, std::vector<std::uint8_t>& pixels, int& width,
                             int& height, std::string& error) {
    return WebRequestDetail::DecodeImageBody(body, maxSide, pixels, width, height, error);
}
