#include "support/AdServerFixture.h"
#include "support/Harness.h"

#include "platform/device/WorkerThreads.h"
#include "platform/net/HtmlView.h"

#include <SDL_image.h>

namespace {
class HtmlViewTest : public WithAdServer<Harness> {
protected:
    static std::uint32_t PixelAt(const HtmlView& view, int x, int y) {
        const std::uint8_t* p =
            view.Pixels().data() + (static_cast<std::size_t>(y) * view.PixelWidth() + x) * 4;
        return (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
    }
};

// The local server's banner page: its background colour, its text, its image (fetched
// through the web requests) and its link.
TEST_F(HtmlViewTest, DrawsTheBannerPageWithItsImageAndFollowsItsLink) {
    HtmlView view;
    std::string error;
    ASSERT_TRUE(view.Load(server->Server->BannerPage(), {}, error)) << error;
    ASSERT_TRUE(HtmlView::WaitForLayouts(20.0));
    ASSERT_TRUE(view.Update());
    EXPECT_EQ(view.PixelWidth(), 320);
    EXPECT_EQ(view.PixelHeight(), 50);
    EXPECT_EQ(PixelAt(view, 300, 45), 0x2b6e4fu); // the page's background
    EXPECT_EQ(view.PendingImages(), 1);
    ASSERT_TRUE(WebClient::Shared().WaitForAll(20.0));
    view.Update(); // the image arrived: laid out and drawn anew
    ASSERT_TRUE(HtmlView::WaitForLayouts(20.0));
    EXPECT_TRUE(view.Update());
    EXPECT_FALSE(view.Update());                 // nothing changed: no new pixels
    EXPECT_NE(PixelAt(view, 25, 25), 0x2b6e4fu); // the picture covers the background there
    if (const char* dump = std::getenv("CLAWMEADOW_HTML_DUMP")) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(view.Pixels().data()),
                                                            320, 50, 32, 320 * 4, SDL_PIXELFORMAT_RGBA32);
        IMG_SavePNG(s, dump);
        SDL_FreeSurface(s);
    }
    EXPECT_EQ(view.Click(25, 25), server->Server->BaseUrl() + "/store/101");
    EXPECT_EQ(view.Click(300, 45), "");
}

TEST_F(HtmlViewTest, HostilePagesAreRefusedOrDrawnWithoutWhatTheyAskFor) {
    HtmlView view;
    std::string error;
    std::string deep;
    for (int i = 0; i < 10000; ++i) {
        deep += "<div>";
    }
    EXPECT_FALSE(view.Load(deep, {}, error));
    EXPECT_NE(error.find("nested deeper"), std::string::npos);
    EXPECT_FALSE(view.Loaded());
    EXPECT_FALSE(view.Load("<p>" + std::string(100000, 'x') + "</p>", {}, error));
    EXPECT_NE(error.find("larger than"), std::string::npos);

    // An inline picture, a plain-http picture, a script and an external style sheet: the
    // page is drawn, nothing of them is fetched or run.
    std::string inlineImage = "data:image/png;base64," + std::string(60000, 'A');
    std::string page = "<html><head><link rel=stylesheet href=\"https://127.0.0.1:1/x.css\"><script>for(;;){}"
                       "</script></head><body style=\"background:#ffd36b\"><img src=\"" +
                       inlineImage + "\"><img src=\"http://127.0.0.1:1/a.png\">text</body></html>";
    ASSERT_TRUE(view.Load(page, {}, error)) << error;
    ASSERT_TRUE(HtmlView::WaitForLayouts(20.0));
    EXPECT_TRUE(view.Update());
    EXPECT_EQ(view.PendingImages(), 0);
    EXPECT_EQ(PixelAt(view, 310, 45), 0xffd36bu);
}

// The largest page the view admits takes a tenth of a second to lay out: that happens on
// the view's worker, never inside a frame. Held there, the page is simply not drawn yet;
// without worker threads the same work runs inside Load instead.
TEST(HtmlViewLayoutTest, TheLayoutIsTheWorkersNotTheFrames) {
    std::string page = "<html><body>";
    while (page.size() + 800 < HtmlView::Options{}.MaxBytes) {
        page += std::string(50, ' ') + "<div><div><div><div><div><div>a</div></div></div></div></div></div>";
    }
    page += "</body></html>";
    HtmlView view;
    std::string error;
    HtmlView::HoldLayoutsForTests(true);
    ASSERT_TRUE(view.Load(page, {}, error)) << error;
    EXPECT_FALSE(view.Update());
    EXPECT_TRUE(view.Pixels().empty());
    EXPECT_EQ(HtmlView::LayoutsInFlight(), 1);
    HtmlView::HoldLayoutsForTests(false);
    ASSERT_TRUE(HtmlView::WaitForLayouts(20.0));
    EXPECT_TRUE(view.Update());
    EXPECT_EQ(view.Pixels().size(), 320u * 50u * 4u);

    WorkerThreads::SetAvailableForTests(false);
    HtmlView inline_;
    ASSERT_TRUE(inline_.Load("<p>x</p>", {}, error));
    EXPECT_EQ(HtmlView::LayoutsInFlight(), 0);
    EXPECT_TRUE(inline_.Update());
    WorkerThreads::SetAvailableForTests(true);
}

TEST(HtmlViewDepthTest, VoidAndClosedElementsDoNotNest) {
    EXPECT_EQ(HtmlView::NestingDepth("<div><p>a<br><img src=x></p><p/></div>", 64), 2);
    EXPECT_EQ(HtmlView::NestingDepth("<!-- <div><div> --><b>x</b>", 64), 1);
    EXPECT_EQ(HtmlView::NestingDepth("", 64), 0);
    EXPECT_EQ(HtmlView::NestingDepth("<div><span><b>never closed", 64), 3);
    EXPECT_EQ(HtmlView::NestingDepth("<<<<div>", 64), 0); // no element name after the first brackets
}
// The page as the browser build's frame gets it: its policy and link target come first
// (a page's own <base> or policy cannot precede them), after a doctype that keeps its mode.
TEST(HtmlViewFramedPageTest, ThePolicyAndTheLinkTargetComeFirst) {
    const std::string policy = "<meta http-equiv=\"Content-Security-Policy\"";
    struct Case {
        std::string Page;
        std::size_t PolicyAt; // where the frame's own head starts
    };
    const Case cases[] = {
        {"<p>hi</p>", 0},
        {"<!DOCTYPE html><html><head><base target=_self></head><body>x</body></html>", 15},
        {"  <!doctype html>\n<p>x</p>", 17},
        {"<html><body>x</body></html>", 0},
        {"<!doctype html", 0}, // no end to the doctype: nothing stays in front
    };
    for (const Case& c : cases) {
        const std::string framed = HtmlView::FramedPage(c.Page);
        EXPECT_EQ(framed.find(policy), c.PolicyAt) << c.Page;
        EXPECT_LT(framed.find(policy), framed.find("<base target=\"_blank\">")) << c.Page;
        EXPECT_NE(framed.find("img-src https:;"), std::string::npos);
        EXPECT_NE(framed.find("default-src 'none'"), std::string::npos);
        EXPECT_NE(framed.find("base-uri 'none'"), std::string::npos);
        EXPECT_NE(framed.find("<meta name=\"referrer\" content=\"no-referrer\">"), std::string::npos);
        // The page itself follows whole.
        EXPECT_EQ(framed.substr(0, c.PolicyAt), c.Page.substr(0, c.PolicyAt));
        EXPECT_EQ(framed.substr(framed.size() - (c.Page.size() - c.PolicyAt)), c.Page.substr(c.PolicyAt));
    }
}
} // namespace
