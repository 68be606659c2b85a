// The browser build's decoder of downloaded pictures: stb_image (Debian's libstb-dev), the
// same code reading the header and decoding, so the size checked before decoding is the
// one the decoder goes by. stb's own ceiling on a side is the game's, a second guard.
#include "platform/net/WebRequestDetail.h"

#include <climits>
#include <cstring>

// Each side as large as an image request may take (WebClient::Settings::MaxImageSide).
#define STBI_MAX_DIMENSIONS 4096
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_NO_THREAD_LOCALS
#include <stb_image.h> // a system header: its own warnings are not ours

namespace WebRequestDetail {
bool DecodeRaster(std::string_view body, RasterFormat format, int maxSide, int, int,
                  std::vector<std::uint8_t>& pixels, int& width, int& height, int& sourceWidth,
                  int& sourceHeight, std::string& error) {
    if (format == RasterFormat::None || body.size() > static_cast<std::size_t>(INT_MAX)) {
        error = "not a PNG or JPEG image";
        return false;
    }
    const auto* data = reinterpret_cast<const stbi_uc*>(body.data());
    const int length = static_cast<int>(body.size());
    int w = 0, h = 0, components = 0;
    if (!stbi_info_from_memory(data, length, &w, &h, &components)) {
        error =
            std::string(format == RasterFormat::Png ? "PNG" : "JPEG") + " refused: " + stbi_failure_reason();
        return false;
    }
    if (w < 1 || h < 1 || w > maxSide || h > maxSide) {
        error = "image of " + std::to_string(w) + "x" + std::to_string(h) + " pixels refused";
        return false;
    }
    int dw = 0, dh = 0;
    stbi_uc* decoded = stbi_load_from_memory(data, length, &dw, &dh, &components, 4);
    if (!decoded) {
        error =
            std::string(format == RasterFormat::Png ? "PNG" : "JPEG") + " refused: " + stbi_failure_reason();
        return false;
    }
    if (dw != w || dh != h) { // the same code read both; a difference is a damaged file
        stbi_image_free(decoded);
        error = "image size changed while it was decoded";
        return false;
    }
    pixels.assign(decoded, decoded + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u);
    stbi_image_free(decoded);
    width = sourceWidth = w;
    height = sourceHeight = h;
    return true;
}
} // namespace WebRequestDetail
