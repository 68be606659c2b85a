// Icon images of the cross-promotion as they are downloaded (PNG, JPEG or SVG from the ad
// server's addresses): any bytes are refused or decoded without a crash into exactly
// width x height RGBA pixels within the size limit, the one the decoder itself reads (the
// corpus keeps JPEGs that tell another parser 16 pixels and are 6000 or 65500), and
// within the size asked for when the picture is scaled down on decode.
#include "FuzzSupport.h"
#include "platform/net/WebRequest.h"

#include <SDL.h>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // SDL keeps one error buffer per thread, made at its first error and kept for good;
    // made here once, it is not mistaken for a leak of the first input that fails.
    static const bool errorBufferMade = [] {
        SDL_SetError("icon fuzz target");
        return true;
    }();
    (void)errorBufferMade;
    constexpr int MaxSide = 512;
    std::vector<std::uint8_t> pixels;
    int width = 0, height = 0;
    std::string error;
    if (WebRequest::DecodeImage(std::string(reinterpret_cast<const char*>(data), size), MaxSide, pixels,
                                width, height, error)) {
        FUZZ_CHECK(width >= 1 && height >= 1 && width <= 512 && height <= 512);
        FUZZ_CHECK(pixels.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u);
    } else {
        FUZZ_CHECK(!error.empty());
    }
    // As an icon shown at 64 pixels: never larger than that, whatever the file says.
    if (WebRequest::DecodeImage(std::string(reinterpret_cast<const char*>(data), size), MaxSide, pixels,
                                width, height, error, 64, 64)) {
        FUZZ_CHECK(width >= 1 && height >= 1 && width <= 64 && height <= 64);
        FUZZ_CHECK(pixels.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u);
    }
    return 0;
}
