#include "scenes/GameSceneFixture.h"
#include "support/AdServerFixture.h"

#include "ads/AdController.h"
#include "ads/AdServerSettings.h"
#include "ads/UIPrivacyController.h"
#include "core/SaveGameController.h"
#include "platform/services/DeviceInfo.h"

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
} // namespace
