/*
 * Chooses which banner is on screen, shows interstitials and rewarded videos, and requests their
 * successors. Awake claims the single instance and runs Setup, which prepares the web view, the
 * ads service and the feed without requesting an ad. Setup must come before SetupAdmob, because it
 * settles the position the banner is created with. The feed's callbacks set _customAdInitialized
 * and _displayAdmobBannerAd, and DisplayBanner reads them: custom page first, then the ads
 * service's banner, then the placeholder. Requests to the ads service get their age settings from
 * BuildRequest, and closing a full-screen ad requests the next one.
 */
#include "ads/AdController.h"

#include "ads/AdServerSettings.h"

#include "ads/UIPrivacyController.h"
#include "audio/AudioController.h"
#include "core/GameController.h"
#include "core/Registration.h"
#include "core/SaveGameController.h"
#include "diagnostics/Debug.h"
#include "platform/device/Input.h"
#include "platform/device/Platform.h"
#include "ui/UIController.h"
#include "ui/UIInfo.h"

// The settings come by value so that their strings can be moved out. Members not listed keep their
// header defaults: _interstitialReady starts true, so the first interstitial waits for no timer.
AdController::AdController(Settings s)
    : _customAdPosition(s.CustomAdPosition), _adPosition(s.AdPosition),
      _customBannerAdvertisementObject(s.CustomBannerAdvertisementObject),
      _noWifiBannerAdvertisementObject(s.NoWifiBannerAdvertisementObject), _aesKey(std::move(s.AesKey)),
      _aesIvBase64(std::move(s.AesIvBase64)), _feedBaseURL(std::move(s.FeedBaseURL)),
      _noWifiBannerURL(std::move(s.NoWifiBannerURL)), _androidLumericId(s.AndroidLumericId),
      _iOSLumericId(s.IOSLumericId), _androidAdmobAppId(std::move(s.AndroidAdmobAppId)),
      _iOSAdmobAppId(std::move(s.IOSAdmobAppId)), _admobBannerAd(s.AdmobBannerAd),
      _androidAdmobBannerId(std::move(s.AndroidAdmobBannerId)),
      _iOSAdmobBannerId(std::move(s.IOSAdmobBannerId)), _admobInterstitialAd(s.AdmobInterstitialAd),
      _secondsUntilNextInterstitial(s.SecondsUntilNextInterstitial),
      _androidAdmobInterstitialId(std::move(s.AndroidAdmobInterstitialId)),
      _iOSAdmobInterstitialId(std::move(s.IOSAdmobInterstitialId)),
      _admobRewardBasedVideoAd(s.AdmobRewardBasedVideoAd),
      _androidAdmobRewardBasedVideoId(std::move(s.AndroidAdmobRewardBasedVideoId)),
      _iOSAdmobRewardBasedVideoId(std::move(s.IOSAdmobRewardBasedVideoId)),
      _admobRewardBasedVideoRewardAmount(s.AdmobRewardBasedVideoRewardAmount) {}

void AdController::Awake() {
    if (!Registration::AnyExistingInstanceWins(Instance, *this)) {
        return;
    }
    // Set only for the winning instance. A copy that loses returns above, and its OnDestroy then
    // leaves the winner's Instance alone.
    _registered = true;
    Setup();
}

void AdController::OnDestroy() {
    if (_registered && Instance.Get() == this) {
        Instance.Reset();
    }
    // The ads service's objects go with the controller; their late events are dropped.
    for (AdObject* ad :
         {static_cast<AdObject*>(_bannerView.get()), static_cast<AdObject*>(_interstitialAd.get()),
          static_cast<AdObject*>(_rewardBasedVideoAd.get())}) {
        // Null for a kind of ad that is switched off or was not requested yet.
        if (ad) {
            ad->Destroy();
        }
    }
}

void AdController::Setup() {
    // 1. Top and Bottom share their numbers with the ads service's positions.
    if (_customAdPosition == CustomAdPosition::Top || _customAdPosition == CustomAdPosition::Bottom) {
        // The custom position overrides the AdPosition setting: Bottom, number 1, becomes the ads
        // position numbered 1. This has to happen before SetCustomAdPosition below and before
        // RequestBanner, since both read _adPosition.
        _adPosition = static_cast<::AdPosition>(static_cast<int>(_customAdPosition));
    }
    // 2. The custom banner's web view waits hidden.
    PrepareWebView();
    HideCustomBanner();
    // 3. The ads service; its completion has nothing to do.
    AdsService::Get().Initialize([] {});
    // 4.
    UpdateAdCanvasScalar();
    // 5. The custom banner feed: built here, sent once the age range is known
    //    (RequestCustomBannerFeed), so nothing about a minor or an opted-out player, nor
    //    anything before the age gate of a first launch, reaches the server.
    CustomBannerFeed::Settings feed{_aesKey, _aesIvBase64, _feedBaseURL, _androidLumericId,
                                    AdServerSettings::Current().UniqueIdAppKey};
    // The handlers capture plain this, not a Ref as the ad events do: the feed is added as a
    // component to this controller's own scene object.
    CustomBannerFeed::Handlers handlers;
    handlers.SetCustomAdInitialized = [this](bool on) { _customAdInitialized = on; };
    // Only records the permission. Nothing appears until the next DisplayBanner call reads the
    // flag.
    handlers.SetDisplayAdmobBannerAd = [this] { _displayAdmobBannerAd = true; };
    // Reports false when the view is gone or does not accept the page. An accepted page is fitted
    // to the banner's rect and stays hidden until ShowCustomBanner.
    handlers.LoadPage = [this](const std::string& html) {
        CustomBannerWebView* view = _customBannerAdvertisementWebView.Get();
        if (!view || !view->LoadHTMLString(html, "")) {
            return false;
        }
        view->FollowRect(_customBannerAdvertisementRect.Get());
        view->SetConfiguration(CustomBannerWebView::Configuration{});
        view->Hide(false, false, 0.4f);
        return true;
    };
    handlers.CustomBannerPrivacyCheck = [this] { CustomBannerPrivacyCheck(); };
    _feed = Ref<CustomBannerFeed>(GetSceneObject().AddComponent<CustomBannerFeed>(feed, handlers));
    // 6.
    SetCustomAdPosition();
    // Hidden only after SetCustomAdPosition has found and anchored its rect; DisplayBanner
    // switches it on when no other banner can be shown.
    if (SceneObject* placeholder = _noWifiBannerAdvertisementObject.Get()) {
        placeholder->SetActive(false);
    }
}

void AdController::UpdateAdCanvasScalar() {
    _advertismentScaler = Ref<CanvasScaler>(GetSceneObject().GetComponentInChildren<CanvasScaler>(true));
    if (CanvasScaler* scaler = _advertismentScaler.Get()) {
        // One unit of the ad canvas is one density-independent pixel (a phone's, where the
        // screen does not tell its density).
        scaler->UiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
        // With AdPixelsPerDp at 3, a rect 50 units tall covers 150 screen pixels.
        // ShownBannerHeight multiplies by the same factor, so the two must change together.
        scaler->ConstantScaleFactor = AdPixelsPerDp();
    }
}

void AdController::Update() {
    // A turned phone or a resized window: the banners keep their size in dp.
    if (CanvasScaler* scaler = _advertismentScaler.Get();
        scaler && scaler->ConstantScaleFactor != AdPixelsPerDp()) {
        // The comparison can be exact because the stored factor is a copy of the same function's
        // result; frames without a change write nothing.
        scaler->ConstantScaleFactor = AdPixelsPerDp();
    }
}

// Takes the tallest candidate, not their sum, since the banners share one place. At 2 pixels per
// dp, an active placeholder 60 units tall and a wanted banner 50 dp tall give max(120, 100) = 120.
float AdController::ShownBannerHeight(bool* atTop) const {
    float height = 0.0f;
    // An anchor height above 0.5 means the upper edge. This is the answer for the game's own
    // banners and for one still loading.
    bool top = BannerAnchor(_adPosition).y > 0.5f;
    for (const Ref<RectTransform>& r : {_noWifiBannerAdvertisementRect, _customBannerAdvertisementRect}) {
        if (r && r->GetSceneObject().ActiveInHierarchy()) {
            height = std::max(height, r->SizeDelta().y * AdPixelsPerDp());
        }
    }
    if (const BannerView* banner = AdsService::Get().ShownBanner()) {
        height = std::max(height, static_cast<float>(AdSize::Banner().Height) * AdPixelsPerDp());
        // A banner the ads service is showing reports its own position, which takes precedence
        // over _adPosition.
        top = BannerAnchor(banner->Position()).y > 0.5f;
    } else if (_bannerWanted) {
        // Asked for but still loading: its place is kept, so that nothing jumps (the
        // joystick under the thumb least of all) when it arrives.
        height = std::max(height, static_cast<float>(AdSize::Banner().Height) * AdPixelsPerDp());
    }
    // Written even when the height is 0, so a caller should look at the height before using the
    // edge.
    if (atTop) {
        *atTop = top;
    }
    return height;
}

void AdController::SetCustomAdPosition() {
    const glm::vec2 point = BannerAnchor(_adPosition);
    // Both anchors and the pivot get the same point, which keeps the rect's size and pins it to
    // its edge. With (0.5, 0), the middle of the rect's lower side sits on the middle of the
    // parent's lower side. A missing rect is skipped.
    auto anchor = [&point](RectTransform* r) {
        if (r) {
            r->SetAnchorMin(point);
            r->SetAnchorMax(point);
            r->SetPivot(point);
        }
    };
    if (SceneObject* custom = _customBannerAdvertisementObject.Get()) {
        _customBannerAdvertisementRect = Ref<RectTransform>(RectOf(custom));
    }
    anchor(_customBannerAdvertisementRect.Get());
    if (SceneObject* placeholder = _noWifiBannerAdvertisementObject.Get()) {
        _noWifiBannerAdvertisementRect = Ref<RectTransform>(RectOf(placeholder));
    }
    anchor(_noWifiBannerAdvertisementRect.Get());
}

// Can only clear the flag, never set it, so it is run after a page has set it. Either a minor's
// age range or the saved opt-out is enough. Without a privacy controller the range counts as None,
// and without a save controller the player counts as not opted out.
void AdController::CustomBannerPrivacyCheck() {
    UIPrivacyController* privacy = UIPrivacyController::Instance.Get();
    const AgeRangeType range = privacy ? privacy->AgeRange() : AgeRangeType::None;
    bool optedOut = false;
    if (SaveGameController* save = SaveGameController::Instance.Get()) {
        optedOut = save->SaveGameData().CCPAComplianceEnabled;
    }
    if (range == AgeRangeType::YoungerThanThirteen || range == AgeRangeType::ThirteenToSeventeen ||
        optedOut) {
        _customAdInitialized = false;
    }
}

bool AdController::InternetAvailable() const {
    GameController* game = GameController::Instance.Get();
    // The game controller's own check is preferred; the platform's reachability answers only while
    // no game controller exists.
    return game ? game->CheckInternetAvailability()
                : Platform::InternetReachability() != NetworkReachability::NotReachable;
}

void AdController::SetupAdmob() {
    if (_admobBannerAd) {
        RequestBanner();
        // Beyond hiding the new banner, this clears _bannerWanted and the placeholder, so no
        // banner space is reserved until DisplayBanner is called.
        HideBanner();
    }
    if (_admobInterstitialAd) {
        RequestInterstitial();
        HideInterstitial();
    }
    if (_admobRewardBasedVideoAd) {
        RequestRewardBasedVideo();
    }
}

// Reads the age range anew for each request, so a changed answer counts from the next load; ads
// already loaded keep the request they were made with.
AdRequest AdController::BuildRequest() {
    AdRequest request;
    UIPrivacyController* privacy = UIPrivacyController::Instance.Get();
    switch (privacy ? privacy->AgeRange() : AgeRangeType::None) {
    case AgeRangeType::YoungerThanThirteen: {
        // The current configuration is read, changed in two fields and written back, so that its
        // other fields keep their values. It belongs to the service, not to this one request.
        RequestConfiguration configuration = AdsService::Get().GetRequestConfiguration();
        configuration.TagForChildDirected = TagForChildDirectedTreatment::True;
        configuration.MaxRating = MaxAdContentRating::G;
        AdsService::Get().SetRequestConfiguration(configuration); // stays in force
        request.AddExtra("max_ad_content_rating", "G");
        break;
    }
    // These extras travel with this request alone; the service-wide configuration is left as it
    // is.
    case AgeRangeType::ThirteenToSeventeen:
        request.AddExtra("tag_for_under_age_of_consent", "true");
        request.AddExtra("max_ad_content_rating", "T");
        break;
    case AgeRangeType::EighteenAndOlder:
    case AgeRangeType::None:
        break;
    }
    return request;
}

void AdController::RequestBanner() {
    if (_bannerView) {
        _bannerView->Destroy(); // a new banner replaces the old one
    }
    _bannerView = BannerView::Create(_androidAdmobBannerId, AdSize::Banner(), _adPosition);
    // The handlers hold a Ref and test it, so an event that arrives after the controller is gone
    // does nothing.
    Ref<AdController> self(this);
    _bannerView->OnAdLoaded.Subscribe([self] {
        if (self) {
            self->HandleBannerLoaded();
        }
    });
    _bannerView->OnAdOpening.Subscribe([self] {
        if (self) {
            self->HandleBannerOpened();
        }
    });
    _bannerView->OnAdClosed.Subscribe([self] {
        if (self) {
            self->HandleBannerClosed();
        }
    });
    // Loading starts after the subscriptions, so that no event of this load can be missed.
    _bannerView->LoadAd(BuildRequest());
    // Loading must not put the banner on screen; DisplayBanner shows it later.
    _bannerView->Hide();
}

void AdController::RequestInterstitial() {
    if (_interstitialAd) {
        _interstitialAd->Destroy(); // replaced: its late events are dropped
    }
    // Each interstitial gets a new object, unlike the rewarded video, so its close handler has to
    // be subscribed again every time.
    _interstitialAd = InterstitialAd::Create(_androidAdmobInterstitialId);
    Ref<AdController> self(this);
    _interstitialAd->OnAdClosed.Subscribe([self] {
        if (self) {
            self->HandleInterstitialClosed();
        }
    });
    _interstitialAd->LoadAd(BuildRequest());
}

void AdController::RequestRewardBasedVideo() {
    // The object is created once and reused, so the handlers are subscribed once. Subscribing on
    // every call would pay the coins twice after the second request, three times after the third.
    if (!_rewardBasedVideoAd) {
        _rewardBasedVideoAd = RewardedAd::Create(_androidAdmobRewardBasedVideoId);
        Ref<AdController> self(this);
        _rewardBasedVideoAd->OnUserEarnedReward.Subscribe([self](AdReward) {
            if (self) {
                self->HandleRewardBasedVideoRewarded();
            }
        });
        _rewardBasedVideoAd->OnAdClosed.Subscribe([self] {
            if (self) {
                self->HandleRewardBasedVideoClosed();
            }
        });
        _rewardBasedVideoAd->OnAdFailedToLoad.Subscribe([self](const std::string&) {
            if (self) {
                self->HandleRewardBasedVideoFailedToLoad();
            }
        });
        _rewardBasedVideoAd->OnAdFailedToShow.Subscribe([self](const std::string&) {
            if (self) {
                self->HandleRewardBasedVideoFailedToShow();
            }
        });
    }
    _rewardBasedVideoAd->LoadAd(BuildRequest());
}

void AdController::PrepareWebView() {
    SceneObject* custom = _customBannerAdvertisementObject.Get();
    if (custom) {
        custom->SetActive(true);
        _customBannerAdvertisementRect = Ref<RectTransform>(RectOf(custom));
    }
    // An existing web view is reused, so running Setup again does not add a second one to the
    // object.
    auto* view = GetSceneObject().GetComponent<CustomBannerWebView>();
    if (!view) {
        view = GetSceneObject().AddComponent<CustomBannerWebView>();
    }
    _customBannerAdvertisementWebView = Ref<CustomBannerWebView>(view);
    // A page refused at its layout takes the custom banner away again; if it is on screen,
    // the placeholder takes its place (and the back key works again).
    view->OnPageRefused = [self = Ref<AdController>(this)] {
        if (AdController* ads = self.Get()) {
            ads->DropCustomBanner();
        }
    };
    view->FollowRect(_customBannerAdvertisementRect.Get());
    view->SetConfiguration(CustomBannerWebView::Configuration{});
    if (custom) {
        custom->SetActive(false);
    }
}

void AdController::RequestCustomBannerFeed() {
    // Before Setup there is no feed and the call does nothing.
    if (CustomBannerFeed* feed = _feed.Get()) {
        feed->RequestOnce();
    }
}

void AdController::DropCustomBanner() {
    // Remembered before the flags are cleared below; it decides whether the placeholder has to
    // fill the gap. A page refused while hidden brings up no placeholder.
    const bool wasShown = _customAdDisplaying;
    if (_customAdInitialized) {
        HideCustomBanner();
    }
    _customAdInitialized = false;
    _customAdDisplaying = false;
    if (wasShown) {
        ShowPlaceholderBanner(true);
    }
}

// The object is activated before its view is shown, and HideCustomBanner goes the other way round.
// Neither touches the flags; the callers keep _customAdDisplaying in step.
void AdController::ShowCustomBanner() {
    if (SceneObject* custom = _customBannerAdvertisementObject.Get()) {
        custom->SetActive(true);
        if (CustomBannerWebView* view = _customBannerAdvertisementWebView.Get()) {
            view->Show(false, false, 0.4f);
        }
        AdsService::Get().TraceGameBanner("custom", true);
    }
}

void AdController::HideCustomBanner() {
    if (CustomBannerWebView* view = _customBannerAdvertisementWebView.Get()) {
        view->Hide(false, false, 0.4f);
    }
    if (SceneObject* custom = _customBannerAdvertisementObject.Get()) {
        custom->SetActive(false);
    }
}

void AdController::ShowPlaceholderBanner(bool shown) {
    SceneObject* placeholder = _noWifiBannerAdvertisementObject.Get();
    // Acts only on a real change, so repeated calls leave no duplicate trace entries.
    if (placeholder && placeholder->ActiveSelf() != shown) {
        placeholder->SetActive(shown);
        AdsService::Get().TraceGameBanner("placeholder", shown);
    }
}

void AdController::DisplayBanner() {
    if (!_admobBannerAd) {
        Debug::LogError(BannerDisabledError);
        return;
    }
    // Set before a banner is chosen, so ShownBannerHeight keeps the space whichever branch is
    // taken, offline included.
    _bannerWanted = true;
    if (InternetAvailable()) {
        // Taken away first, so that the placeholder does not stay on screen together with the
        // banner chosen below.
        ShowPlaceholderBanner(false);
        if (_customAdInitialized) {
            ShowCustomBanner();
            _customAdDisplaying = true;
            return;
        }
        // Needs both the feed's permission and a banner from SetupAdmob; with either missing, the
        // placeholder is shown instead.
        if (_displayAdmobBannerAd && _bannerView) {
            _bannerView->Show();
            return;
        }
    }
    ShowPlaceholderBanner(true);
}

void AdController::HideBanner() {
    // With the banner setting off, nothing is hidden here, not even the placeholder. HideAllAds
    // has no such early return.
    if (!_admobBannerAd) {
        return;
    }
    _bannerWanted = false;
    ShowPlaceholderBanner(false);
    if (_customAdInitialized) {
        HideCustomBanner();
        _customAdDisplaying = false;
    }
    if (_bannerView) {
        _bannerView->Hide();
    }
}

// Covers the banners only; an interstitial or a video is not touched. The setting is tested just
// for the ads service's banner, so the game's own banners go away even when it is off.
void AdController::HideAllAds() {
    _bannerWanted = false;
    ShowPlaceholderBanner(false);
    if (_customAdInitialized) {
        HideCustomBanner();
        _customAdDisplaying = false; // nothing custom is on screen any more
    }
    if (_admobBannerAd && _bannerView) {
        _bannerView->Hide();
    }
}

void AdController::DisplayInterstitial() {
    if (!_admobInterstitialAd) {
        Debug::LogError(InterstitialDisabledError);
        return;
    }
    if (!_interstitialReady) {
        return;
    }
    // The block starts whether or not an ad is shown now.
    StartRoutine(NextInterstitialTimer());
    // With a block of 120 seconds, a call at second 0 without a loaded ad shows nothing, and a
    // call at second 50 still returns at the check above. Sound is stopped only when an ad is
    // really shown, because only its close event brings the sound back.
    if (_interstitialAd && InternetAvailable() && _interstitialAd->IsLoaded()) {
        if (AudioController* audio = AudioController::Instance()) {
            audio->StopAudio();
        }
        _interstitialAd->Show();
    }
}

Routine AdController::NextInterstitialTimer() {
    // While this is false DisplayInterstitial returns early, so no second timer starts during the
    // wait.
    _interstitialReady = false;
    co_await Seconds{_secondsUntilNextInterstitial}; // game time: a paused game does not count
    _interstitialReady = true;
}

void AdController::HandleInterstitialClosed() {
    // The closed ad is used up, so the next one starts loading now. It still has to wait for the
    // timer before it can be shown.
    RequestInterstitial();
    if (AudioController* audio = AudioController::Instance()) {
        audio->SetAudioToNormalValue();
    }
}

void AdController::HideInterstitial() {
    if (!_admobInterstitialAd) {
        Debug::LogError(InterstitialDisabledError);
    }
}

void AdController::DisplayRewardBasedVideo() {
    if (!_admobRewardBasedVideoAd) {
        Debug::LogError(RewardBasedVideoDisabledError);
        return;
    }
    UIController* ui = UIController::Instance.Get();
    ::UIInfo* info = ui ? ui->UIInfo() : nullptr;
    // Connection first, loading second: an offline player is told about the connection and not
    // about a video that failed to load. Without a UI both cases return silently.
    if (!InternetAvailable()) {
        if (info) {
            info->FailedInternetConnection();
        }
        return;
    }
    if (!IsRewardBasedVideoAdLoaded()) {
        if (info) {
            info->FailedToLoadRewardBasedVideoAd();
        }
        return;
    }
    if (AudioController* audio = AudioController::Instance()) {
        audio->StopAudio();
    }
    // The pointer needs no test here, because IsRewardBasedVideoAdLoaded is false when there is no
    // object.
    _rewardBasedVideoAd->Show();
}

bool AdController::IsRewardBasedVideoAdLoaded() const {
    return _rewardBasedVideoAd && _rewardBasedVideoAd->IsLoaded();
}

bool AdController::CanShowRewardBasedVideo() const {
    return _admobRewardBasedVideoAd && IsRewardBasedVideoAdLoaded() && InternetAvailable();
}

void AdController::HandleRewardBasedVideoRewarded() {
    if (GameController* game = GameController::Instance.Get()) {
        // Coins are paid on the reward event, not on closing, so a video left early pays nothing.
        // The amount is the game's setting (20 by default); the one the event carries is ignored.
        game->AddCoin(_admobRewardBasedVideoRewardAmount, 0.25f);
    }
}

void AdController::HandleRewardBasedVideoClosed() {
    UIController* ui = UIController::Instance.Get();
    // On the continue and game-over screens the sound stays as DisplayRewardBasedVideo left it;
    // anywhere else it returns to normal.
    const bool overGameOver = ui && (ui->ActiveUI() == UIController::UIType::GameContinue ||
                                     ui->ActiveUI() == UIController::UIType::GameOver);
    if (!overGameOver) {
        if (AudioController* audio = AudioController::Instance()) {
            audio->SetAudioToNormalValue();
        }
    }
    // Loads the next video into the same object, whatever screen is active.
    RequestRewardBasedVideo();
}

// Gives ads that did not load, for example while offline, another try; the rewarded video's
// failure handlers do not retry by themselves. The pointer tests keep this from making a first
// request: until SetupAdmob has run there is nothing to renew. The banner is not part of it.
void AdController::CheckInternetConnectionAndRequest() {
    if (!InternetAvailable()) {
        return;
    }
    if (_admobInterstitialAd && _interstitialAd && !_interstitialAd->IsLoaded()) {
        RequestInterstitial();
    }
    if (_admobRewardBasedVideoAd && _rewardBasedVideoAd && !_rewardBasedVideoAd->IsLoaded()) {
        RequestRewardBasedVideo();
    }
}

void AdController::NoWifiBannerAdClicked() {
    // An empty page address is logged and nothing is opened.
    if (_noWifiBannerURL.empty()) {
        Debug::LogError("AdController - the placeholder banner has no page to open");
        return;
    }
    Platform::OpenURL(_noWifiBannerURL);
}
