/*
 * Runs the custom banner feed against a local ad server and checks both sides of the exchange:
 * what the server could read from the encrypted data object, and what the reply made the feed do.
 * The feed reports through handlers that write into one shared Outcome, and reads the player's age
 * range and opt-out from the save data, which the tests change to open or close the gate. A feed
 * sends one request in its life, so each case makes a new one, and a loop over replies clears the
 * Outcome first. The last test leaves the feed out and tries the server's own decoder on hand-made
 * data objects.
 */
#include "support/AdServerFixture.h"
#include "support/Harness.h"

#include "ads/CustomBannerFeed.h"
#include "core/SaveGameController.h"
#include "platform/codec/Encoding.h"
#include "platform/codec/Rijndael.h"
#include "platform/services/DeviceInfo.h"
#include "platform/ui/RectTransform.h"

#include <fstream>
#include <unistd.h>

using Fault = AdServer::Fault;

namespace {
// The cipher key and IV the local server is configured with.
const std::string Key = AdServerForTests::DefaultConfig().AesKey;
const std::string Iv = AdServerForTests::DefaultConfig().AesIvBase64;
const char* Template = "/adb?d={dataobject}&p=u&size=320x50&type=1";

// What the feed made the ad controller do.
struct Outcome {
    // Three states: empty means the handler was not called at all, which is what an "admob" reply
    // must give, while false means the feed reported the banner as off.
    std::optional<bool> Initialized;
    bool Admob = false;
    std::string Page;
    int PrivacyChecks = 0;
};

class CustomBannerFeedTest : public WithAdServer<Harness> {
protected:
    void SetUp() override {
        WithAdServer::SetUp();
        SaveGameController::Instance.Reset();
        save = SceneObject::Create("Save")->AddComponent<SaveGameController>();
        // The one age range for which a request goes out, so tests that are not about the gate can
        // send without further setup.
        Data().AgeRangeType = AgeRangeType::EighteenAndOlder;
        // The process id in the name keeps test processes running side by side from overwriting or
        // removing each other's file.
        machineId =
            (std::filesystem::temp_directory_path() / ("clawmeadow-machine-id-" + std::to_string(::getpid())))
                .string();
        // The unnamed stream closes at the end of the statement, so the id is on disk before
        // DeviceInfo is pointed at the file.
        std::ofstream(machineId) << "0123456789abcdef0123456789abcdef\n";
        DeviceInfo::SetMachineIdFileForTests(machineId);
        // With the lookup done inline, Request() is already set when RequestOnce() returns, and
        // SendAndSettle can wait on it without stepping frames first.
        DeviceInfo::SetResolveInlineForTests(true);
    }
    void TearDown() override {
        DeviceInfo::SetMachineIdFileForTests("");
        // The overload taking an error code does not throw, so a file that is already gone does
        // not disturb the teardown.
        std::error_code ec;
        std::filesystem::remove(machineId, ec);
        DeviceInfo::SetHostNameForTests(std::nullopt);
        DeviceInfo::SetResolveInlineForTests(false);
    }
    SaveGameData& Data() { return save->SaveGameData(); }

    // Makes a new feed on its own scene object at each call. The handlers capture the fixture, so
    // feeds made in the same test all write into the same outcome. A test passes its own key only
    // to see it refused.
    CustomBannerFeed* MakeFeed(const std::string& key = Key) {
        CustomBannerFeed::Settings s{key, Iv, server->Server->BaseUrl() + Template, 123,
                                     "clawmeadow-test-key"};
        CustomBannerFeed::Handlers h;
        h.SetCustomAdInitialized = [this](bool on) { outcome.Initialized = on; };
        h.SetDisplayAdmobBannerAd = [this] { outcome.Admob = true; };
        h.LoadPage = [this](const std::string& html) {
            outcome.Page = html;
            return true;
        };
        h.CustomBannerPrivacyCheck = [this] { ++outcome.PrivacyChecks; };
        return SceneObject::Create("Ads")->AddComponent<CustomBannerFeed>(s, h);
    }
    // Sends the request and lets the routine read the reply.
    void SendAndSettle(CustomBannerFeed* feed) {
        ASSERT_TRUE(feed->RequestOnce());
        // Waiting finishes the transfer only; the feed acts on the reply in the frames stepped
        // afterwards, so expectations about the outcome belong after both.
        ASSERT_TRUE(WebClient::Shared().WaitFor(feed->Request(), 20.0));
        Step(2);
    }

    SaveGameController* save = nullptr;
    std::string machineId;
    Outcome outcome;
};

TEST_F(CustomBannerFeedTest, TheDataObjectHasItsFiveFieldsAndTheServerReadsThem) {
    DeviceInfo::SetHostNameForTests("localhost");
    CustomBannerFeed* feed = MakeFeed();
    std::string plain = feed->GetQueryStringParameter();
    std::string id = DeviceInfo::AppSpecificId("0123456789abcdef0123456789abcdef", "clawmeadow-test-key");
    EXPECT_EQ(plain, "123|clawmeadow|127.0.0.1|" + DeviceInfo::DeviceModel() + "|" + id);
    EXPECT_EQ(id.size(), 64u);
    EXPECT_EQ(plain.find("0123456789abcdef0123456789abcdef"), std::string::npos); // never the raw id

    SendAndSettle(feed);
    EXPECT_EQ(server->Server->LastFeedRefusal(), "");
    auto fields = server->Server->LastFeedFields();
    // Fatal on a mismatch, because the indexing below would read past the end of a shorter list.
    ASSERT_EQ(fields.size(), 5u);
    EXPECT_EQ(fields[0], "123");
    EXPECT_EQ(fields[1], "clawmeadow");
    EXPECT_EQ(fields[4], id);
    // The URL was built once, in place of the template, with lowercase escapes.
    EXPECT_EQ(feed->FeedBaseURL().find("{dataobject}"), std::string::npos);
    // Base64 text can hold a plus sign, which has to be escaped in a query because a bare one is
    // commonly read as a space; the escape expected here is %2b.
    EXPECT_EQ(feed->FeedBaseURL().find("%2B"), std::string::npos);
    EXPECT_FALSE(feed->RequestOnce()); // once per launch
}

TEST_F(CustomBannerFeedTest, NoAddressLeavesTheThirdFieldEmpty) {
    // Names under .invalid are reserved and do not resolve. The field stays in place but empty, as
    // in 123|clawmeadow||model|id, so the count is still five and the server accepts it.
    DeviceInfo::SetHostNameForTests("no-such-host.invalid");
    std::string plain = MakeFeed()->GetQueryStringParameter();
    EXPECT_NE(plain.find("|clawmeadow||"), std::string::npos) << plain;
    std::vector<std::string> fields;
    std::string refusal;
    EXPECT_TRUE(AdServer::DecodeFeedData(MakeFeed()->EncryptAes(plain), Key, Iv, fields, refusal)) << refusal;
}

// One reply and what it must lead to. PageLoaded also stands for the privacy check, expected once
// with a page and not at all without one.
struct ActionCase {
    const char* Name;
    std::string Action;
    std::string Body;
    bool Capitalised;
    std::optional<bool> Initialized;
    bool Admob;
    bool PageLoaded;
};

TEST_F(CustomBannerFeedTest, EachActionOfTheReply) {
    const ActionCase cases[] = {
        {"normal", "normal", "<p>hi</p>", false, true, false, true},
        {"backfill, capitalised members", "backfill", "<p>hi</p>", true, true, false, true},
        {"error with a body shows it", "error", "<p>oops</p>", false, true, false, true},
        {"normal without a body", "normal", "", false, false, false, false},
        {"admob", "admob", "<p>x</p>", false, std::nullopt, true, false},
        {"unknown action", "holiday", "<p>x</p>", false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Without this the "admob" row would fail: the row before it leaves Initialized at false,
        // and "admob" expects it never set.
        outcome = {};
        auto config = AdServerForTests::DefaultConfig();
        config.Action = c.Action;
        config.Body = c.Body;
        config.CapitalisedMembers = c.Capitalised;
        server->Server->SetConfig(config);
        CustomBannerFeed* feed = MakeFeed();
        SendAndSettle(feed);
        EXPECT_EQ(outcome.Initialized, c.Initialized);
        EXPECT_EQ(outcome.Admob, c.Admob);
        EXPECT_EQ(!outcome.Page.empty(), c.PageLoaded);
        EXPECT_EQ(outcome.PrivacyChecks, c.PageLoaded ? 1 : 0);
        // The action is saved as received even when nothing is shown for it, so "holiday" is
        // stored too.
        EXPECT_EQ(Data().AdAction, c.Action);
        SceneObject::Destroy(&feed->GetSceneObject());
    }
}

TEST_F(CustomBannerFeedTest, TheReplyIsReadWithTheMemberNamesRewritten) {
    // The rewriting works on the raw text before it is parsed, so the value "body" turns into
    // "Body" along with the member name.
    auto lower = CustomBannerFeed::ParseReply(R"({"action":"normal","body":"body"})");
    ASSERT_TRUE(lower);
    EXPECT_EQ(lower->Action, "normal");
    EXPECT_EQ(lower->Body, "Body"); // the quoted word is rewritten wherever it stands
    // In the raw text a backslash stands between the word and its closing quote, so the quoted
    // word is not found there and the value survives.
    auto escaped = CustomBannerFeed::ParseReply(R"({"action":"normal","body":"<b>say \"action\"</b>"})");
    ASSERT_TRUE(escaped);
    EXPECT_EQ(escaped->Body, "<b>say \"action\"</b>"); // escaped quotes are not the word quoted
    auto upper = CustomBannerFeed::ParseReply(R"({"Action":"admob","Body":""})");
    ASSERT_TRUE(upper);
    EXPECT_EQ(upper->Action, "admob");
    // An absent member reads as empty text and the reply still counts, whereas a member of the
    // wrong type, as below, rejects the whole reply.
    auto missing = CustomBannerFeed::ParseReply(R"({"Body":"x"})");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->Action, "");
    EXPECT_FALSE(CustomBannerFeed::ParseReply(R"({"action":17,"body":["x"]})"));
    EXPECT_FALSE(CustomBannerFeed::ParseReply("<html>"));
    // Nesting this deep must end as a failed parse, not exhaust the stack.
    EXPECT_FALSE(CustomBannerFeed::ParseReply(std::string(100000, '[')));
}

// Every failed or hostile reply leaves the custom banner off, writes nothing, and ends.
TEST_F(CustomBannerFeedTest, BadRepliesLeaveTheCustomBannerOff) {
    const std::pair<const char*, Fault> cases[] = {
        {"not JSON", Fault::NotJson},
        {"wrong member types", Fault::WrongTypes},
        {"10 MiB, no length", Fault::HugeNoLength},
        {"redirect to http", Fault::RedirectHttp},
        {"404", Fault::NotFound},
        {"500", Fault::ServerError},
        {"a good reply under a status other than 200", Fault::NonOkStatus},
    };
    for (const auto& [name, fault] : cases) {
        SCOPED_TRACE(name);
        outcome = {};
        // A marker no reply contains, so any write to the saved action shows up.
        Data().AdAction = "untouched";
        auto config = AdServerForTests::DefaultConfig();
        config.AdbFault = fault;
        server->Server->SetConfig(config);
        CustomBannerFeed* feed = MakeFeed();
        SendAndSettle(feed);
        // Accepts both a handler that was never called and one called with false; only switching
        // the banner on is a failure.
        EXPECT_NE(outcome.Initialized, std::optional<bool>(true));
        EXPECT_TRUE(outcome.Page.empty());
        EXPECT_EQ(Data().AdAction, "untouched");
        SceneObject::Destroy(&feed->GetSceneObject());
    }
}

// Nothing about a minor, an opted-out player or a player whose age is not known yet is
// sent; a key of the wrong size sends nothing either.
TEST_F(CustomBannerFeedTest, TheRequestGoesOutOnlyForKnownAdultsWhoDidNotOptOut) {
    // Compared as a difference, so requests the server counted earlier do not matter. The
    // comparison has to come before the last feed below, which does send.
    int before = server->Server->AdbRequests();
    for (AgeRangeType range :
         {AgeRangeType::None, AgeRangeType::YoungerThanThirteen, AgeRangeType::ThirteenToSeventeen}) {
        Data().AgeRangeType = range;
        EXPECT_FALSE(MakeFeed()->RequestOnce());
    }
    Data().AgeRangeType = AgeRangeType::EighteenAndOlder;
    Data().CCPAComplianceEnabled = true;
    EXPECT_FALSE(MakeFeed()->RequestOnce());
    // Opens the gate again, so that the short key is the only reason left for the next refusal,
    // and so that the in-flight case can send.
    Data().CCPAComplianceEnabled = false;
    LogCapture log;
    EXPECT_FALSE(MakeFeed("short-key")->RequestOnce());
    EXPECT_TRUE(log.Contains("wrong size"));
    EXPECT_EQ(server->Server->AdbRequests(), before);

    // An opt-out that arrives while the request is in flight: the reply is not read.
    CustomBannerFeed* feed = MakeFeed();
    ASSERT_TRUE(feed->RequestOnce());
    // Set after the request was accepted, so the feed has to look at the opt-out again when the
    // reply arrives. Unlike a bad reply, this must report false explicitly.
    Data().CCPAComplianceEnabled = true;
    Data().AdAction = "untouched";
    ASSERT_TRUE(WebClient::Shared().WaitFor(feed->Request(), 20.0));
    Step(2);
    EXPECT_EQ(outcome.Initialized, std::optional<bool>(false));
    EXPECT_EQ(Data().AdAction, "untouched");
}
} // namespace

namespace {
// Outside tests the address is resolved on a thread of its own: the request leaves only
// once it is known, and no frame waits for the resolver.
TEST_F(CustomBannerFeedTest, TheAddressIsResolvedOffTheMainThread) {
    DeviceInfo::SetResolveInlineForTests(false);
    DeviceInfo::SetHostNameForTests("localhost");
    CustomBannerFeed* feed = MakeFeed();
    // True here means the request was accepted, not sent: Request() stays empty until the address
    // is known, which is why SendAndSettle cannot be used.
    ASSERT_TRUE(feed->RequestOnce());
    // The frame limit turns a lookup that never finishes into a failed assertion instead of an
    // endless loop.
    for (int frame = 0; frame < 100000 && !feed->Request(); ++frame) {
        Step();
    }
    ASSERT_TRUE(feed->Request());
    ASSERT_TRUE(WebClient::Shared().WaitFor(feed->Request(), 20.0));
    Step(2);
    EXPECT_EQ(server->Server->LastFeedFields().at(2), "127.0.0.1");
}
} // namespace

namespace {
// The local server refuses a data object that does not follow the wire format, so a fault
// in the game's building of it shows in the tests.
TEST(AdServerFeedCheckTest, DataObjectsThatBreakTheFormatAreRefused) {
    Rijndael256 cipher(Key);
    std::string iv = *Encoding::Base64Decode(Iv);
    // Encrypts as the feed does but takes any plain text, so malformed objects reach the decoder
    // properly encrypted and are refused for their content.
    auto encrypt = [&](const std::string& plain) {
        return Encoding::Base64Encode(cipher.EncryptCbc(plain, iv));
    };
    const std::pair<std::string, bool> cases[] = {
        {"123|clawmeadow|10.0.0.5|Desktop|abc", true},    {"123|clawmeadow||Desktop|abc", true},
        {"123|clawmeadow|10.0.0.5|Desktop", false},       // four fields
        {"123|Clawmeadow|10.0.0.5|Desktop|abc", false},   // not lower case
        {"12x|clawmeadow|10.0.0.5|Desktop|abc", false},   // id not a number
        {"123|clawmeadow|10.0.0.256|Desktop|abc", false}, // not an IPv4 address
        {"123|clawmeadow|10.0.0.5||abc", false},          // no model
        {"123|clawmeadow|10.0.0.5|Desktop|abc|x", false}, // six fields
    };
    for (const auto& [plain, accepted] : cases) {
        std::vector<std::string> fields;
        std::string refusal;
        EXPECT_EQ(AdServer::DecodeFeedData(encrypt(plain), Key, Iv, fields, refusal), accepted) << plain;
    }
    std::vector<std::string> fields;
    std::string refusal;
    EXPECT_FALSE(AdServer::DecodeFeedData("not base64!", Key, Iv, fields, refusal));
    // Valid Base64, but its five bytes are less than one cipher block, so it is refused before
    // there are any fields to check.
    EXPECT_FALSE(AdServer::DecodeFeedData(Encoding::Base64Encode("short"), Key, Iv, fields, refusal));
}
} // namespace
