// The browser build's decoder of downloaded pictures (stb_image, ImageDecodeWeb.cpp), run
// on the desktop: the size it checks is the one stb reads, so the pictures that fool a
// parser of its own are refused here too.
#include "platform/net/WebRequestDetail.h"
#include "support/CraftedImages.h"

#include <gtest/gtest.h>

namespace {
using WebRequestDetail::RasterFormat;

TEST(ImageDecodeStbTest, TheSizeIsStbsOwn) {
    struct Case {
        const char* Name;
        std::string Body;
        RasterFormat Format;
        bool Ok;
        int Side;
        const char* Error;
    };
    const Case cases[] = {
        // stb takes neither marker where these put them: refused before any size at all.
        {"a JPEG behind a restart marker", CraftedImages::LyingJpeg(0xd0), RasterFormat::Jpeg, false, 0,
         "refused"},
        {"a JPEG behind a TEM marker", CraftedImages::LyingJpeg(0x01), RasterFormat::Jpeg, false, 0,
         "refused"},
        {"a JPEG whose header says 3000", CraftedImages::JpegClaiming(3000), RasterFormat::Jpeg, false, 0,
         "3000x3000"},
        {"a JPEG past stb's own ceiling", CraftedImages::JpegClaiming(6000), RasterFormat::Jpeg, false, 0,
         "refused"},
        {"a real JPEG", CraftedImages::Jpeg(16, 16), RasterFormat::Jpeg, true, 16, ""},
        {"a real PNG", CraftedImages::FlatPng(24, 24), RasterFormat::Png, true, 24, ""},
        {"a PNG larger than allowed", CraftedImages::FlatPng(600, 10), RasterFormat::Png, false, 0, "600x10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<std::uint8_t> pixels;
        int w = 0, h = 0, sw = 0, sh = 0;
        std::string error;
        const bool ok =
            WebRequestDetail::DecodeRaster(c.Body, c.Format, 512, 0, 0, pixels, w, h, sw, sh, error);
        EXPECT_EQ(ok, c.Ok) << error;
        EXPECT_EQ(w, c.Side);
        EXPECT_EQ(pixels.size(), static_cast<std::size_t>(c.Side) * c.Side * 4u);
        EXPECT_NE(error.find(c.Error), std::string::npos) << error;
    }
}
} // namespace
