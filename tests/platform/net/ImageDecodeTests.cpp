#include "support/CraftedImages.h"

#include "AdServer.h"
#include "platform/net/WebRequest.h"

#include <gtest/gtest.h>

namespace {
struct Decoded {
    bool Ok = false;
    std::vector<std::uint8_t> Pixels;
    int Width = 0, Height = 0;
    std::string Error;
};

std::string CutShort(std::string body, std::size_t by) {
    body.resize(body.size() - by);
    return body;
}

Decoded Decode(const std::string& body, int maxSide = 2048, int fitWidth = 0, int fitHeight = 0) {
    Decoded d;
    d.Ok = WebRequest::DecodeImage(body, maxSide, d.Pixels, d.Width, d.Height, d.Error, fitWidth, fitHeight);
    return d;
}

// The size checked before decoding is the one the decoder reads: a file that tells a
// parser of its own one size and the decoder another is refused at the decoder's.
TEST(ImageDecodeTest, TheSizeIsTheDecodersOwn) {
    struct Case {
        const char* Name;
        std::string Body;
        bool Ok;
        int Side;
        const char* Error;
    };
    std::string hugePng = AdServer::MakeIconPng(1, 16);
    for (int at : {16, 20}) { // IHDR: 60000 x 60000
        hugePng[at] = 0, hugePng[at + 1] = 0, hugePng[at + 2] = static_cast<char>(0xea),
        hugePng[at + 3] = 0x60;
    }
    const Case cases[] = {
        {"a JPEG behind a restart marker", CraftedImages::LyingJpeg(0xd3), false, 0, "6000x6000"},
        {"a JPEG behind a TEM marker", CraftedImages::LyingJpeg(0x01), false, 0, "6000x6000"},
        {"a JPEG of 65500 pixels a side", CraftedImages::LyingJpeg(0xd0, 16, 65500), false, 0, "65500x65500"},
        {"a PNG whose header claims 60000 pixels", hugePng, false, 0, "refused"},
        {"a real JPEG", CraftedImages::Jpeg(16, 16), true, 16, ""},
        {"a real PNG", CraftedImages::FlatPng(16, 16), true, 16, ""},
        {"a JPEG cut off in its picture", CutShort(CraftedImages::Jpeg(64, 64), 20), true, 64, ""},
        {"a PNG cut off", CraftedImages::FlatPng(64, 64).substr(0, 60), false, 0, "PNG refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Decoded d = Decode(c.Body);
        EXPECT_EQ(d.Ok, c.Ok) << d.Error;
        EXPECT_EQ(d.Width, c.Side);
        EXPECT_EQ(d.Pixels.size(), static_cast<std::size_t>(c.Side) * c.Side * 4u);
        EXPECT_NE(d.Error.find(c.Error), std::string::npos) << d.Error;
    }
}

// A picture shown small is decoded small: each side at most what it is shown at (a JPEG
// already while it is decoded), so its memory follows the view and not the file.
TEST(ImageDecodeTest, PicturesAreScaledDownToTheSizeTheyAreShownAt) {
    struct Case {
        const char* Name;
        std::string Body;
        int FitWidth, FitHeight;
        int Width, Height;
    };
    const Case cases[] = {
        {"a 2048 JPEG in a banner", CraftedImages::Jpeg(2048, 2048), 320, 50, 320, 50},
        {"a 1024 PNG as an icon", CraftedImages::FlatPng(1024, 1024), 110, 110, 110, 110},
        {"a small picture stays as it is", CraftedImages::FlatPng(40, 20), 320, 50, 40, 20},
        {"one side only", CraftedImages::FlatPng(600, 30), 320, 50, 320, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Decoded d = Decode(c.Body, 2048, c.FitWidth, c.FitHeight);
        ASSERT_TRUE(d.Ok) << d.Error;
        EXPECT_EQ(d.Width, c.Width);
        EXPECT_EQ(d.Height, c.Height);
        EXPECT_EQ(d.Pixels.size(), static_cast<std::size_t>(c.Width) * c.Height * 4u);
    }
    // The average of what each pixel covers, weighted by alpha: a transparent neighbour
    // fades an edge, it does not darken it.
    const std::vector<std::uint8_t> redAndClear = {255, 0, 0, 255, 0, 0, 0, 0};
    Decoded edge = Decode(CraftedImages::Png(2, 1, redAndClear), 2048, 1, 1);
    ASSERT_TRUE(edge.Ok) << edge.Error;
    EXPECT_EQ(edge.Pixels, (std::vector<std::uint8_t>{255, 0, 0, 128}));
}
} // namespace
