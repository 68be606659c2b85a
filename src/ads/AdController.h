#pragma once
// The one owner of every advertisement: the ads service's banner, the interstitial shown
// at game over (at most once per SecondsUntilNextInterstitial of game time) and the
// rewarded video that pays coins, plus the game's own banners on the ad canvas (the custom
// HTML banner of the maker's ad server, and the placeholder banner shown when neither it
// nor the ads-service fallback can be).
//
// Every request is shaped by the age range of the age gate: children get child-directed,
// G-rated requests; teenagers requests flagged as under the age of consent, rated T.
// Nothing is requested before the age range is known (SetupAdmob).
//
// The ads service reports its events from its own thread; the platform hands them to the
// main thread before any handler here runs (they request ads, add coins, save and change
// the audio). Registration: any existing instance wins; a later copy destroys its object.
#include "ads/CustomBannerFeed.h"
#include "ads/CustomBannerWebView.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/services/AdsService.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

#include <glm/vec2.hpp>
#include <memory>
#include <string>

class AdController : public Component {
public:
    enum class CustomAdPosition { Top = 0, Bottom = 1 };

    // The editor-set values.
    struct Settings {
        AdController::CustomAdPosition CustomAdPosition = AdController::CustomAdPosition::Bottom;
        ::AdPosition AdPosition = ::AdPosition::Bottom;
        Ref<SceneObject> CustomBannerAdvertisementObject;
        Ref<SceneObject> NoWifiBannerAdvertisementObject;
        std::string AesKey;
        std::string AesIvBase64;
        std::string FeedBaseURL;
        std::string NoWifiBannerURL; // the page the placeholder banner opens
        int AndroidLumericId = 0;
        int IOSLumericId = 0;
        std::string AndroidAdmobAppId;
        std::string IOSAdmobAppId;
        bool AdmobBannerAd = true;
        std::string AndroidAdmobBannerId;
        std::string IOSAdmobBannerId;
        bool AdmobInterstitialAd = true;
        float SecondsUntilNextInterstitial = 120.0f;
        std::string AndroidAdmobInterstitialId;
        std::string IOSAdmobInterstitialId;
        bool AdmobRewardBasedVideoAd = true;
        std::string AndroidAdmobRewardBasedVideoId;
        std::string IOSAdmobRewardBasedVideoId;
        int AdmobRewardBasedVideoRewardAmount = 20;
    };

    static constexpr const char* BannerDisabledError = "AdController Error - Must enable admob banner ad.";
    static constexpr const char* InterstitialDisabledError =
        "AdController Error - Must enable admob interstitial ad.";
    static constexpr const char* RewardBasedVideoDisabledError =
        "AdController Error - Must enable admob reward based video ad.";

    static inline Ref<AdController> Instance;

    AdController() = default;
    explicit AdController(Settings settings);

    void Awake() override;
    void OnDestroy() override;

    // --- operations ---
    void Setup();
    void SetupAdmob();
    void CustomBannerPrivacyCheck();
    void DisplayBanner();
    void HideBanner();
    void HideAllAds();
    void DisplayInterstitial();
    void HideInterstitial();
    void DisplayRewardBasedVideo();
    bool IsRewardBasedVideoAdLoaded() const;
    // Whether DisplayRewardBasedVideo would show a video now: enabled, online and loaded.
    bool CanShowRewardBasedVideo() const;
    void CheckInternetConnectionAndRequest();
    void UpdateAdCanvasScalar();
    void Update() override;
    // How tall the banner on screen now is (the game's own, the custom one or the ads
    // service's, or one asked for that is still loading), in screen pixels, and whether it
    // sits at the top edge; 0 without one.
    float ShownBannerHeight(bool* atTop = nullptr) const;
    void NoWifiBannerAdClicked();
    void SetCustomAdPosition();
    // Sends the custom banner feed's one request of the launch, once the age range is known
    // (the age gate's scene set-up); never for minors or CCPA opt-outs.
    void RequestCustomBannerFeed();
    CustomBannerFeed* Feed() const { return _feed.Get(); }
    CustomBannerWebView* CustomBannerAdvertisementWebView() const {
        return _customBannerAdvertisementWebView.Get();
    }

    // --- properties ---
    bool CustomAdDisplaying() const { return _customAdDisplaying; }
    bool CustomAdInitialized() const { return _customAdInitialized; }
    // Set by the custom banner feed once a page has loaded (the privacy check may clear it
    // again); until the feed is part of the game nothing sets it.
    void SetCustomAdInitialized(bool initialized) { _customAdInitialized = initialized; }
    bool DisplayAdmobBannerAd() const { return _displayAdmobBannerAd; }
    bool InterstitialReady() const { return _interstitialReady; }
    ::AdPosition AdPosition() const { return _adPosition; }
    int AndroidLumericId() const { return _androidLumericId; }
    int IOSLumericId() const { return _iOSLumericId; }
    void SetAndroidLumericId(int id) { _androidLumericId = id; }
    const std::string& AndroidAdmobAppId() const { return _androidAdmobAppId; }
    const std::string& IOSAdmobAppId() const { return _iOSAdmobAppId; }
    bool AdmobBannerAd() const { return _admobBannerAd; }
    const std::string& AndroidAdmobBannerId() const { return _androidAdmobBannerId; }
    const std::string& IOSAdmobBannerId() const { return _iOSAdmobBannerId; }
    bool AdmobInterstitialAd() const { return _admobInterstitialAd; }
    const std::string& AndroidAdmobInterstitialId() const { return _androidAdmobInterstitialId; }
    const std::string& IOSAdmobInterstitialId() const { return _iOSAdmobInterstitialId; }
    bool AdmobRewardBasedVideoAd() const { return _admobRewardBasedVideoAd; }
    const std::string& AndroidAdmobRewardBasedVideoId() const { return _androidAdmobRewardBasedVideoId; }
    const std::string& IOSAdmobRewardBasedVideoId() const { return _iOSAdmobRewardBasedVideoId; }
    int AdmobRewardBasedVideoRewardAmount() const { return _admobRewardBasedVideoRewardAmount; }
    void SetAdmobRewardBasedVideoRewardAmount(int amount) { _admobRewardBasedVideoRewardAmount = amount; }
    CanvasScaler* AdvertismentScaler() const { return _advertismentScaler.Get(); }
    SceneObject* NoWifiBannerAdvertisementObject() const { return _noWifiBannerAdvertisementObject.Get(); }
    SceneObject* CustomBannerAdvertisementObject() const { return _customBannerAdvertisementObject.Get(); }
    // The ads-service objects (tests look at them).
    const std::shared_ptr<BannerView>& BannerViewObject() const { return _bannerView; }
    const std::shared_ptr<InterstitialAd>& InterstitialAdObject() const { return _interstitialAd; }
    const std::shared_ptr<RewardedAd>& RewardBasedVideoAdObject() const { return _rewardBasedVideoAd; }

private:
    AdRequest BuildRequest();
    void RequestBanner();
    void RequestInterstitial();
    void RequestRewardBasedVideo();
    Routine NextInterstitialTimer();
    bool InternetAvailable() const;
    // The custom HTML banner's steps; its feed, cipher and web view come with the custom
    // banner itself, and until then a custom page is never initialised.
    void ShowCustomBanner();
    void HideCustomBanner();
    void ShowPlaceholderBanner(bool shown);
    void DropCustomBanner();

    void HandleBannerLoaded() {}
    void HandleBannerOpened() {}
    void HandleBannerClosed() {}
    void HandleInterstitialClosed();
    void HandleRewardBasedVideoRewarded();
    void HandleRewardBasedVideoClosed();
    void HandleRewardBasedVideoFailedToLoad() {}
    void HandleRewardBasedVideoFailedToShow() {}

    Ref<CanvasScaler> _advertismentScaler;
    CustomAdPosition _customAdPosition = CustomAdPosition::Bottom;
    ::AdPosition _adPosition = ::AdPosition::Bottom;
    Ref<SceneObject> _customBannerAdvertisementObject;
    Ref<RectTransform> _customBannerAdvertisementRect;
    Ref<SceneObject> _noWifiBannerAdvertisementObject;
    Ref<RectTransform> _noWifiBannerAdvertisementRect;
    std::string _aesKey;
    std::string _aesIvBase64;
    std::string _feedBaseURL;
    std::string _noWifiBannerURL;
    bool _customAdInitialized = false;
    bool _customAdDisplaying = false;
    bool _displayAdmobBannerAd = false;
    bool _bannerWanted = false; // between DisplayBanner and HideBanner
    int _androidLumericId = 0;
    int _iOSLumericId = 0;
    std::string _androidAdmobAppId;
    std::string _iOSAdmobAppId;
    bool _admobBannerAd = true;
    std::string _androidAdmobBannerId;
    std::string _iOSAdmobBannerId;
    bool _admobInterstitialAd = true;
    bool _interstitialReady = true;
    float _secondsUntilNextInterstitial = 120.0f;
    std::string _androidAdmobInterstitialId;
    std::string _iOSAdmobInterstitialId;
    bool _admobRewardBasedVideoAd = true;
    std::string _androidAdmobRewardBasedVideoId;
    std::string _iOSAdmobRewardBasedVideoId;
    int _admobRewardBasedVideoRewardAmount = 20;
    std::shared_ptr<BannerView> _bannerView;
    std::shared_ptr<InterstitialAd> _interstitialAd;
    std::shared_ptr<RewardedAd> _rewardBasedVideoAd;
    bool _registered = false;
    Ref<CustomBannerWebView> _customBannerAdvertisementWebView;
    Ref<CustomBannerFeed> _feed;
    void PrepareWebView();
};
