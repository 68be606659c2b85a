// The ads service stand-in: loads that take their time on the frame clock, no-fill and
// offline, events made on the worker thread but handled on the main thread, stale events
// dropped, the rewarded video's pay rule and the trace file.
#include "platform/device/WorkerThreads.h"
#include "platform/services/AdsService.h"
#include "support/Harness.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

namespace {
// Drives the ads service through its public calls and a hand-turned clock, and checks which events
// reach the subscribers and when. A test creates an ad, subscribes, calls LoadAd or Show and then
// ticks, and looks at its event counts after the ticks because the answers arrive on that clock.
// The service is one shared object, so the fixture configures it anew for each test with short
// times: 0.5 seconds for a load, 2 before an interstitial may close, 4 for a rewarded video. Tests
// that need other options configure a changed copy.
class AdsServiceTest : public Harness {
protected:
    // The members used here are declared further down but are initialised before this body runs.
    AdsServiceTest() {
        options.LoadSeconds = 0.5f;
        options.InterstitialCloseSeconds = 2.0f;
        options.RewardedSeconds = 4.0f;
        service.Configure(options);
    }
    // Frames of the service's own clock (as its overlay ticks it).
    void Tick(float seconds, float dt = 0.1f) {
        // The margin is there because t is a sum of rounded floats: Tick(0.4f) takes four steps,
        // at t = 0, 0.1, 0.2 and 0.3, and a sum landing just under 0.4 must not add a fifth. Steps
        // are whole, so 0.25 seconds takes three of them and passes 0.3.
        for (float t = 0.0f; t < seconds - 1e-4f; t += dt) {
            service.Tick(dt);
        }
    }
    // A line that is not valid JSON makes parse throw and so fails the calling test. A file that
    // cannot be opened gives an empty list.
    std::vector<nlohmann::ordered_json> TraceLines(const std::string& path) {
        std::vector<nlohmann::ordered_json> lines;
        std::ifstream in(path);
        std::string line;
        while (std::getline(in, line)) {
            lines.push_back(nlohmann::ordered_json::parse(line));
        }
        return lines;
    }
    AdsService& service = AdsService::Get();
    AdsService::Options options;
};

TEST_F(AdsServiceTest, ALoadAnswersAfterItsDelayOnTheMainThread) {
    auto banner = BannerView::Create("unit-b", AdSize::Banner(), AdPosition::Bottom);
    int loaded = 0;
    // Starts as the id of no thread, so the comparison below also fails if the handler never ran.
    std::thread::id handlerThread;
    banner->OnAdLoaded.Subscribe([&] {
        ++loaded;
        handlerThread = std::this_thread::get_id();
    });
    banner->LoadAd(AdRequest{});
    Tick(0.4f);
    EXPECT_EQ(loaded, 0);
    EXPECT_FALSE(banner->IsLoaded());
    Tick(0.2f);
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(banner->IsLoaded());
    EXPECT_EQ(handlerThread, std::this_thread::get_id());
    EXPECT_EQ(service.ShownBanner(), banner.get()); // a new banner shows itself once loaded
    banner->Hide();
    EXPECT_EQ(service.ShownBanner(), nullptr);
}

// Without worker threads (the browser build) the jobs run at the hand-off on the main
// thread: the same answers come at the same ticks, stale ones are still dropped.
TEST_F(AdsServiceTest, WithoutWorkerThreadsTheAnswersComeAtTheSameTicks) {
    // This switch outlives the test, so it is set back at the end. The checks in between are
    // EXPECTs, which do not return early and so cannot skip that.
    WorkerThreads::SetAvailableForTests(false);
    bool initialized = false;
    service.Initialize([&] { initialized = true; });
    auto banner = BannerView::Create("unit-b", AdSize::Banner(), AdPosition::Bottom);
    int loaded = 0;
    banner->OnAdLoaded.Subscribe([&] { ++loaded; });
    banner->LoadAd(AdRequest{});
    Tick(0.3f);
    EXPECT_TRUE(initialized);
    banner->LoadAd(AdRequest{}); // the first answer is now stale
    // 0.7 seconds in, the first load's time (0.5) has passed and the second's (0.3 + 0.5 = 0.8)
    // has not, so a count of 0 means the first answer was dropped. The next 0.2 seconds pass 0.8.
    Tick(0.4f);
    EXPECT_EQ(loaded, 0);
    Tick(0.2f);
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(banner->IsLoaded());
    service.ResetForTests();
    WorkerThreads::SetAvailableForTests(true);
}

TEST_F(AdsServiceTest, NoFillAndOfflineLoadsFail) {
    for (bool offline : {false, true}) {
        AdsService::Options o = options;
        // Exactly one of the two causes is on in each round, so the error text shows which one the
        // service reported.
        o.NoFill = !offline;
        o.Offline = offline;
        service.Configure(o);
        auto video = RewardedAd::Create("unit-r");
        std::string error;
        video->OnAdFailedToLoad.Subscribe([&](const std::string& e) { error = e; });
        video->LoadAd(AdRequest{});
        Tick(0.6f);
        EXPECT_FALSE(video->IsLoaded());
        EXPECT_EQ(error, offline ? "Network error: no connection" : "No fill") << offline;
    }
}

TEST_F(AdsServiceTest, EventsOfADestroyedOrReloadedAdAreDropped) {
    auto first = InterstitialAd::Create("unit-i");
    int failures = 0;
    first->OnAdFailedToLoad.Subscribe([&](const std::string&) { ++failures; });
    first->LoadAd(AdRequest{});
    first->Destroy();
    // Twice the load time, so an answer that was still going to come would have come by now.
    Tick(1.0f);
    EXPECT_FALSE(first->IsLoaded());

    // Two loads in a row: only the newer one's answer counts.
    auto banner = BannerView::Create("unit-b", AdSize::Banner(), AdPosition::Top);
    int loaded = 0;
    banner->OnAdLoaded.Subscribe([&] { ++loaded; });
    banner->LoadAd(AdRequest{});
    Tick(0.3f);
    banner->LoadAd(AdRequest{});
    Tick(0.3f);
    EXPECT_EQ(loaded, 0); // the first answer was stale
    Tick(0.3f);
    EXPECT_EQ(loaded, 1);
    // Checked last so that it covers the whole test: the destroyed ad's load must not come back as
    // a failure either.
    EXPECT_EQ(failures, 0);
}

TEST_F(AdsServiceTest, ARewardedVideoPaysOnlyWhenWatchedToTheEnd) {
    auto video = RewardedAd::Create("unit-r");
    int rewards = 0;
    int closed = 0;
    video->OnUserEarnedReward.Subscribe([&](AdReward) { ++rewards; });
    video->OnAdClosed.Subscribe([&] { ++closed; });
    std::string showError;
    video->OnAdFailedToShow.Subscribe([&](const std::string& e) { showError = e; });

    video->Show(); // nothing loaded yet
    Tick(0.1f);
    EXPECT_EQ(showError, "not loaded");

    video->LoadAd(AdRequest{});
    Tick(0.6f);
    video->Show();
    EXPECT_TRUE(service.FullScreenShowing());
    EXPECT_TRUE(service.FullScreenCloseAvailable()); // closing early is allowed...
    // Half of the 4 seconds, so the close below comes before the reward is earned.
    Tick(2.0f);
    service.CloseFullScreen();
    Tick(0.1f);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(rewards, 0);           // ...and pays nothing
    EXPECT_FALSE(video->IsLoaded()); // shown once

    // The first showing used the ad up, so it needs a new load before it can be shown again.
    video->LoadAd(AdRequest{});
    Tick(0.6f);
    video->Show();
    Tick(4.1f);
    EXPECT_EQ(rewards, 1);
    EXPECT_TRUE(service.FullScreenShowing()); // the player closes it
    service.CloseFullScreen();
    Tick(0.1f);
    EXPECT_EQ(closed, 2);
    // Still 1: closing after the end must not pay a second time.
    EXPECT_EQ(rewards, 1);
}

TEST_F(AdsServiceTest, AnInterstitialCanBeClosedOnlyAfterAFewSeconds) {
    auto ad = InterstitialAd::Create("unit-i");
    int closed = 0;
    ad->OnAdClosed.Subscribe([&] { ++closed; });
    ad->LoadAd(AdRequest{});
    Tick(0.6f);
    ad->Show();
    Tick(1.0f);
    EXPECT_FALSE(service.FullScreenCloseAvailable());
    // Asked for after 1 of the 2 seconds, so it must have no effect. The ticks that follow bring
    // the showing to 2.1 seconds, where the same call works.
    service.CloseFullScreen();
    Tick(0.1f);
    EXPECT_EQ(closed, 0);
    Tick(1.0f);
    EXPECT_TRUE(service.FullScreenCloseAvailable());
    service.CloseFullScreen();
    Tick(0.1f);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(service.FullScreenShowing());
}

TEST_F(AdsServiceTest, TheTraceHasOneJsonObjectPerCall) {
    const std::string path = DataDir() + "-trace.jsonl";
    std::filesystem::create_directories(DataDir());
    AdsService::Options o = options;
    o.TracePath = path;
    service.Configure(o);
    // The configuration says G while the request's extras below say T, so the checks can tell that
    // each is traced in its own place and neither overwrites the other.
    service.SetRequestConfiguration({TagForChildDirectedTreatment::True, MaxAdContentRating::G});
    auto ad = InterstitialAd::Create("unit-i");
    ad->LoadAd(
        AdRequest{}.AddExtra("tag_for_under_age_of_consent", "true").AddExtra("max_ad_content_rating", "T"));
    Tick(0.6f);
    ad->Show();
    // Must come before the trace is read back.
    service.ResetForTests(); // closes the file
    std::vector<nlohmann::ordered_json> lines = TraceLines(path);
    std::filesystem::remove(path);
    ASSERT_GE(lines.size(), 5u);
    // Points into lines, which must not change while this is in use.
    const nlohmann::ordered_json* request = nullptr;
    std::vector<std::string> calls;
    for (const auto& l : lines) {
        calls.push_back(l.at("call"));
        EXPECT_TRUE(l.at("t").is_number());
        if (l.at("call") == "request") {
            request = &l;
        }
    }
    EXPECT_THAT(calls, ::testing::ElementsAre("configure", "create", "request", "event", "load", "show"));
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->at("kind"), "interstitial");
    EXPECT_EQ(request->at("unit"), "unit-i");
    // An ordered_json keeps the order of insertion, so comparing the dumped text checks the order
    // of the extras as well as their values.
    EXPECT_EQ(request->at("extras").dump(),
              R"({"tag_for_under_age_of_consent":"true","max_ad_content_rating":"T"})");
    EXPECT_EQ(request->at("config").at("child_directed"), true);
    EXPECT_EQ(request->at("config").at("max_rating"), "G");
}

TEST_F(AdsServiceTest, ATraceThatCannotBeWrittenIsReportedOnce) {
    AdsService::Options o = options;
    o.TracePath = DataDir() + "/no/such/folder/trace.jsonl";
    service.Configure(o);
    auto banner = BannerView::Create("unit-b", AdSize::Banner(), AdPosition::Bottom);
    // Several calls that would each be traced, so a report per attempt would count more than one.
    banner->LoadAd(AdRequest{});
    banner->Show();
    Tick(0.6f);
    int reports = 0;
    for (const auto& e : logs.Entries) {
        reports += e.Message.find("cannot write the trace file") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(banner->IsLoaded()); // the service goes on
}

// One table anchors the service's strip and the game's own banners alike.
TEST(BannerAnchorTest, EachPositionHasItsPointAndAnyOtherNumberTheCentre) {
    // The numbers are cast rather than named, which pins the values of the enumerators too. 6 is
    // the centre itself, and 42 shows that a number outside the table's positions falls back to
    // it.
    const std::pair<int, glm::vec2> table[] = {{0, {0.5f, 1}},    {1, {0.5f, 0}},    {2, {0, 1}},
                                               {3, {1, 1}},       {4, {0, 0}},       {5, {1, 0}},
                                               {6, {0.5f, 0.5f}}, {42, {0.5f, 0.5f}}};
    for (const auto& [position, point] : table) {
        EXPECT_EQ(BannerAnchor(static_cast<AdPosition>(position)), point) << position;
    }
}
} // namespace
