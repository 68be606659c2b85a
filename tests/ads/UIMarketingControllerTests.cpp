#include "ads/AdsSceneFixture.h"
#include "scenes/GameSceneFixture.h"
#include "support/AdServerFixture.h"
#include "support/CraftedImages.h"

#include "ads/AdServerSettings.h"
#include "ads/CrossPromotion.h"
#include "ads/UIMarketingController.h"
#include "ads/UIPrivacyController.h"
#include "core/SaveGameController.h"
#include "platform/device/Platform.h"
#include "platform/net/WebAddress.h"
#include "platform/storage/StorageWriter.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

#include <nlohmann/json.hpp>

using ::testing::ElementsAre;
using Fault = AdServer::Fault;

namespace {
class MarketingTest : public WithAdServer<GameSceneFixture> {
protected:
    void SetUp() override {
        WithAdServer::SetUp();
        AdServerSettings::SetCurrent(
            server->CrossPromotionSettings()); // this app's 7 is listed too: never offered
        Platform::SetOpenURLHookForTests([this](const std::string& url) { opened.push_back(url); });
        iconsBefore = server->Server->IconRequests();
    }
    void TearDown() override {
        AdServerSettings::SetCurrent(AdServerSettings{});
        Platform::SetOpenURLHookForTests(nullptr);
    }

    // The requests settled, then the menu's button in place.
    void Settle() {
        SettleRequests();
        StepSeconds(0.5f); // the first main menu checks every 0.1 s; the slide takes 0.4 s
    }
    void ToMenuWithFeed() {
        ToMainMenu();
        Settle();
    }
    UIMarketingController& M() { return *UIMarketingController::Instance.Get(); }
    void TapCrossPromotion() {
        SceneObject* b = M().CrossPromotionObject();
        ASSERT_NE(b, nullptr);
        glm::vec2 c[4];
        RectOf(b)->GetScreenCorners(c);
        Input::FeedMouseMove((c[0] + c[2]) * 0.5f);
        Input::FeedMouseButton(0, true);
        Step();
        Input::FeedMouseButton(0, false);
        Step();
    }
    // Away to the options screen and back to the main menu.
    void OptionsAndBack() {
        TapButton("UI Main Menu", "Options");
        hiddenOnOptions = M().CrossPromotionRect()->AnchoredPosition().x > 64.0f;
        TapButton("UI Options", "Back");
    }

    std::vector<std::string> opened;
    bool hiddenOnOptions = false;
    int iconsBefore = 0;
    int Icons() const { return server->Server->IconRequests() - iconsBefore; }
};

TEST_F(MarketingTest, TheDrawnGameShowsOnTheMainMenuWithItsIcon) {
    ToMenuWithFeed();
    ASSERT_NE(UIMarketingController::Instance.Get(), nullptr);
    EXPECT_EQ(server->Server->CrossPromotionRequests(), 1);
    EXPECT_THAT(M().PidList(), ElementsAre(101, 102, 103)); // sorted, without this app's 7
    ASSERT_TRUE(M().SelectedGame().has_value());
    EXPECT_TRUE(M().CrossPromotionGameLoaded());
    EXPECT_TRUE(M().CrossPromotionDisplayed());
    EXPECT_TRUE(M().CrossPromotionObject()->ActiveInHierarchy());
    EXPECT_NEAR(M().CrossPromotionRect()->AnchoredPosition().x, -8.0f, 0.01f);
    // The server's 128-pixel icon is decoded no larger than the button shows it on this
    // screen (with a little room for the pulse).
    Image* icon = M().CrossPromotionObject()->GetComponentInChildren<CrossPromotion>()->IconImage();
    ASSERT_TRUE(icon->GetSprite() && icon->GetSprite()->Pixels);
    const float shown = RectOf(&icon->GetSceneObject())->Rect().Width *
                        icon->GetSceneObject().GetComponentInParent<Canvas>()->ScaleFactor();
    EXPECT_GE(icon->GetSprite()->PixelWidth, static_cast<int>(shown));
    EXPECT_LE(icon->GetSprite()->PixelWidth, static_cast<int>(shown * 1.1f) + 1);
    EXPECT_LT(icon->GetSprite()->PixelWidth, 128);

    // Only on the main menu: the options screen hides it, coming back shows it again.
    OptionsAndBack();
    EXPECT_TRUE(hiddenOnOptions);
    StepSeconds(0.5f);
    EXPECT_TRUE(M().CrossPromotionDisplayed());

    // A run hides it and asks for a new draw, whose icon is fetched at once.
    int icons = Icons();
    TapButton("UI Main Menu", "Play");
    EXPECT_FALSE(M().CrossPromotionDisplayed());
    EXPECT_FALSE(M().CrossPromotionObject()->ActiveSelf());
    EXPECT_GT(M().CrossPromotionRect()->AnchoredPosition().x, 64.0f); // off the screen
    ASSERT_TRUE(WebClient::Shared().WaitForAll(20.0));
    EXPECT_EQ(Icons(), icons + 1);
}

TEST_F(MarketingTest, ATappedGameOpensItsStorePageAndIsNeverOfferedAgain) {
    ToMenuWithFeed();
    std::vector<int> tapped;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(M().CrossPromotionDisplayed()) << i;
        int pid = M().SelectedGame()->Pid;
        TapCrossPromotion();
        tapped.push_back(pid);
        ASSERT_EQ(opened.size(), tapped.size());
        EXPECT_EQ(opened.back(),
                  server->Server->BaseUrl() + "/store/" + std::to_string(pid) + "?utm_source=clawmeadow");
        EXPECT_EQ(SaveGameController::Instance->SaveGameData().CrossPromotionUsedPidList, tapped);
        EXPECT_GT(M().CrossPromotionRect()->AnchoredPosition().x, 64.0f); // slid away at once
        Settle();
        OptionsAndBack();
        StepSeconds(0.5f);
        if (i < 2) {
            EXPECT_EQ(std::find(tapped.begin(), tapped.end(), M().SelectedGame()->Pid), tapped.end())
                << "reused";
        }
    }
    // Every game used: nothing is left to show, and the button stays off the screen.
    EXPECT_TRUE(M().AvailablePidList().empty());
    EXPECT_GT(M().CrossPromotionRect()->AnchoredPosition().x, 64.0f);
}

// The used ids are stored at the tap and read at the next launch: the tapped game is not
// offered again, the other one still is.
TEST_F(MarketingTest, ATappedGameIsNotOfferedAgainAfterARelaunch) {
    auto config = AdServerForTests::DefaultConfig();
    config.Games = {7, 101, 102};
    server->Server->SetConfig(config);
    ToMenuWithFeed();
    ASSERT_TRUE(M().CrossPromotionDisplayed());
    const int tapped = M().SelectedGame()->Pid;
    TapCrossPromotion();

    StorageWriter::Shared().Flush();
    engine.Clear();
    Scenes::RegisterScenes(engine);
    engine.LoadScene(Scenes::LoaderSceneName);
    ToMenuWithFeed();
    EXPECT_THAT(M().PidList(), ElementsAre(101, 102));
    EXPECT_THAT(M().AvailablePidList(), ElementsAre(tapped == 101 ? 102 : 101));
    EXPECT_EQ(SaveGameController::Instance->SaveGameData().CrossPromotionUsedPidList,
              std::vector<int>{tapped});
}

// What the reply names is not all taken: a game whose icon or store page is plain http or
// on the local network, or whose id is past int's range (and would wrap to this app's own
// 7), is left out; the one good game is offered and opens.
TEST_F(MarketingTest, AddressesAndIdsTheGameWillNotUseAreLeftOut) {
    const std::string base = server->Server->BaseUrl();
    auto game = [&](long long pid, const std::string& icon, const std::string& store) {
        return nlohmann::json{{"Pid", pid}, {"ImageURL", icon}, {"RedirectURL", store}};
    };
    nlohmann::json list =
        nlohmann::json::array({game(201, "http://example.com/i.png", base + "/store/201"),
                               game(202, base + "/icons/202.png", "http://example.com/store"),
                               game(203, "https://192.168.1.10/i.png", base + "/store/203"),
                               game(204, base + "/icons/204.png", "https://localhost/store"),
                               game(4294967303LL, base + "/icons/7.png", base + "/store/7"), // 2^32 + 7
                               game(205, base + "/icons/205.png", base + "/store/205")});
    auto config = AdServerForTests::DefaultConfig();
    config.CrossPromotionBody = nlohmann::json{{"CrossPromotionGameDataList", list}}.dump();
    server->Server->SetConfig(config);
    LogCapture log;
    ToMenuWithFeed();
    EXPECT_THAT(M().PidList(), ElementsAre(205));
    EXPECT_TRUE(log.Contains("Pid out of range"));
    ASSERT_TRUE(M().CrossPromotionDisplayed());
    TapCrossPromotion();
    EXPECT_THAT(opened, ElementsAre(base + "/store/205"));
}

TEST(AdAddressTest, LocalHostsAndSchemes) {
    struct Case {
        const char* Url;
        const char* Host;
        bool Local;
    };
    const Case cases[] = {
        {"https://ads.example.com/x", "ads.example.com", false},
        {"https://User@Ads.Example.com:8443/x?y", "ads.example.com", false},
        {"https://8.8.8.8/i.png", "8.8.8.8", false},
        {"https://127.0.0.1:9/i.png", "127.0.0.1", true},
        {"https://10.1.2.3/", "10.1.2.3", true},
        {"https://172.20.0.1/", "172.20.0.1", true},
        {"https://172.32.0.1/", "172.32.0.1", false},
        {"https://192.168.0.1/", "192.168.0.1", true},
        {"https://169.254.169.254/latest", "169.254.169.254", true},
        {"https://100.64.0.1/", "100.64.0.1", true},
        {"https://0.0.0.0/", "0.0.0.0", true},
        {"https://2130706433/", "2130706433", true}, // 127.0.0.1 as one number
        {"https://0x7f.1/", "0x7f.1", true},
        {"https://localhost./", "localhost", true},
        {"https://printer.local/", "printer.local", true},
        {"https://[::1]:8443/", "::1", true},
        {"https://[::ffff:192.168.1.1]/", "::ffff:192.168.1.1", true},
        {"https://[fe80::1%25eth0]/", "fe80::1", true},
        {"https://[fd00::5]/", "fd00::5", true},
        {"https://[2001:db8::1]/", "2001:db8::1", false},
        {"https://[not:an:address]/", "not:an:address", true},
        {"https://1password.com/", "1password.com", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WebAddress::Host(c.Url), c.Host) << c.Url;
        EXPECT_EQ(WebAddress::IsLocalNetworkHost(WebAddress::Host(c.Url)), c.Local) << c.Url;
    }
    EXPECT_TRUE(WebAddress::IsHttps("HTTPS://a/"));
    for (const char* url : {"http://a/", "https://", "javascript:alert(1)", "itms-apps://x", ""}) {
        EXPECT_FALSE(WebAddress::IsHttps(url)) << url;
    }
}

TEST_F(MarketingTest, ChildrenAndOfflinePlayersAreNeverShownIt) {
    ToMenuWithFeed();
    ASSERT_TRUE(M().CrossPromotionDisplayed());
    // The age range as stored (this test build's age gate plays as an adult and is taken
    // out of the way, so the stored range decides).
    UIPrivacyController::Instance.Reset();
    SaveGameController::Instance->SaveGameData().AgeRangeType = AgeRangeType::YoungerThanThirteen;
    OptionsAndBack();
    StepSeconds(0.5f);
    EXPECT_FALSE(M().CrossPromotionDisplayed());

    SaveGameController::Instance->SaveGameData().AgeRangeType = AgeRangeType::ThirteenToSeventeen;
    Platform::SetReachabilityForTests(NetworkReachability::NotReachable);
    OptionsAndBack();
    StepSeconds(0.5f);
    Platform::SetReachabilityForTests(std::nullopt);
    EXPECT_FALSE(M().CrossPromotionDisplayed());
}

// A list the server spoils, or an icon it spoils: nothing shows and nothing breaks; a
// spoilt icon is fetched again at the next run start.
TEST_F(MarketingTest, BadRepliesLeaveTheButtonHidden) {
    auto config = AdServerForTests::DefaultConfig();
    config.CrossPromotionFault = Fault::WrongTypes;
    server->Server->SetConfig(config);
    LogCapture log;
    ToMenuWithFeed();
    EXPECT_TRUE(log.Contains("cross-promotion reply refused"));
    EXPECT_FALSE(M().CrossPromotionData().has_value());
    EXPECT_TRUE(M().PidList().empty());
    EXPECT_FALSE(M().CrossPromotionDisplayed());
    EXPECT_EQ(Icons(), 0);
}

TEST_F(MarketingTest, ASpoiltIconHidesTheButtonUntilTheNextDraw) {
    auto config = AdServerForTests::DefaultConfig();
    config.IconFault = Fault::NotImage;
    server->Server->SetConfig(config);
    ToMenuWithFeed();
    EXPECT_EQ(Icons(), 1);
    EXPECT_FALSE(M().CrossPromotionGameLoaded());
    EXPECT_FALSE(M().CrossPromotionDisplayed());

    server->Server->SetConfig(AdServerForTests::DefaultConfig());
    TapButton("UI Main Menu", "Play"); // a run start draws again
    Settle();
    EXPECT_EQ(Icons(), 2);
    EXPECT_TRUE(M().CrossPromotionGameLoaded());

    // A 66 KB JPEG that tells a parser of its own 16 x 16 and is 6000 x 6000 (144 MB
    // decoded): refused at the decoder's header, like any spoilt icon.
    config.IconFault = Fault::None;
    config.IconBody = CraftedImages::LyingJpeg();
    server->Server->SetConfig(config);
    LogCapture log;
    M().UpdateCrossPromotionGame(); // as the next run start does
    M().HideCrossPromotion();
    Settle();
    EXPECT_EQ(Icons(), 3);
    EXPECT_FALSE(M().CrossPromotionGameLoaded());
    EXPECT_TRUE(log.Contains("6000x6000 pixels refused"));
}

TEST(CrossPromotionReplyTest, ShapesOfTheReply) {
    struct Case {
        const char* Text;
        bool Accepted;
        std::size_t Games;
    };
    const Case cases[] = {
        {R"({"CrossPromotionGameDataList":[{"Pid":3,"ImageURL":"https://a/i.png","RedirectURL":"https://a/s"}]})",
         true, 1},
        {R"({})", true, 0},
        {R"({"CrossPromotionGameDataList":[{}]})", true, 1}, // defaults: Pid 0, never shown
        {R"({"CrossPromotionGameDataList":{"Pid":1}})", false, 0},
        {R"({"CrossPromotionGameDataList":[{"Pid":"1"}]})", false, 0},
        {R"({"CrossPromotionGameDataList":[{"Pid":1.5}]})", false, 0},
        {R"({"CrossPromotionGameDataList":[{"ImageURL":7}]})", false, 0},
        {R"([1,2])", false, 0},
        {"<html>", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        auto data = UIMarketingController::ParseReply(c.Text);
        ASSERT_EQ(data.has_value(), c.Accepted);
        if (data) {
            EXPECT_EQ(data->CrossPromotionGameDataList.size(), c.Games);
        }
    }
    std::string deep(100000, '[');
    EXPECT_FALSE(UIMarketingController::ParseReply(deep).has_value());
}

// A reply within the size cap can still list thousands of games: the first MaxGames are
// read (a maker has a few dozen), with one line for the rest; a Pid past int's range is
// left out rather than wrapped.
TEST(CrossPromotionReplyTest, TheGamesReadAreBounded) {
    nlohmann::json list = nlohmann::json::array();
    for (int pid = 1; pid <= 4000; ++pid) {
        list.push_back({{"Pid", pid}});
    }
    list.push_back({{"Pid", 4294967303LL}});
    const std::string text = nlohmann::json{{"CrossPromotionGameDataList", list}}.dump();
    ASSERT_LE(text.size(), UIMarketingController::MaxReplyBytes);
    LogCapture log;
    auto data = UIMarketingController::ParseReply(text);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->CrossPromotionGameDataList.size(), UIMarketingController::MaxGames);
    EXPECT_EQ(data->CrossPromotionGameDataList.back().Pid, static_cast<int>(UIMarketingController::MaxGames));
    EXPECT_TRUE(log.Contains("the rest are left out"));

    for (long long pid : {4294967303LL, -4294967289LL, 2147483648LL}) {
        auto wide = UIMarketingController::ParseReply(
            nlohmann::json{{"CrossPromotionGameDataList", {{{"Pid", pid}}}}}.dump());
        ASSERT_TRUE(wide);
        EXPECT_TRUE(wide->CrossPromotionGameDataList.empty()) << pid;
    }
}

TEST(CrossPromotionReplyTest, StoreAddressOnIPhoneGetsTheMediaType) {
    using M = UIMarketingController;
    EXPECT_EQ(M::StoreURL("https://s/app?id=1&utm_campaign=x", false), "https://s/app?id=1&utm_campaign=x");
    EXPECT_EQ(M::StoreURL("https://s/app/id1?mt=8", true), "https://s/app/id1?mt=8");
    EXPECT_EQ(M::StoreURL("https://s/app/id1&utm_campaign=x", true), "https://s/app/id1?mt=8&utm_campaign=x");
    EXPECT_EQ(M::StoreURL("https://s/app/id1&utm_campaign=x&utm_campaign=y", true),
              "https://s/app/id1?mt=8&utm_campaign=x?mt=8&utm_campaign=y"); // every one, as the rule says
    EXPECT_EQ(M::StoreURL("https://s/app/id1&ref=y", true), "https://s/app/id1&ref=y");
    EXPECT_EQ(M::StoreURL("https://s/app/id1", true), "https://s/app/id1?mt=8");
    EXPECT_EQ(M::StoreURL("", true), "");
}

TEST(CrossPromotionReplyTest, PositionsAlongEachEdge) {
    using T = UIMarketingController::CrossPromotionType;
    EXPECT_EQ(UIMarketingController::HiddenPosition(T::Bottom), -85.0f);
    EXPECT_EQ(UIMarketingController::ShownPosition(T::Bottom), 24.0f);
    EXPECT_EQ(UIMarketingController::HiddenPosition(T::Left), -85.0f);
    EXPECT_EQ(UIMarketingController::ShownPosition(T::Left), 8.0f);
    EXPECT_EQ(UIMarketingController::HiddenPosition(T::Right), 85.0f);
    EXPECT_EQ(UIMarketingController::ShownPosition(T::Right), -8.0f);
}

// The list and its icons are fetched only once the age gate knows the player is thirteen
// or older: never for a child, and not while the gate is still open on a first launch.
class MarketingPrivacyTest : public WithAdServer<AdsSceneTest> {
protected:
    void SetUp() override {
        WithAdServer::SetUp();
        AdServerSettings::SetCurrent(server->CrossPromotionSettings());
    }
    void TearDown() override { AdServerSettings::SetCurrent(AdServerSettings{}); }
};

TEST_F(MarketingPrivacyTest, NothingIsFetchedForChildrenOrBeforeTheAgeIsKnown) {
    const std::pair<std::optional<AgeRangeType>, int> cases[] = {
        {std::nullopt, 0},
        {AgeRangeType::YoungerThanThirteen, 0},
        {AgeRangeType::ThirteenToSeventeen, 1},
        {AgeRangeType::EighteenAndOlder, 1},
    };
    for (const auto& [stored, expected] : cases) {
        SCOPED_TRACE(static_cast<int>(stored.value_or(AgeRangeType::None)));
        const int lists = server->Server->CrossPromotionRequests();
        const int icons = server->Server->IconRequests();
        Launch(stored);
        SettleRequests();
        StepSeconds(0.5f);
        EXPECT_EQ(server->Server->CrossPromotionRequests() - lists, expected);
        EXPECT_EQ(server->Server->IconRequests() - icons, expected);
        engine.Clear();
    }
}
} // namespace
