#pragma once
// The game scene's ads and age gate with their set-up values: the ad controller with its
// ad canvas (the placeholder banner and the custom banner's place), the privacy screen in
// its portrait and landscape layouts.
#include <string>

class AdController;
class UIPrivacyController;
class SceneObject;
class UIController;

struct AdsSettingsFile {
    std::string AndroidAdmobAppId, IOSAdmobAppId;
    std::string AndroidAdmobBannerId, IOSAdmobBannerId;
    std::string AndroidAdmobInterstitialId, IOSAdmobInterstitialId;
    std::string AndroidAdmobRewardBasedVideoId, IOSAdmobRewardBasedVideoId;
    float SecondsUntilNextInterstitial = 120.0f;
    std::string NoWifiBannerURL;
    std::string PrivacyPolicyURL;
};

// assets/data/ads.json; missing or malformed members keep their defaults (with a log line).
AdsSettingsFile LoadAdsSettings(const std::string& path);

// The ad controller on `object`, with its ad canvas as a child. `rewardAmount` is the
// game controller's rewarded-video reward.
AdController* BuildAdController(SceneObject* object, const AdsSettingsFile& settings, int rewardAmount);

// The privacy screen's two layouts on the screen controller's canvas, and the controller
// on `object`. Picks the screen controller's orientation from the window's shape.
UIPrivacyController* BuildPrivacyScreen(SceneObject* object, const AdsSettingsFile& settings,
                                        UIController* ui, SceneObject* canvas);
