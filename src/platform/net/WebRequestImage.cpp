// Images of image requests, decoded where the transfer finished (the desktop's worker,
// the browser's callback) so the main thread only takes pixels over.
#include "platform/net/WebRequest.h"
#include "platform/net/WebRequestDetail.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>

namespace {
// Scales RGBA rows down to at most fitWidth x fitHeight (0: that side as it is), each
// output pixel the average of the source pixels it covers, weighted by their alpha so a
// transparent neighbour does not darken an edge.
void FitDown(std::vector<std::uint8_t>& pixels, int& width, int& height, int fitWidth, int fitHeight) {
    // Each side is limited on its own and never enlarged, so the proportions can change: 100x50
    // fitted to 40x40 becomes 40x40, and fitted to 40x0 it becomes 40x50.
    const int ow = fitWidth > 0 ? std::min(width, fitWidth) : width;
    const int oh = fitHeight > 0 ? std::min(height, fitHeight) : height;
    if (ow == width && oh == height) {
        return;
    }
    std::vector<std::uint8_t> out(static_cast<std::size_t>(ow) * static_cast<std::size_t>(oh) * 4u);
    // Sums for one output row, cleared for each row. A source pixel adds up to 255 * 255 = 65025
    // per colour, so 32 bits would overflow once an output pixel covers more than 66051 source
    // pixels.
    std::vector<std::uint64_t> sums(static_cast<std::size_t>(ow) * 4u);
    std::vector<std::uint32_t> alphaSums(static_cast<std::size_t>(ow));
    for (int oy = 0; oy < oh; ++oy) {
        // The bands of source rows meet without gap or overlap: 5 rows brought down to 2 give rows
        // 0-1 and 2-4. The product is taken in long long so that it cannot overflow an int.
        const int y0 = static_cast<int>(static_cast<long long>(oy) * height / oh);
        const int y1 = std::max(y0 + 1, static_cast<int>(static_cast<long long>(oy + 1) * height / oh));
        std::fill(sums.begin(), sums.end(), 0);
        std::fill(alphaSums.begin(), alphaSums.end(), 0);
        for (int y = y0; y < y1; ++y) {
            const std::uint8_t* row = pixels.data() + static_cast<std::size_t>(y) * width * 4u;
            for (int ox = 0; ox < ow; ++ox) {
                const int x0 = static_cast<int>(static_cast<long long>(ox) * width / ow);
                const int x1 =
                    std::max(x0 + 1, static_cast<int>(static_cast<long long>(ox + 1) * width / ow));
                std::uint64_t* sum = &sums[static_cast<std::size_t>(ox) * 4u];
                for (int x = x0; x < x1; ++x) {
                    const std::uint8_t* p = row + static_cast<std::size_t>(x) * 4u;
                    sum[0] += std::uint64_t(p[0]) * p[3];
                    sum[1] += std::uint64_t(p[1]) * p[3];
                    sum[2] += std::uint64_t(p[2]) * p[3];
                    alphaSums[static_cast<std::size_t>(ox)] += p[3];
                }
            }
        }
        for (int ox = 0; ox < ow; ++ox) {
            // Must stay the same formula as in the summing loop above, or count would not match
            // the pixels that were added up.
            const int x0 = static_cast<int>(static_cast<long long>(ox) * width / ow);
            const int x1 = std::max(x0 + 1, static_cast<int>(static_cast<long long>(ox + 1) * width / ow));
            const auto count = static_cast<std::uint32_t>((x1 - x0) * (y1 - y0));
            const std::uint64_t* sum = &sums[static_cast<std::size_t>(ox) * 4u];
            const std::uint32_t alpha = alphaSums[static_cast<std::size_t>(ox)];
            std::uint8_t* o = out.data() + (static_cast<std::size_t>(oy) * ow + ox) * 4u;
            for (int c = 0; c < 3; ++c) {
                // Adding half the divisor rounds to nearest. An opaque pixel with red 200 beside a
                // transparent one gives (51000 + 127) / 255 = 200, so the colour is kept. A fully
                // transparent area has no weight to divide by and becomes 0.
                o[c] = alpha > 0 ? static_cast<std::uint8_t>((sum[c] + alpha / 2) / alpha) : 0;
            }
            // Alpha is a plain average over all covered pixels; for that same pair it is (255 + 1)
            // / 2 = 128.
            o[3] = static_cast<std::uint8_t>((alpha + count / 2) / count);
        }
    }
    pixels = std::move(out);
    width = ow;
    height = oh;
}

bool DecodeSvg(const std::string& body, std::vector<std::uint8_t>& pixels, int& width, int& height,
               std::string& error) {
    // SVG has no pixel size of its own to trust: it is drawn at most 256 pixels a side.
    SDL_RWops* rw = SDL_RWFromConstMem(body.data(), static_cast<int>(body.size()));
    // The loader does not close rw, so it is closed below on success and failure alike. rw reads
    // straight from body's memory, which has to stay unchanged until then.
    SDL_Surface* loaded = rw ? IMG_LoadSizedSVG_RW(rw, 256, 256) : nullptr;
    if (rw) {
        SDL_RWclose(rw);
    }
    // RGBA32 means the bytes lie in the order R, G, B, A on any machine, as FitDown and the caller
    // expect.
    SDL_Surface* rgba = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (loaded) {
        SDL_FreeSurface(loaded);
    }
    if (!rgba || rgba->w < 1 || rgba->h < 1) {
        if (rgba) {
            SDL_FreeSurface(rgba);
        }
        error = "SVG image could not be drawn";
        return false;
    }
    width = rgba->w;
    height = rgba->h;
    pixels.resize(static_cast<std::size_t>(rgba->w) * static_cast<std::size_t>(rgba->h) * 4u);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row =
            static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
        // Copied row by row because a surface row can be padded: pitch may be more than w * 4,
        // while the output is packed.
        std::copy(row, row + rgba->w * 4, pixels.begin() + static_cast<std::ptrdiff_t>(y) * rgba->w * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}
} // namespace

namespace WebRequestDetail {
// Goes by the leading bytes alone; a body too short for a signature is None.
RasterFormat SniffRaster(std::string_view b) {
    static constexpr unsigned char png[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    if (b.size() >= 8 && std::equal(png, png + 8, reinterpret_cast<const unsigned char*>(b.data()))) {
        return RasterFormat::Png;
    }
    // The casts matter where char is signed: 0xff would then read as -1 and never match.
    if (b.size() >= 3 && std::uint8_t(b[0]) == 0xff && std::uint8_t(b[1]) == 0xd8 &&
        std::uint8_t(b[2]) == 0xff) {
        return RasterFormat::Jpeg;
    }
    return RasterFormat::None;
}

bool DecodeImageBody(std::string& body, int maxSide, int fitWidth, int fitHeight,
                     std::vector<std::uint8_t>& pixels, int& width, int& height, std::string& error,
                     int* sourceWidth, int* sourceHeight) {
    pixels.clear();
    width = height = 0;
    int sw = 0, sh = 0;
    const RasterFormat format = SniffRaster(body);
    bool decoded = false;
    if (format != RasterFormat::None) {
        decoded =
            DecodeRaster(body, format, maxSide, fitWidth, fitHeight, pixels, width, height, sw, sh, error);
    } else if (body.substr(0, 4096).find("<svg") != std::string::npos) {
        // The tag only has to appear in the first 4096 bytes, so an XML header or a comment may
        // come before it. The drawn size also serves as the source size.
        decoded = DecodeSvg(body, pixels, width, height, error);
        sw = width;
        sh = height;
    } else {
        error = "not a PNG, JPEG or SVG image";
    }
    // The branch that failed has set error. body is left as it was and the source sizes are not
    // written.
    if (!decoded) {
        pixels.clear();
        pixels.shrink_to_fit();
        width = height = 0;
        return false;
    }
    // The decoder may return a JPEG larger than asked for, and this does the rest. For 1000x800
    // fitted to 200x200, a quarter is 250x200 and an eighth would be too small, so FitDown narrows
    // 250 to 200. sw and sh keep the size before scaling.
    FitDown(pixels, width, height, fitWidth, fitHeight);
    if (sourceWidth) {
        *sourceWidth = sw;
    }
    if (sourceHeight) {
        *sourceHeight = sh;
    }
    body.clear();
    body.shrink_to_fit();
    return true;
}
} // namespace WebRequestDetail

// body is taken by value, so releasing it after decoding empties only this copy.
bool WebRequest::DecodeImage(std::string body, int maxSide, std::vector<std::uint8_t>& pixels, int& width,
                             int& height, std::string& error, int fitWidth, int fitHeight) {
    return WebRequestDetail::DecodeImageBody(body, maxSide, fitWidth, fitHeight, pixels, width, height,
                                             error);
}
