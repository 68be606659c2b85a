// The ad controller in the real game scene, on the ads service stand-in.
#include "ads/AdsSceneFixture.h"
#include "audio/AudioController.h"
#include "core/GameController.h"
#include "core/NumberFormat.h"
#include "core/SaveGameController.h"
#include "diagnostics/Debug.h"
#include "diagnostics/DebugFile.h"
#include "platform/ui/Text.h"
#include "ui/UIConfirm.h"
#include "ui/UIGame.h"
#include "ui/UIInfo.h"

namespace {

float MusicDecibels() {
    return AudioController::Instance()->BackgroundMusicAudioMixerGroup()->VolumeDecibels();
}

TEST_F(AdsSceneTest, ASecondControllerDestroysItself) {
    Launch(Range::EighteenAndOlder);
    AdController* first = AdController::Instance.Get();
    ASSERT_NE(first, nullptr);
    SceneObject* copy = SceneObject::Create("Second Ad Controller");
    copy->AddComponent<AdController>();
    Step();
    EXPECT_EQ(AdController::Instance.Get(), first);
    EXPECT_EQ(SceneObject::Find("Second Ad Controller"), nullptr);
    // Only the first one asked for ads.
    EXPECT_EQ(Trace("request").size(), 3u);
}

// Each stored age range shapes every request: the global configuration and the extras, in order.
TEST_F(AdsSceneTest, RequestsFollowTheAgeRange) {
    struct Case {
        Range Stored;
        bool ChildDirected;
        nlohmann::json MaxRating;
        std::string Extras;
    } cases[] = {
        {Range::YoungerThanThirteen, true, "G", R"({"max_ad_content_rating":"G"})"},
        {Range::ThirteenToSeventeen, false, nullptr,
         R"({"tag_for_under_age_of_consent":"true","max_ad_content_rating":"T"})"},
        {Range::EighteenAndOlder, false, nullptr, "{}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Stored));
        engine.Clear();
        StorageWriter::Shared().Flush();
        AdsService::Get().ResetForTests();
        std::filesystem::remove(TracePath());
        AdsService::Get().Configure(options);
        std::filesystem::remove(DataDir() + SaveGameStore::FileName);
        Launch(c.Stored);
        std::vector<nlohmann::ordered_json> requests = Trace("request");
        ASSERT_EQ(requests.size(), 3u);
        std::vector<std::string> kinds;
        for (const auto& r : requests) {
            kinds.push_back(r.at("kind"));
            EXPECT_EQ(r.at("extras").dump(), c.Extras);
            EXPECT_EQ(r.at("config").at("child_directed"), c.ChildDirected);
            EXPECT_EQ(r.at("config").at("max_rating"), c.MaxRating);
        }
        EXPECT_THAT(kinds, ::testing::ElementsAre("banner", "interstitial", "rewarded"));
    }
}

TEST_F(AdsSceneTest, NoAdIsRequestedBeforeTheAgeIsKnown) {
    Launch(std::nullopt);
    EXPECT_EQ(Screens().ActiveUI(), UI::Privacy);
    StepSeconds(1.0f);
    EXPECT_TRUE(Trace("request").empty());
    EXPECT_EQ(Ads().InterstitialAdObject(), nullptr);
}

TEST_F(AdsSceneTest, TheBannerIsThePlaceholderUntilTheAdServerAsksOtherwise) {
    Launch(Range::EighteenAndOlder);
    StepSeconds(1.0f); // the service's banner has loaded by now
    ASSERT_TRUE(Ads().BannerViewObject() && Ads().BannerViewObject()->IsLoaded());
    Screens().DisplayUIGame();
    Step();
    EXPECT_TRUE(Ads().NoWifiBannerAdvertisementObject()->ActiveSelf());
    EXPECT_EQ(AdsService::Get().ShownBanner(), nullptr);
    Screens().UIGame()->Hide(false);
    EXPECT_FALSE(Ads().NoWifiBannerAdvertisementObject()->ActiveSelf());
    // Without internet the placeholder shows too.
    Platform::SetReachabilityForTests(NetworkReachability::NotReachable);
    Ads().DisplayBanner();
    EXPECT_TRUE(Ads().NoWifiBannerAdvertisementObject()->ActiveSelf());
}

TEST_F(AdsSceneTest, OneInterstitialPer120SecondsOfUnpausedGameTime) {
    Launch(Range::EighteenAndOlder);
    StepSeconds(1.0f);
    Ads().DisplayInterstitial();
    EXPECT_TRUE(AdsService::Get().FullScreenShowing());
    EXPECT_FALSE(Ads().InterstitialReady());
    StepSeconds(1.2f);
    AdsService::Get().CloseFullScreen(); // reloads the next one
    StepSeconds(1.0f);
    ASSERT_TRUE(Ads().InterstitialAdObject()->IsLoaded());

    // Paused time does not count.
    Time::SetTimeScale(0.0f);
    Step(200, 1.0f);
    Time::SetTimeScale(1.0f);
    Ads().DisplayInterstitial();
    EXPECT_FALSE(AdsService::Get().FullScreenShowing());
    // Frames of a quarter second (a frame's game time is capped at a third).
    Step(440, 0.25f); // 110 s more of game time, about 112 s since the first show
    Step(16, 0.25f);
    EXPECT_FALSE(Ads().InterstitialReady());
    Step(24, 0.25f);
    EXPECT_TRUE(Ads().InterstitialReady());
    Ads().DisplayInterstitial();
    EXPECT_TRUE(AdsService::Get().FullScreenShowing());
    EXPECT_EQ(Trace("show").size(), 2u); // the refused attempt asked the service nothing
}

TEST_F(AdsSceneTest, WithoutInternetNoInterstitialShowsButTheBlockStillStarts) {
    Launch(Range::EighteenAndOlder);
    StepSeconds(1.0f);
    Platform::SetReachabilityForTests(NetworkReachability::NotReachable);
    Ads().DisplayInterstitial();
    EXPECT_FALSE(AdsService::Get().FullScreenShowing());
    EXPECT_FALSE(Ads().InterstitialReady());
    Platform::SetReachabilityForTests(NetworkReachability::ReachableViaLocalAreaNetwork);
    Step(240, 0.25f);
    Ads().DisplayInterstitial();
    EXPECT_FALSE(AdsService::Get().FullScreenShowing());
    Step(244, 0.25f);
    Ads().DisplayInterstitial();
    EXPECT_TRUE(AdsService::Get().FullScreenShowing());
}

TEST_F(AdsSceneTest, TheGameOverScreenShowsTheInterstitialThenTheBanner) {
    Launch(Range::EighteenAndOlder);
    StepSeconds(1.0f);
    Screens().DisplayUIGame();
    Step();
    Screens().DisplayUIGameOver();
    Step();
    EXPECT_TRUE(AdsService::Get().FullScreenShowing());
    EXPECT_TRUE(Ads().NoWifiBannerAdvertisementObject()->ActiveSelf());
    EXPECT_FLOAT_EQ(MusicDecibels(), -80.0f); // silenced for the ad
    StepSeconds(1.1f);
    AdsService::Get().CloseFullScreen();
    Step(2);
    EXPECT_GT(MusicDecibels(), -1.0f); // restored when it closed
    // Play again and die again at once: no second interstitial.
    Screens().DisplayUIGame();
    Step();
    Screens().DisplayUIGameOver();
    Step();
    EXPECT_FALSE(AdsService::Get().FullScreenShowing());
    std::vector<nlohmann::ordered_json> shows = Trace("show");
    ASSERT_FALSE(shows.empty());
    EXPECT_EQ(shows.back().at("kind"), "placeholder");
}

TEST_F(AdsSceneTest, ARewardedVideoWatchedToTheEndPaysTheShopItemPrice) {
    Launch(Range::EighteenAndOlder);
    StepSeconds(1.0f);
    // The game controller's rule: the price of the chosen shop item.
    EXPECT_EQ(Ads().AdmobRewardBasedVideoRewardAmount(), 25);
    const int before = SaveGameController::Instance->SaveGameData().Coin;
    Screens().UIConfirm()->RewardBasedVideoAdCurrency();
    Step();
    EXPECT_NE(Screens().UIConfirm()->ContentText().find("25 coins"), std::string::npos);
    Screens().UIConfirm()->Yes();
    EXPECT_TRUE(AdsService::Get().FullScreenShowing());
    StepSeconds(2.2f);
    EXPECT_EQ(SaveGameController::Instance->SaveGameData().Coin, before + 25);
    AdsService::Get().CloseFullScreen();
    Step(2);
    EXPECT_EQ(SaveGameController::Instance->SaveGameData().Coin, before + 25);
    EXPECT_GT(MusicDecibels(), -1.0f); // closed over the main menu: the sound comes back
    StepSeconds(1.0f);
    EXPECT_TRUE(Ads().IsRewardBasedVideoAdLoaded()); // the next one is ready
    // The menu's own coin count has counted up to the new total.
    const Text* menuCoins =
        SceneObject::Find("UI Main Menu")->FindInChildren("Coin Count")->GetComponent<Text>();
    EXPECT_EQ(menuCoins->GetText(), NumberFormat::FormatN0(before + 25));
}

TEST_F(AdsSceneTest, ARewardedVideoClosedOverTheGameOverScreenLeavesTheSoundAlone) {
    Launch(Range::EighteenAndOlder);
    StepSeconds(1.0f);
    Ads().DisplayInterstitial(); // spend this block, so game over shows no interstitial
    StepSeconds(1.1f);
    AdsService::Get().CloseFullScreen();
    StepSeconds(1.0f);
    Screens().DisplayUIGame();
    Step();
    Screens().DisplayUIGameOver();
    Step();
    ASSERT_EQ(Screens().ActiveUI(), UI::GameOver);
    const int before = SaveGameController::Instance->SaveGameData().Coin;
    Ads().DisplayRewardBasedVideo();
    ASSERT_TRUE(AdsService::Get().FullScreenShowing());
    StepSeconds(0.5f);
    AdsService::Get().CloseFullScreen(); // early: no reward
    Step(2);
    EXPECT_EQ(SaveGameController::Instance->SaveGameData().Coin, before);
    EXPECT_FLOAT_EQ(MusicDecibels(), -80.0f);
}

TEST_F(AdsSceneTest, ARewardedVideoWithoutInternetOrNotLoadedOpensTheInfoBox) {
    options.NoFill = true;
    AdsService::Get().Configure(options);
    Launch(Range::EighteenAndOlder);
    StepSeconds(1.0f);
    Ads().DisplayRewardBasedVideo();
    EXPECT_EQ(Screens().ActiveUI(), UI::Info);
    EXPECT_EQ(Screens().UIInfo()->Info(), UIInfo::InfoType::FailedToLoadRewardBasedVideoAd);
    Screens().UIHide();
    Step();
    Platform::SetReachabilityForTests(NetworkReachability::NotReachable);
    Ads().DisplayRewardBasedVideo();
    EXPECT_EQ(Screens().UIInfo()->Info(), UIInfo::InfoType::FailedInternetConnection);
    EXPECT_FALSE(AdsService::Get().FullScreenShowing());
}

TEST_F(AdsSceneTest, PauseReloadsAMissingInterstitial) {
    options.NoFill = true;
    AdsService::Get().Configure(options);
    Launch(Range::EighteenAndOlder);
    StepSeconds(1.0f);
    ASSERT_FALSE(Ads().InterstitialAdObject()->IsLoaded());
    options.NoFill = false;
    AdsService::Get().Configure(options);
    Screens().DisplayUIGame();
    StepSeconds(1.2f); // past the run's start animation, when pausing is allowed
    Screens().DisplayUIPause();
    ASSERT_EQ(Screens().ActiveUI(), UI::Pause);
    StepSeconds(1.0f);
    EXPECT_TRUE(Ads().InterstitialAdObject()->IsLoaded());
    EXPECT_TRUE(Ads().IsRewardBasedVideoAdLoaded());
}

// A disabled ad kind says so when asked to show; hiding a disabled banner is silent.
TEST_F(AdsSceneTest, DisabledKindsLogTheirErrors) {
    Debug::ResetForTests();
    SceneObject::Create("Log")->AddComponent<DebugFile>(100);
    auto logText = [] {
        std::ifstream in(DebugFile::FilePath());
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    AdController::Settings s;
    s.AdmobBannerAd = false;
    s.AdmobInterstitialAd = false;
    s.AdmobRewardBasedVideoAd = false;
    SceneObject* o = SceneObject::Create("Ads Off");
    AdController* ads = o->AddComponent<AdController>(s);
    Step();
    ads->HideBanner();
    EXPECT_EQ(logText().find("AdController Error"), std::string::npos);
    ads->DisplayBanner();
    EXPECT_NE(logText().find(AdController::BannerDisabledError), std::string::npos);
    ads->DisplayInterstitial();
    EXPECT_NE(logText().find(AdController::InterstitialDisabledError), std::string::npos);
    ads->DisplayRewardBasedVideo();
    EXPECT_NE(logText().find(AdController::RewardBasedVideoDisabledError), std::string::npos);
    EXPECT_TRUE(ads->InterstitialReady());
    Debug::ResetForTests();
}
} // namespace

namespace {
// One unit of the ad canvas is one density-independent pixel.
TEST_F(AdsSceneTest, TheAdCanvasFollowsTheScreenDensity) {
    Input::SetScreen(1080, 1920, 320.0f);
    Launch(Range::EighteenAndOlder);
    ASSERT_NE(Ads().AdvertismentScaler(), nullptr);
    EXPECT_FLOAT_EQ(Ads().AdvertismentScaler()->ConstantScaleFactor, 2.0f);
}

TEST_F(AdsSceneTest, OfflineMeansNoInternetWhateverTheInterfaces) {
    Launch(Range::EighteenAndOlder);
    Platform::SetReachabilityForTests(std::nullopt);
    Platform::SetOffline(true);
    EXPECT_FALSE(GameController::Instance->CheckInternetAvailability());
    Platform::SetOffline(false);
    Platform::SetReachabilityForTests(NetworkReachability::ReachableViaLocalAreaNetwork);
    EXPECT_TRUE(GameController::Instance->CheckInternetAvailability());
}
} // namespace

namespace {
// While the custom banner is on screen the back key does nothing; the privacy check
// withdraws it from minors.
TEST_F(AdsSceneTest, TheBackKeyWaitsWhileTheCustomBannerShows) {
    Launch(Range::EighteenAndOlder);
    Screens().DisplayUIGame();
    StepSeconds(1.2f); // past the start animation, during which pausing is refused
    Ads().SetCustomAdInitialized(true);
    Ads().CustomBannerPrivacyCheck(); // an adult who kept personal data on: allowed
    ASSERT_TRUE(Ads().CustomAdInitialized());
    Ads().DisplayBanner();
    EXPECT_TRUE(Ads().CustomAdDisplaying());
    EXPECT_FALSE(Ads().NoWifiBannerAdvertisementObject()->ActiveSelf());
    auto pressBack = [this] {
        Input::FeedKey(KeyCode::Escape, true);
        Step();
        Input::FeedKey(KeyCode::Escape, false);
        Step();
    };
    pressBack();
    EXPECT_EQ(Screens().ActiveUI(), UI::Game);
    Ads().HideBanner();
    EXPECT_FALSE(Ads().CustomAdDisplaying());
    pressBack();
    EXPECT_EQ(Screens().ActiveUI(), UI::Pause);
}

TEST_F(AdsSceneTest, TheCustomBannerIsNotForMinorsOrOptOuts) {
    for (Range range : {Range::YoungerThanThirteen, Range::ThirteenToSeventeen, Range::EighteenAndOlder}) {
        for (bool optOut : {false, true}) {
            engine.Clear();
            StorageWriter::Shared().Flush();
            std::filesystem::remove(DataDir() + SaveGameStore::FileName);
            Launch(range, 2, optOut);
            Ads().SetCustomAdInitialized(true);
            Ads().CustomBannerPrivacyCheck();
            EXPECT_EQ(Ads().CustomAdInitialized(), range == Range::EighteenAndOlder && !optOut)
                << static_cast<int>(range) << optOut;
        }
    }
}
} // namespace

namespace {
// The game's own banners are anchored where the game puts its banners (the scene's
// Bottom: the middle of the bottom edge), both at the same point, and sit on that edge.
TEST_F(AdsSceneTest, TheGamesOwnBannersSitAtTheMiddleOfTheBottomEdge) {
    Launch(Range::EighteenAndOlder);
    EXPECT_EQ(Ads().AdPosition(), AdPosition::Bottom);
    Screens().DisplayUIGame();
    Step();
    SceneObject* placeholder = Ads().NoWifiBannerAdvertisementObject();
    ASSERT_TRUE(placeholder->ActiveSelf());
    for (RectTransform* r : {RectOf(placeholder), RectOf(Ads().CustomBannerAdvertisementObject())}) {
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->AnchorMin(), glm::vec2(0.5f, 0.0f)) << r->GetSceneObject().Name();
        EXPECT_EQ(r->AnchorMax(), glm::vec2(0.5f, 0.0f));
        EXPECT_EQ(r->Pivot(), glm::vec2(0.5f, 0.0f));
    }
    glm::vec2 c[4];
    RectOf(placeholder)->GetScreenCorners(c);
    EXPECT_NEAR(std::min({c[0].y, c[1].y, c[2].y, c[3].y}), 0.0f, 0.5f); // on the bottom edge
    EXPECT_NEAR((c[0].x + c[2].x) * 0.5f, 270.0f, 0.5f);                 // in the middle
}
} // namespace

namespace {
// The "Free" coins control is offered only while a video can be shown: greyed out and not
// tappable until one has loaded, while offline, and when the service has none to give.
TEST_F(AdsSceneTest, TheFreeOfferIsMadeOnlyWhileAVideoCanBeShown) {
    Launch(Range::EighteenAndOlder);
    SceneObject* control = Screens().UIGame()->RewardBasedVideoAdCurrencyButtonObject();
    ASSERT_NE(control, nullptr);
    Button* free = control->GetComponentInChildren<Button>();
    ASSERT_NE(free, nullptr);
    Step();
    EXPECT_FALSE(free->Interactable()); // the video is still loading
    StepSeconds(1.0f);
    ASSERT_TRUE(Ads().IsRewardBasedVideoAdLoaded());
    EXPECT_TRUE(free->Interactable());

    Platform::SetReachabilityForTests(NetworkReachability::NotReachable);
    Step();
    EXPECT_FALSE(free->Interactable());
    // A tap on it asks nothing.
    glm::vec2 c[4];
    RectOf(&free->GetSceneObject())->GetScreenCorners(c);
    Input::FeedMouseMove((c[0] + c[2]) * 0.5f);
    Input::FeedMouseButton(0, true);
    Step();
    Input::FeedMouseButton(0, false);
    StepSeconds(0.5f);
    EXPECT_NE(Screens().ActiveUI(), UI::Confirm);
    Platform::SetReachabilityForTests(std::nullopt);
    Step();
    EXPECT_TRUE(free->Interactable());

    // A service with nothing to give: never offered.
    engine.Clear();
    options.NoFill = true;
    AdsService::Get().Configure(options);
    Launch(Range::EighteenAndOlder);
    StepSeconds(1.0f);
    free = Screens().UIGame()->RewardBasedVideoAdCurrencyButtonObject()->GetComponentInChildren<Button>();
    EXPECT_FALSE(free->Interactable());
}
} // namespace
