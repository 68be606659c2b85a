/*
 * Exercises the game controller's coins, score, pause, frame rate, touch, locale, network and
 * store page behaviour. Tests on the core fixture call the controller, then read the save record,
 * a freshly loaded store or the counters of the test doubles; the plain tests at the end call
 * static helpers directly. Platform, input, locale and application settings are shared by the
 * whole process, so a test that changes them puts them back. A test that needs a controller with
 * other settings clears Instance before it adds one.
 */
#include "core/CoreFixture.h"
#include "core/NumberFormat.h"
#include "platform/device/Platform.h"

#include <cstdlib>

namespace {
using GameControllerTest = CoreFixture;

// The balance goes 30, then 30 - 50 clamped to 0, then 0 again for -3, then 7. Removing
// -2147483647 would give 2147483654, which is above the int maximum of 2147483647, so it stops
// there; adding 5 leaves it there, and the last call sets 12.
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
    // Seven calls give seven view updates, including those that left the balance as it was.
    EXPECT_EQ(coinView->Durations.size(), 7u);
}

TEST_F(GameControllerTest, AddScoreSetsEveryScoreMissionToTheNewScoreAndSavesNothingItself) {
    Record().Score = 41;
    Record().CurrentMissionType = MissionType::Mission5; // target 100 in missions.json
    // Start runs again after the record was edited, so that the mission controller takes up the
    // mission set above.
    missions->Start();
    game->AddScore(1, 0.0f);
    EXPECT_EQ(Record().Score, 42);
    // Counters are indexed from 0, so Mission5 is element 4. It receives the new score of 42, not
    // the 1 that was added, and 42 is below the target of 100, so the mission stays open.
    EXPECT_EQ(Record().MissionCounterArray[4], 42);
    EXPECT_EQ(missions->CurrentMissionData()->CurrentCounter, 42);
    EXPECT_EQ(screens->Hud->Updates, 1);
    // A point of score comes every second of a run: it is saved when the run ends (or with a
    // score mission's counter), not by each point. Past the last mission no counter takes it.
    Record().CurrentMissionType = MissionType::Mission21;
    missions->Start();
    game->AddScore(1, 0.0f);
    EXPECT_EQ(Record().Score, 43);
    SaveGameStore reread;
    reread.LoadGame();
    // Less than, not a fixed value: an earlier score may have been saved along with the counter of
    // Mission5. Only the last point must be absent from the file.
    EXPECT_LT(reread.SaveGameData().Score, 43);
}

TEST_F(GameControllerTest, VibratesOnlyWithVibrationSwitchedOn) {
    for (bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        Record().VibrateEnabled = enabled;
        // The platform's counter is shared and keeps growing, so only the difference made by this
        // call is compared.
        const int before = Platform::VibrationsForTests();
        game->Vibrate();
        EXPECT_EQ(Platform::VibrationsForTests() - before, enabled ? 1 : 0);
    }
}

// Setting the score leaves the first mission's counter at 0 even when the score becomes 9; passing
// a score on to missions belongs to AddScore. Both calls update the view, the clamped one
// included.
TEST_F(GameControllerTest, SetScoreClampsAndDoesNotTouchMissions) {
    game->SetScore(-5, 0.0f);
    EXPECT_EQ(Record().Score, 0);
    game->SetScore(9, 0.0f);
    EXPECT_EQ(Record().MissionCounterArray[0], 0);
    EXPECT_EQ(scoreView->Durations.size(), 2u);
}

TEST_F(GameControllerTest, PauseAndResumeStopAndRestartGameTimeButNotRealTime) {
    StartPlaying();
    player->SetMoving(true);
    StepSeconds(2.0f, Dt);
    const int scoreBefore = Record().Score;
    const int spawnsBefore = layout->Count("Enemy");
    // Guards the checks after the pause: if no score had been gained, an unchanged score would
    // prove nothing.
    ASSERT_GT(scoreBefore, 0);

    game->PauseGame();
    const double gameTime = Time::GameTime();
    const double realTime = Time::RealTime();
    StepSeconds(4.0f, Dt);
    // Paused: no game time passes, so no score and no spawns; real time goes on.
    EXPECT_EQ(Time::GameTime(), gameTime);
    EXPECT_NEAR(Time::RealTime() - realTime, 4.0, 0.05);
    EXPECT_EQ(Record().Score, scoreBefore);
    EXPECT_EQ(layout->Count("Enemy"), spawnsBefore);

    game->ResumeGame();
    StepSeconds(4.0f, Dt);
    EXPECT_NEAR(Time::GameTime() - gameTime, 4.0, 0.05);
    // Four seconds should bring about four points. One less is accepted, because the pause can
    // fall anywhere within a scoring interval.
    EXPECT_GE(Record().Score, scoreBefore + 3);
    EXPECT_GT(layout->Count("Enemy"), spawnsBefore);
}

TEST_F(GameControllerTest, FrameRateSettingsApplyBeforeTheFirstFrame) {
    // The fixture's controller uses the default, sixty frames without vertical sync.
    EXPECT_EQ(Application::TargetFrameRate(), 60);
    EXPECT_EQ(Application::VSyncCount(), 0);
    // Clears the fixture's controller from Instance, so that the one with its own settings can
    // take its place and apply them.
    GameController::Instance.Reset();
    GameController::Settings s;
    s.TargetFrameRate = GameController::TargetFrameRateType::ThirtyFramesPerSecond;
    s.MultiTouchEnabled = false;
    SceneObject::Create("Thirty")->AddComponent<GameController>(s);
    Step(1, Dt);
    EXPECT_EQ(Application::TargetFrameRate(), 30);
    // Thirty frames goes with a vertical sync count of 2, whereas the default above leaves it at
    // 0.
    EXPECT_EQ(Application::VSyncCount(), 2);
    EXPECT_FALSE(Application::MultiTouchEnabled());
    // The switch belongs to the application, not to the controller, and would otherwise stay off
    // for later tests.
    Application::SetMultiTouchEnabled(true);
}

// Finger 1 goes down first, so the press, move and lift of finger 2 must leave no trace. Finger 3
// is accepted only after finger 1 has been lifted and a step has passed.
TEST_F(GameControllerTest, WithMultitouchOffOnlyTheFirstTouchCounts) {
    GameController::Instance.Reset();
    GameController::Settings s;
    s.MultiTouchEnabled = false;
    SceneObject::Create("OneFinger")->AddComponent<GameController>(s);
    Step(1, Dt);
    Input::FeedTouchDown(1, {100.0f, 100.0f});
    Input::FeedTouchDown(2, {300.0f, 300.0f});
    Input::FeedTouchMove(2, {310.0f, 300.0f});
    Step(1, Dt);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).FingerId, 1);
    Input::FeedTouchUp(2, {310.0f, 300.0f}); // the ignored finger's lift changes nothing
    EXPECT_EQ(Input::GetTouch(0).Phase, TouchPhase::Stationary);
    Input::FeedTouchUp(1, {100.0f, 100.0f});
    Step(1, Dt);
    // Once the first finger is up, a new press counts again.
    Input::FeedTouchDown(3, {50.0f, 50.0f});
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).FingerId, 3);

    // The default setting keeps every finger.
    Input::Reset();
    Application::SetMultiTouchEnabled(true);
    Input::FeedTouchDown(1, {100.0f, 100.0f});
    Input::FeedTouchDown(2, {300.0f, 300.0f});
    EXPECT_EQ(Input::TouchCount(), 2);
    Input::Reset();
}

TEST_F(GameControllerTest, NumbersFollowTheLocaleFromTheStartEnglishWhenUnknown) {
    const char* saved = std::getenv("LC_ALL");
    // Copied into a string because the setenv calls below may invalidate the pointer from getenv.
    // The pointer itself is later used only to tell whether the variable was set at all.
    const std::string before = saved ? saved : "";
    const std::pair<const char*, const char*> table[] = {
        {"de_DE.UTF-8", "1.234.567"}, {"fr_FR.UTF-8", "1\u00a0234\u00a0567"}, {"xx_YY", "1,234,567"},
        {"C.UTF-8", "1,234,567"},     {"en_GB.UTF-8", "1,234,567"},
    };
    for (const auto& [locale, text] : table) {
        SCOPED_TRACE(locale);
        ::setenv("LC_ALL", locale, 1);
        GameController::Instance.Reset();
        // The text is checked right after this line without a step, so the locale has to be
        // applied while the component is being added. Each pass needs a new controller to read the
        // changed variable.
        SceneObject::Create("Launch")->AddComponent<GameController>(GameController::Settings{});
        EXPECT_EQ(GameController::NumberToStringCommaNumber(1234567), text);
    }
    if (saved) {
        ::setenv("LC_ALL", before.c_str(), 1);
    } else {
        ::unsetenv("LC_ALL");
    }
    // The culture is shared as well; the test of the English default further down depends on it
    // being put back.
    NumberFormat::SetCurrentCulture({});
}

TEST_F(GameControllerTest, RateGameOpensTheStorePageOfThePlatform) {
    std::vector<std::string> opened;
    // The hook takes the address instead of opening it. It refers to the local vector, so it has
    // to be removed before this test returns.
    Platform::SetOpenURLHookForTests([&](const std::string& url) { opened.push_back(url); });
    Application::SetPlatformForTests(RuntimePlatform::IPhone);
    game->RateGame();
    Application::SetPlatformForTests(RuntimePlatform::Android);
    game->RateGame();
    Application::SetPlatformForTests(RuntimePlatform::Desktop);
    game->RateGame();
    Platform::SetOpenURLHookForTests(nullptr);
    // Three calls, two addresses: the desktop has no store page and opens nothing. The iOS page
    // gets an extra query part that asks for the review form.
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

TEST_F(GameControllerTest, InternetIsAvailableUnlessTheDeviceReportsNoNetworkAtAll) {
    // The desktop has no reachability signal and counts as reachable.
    EXPECT_TRUE(game->CheckInternetAvailability());
    const std::pair<NetworkReachability, bool> table[] = {
        {NetworkReachability::NotReachable, false},
        {NetworkReachability::ReachableViaCarrierDataNetwork, true}, // mobile data counts
        {NetworkReachability::ReachableViaLocalAreaNetwork, true},
        {NetworkReachability::NotReachable, false}, // and it follows a change at once
    };
    for (const auto& [reachability, available] : table) {
        Platform::SetReachabilityForTests(reachability);
        EXPECT_EQ(game->CheckInternetAvailability(), available) << static_cast<int>(reachability);
    }
    // An empty value removes the override, and the desktop counts as reachable again.
    Platform::SetReachabilityForTests(std::nullopt);
    EXPECT_TRUE(game->CheckInternetAvailability());
}

TEST(NumberFormatTest, GroupsDigitsByTheCulture) {
    struct Case {
        long long Value;
        const char* Locale;
        const char* Text;
    };
    // 999 and 1000 sit on either side of the first separator. The sign stays outside the grouping,
    // as in -1,234, and the lowest 32-bit value is there because its positive counterpart does not
    // fit in an int.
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
    // The project name is put in lower case and loses its dash and blank before it follows the
    // prefix: "Claw-meadow Game" becomes "clawmeadowgame".
    EXPECT_EQ(GameController::BuildAndroidURL("store.invalid", "com.maker.", "Claw-meadow Game"),
              "https://store.invalid/store/apps/details?id=com.maker.clawmeadowgame");
    // Without a host there is no page to build, and the result is empty rather than half an
    // address.
    EXPECT_EQ(GameController::BuildAndroidURL("", "com.maker.", "x"), "");
    EXPECT_EQ(GameController::BuildIOSURL("apps.invalid", 42), "https://apps.invalid/ca/app/id42?mt=8");
    EXPECT_EQ(GameController::EnsureIOSStoreQuery("https://a.invalid/id1?x=1&utm_campaign=c"),
              "https://a.invalid/id1?x=1?mt=8&utm_campaign=c");
    EXPECT_EQ(GameController::EnsureIOSStoreQuery("https://a.invalid/id1"), "https://a.invalid/id1?mt=8");
    EXPECT_EQ(GameController::BuildIOSURL("apps.invalid", 0), ""); // no id, no page
}

// The two stores are judged separately: each case expects exactly the errors of its own blank
// fields. Surrounding blanks are trimmed, so "  " counts as unset, and the iOS page that passes
// has "?mt=8" added.
TEST_F(GameControllerTest, TheStoreChecksCleanThePagesAndLogEachOneLeftUnset) {
    struct Case {
        const char* Android;
        const char* IOS;
        bool AndroidError, IOSError;
    };
    const Case cases[] = {
        {" https://store.invalid/a ", "https://apps.invalid/id1 ", false, false},
        {"", "https://apps.invalid/id1", true, false},
        {"https://store.invalid/a", "  ", false, true},
        {"", "", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Android) + " | " + c.IOS);
        // The checks also demand that an error is absent, so lines from the previous case must be
        // gone.
        logs.Entries.clear();
        game->SetAndroidURL(c.Android);
        game->SetIOSURL(c.IOS);
        game->ValidateSettings();
        EXPECT_EQ(game->AndroidURL(), c.AndroidError ? "" : "https://store.invalid/a");
        EXPECT_EQ(game->IOSURL(), c.IOSError ? "" : "https://apps.invalid/id1?mt=8");
        EXPECT_EQ(logs.Contains("Build Error - Android store page URL not setup properly.\nWill fail android "
                                "publish build."),
                  c.AndroidError);
        EXPECT_EQ(logs.Contains(
                      "Build Error - iOS store page URL not setup properly.\nWill fail iOS publish build."),
                  c.IOSError);
    }
}
} // namespace
