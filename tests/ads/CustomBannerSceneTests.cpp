#include "scenes/GameSceneFixture.h"
#include "support/AdServerFixture.h"

#include "ads/AdController.h"
#include "ads/AdServerSettings.h"
#include "ads/UIPrivacyController.h"
#include "core/SaveGameController.h"
#include "input/InputController.h"
#include "input/TessikJoystick.h"
#include "platform/services/AdsService.h"
#include "platform/services/DeviceInfo.h"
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

TEST_F(CustomBannerSceneTest, AdmobAndBrokenRepliesFallBack) {
    auto config = AdServerForTests::DefaultConfig();
    config.Action = "admob";
    server->Server->SetConfig(config);
    ToMainMenu();
    SettleRequests();
    EXPECT_FALSE(Ads().CustomAdInitialized());
    EXPECT_TRUE(Ads().DisplayAdmobBannerAd());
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
