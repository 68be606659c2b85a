/*
 * Sends web requests to the fixture's local servers and checks how each one ends: its result,
 * response code, text or pixels, and log line. Most requests go through Fetch, which starts one
 * and waits until it is done; the last test waits for the worker alone, to see what the frame
 * adds. Server faults are set in the config before a request starts. Trust, timeouts and
 * reachability belong to the whole client or platform, so a change to them affects the requests
 * that follow.
 */
#include "support/AdServerFixture.h"
#include "support/Harness.h"

#include "platform/device/Platform.h"
#include "platform/net/WebRequest.h"

namespace {
using Result = WebRequest::Result;
using Fault = AdServer::Fault;

class WebRequestTest : public WithAdServer<Harness> {
protected:
    // The path is appended to the server's base URL, so it must begin with a slash. A wait that
    // runs out fails the test without stopping it: the caller still gets the unfinished request.
    std::shared_ptr<WebRequest> Fetch(const std::string& path,
                                      WebRequest::Kind kind = WebRequest::Kind::Text) {
        auto request = WebRequest::Get(server->Server->BaseUrl() + path, kind);
        EXPECT_TRUE(WebClient::Shared().WaitFor(request, 20.0)) << path;
        return request;
    }
};

TEST_F(WebRequestTest, TextAndImageArriveOverVerifiedTls) {
    auto text = Fetch("/crosspromotion?pid=7");
    EXPECT_EQ(text->GetResult(), Result::Success) << text->Error();
    EXPECT_EQ(text->ResponseCode(), 200);
    EXPECT_NE(text->Text().find("CrossPromotionGameDataList"), std::string::npos);

    auto icon = Fetch("/icons/101.png", WebRequest::Kind::Image);
    EXPECT_EQ(icon->GetResult(), Result::Success) << icon->Error();
    EXPECT_EQ(icon->Width(), 128);
    EXPECT_EQ(icon->Height(), 128);
    EXPECT_EQ(icon->Pixels().size(), 128u * 128u * 4u);
    EXPECT_TRUE(icon->Text().empty());

    auto svg = Fetch("/icons/101.svg", WebRequest::Kind::Image);
    EXPECT_EQ(svg->GetResult(), Result::Success) << svg->Error() << " code " << svg->ResponseCode();
    // Only bounds are checked for the drawn size; the buffer must still match the reported width
    // and height at four bytes per pixel.
    EXPECT_GT(svg->Width(), 0);
    EXPECT_LE(svg->Width(), 256);
    EXPECT_EQ(svg->Pixels().size(), static_cast<std::size_t>(svg->Width()) * svg->Height() * 4u);
}

// Text and icon replies have separate faults; Image decides which address is requested, so the
// fault must be set on that side.
struct BadCase {
    const char* Name;
    Fault CrossPromotionFault;
    Fault IconFault;
    bool Image;
    Result Expected;
    // A reply refused for its content keeps its 200, and a refused redirect keeps the 302 of the
    // last reply.
    long Code;
};

// Every hostile or broken reply ends as a failure with a log line; nothing is kept past
// the cap, and a reply that drips forever ends at the total timeout.
TEST_F(WebRequestTest, BadRepliesAreRefusedWithALogLine) {
    const BadCase cases[] = {
        {"404", Fault::NotFound, Fault::None, false, Result::ProtocolError, 404},
        {"500", Fault::ServerError, Fault::None, false, Result::ProtocolError, 500},
        {"10 MiB without a length", Fault::HugeNoLength, Fault::None, false, Result::DataProcessingError,
         200},
        {"redirect to http", Fault::RedirectHttp, Fault::None, false, Result::ConnectionError, 302},
        {"endless redirects", Fault::RedirectLoop, Fault::None, false, Result::ConnectionError, 302},
        {"icon that is text", Fault::None, Fault::NotImage, true, Result::DataProcessingError, 200},
        {"icon claiming 60000 pixels", Fault::None, Fault::HugeImage, true, Result::DataProcessingError, 200},
        {"icon of 10 MiB", Fault::None, Fault::HugeNoLength, true, Result::DataProcessingError, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Starting from the defaults each round keeps one case's fault out of the next.
        auto config = AdServerForTests::DefaultConfig();
        config.CrossPromotionFault = c.CrossPromotionFault;
        config.IconFault = c.IconFault;
        server->Server->SetConfig(config);
        // Captured anew for each case, before the request starts, so an earlier case's line cannot
        // satisfy the check.
        LogCapture log;
        auto request = Fetch(c.Image ? "/icons/102.png" : "/crosspromotion?pid=7",
                             c.Image ? WebRequest::Kind::Image : WebRequest::Kind::Text);
        EXPECT_EQ(request->GetResult(), c.Expected) << request->Error();
        EXPECT_EQ(request->ResponseCode(), c.Code);
        EXPECT_LE(request->Text().size(), WebClient::Shared().CurrentSettings().MaxTextBytes);
        EXPECT_TRUE(request->Pixels().empty());
        EXPECT_TRUE(log.Contains("WebRequest - " + server->Server->BaseUrl())) << "no log line";
        EXPECT_FALSE(log.Contains("pid=7")) << "the query stays out of the log";
    }
}

TEST_F(WebRequestTest, LyingLengthAndDripAreCutOff) {
    auto config = AdServerForTests::DefaultConfig();
    config.CrossPromotionFault = Fault::HugeWrongLength;
    server->Server->SetConfig(config);
    auto lying = Fetch("/crosspromotion?pid=7");
    EXPECT_LE(lying->Text().size(), 100u); // the rest of the 10 MiB is never read

    // Shortened before the request is made, so that its own timeout ends the drip before the wait
    // in Fetch runs out.
    server->TrustAndShortenTimeouts(300);
    config.CrossPromotionFault = Fault::SlowDrip;
    server->Server->SetConfig(config);
    auto drip = Fetch("/crosspromotion?pid=7");
    EXPECT_EQ(drip->GetResult(), Result::ConnectionError);
    // Matches the word with either a capital or a small first letter.
    EXPECT_NE(drip->Error().find("imeout"), std::string::npos) << drip->Error();
}

TEST_F(WebRequestTest, UntrustedOrMisnamedCertificatesAndPlainHttpAreRefused) {
    auto misnamed = WebRequest::Get(server->WrongNameServer->BaseUrl() + "/crosspromotion?pid=7");
    ASSERT_TRUE(WebClient::Shared().WaitFor(misnamed, 20.0));
    EXPECT_EQ(misnamed->GetResult(), Result::ConnectionError);

    // Comes after the misnamed case, which would otherwise fail for lack of trust and prove
    // nothing about the name.
    AdServerForTests::RestoreClientDefaults(); // the system's CA store only
    auto untrusted = Fetch("/crosspromotion?pid=7");
    EXPECT_EQ(untrusted->GetResult(), Result::ConnectionError);
    // The connection fails before any HTTP reply, so there is no status to report.
    EXPECT_EQ(untrusted->ResponseCode(), 0);

    LogCapture log;
    auto plain = WebRequest::Get("http://127.0.0.1:1/crosspromotion");
    EXPECT_TRUE(plain->IsDone()); // refused before anything is sent
    EXPECT_EQ(plain->GetResult(), Result::ConnectionError);
    EXPECT_TRUE(log.Contains("not an https address"));

    // Without a network (also the game's --ads-offline) nothing is sent.
    Platform::SetReachabilityForTests(NetworkReachability::NotReachable);
    auto offline = WebRequest::Get(server->Server->BaseUrl() + "/crosspromotion?pid=7");
    Platform::SetReachabilityForTests(std::nullopt);
    // Being done without a wait sets this apart from the untrusted case, which ends in the same
    // result.
    EXPECT_TRUE(offline->IsDone());
    EXPECT_EQ(offline->GetResult(), Result::ConnectionError);
}

// Request must be set before Run starts, since the routine waits on it at once.
struct Waiter : Component {
    std::shared_ptr<WebRequest> Request;
    bool Resumed = false;
    Routine Run() {
        co_await WebRequest::Wait(Request);
        Resumed = true;
    }
};

// The worker finishing changes nothing until the frame hands the request over; a routine
// waiting on it resumes in the frame after.
TEST_F(WebRequestTest, CompletionIsHandedToTheMainThreadByTheFrame) {
    auto* waiter = SceneObject::Create("W")->AddComponent<Waiter>();
    waiter->Request = WebRequest::Get(server->Server->BaseUrl() + "/crosspromotion?pid=7");
    bool called = false;
    // Can be set after Get because completion is only delivered by a later Step. Storing IsDone
    // shows that the request already counts as done when the callback runs.
    waiter->Request->OnDone = [&](WebRequest& r) { called = r.IsDone(); };
    waiter->StartRoutine(waiter->Run());
    // Waits for the worker only, whereas the wait in Fetch also completes the handover.
    ASSERT_TRUE(WebClient::Shared().WaitUntilFinished(waiter->Request, 20.0));
    EXPECT_FALSE(waiter->Request->IsDone());
    Step();
    EXPECT_TRUE(waiter->Request->IsDone());
    EXPECT_TRUE(called);
    EXPECT_FALSE(waiter->Resumed);
    Step();
    EXPECT_TRUE(waiter->Resumed);
    EXPECT_EQ(WebClient::Shared().PendingCount(), 0);
}
} // namespace
