#include "scenes/GameSceneFixture.h"
#include "support/AdServerFixture.h"

#include "ads/AdController.h"
#include "ads/AdServerSettings.h"
#include "ads/UIPrivacyController.h"
#include "core/SaveGameController.h"
#include "input/InputController.h"
#include "input/TessikJoystick.h"
#include "platform/net/HtmlView.h"
#include "platform/services/AdsService.h"
#include "platform/services/DeviceInfo.h"
#include "support/CraftedImages.h"
#include "ui/UIGame.h"

using Fault = AdServer::Fault;

namespace {
// The game's own feed code, as the scene builds it, against the local server over TLS.
class CustomBannerSceneTest : public WithAdServer<GameSceneFixture> {
protected:
    void SetUp() override {
        WithAdServer::SetUp();
        AdServerSettings settings;
        settings.ServerURL = server->Server->BaseUrl();
        settings.FeedPath = "/adb?d={dataobject}&p=u&size=320x50&type=1";
        settings.CrossPromotionPath = "/crosspromotion";
        settings.AesKey = AdServerForTests::DefaultConfig().AesKey;
        settings.AesIvBase64 = AdServerForTests::DefaultConfig().AesIvBase64;
        settings.AndroidLumericId = 7;
        settings.UniqueIdAppKey = "clawmeadow-test";
        AdServerSettings::SetCurrent(settings);
        before = server->Server->AdbRequests();
        DeviceInfo::SetResolveInlineForTests(true);
    }
    void TearDown() override {
        AdServerSettings::SetCurrent(AdServerSettings{});
        DeviceInfo::SetResolveInlineForTests(false);
    }
    AdController& Ads() { return *AdController::Instance.Get(); }
    int before = 0;
};

TEST_F(CustomBannerSceneTest, TheServersPageIsTheBannerOfTheGameScreen) {
    ToMainMenu();
    SettleRequests();
    EXPECT_EQ(server->Server->AdbRequests(), before + 1);
    ASSERT_NE(AdController::Instance.Get(), nullptr);
    EXPECT_TRUE(Ads().CustomAdInitialized());
    EXPECT_EQ(SaveGameController::Instance->SaveGameData().AdAction, "normal");
    TapButton("UI Main Menu", "Play");
    EXPECT_TRUE(Ads().CustomAdDisplaying());
    EXPECT_TRUE(Ads().CustomBannerAdvertisementWebView()->Shown());
    EXPECT_FALSE(Ads().NoWifiBannerAdvertisementObject()->ActiveSelf());
    SettleRequests(); // the page's picture
    Step();
    auto sprite = Ads().CustomBannerAdvertisementWebView()->TargetImage()->GetSprite();
    ASSERT_TRUE(sprite && sprite->Pixels);
    EXPECT_EQ(sprite->PixelWidth, 320);
}

// "admob": the game screen shows the ads service's banner, neither the custom page nor
// the placeholder.
TEST_F(CustomBannerSceneTest, AnAdmobReplyShowsTheServicesBanner) {
    auto config = AdServerForTests::DefaultConfig();
    config.Action = "admob";
    server->Server->SetConfig(config);
    ToMainMenu();
    SettleRequests();
    EXPECT_FALSE(Ads().CustomAdInitialized());
    EXPECT_TRUE(Ads().DisplayAdmobBannerAd());
    StepSeconds(1.0f); // the service's banner loads
    ASSERT_TRUE(Ads().BannerViewObject() && Ads().BannerViewObject()->IsLoaded());
    TapButton("UI Main Menu", "Play");
    EXPECT_EQ(AdsService::Get().ShownBanner(), Ads().BannerViewObject().get());
    EXPECT_FALSE(Ads().CustomAdDisplaying());
    EXPECT_FALSE(Ads().NoWifiBannerAdvertisementObject()->ActiveSelf());
}

// A page the view refuses (larger than it admits, or nested too deep) is no custom banner:
// the game screen gets the placeholder, not a white strip, and its back key still pauses.
TEST_F(CustomBannerSceneTest, ARefusedPageIsNoBanner) {
    std::string deep;
    for (int i = 0; i < 100; ++i) {
        deep += "<div>";
    }
    for (const std::string& body : {"<p>" + std::string(70000, 'x') + "</p>", deep + "deep"}) {
        SCOPED_TRACE(body.size());
        auto config = AdServerForTests::DefaultConfig();
        config.Body = body;
        server->Server->SetConfig(config);
        ToMainMenu();
        SettleRequests();
        EXPECT_EQ(SaveGameController::Instance->SaveGameData().AdAction, "normal");
        EXPECT_FALSE(Ads().CustomAdInitialized());
        SaveGameController::Instance->SaveGameData().TutorialEnabled = false;
        TapButton("UI Main Menu", "Play");
        StepSeconds(1.2f); // past the start animation, during which pausing is refused
        EXPECT_FALSE(Ads().CustomAdDisplaying());
        EXPECT_TRUE(Ads().NoWifiBannerAdvertisementObject()->ActiveSelf());
        Input::FeedKey(KeyCode::Escape, true);
        Step();
        Input::FeedKey(KeyCode::Escape, false);
        Step();
        EXPECT_EQ(Screens().ActiveUI(), UIController::UIType::Pause);
        // The next launch.
        engine.Clear();
        TweenManager::Get().Clear();
        Time::SetTimeScale(1.0f);
        Scenes::RegisterScenes(engine);
        engine.LoadScene(Scenes::LoaderSceneName);
    }
}

// Pictures of a page cost what the banner shows, not what the server sends: eight of
// 2048 x 2048 pixels are each decoded at most at the view's size, and together within the
// page's budget of decoded bytes.
TEST_F(CustomBannerSceneTest, ThePicturesOfAPageAreDecodedForTheBannersSize) {
    std::string body = "<html><body style=\"margin:0\">";
    for (int i = 0; i < 8; ++i) {
        body += "<img src=\"" + server->Server->BaseUrl() + "/banner.png?" + std::to_string(i) +
                "\" width=\"40\" height=\"40\">";
    }
    body += "</body></html>";
    auto config = AdServerForTests::DefaultConfig();
    config.Body = body;
    config.IconBody = CraftedImages::FlatPng(2048, 2048);
    server->Server->SetConfig(config);
    LogCapture log;
    ToMainMenu();
    SettleRequests();
    ASSERT_TRUE(Ads().CustomAdInitialized());
    TapButton("UI Main Menu", "Play");
    SettleRequests();
    const HtmlView& view = Ads().CustomBannerAdvertisementWebView()->View();
    const HtmlView::Options options;
    EXPECT_GT(view.PictureBytes(), 0u);
    EXPECT_LE(view.PictureBytes(), options.PictureBudget());
    EXPECT_EQ(options.PictureBudget(), 4u * 320u * 50u * 4u);
    EXPECT_TRUE(log.Contains("over its budget"));
    EXPECT_EQ(view.PendingImages(), 0);
}

TEST_F(CustomBannerSceneTest, ABrokenReplyLeavesThePlaceholder) {
    auto config = AdServerForTests::DefaultConfig();
    config.AdbFault = Fault::NotJson;
    server->Server->SetConfig(config);
    ToMainMenu();
    SettleRequests();
    EXPECT_FALSE(Ads().CustomAdInitialized());
    TapButton("UI Main Menu", "Play");
    EXPECT_FALSE(Ads().CustomAdDisplaying());
    EXPECT_TRUE(Ads().NoWifiBannerAdvertisementObject()->ActiveSelf());
}

// The ads service's banner, asked for while it still loads: its strip is kept from the start,
// so the joystick does not jump under the thumb when the banner arrives.
TEST_F(CustomBannerSceneTest, TheServicesBannerHasItsPlaceBeforeItHasLoaded) {
    auto config = AdServerForTests::DefaultConfig();
    config.Action = "admob";
    server->Server->SetConfig(config);
    AdsService::Options slow;
    slow.LoadSeconds = 8.0f;
    AdsService::Get().Configure(slow);
    ToMainMenu();
    SettleRequests();
    ASSERT_TRUE(Ads().DisplayAdmobBannerAd());
    TapButton("UI Main Menu", "Play");
    ASSERT_EQ(AdsService::Get().ShownBanner(), nullptr); // still loading
    const float strip = 50.0f * AdPixelsPerDp();
    EXPECT_NEAR(UIController::ContentInsets().Bottom, strip, 0.01f);
    TessikJoystick* stick = InputController::Instance->Joystick(0);
    const glm::vec2 before = stick->Center();
    StepSeconds(8.0f);
    ASSERT_NE(AdsService::Get().ShownBanner(), nullptr);
    EXPECT_NEAR(UIController::ContentInsets().Bottom, strip, 0.01f);
    EXPECT_EQ(stick->Center(), before);
    Screens().UIGame()->Hide(false); // off the game screen the strip is free again
    EXPECT_EQ(UIController::ContentInsets().Bottom, 0.0f);
}

} // namespace
