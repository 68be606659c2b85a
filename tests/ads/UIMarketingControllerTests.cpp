#include "scenes/GameSceneFixture.h"
#include "support/AdServerFixture.h"

#include "ads/AdServerSettings.h"
#include "ads/CrossPromotion.h"
#include "ads/UIMarketingController.h"
#include "ads/UIPrivacyController.h"
#include "core/SaveGameController.h"
#include "platform/device/Platform.h"
#include "platform/ui/Image.h"

using ::testing::ElementsAre;
using Fault = AdServer::Fault;

namespace {
class MarketingTest : public WithAdServer<GameSceneFixture> {
protected:
    void SetUp() override {
        WithAdServer::SetUp();
        AdServerSettings settings;
        settings.ServerURL = server->Server->BaseUrl();
        settings.CrossPromotionPath = "/crosspromotion";
        settings.AndroidLumericId = 7; // listed by the server too: never offered
        AdServerSettings::SetCurrent(settings);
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
    Image* icon = M().CrossPromotionObject()->GetComponentInChildren<CrossPromotion>()->IconImage();
    ASSERT_TRUE(icon->GetSprite() && icon->GetSprite()->Pixels);
    EXPECT_EQ(icon->GetSprite()->PixelWidth, 128);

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

TEST(CrossPromotionReplyTest, StoreAddressOnIPhoneGetsTheMediaType) {
    using M = UIMarketingController;
    EXPECT_EQ(M::StoreURL("https://s/app?id=1&utm_campaign=x", false), "https://s/app?id=1&utm_campaign=x");
    EXPECT_EQ(M::StoreURL("https://s/app/id1?mt=8", true), "https://s/app/id1?mt=8");
    EXPECT_EQ(M::StoreURL("https://s/app/id1&utm_campaign=x", true), "https://s/app/id1?mt=8&utm_campaign=x");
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
} // namespace
