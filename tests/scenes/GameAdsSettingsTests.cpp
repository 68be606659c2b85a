// The ads settings file: ids are cleaned of blanks, and a broken or hostile file leaves
// the defaults instead of stopping the game.
#include "scenes/GameAds.h"
#include "support/Harness.h"

#include <fstream>

namespace {
class AdsSettingsTest : public Harness {
protected:
    // Replaces the previous file. The stream is a temporary that closes at the end of its
    // statement, so the text is on disk before the path is returned.
    std::string Write(const std::string& text) {
        std::filesystem::create_directories(DataDir());
        std::string path = DataDir() + "/ads.json";
        std::ofstream(path) << text;
        return path;
    }
};

TEST_F(AdsSettingsTest, IdsLoseTheirBlanksAndBadValuesKeepTheDefaults) {
    // The JSON parser turns the \n and \t escapes into real blanks, so blanks inside an id must go
    // too: "unit\t-i" becomes "unit-i". The negative wait and the numeric URL are each dropped
    // without losing the good ids beside them.
    AdsSettingsFile s =
        LoadAdsSettings(Write(R"({"AndroidAdmobBannerId": " unit-b \n", "SecondsUntilNextInterstitial": -5,
                  "PrivacyPolicyURL": 7, "AndroidAdmobInterstitialId": "unit\t-i"})"));
    EXPECT_EQ(s.AndroidAdmobBannerId, "unit-b");
    EXPECT_EQ(s.AndroidAdmobInterstitialId, "unit-i");
    EXPECT_FLOAT_EQ(s.SecondsUntilNextInterstitial, 120.0f);
    EXPECT_EQ(s.PrivacyPolicyURL, "");
}

TEST_F(AdsSettingsTest, ABrokenOrTooDeepFileGivesTheDefaults) {
    // An object cut short, valid JSON of the wrong kind, and arrays nested 100000 deep.
    for (const std::string& text : {std::string("{\"AndroidAdmobBannerId\": "), std::string("[1, 2]"),
                                    std::string(100000, '[') + std::string(100000, ']')}) {
        AdsSettingsFile s = LoadAdsSettings(Write(text));
        EXPECT_EQ(s.AndroidAdmobBannerId, "");
        EXPECT_FLOAT_EQ(s.SecondsUntilNextInterstitial, 120.0f);
    }
    // A missing file counts as a broken one.
    EXPECT_EQ(LoadAdsSettings(DataDir() + "/missing.json").AndroidAdmobBannerId, "");
}

TEST_F(AdsSettingsTest, TheShippedFileHasEveryUnitAndAnHttpsPolicyPage) {
    AdsSettingsFile s = LoadAdsSettings(std::string(CLAWMEADOW_ASSET_DIR) + "/data/ads.json");
    EXPECT_FALSE(s.AndroidAdmobBannerId.empty());
    EXPECT_FALSE(s.AndroidAdmobInterstitialId.empty());
    EXPECT_FALSE(s.AndroidAdmobRewardBasedVideoId.empty());
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    EXPECT_EQ(s.PrivacyPolicyURL.rfind("https://", 0), 0u);
    EXPECT_FLOAT_EQ(s.SecondsUntilNextInterstitial, 120.0f);
}
} // namespace
