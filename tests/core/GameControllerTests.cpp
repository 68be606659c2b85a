#include "core/CoreFixture.h"
#include "core/NumberFormat.h"
#include "platform/Platform.h"

namespace {
using GameControllerTest = CoreFixture;

TEST_F(GameControllerTest, CoinsClampAtZeroAndEveryChangeIsSavedAndShown) {
    game->AddCoin(30, 0.0f);
    game->RemoveCoin(50, 0.5f);
    EXPECT_EQ(Record().Coin, 0);
    EXPECT_EQ(coinView->Durations.back(), 0.5f);
    game->SetCoin(-3, 0.25f);
    EXPECT_EQ(Record().Coin, 0);
    game->AddCoin(7, 0.0f);
    game->RemoveCoin(std::numeric_limits<int>::min() + 1, 0.0f); // a negative removal adds, it must not wrap
    EXPECT_EQ(Record().Coin, std::numeric_limits<int>::max());
    game->AddCoin(5, 0.0f); // no overflow past the top either
    EXPECT_EQ(Record().Coin, std::numeric_limits<int>::max());
    game->SetCoin(12, 0.0f);
    // Each change was saved: a fresh store reads the last one back.
    SaveGameStore reread;
    reread.LoadGame();
    EXPECT_EQ(reread.SaveGameData().Coin, 12);
    EXPECT_EQ(coinView->Durations.size(), 7u);
}

TEST_F(GameControllerTest, AddScoreSetsEveryScoreMissionToTheNewScore) {
    Record().Score = 41;
    Record().CurrentMissionType = MissionType::Mission5; // target 100 in missions.json
    missions->Start();
    game->AddScore(1, 0.0f);
    EXPECT_EQ(Record().Score, 42);
    EXPECT_EQ(Record().MissionCounterArray[4], 42);
    EXPECT_EQ(missions->CurrentMissionData()->CurrentCounter, 42);
    EXPECT_EQ(screens->Hud->Updates, 1);
}

TEST_F(GameControllerTest, SetScoreClampsAndDoesNotTouchMissions) {
    game->SetScore(-5, 0.0f);
    EXPECT_EQ(Record().Score, 0);
    game->SetScore(9, 0.0f);
    EXPECT_EQ(Record().MissionCounterArray[0], 0);
    EXPECT_EQ(scoreView->Durations.size(), 2u);
}

TEST_F(GameControllerTest, PauseAndResumeSetTheTimeScale) {
    game->PauseGame();
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    game->ResumeGame();
    EXPECT_EQ(Time::TimeScale(), 1.0f);
}

TEST_F(GameControllerTest, FrameRateSettingsApplyBeforeTheFirstFrame) {
    // The fixture's controller uses the default, sixty frames without vertical sync.
    EXPECT_EQ(Application::TargetFrameRate(), 60);
    EXPECT_EQ(Application::VSyncCount(), 0);
    GameController::Instance.Reset();
    GameController::Settings s;
    s.TargetFrameRate = GameController::TargetFrameRateType::ThirtyFramesPerSecond;
    s.MultiTouchEnabled = false;
    SceneObject::Create("Thirty")->AddComponent<GameController>(s);
    Step(1, Dt);
    EXPECT_EQ(Application::TargetFrameRate(), 30);
    EXPECT_EQ(Application::VSyncCount(), 2);
    EXPECT_FALSE(Application::MultiTouchEnabled());
    Application::SetMultiTouchEnabled(true);
}

TEST_F(GameControllerTest, RateGameOpensTheStorePageOfThePlatform) {
    std::vector<std::string> opened;
    Platform::SetOpenURLHookForTests([&](const std::string& url) { opened.push_back(url); });
    Application::SetPlatformForTests(RuntimePlatform::IPhone);
    game->RateGame();
    Application::SetPlatformForTests(RuntimePlatform::Android);
    game->RateGame();
    Application::SetPlatformForTests(RuntimePlatform::Desktop);
    game->RateGame();
    Platform::SetOpenURLHookForTests(nullptr);
    EXPECT_THAT(opened, ::testing::ElementsAre("https://apps.invalid/ca/app/id42?mt=8&action=write-review",
                                               "https://store.invalid/store/apps/details?id=clawmeadow"));
}

TEST_F(GameControllerTest, OpenURLTakesOnlyWebAddresses) {
    std::vector<std::string> opened;
    Platform::SetOpenURLHookForTests([&](const std::string& url) { opened.push_back(url); });
    for (const char* bad : {"", "file:///etc/passwd", "javascript:alert(1)", "-a https://x.invalid",
                            "https://", "http:///path", "https://x.invalid/a b", "https://x.invalid/\n"}) {
        EXPECT_FALSE(Platform::OpenURL(bad)) << bad;
    }
    EXPECT_TRUE(Platform::OpenURL("HTTPS://x.invalid/page?q=1"));
    Platform::SetOpenURLHookForTests(nullptr);
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_TRUE(logs.Contains("OpenURL - refused"));
}

TEST_F(GameControllerTest, InternetAvailabilityFollowsThePlatform) {
    EXPECT_TRUE(game->CheckInternetAvailability());
    Platform::SetReachabilityForTests(NetworkReachability::NotReachable);
    EXPECT_FALSE(game->CheckInternetAvailability());
    Platform::SetReachabilityForTests(std::nullopt);
}

TEST(NumberFormatTest, GroupsDigitsByTheCulture) {
    struct Case {
        long long Value;
        const char* Locale;
        const char* Text;
    };
    const Case cases[] = {
        {0, "en_US.UTF-8", "0"},
        {999, "en_US.UTF-8", "999"},
        {1000, "en_US.UTF-8", "1,000"},
        {1234567, "C", "1,234,567"},
        {-1234, "en_GB", "-1,234"},
        {-2147483648LL, "en", "-2,147,483,648"},
        {1234567, "de_DE.UTF-8", "1.234.567"},
        {12345, "fr_FR", "12\u00a0345"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NumberFormat::FormatN0(c.Value, NumberFormat::FromLocaleName(c.Locale)), c.Text)
            << c.Locale;
    }
    EXPECT_EQ(GameController::NumberToStringCommaNumber(1000), "1,000"); // English by default
}

TEST(StoreURLTest, StorePagesAreBuiltWithTheirPathsAndQueries) {
    EXPECT_EQ(GameController::BuildAndroidURL("store.invalid", "com.maker.", "Claw-meadow Game"),
              "https://store.invalid/store/apps/details?id=com.maker.clawmeadowgame");
    EXPECT_EQ(GameController::BuildAndroidURL("", "com.maker.", "x"), "");
    EXPECT_EQ(GameController::BuildIOSURL("apps.invalid", 42), "https://apps.invalid/ca/app/id42?mt=8");
    EXPECT_EQ(GameController::EnsureIOSStoreQuery("https://a.invalid/id1?x=1&utm_campaign=c"),
              "https://a.invalid/id1?x=1?mt=8&utm_campaign=c");
    EXPECT_EQ(GameController::EnsureIOSStoreQuery("https://a.invalid/id1"), "https://a.invalid/id1?mt=8");
}
} // namespace
