#include "support/AdServerFixture.h"
#include "support/Harness.h"

#include "ads/CustomBannerWebView.h"
#include "platform/device/Platform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"

namespace {
class CustomBannerWebViewTest : public WithAdServer<Harness> {
protected:
    void SetUp() override {
        WithAdServer::SetUp();
        Input::SetScreen(540, 960, 0.0f);
        SceneObject::Create("Event System")->AddComponent<EventSystem>();
        SceneObject* root = SceneObject::Create("Ad Canvas");
        root->AddComponent<RectTransform>();
        root->AddComponent<Canvas>();
        banner =
            RectTransform::Create("Custom Banner", root, {0.5f, 0}, {0.5f, 0}, {0, 0}, {320, 50}, {0.5f, 0});
        view = root->AddComponent<CustomBannerWebView>();
        view->FollowRect(banner);
        Platform::SetOpenURLHookForTests([this](const std::string& url) { opened.push_back(url); });
    }
    void TearDown() override { Platform::SetOpenURLHookForTests(nullptr); }

    RectTransform* banner = nullptr;
    CustomBannerWebView* view = nullptr;
    std::vector<std::string> opened;
};

TEST_F(CustomBannerWebViewTest, ThePageCoversTheRectangleAndItsLinkOpensInTheBrowser) {
    ASSERT_TRUE(view->LoadHTMLString(server->Server->BannerPage(), ""));
    view->Show(false, false, 0.4f);
    Step(); // laid out at the rectangle's size, off the main thread
    ASSERT_TRUE(HtmlView::WaitForLayouts(20.0));
    Step();
    ASSERT_NE(view->TargetImage(), nullptr);
    SpritePtr first = view->TargetImage()->GetSprite();
    ASSERT_TRUE(first && first->Pixels);
    EXPECT_EQ(first->PixelWidth, 320);
    EXPECT_EQ(first->PixelHeight, 50);
    Step();
    EXPECT_EQ(view->TargetImage()->GetSprite(), first); // unchanged page: not drawn again
    ASSERT_TRUE(WebClient::Shared().WaitForAll(20.0));
    Step();
    ASSERT_TRUE(HtmlView::WaitForLayouts(20.0));
    Step();
    EXPECT_NE(view->TargetImage()->GetSprite(), first); // the picture arrived

    // A click on the picture at the page's left edge follows its link.
    glm::vec2 c[4];
    banner->GetScreenCorners(c);
    glm::vec2 onPicture = c[0] + (c[2] - c[0]) * glm::vec2(25.0f / 320.0f, 0.5f);
    Input::FeedMouseMove(onPicture);
    Input::FeedMouseButton(0, true);
    Step();
    Input::FeedMouseButton(0, false);
    Step();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], server->Server->BaseUrl() + "/store/101");

    view->Hide(false, false, 0.4f);
    EXPECT_FALSE(view->TargetImage()->GetSceneObject().ActiveSelf());
}

// Where the browser build lays its frame: the banner's rectangle on the screen (top-left
// origin), shown only while the view shows and its object is active.
TEST_F(CustomBannerWebViewTest, TheViewIsPlacedOverTheRectangleWhileItShows) {
    ASSERT_TRUE(view->LoadHTMLString("<p>banner</p>", ""));
    Step();
    EXPECT_FALSE(view->View().LastPlacement().Visible); // loaded, not shown yet
    view->Show(false, false, 0.0f);
    Step();
    const HtmlView::Placement& p = view->View().LastPlacement();
    EXPECT_TRUE(p.Visible);
    EXPECT_FLOAT_EQ(p.X, 110.0f); // centred on a 540-pixel screen
    EXPECT_FLOAT_EQ(p.Y, 910.0f); // at the bottom of 960
    EXPECT_FLOAT_EQ(p.Width, 320.0f);
    EXPECT_FLOAT_EQ(p.Height, 50.0f);
    EXPECT_EQ(p.ScreenWidth, 540);
    EXPECT_EQ(p.ScreenHeight, 960);

    view->Hide(false, false, 0.0f);
    EXPECT_FALSE(view->View().LastPlacement().Visible); // at once, not a frame later
    view->Show(false, false, 0.0f);
    Step();
    ASSERT_TRUE(view->View().LastPlacement().Visible);
    view->GetSceneObject().SetActive(false); // the whole ad canvas goes
    EXPECT_FALSE(view->View().LastPlacement().Visible);
}

TEST_F(CustomBannerWebViewTest, APageTooDeepIsRefusedWithALogLine) {
    LogCapture log;
    std::string deep;
    for (int i = 0; i < 10000; ++i) {
        deep += "<div>";
    }
    EXPECT_FALSE(view->LoadHTMLString(deep, ""));
    EXPECT_TRUE(log.Contains("page refused"));
    Step();
    EXPECT_FALSE(view->TargetImage()->GetSprite());
}
} // namespace
