// Which ad server the game talks to: the shipped settings name a placeholder host, which
// counts as no server at all (no lookups of a name that never resolves), while an address
// given on the command line is used as it is.
#include "ads/AdServerSettings.h"
#include "platform/net/WebRequest.h"

#include <gtest/gtest.h>

namespace {
TEST(AdServerSettingsTest, PlaceholderHostsAreTheReservedExampleAndTestNamesOnly) {
    struct Case {
        const char* Url;
        bool Placeholder;
    };
    const Case cases[] = {
        {"https://ads.clawmeadow.example", true},
        {"https://ads.clawmeadow.example:8443/adb?d=1", true},
        {"https://ADS.Clawmeadow.EXAMPLE.", true},
        {"https://example.com", true},
        {"https://cdn.example.org/x", true},
        {"https://banner.invalid", true},
        {"https://feed.test", true},
        {"https://ads.clawmeadow.com", false},
        {"https://127.0.0.1:8443", false},
        {"https://notexample.com", false},
        {"https://example.community", false},
        {"https://testing.io/test", false},
        {"https://ads.example.com.evil.net", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AdServerSettings::IsPlaceholderAddress(c.Url), c.Placeholder) << c.Url;
    }
}

TEST(AdServerSettingsTest, TheShippedPlaceholderMeansNoServerAndAnOverrideIsKept) {
    const AdServerSettings before = AdServerSettings::Current();
    const WebClient::Settings web = WebClient::Shared().CurrentSettings();

    AdServerSettings::ConfigureForGame("", "");
    EXPECT_EQ(AdServerSettings::Current().ServerURL, "") << "the shipped file's host is a placeholder";
    EXPECT_FALSE(AdServerSettings::Current().FeedPath.empty()) << "the rest of the file is read as before";

    AdServerSettings::ConfigureForGame("https://127.0.0.1:8443", "");
    EXPECT_EQ(AdServerSettings::Current().ServerURL, "https://127.0.0.1:8443");

    AdServerSettings::SetCurrent(before);
    WebClient::Shared().Configure(web);
}
} // namespace
