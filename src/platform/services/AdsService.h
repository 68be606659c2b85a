#pragma once
// platform/services — stand-ins for a phone's services: the ads service (this file) and
// the device facts the ad server's data object carries (DeviceInfo.h).
// Uses ui (the ads' overlay), net, render, engine, storage, device and codec: the top of the
// platform layer. Used by the game's ads and the shell; nothing in platform includes it.
//
// The ads service of the desktop build: a stand-in that behaves like a mobile ads SDK, so
// the game's ad code runs unchanged here and in tests.
//
//   - Initialize(completion); a global request configuration (child-directed tag, maximum
//     content rating); requests with text extras.
//   - BannerView (320 x 50 at a position), InterstitialAd and RewardedAd objects with
//     load, show and hide, and their events.
//   - Loads take LoadSeconds of real time, counted by the frame loop (so a paused game
//     still loads, and tests are deterministic). NoFill makes every load fail; Offline
//     makes every load fail for want of a network.
//   - Events are produced on the service's own worker thread, like a real SDK's, and
//     handed to the main thread: Tick (called once a frame by the service's overlay)
//     waits for the worker to finish what it was given, then runs the handlers on the
//     main thread. An event for an ad that was destroyed, replaced by a newer load or
//     freed is dropped. Without worker threads (the browser build) Tick runs the
//     worker's jobs itself at that point, so events come at the same ticks.
//   - The ads are drawn by the game's engine in an overlay canvas above every screen: the
//     banner strip, a full-screen interstitial whose close button appears after
//     InterstitialCloseSeconds, a rewarded video with a countdown that pays only when
//     watched to the end (closing early gives nothing).
//   - With a trace path, every call the service receives and every event it delivers is
//     appended as one JSON object per line; a trace that cannot be written is reported
//     once and the game goes on. Every line has "t" (game seconds) and "call"; lines about
//     an ad add "kind" (banner, interstitial, rewarded; placeholder and custom for the
//     game's own banners) and "unit". "request" lines add "extras" (in the order given)
//     and "config" ({"child_directed": bool, "max_rating": "G"/"PG"/"T"/"MA" or null});
//     "load" lines say in "what" how the load went (loaded, no-fill, offline); "event"
//     lines name the event delivered in "what" (with "(ignored: ...)" when it was dropped).
//     The other calls: initialize, configure, create, show, hide, destroy.
//
// Main thread only, except the worker inside.
#include <functional>
#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Positions of a banner, as the SDK numbers them.
enum class AdPosition {
    Top = 0,
    Bottom = 1,
    TopLeft = 2,
    TopRight = 3,
    BottomLeft = 4,
    BottomRight = 5,
    Center = 6
};

// The point of the screen a banner at `position` is anchored at and turns about (anchor and
// pivot in one, 0..1 from the bottom left): the middle of the top edge for Top, a corner
// for the corners, the centre for Center and for any number that names no position. The
// service's own strip and the game's banners use it alike.
glm::vec2 BannerAnchor(AdPosition position);

// Screen pixels per density-independent pixel, the unit ads are sized in: the screen's
// density where it is known (dots per inch / 160); where it is not (a window, a headless
// run), a phone's, whose shorter side is about 360 of them — never below one pixel.
float AdPixelsPerDp();

struct AdSize {
    int Width = 320;
    int Height = 50;
    static AdSize Banner() { return {320, 50}; }
};

enum class TagForChildDirectedTreatment { Unspecified, True, False };
enum class MaxAdContentRating { Unspecified, G, PG, T, MA };

struct RequestConfiguration {
    TagForChildDirectedTreatment TagForChildDirected = TagForChildDirectedTreatment::Unspecified;
    MaxAdContentRating MaxRating = MaxAdContentRating::Unspecified;
};

// A request: text extras in the order they were added.
struct AdRequest {
    std::vector<std::pair<std::string, std::string>> Extras;
    AdRequest& AddExtra(std::string key, std::string value) {
        Extras.emplace_back(std::move(key), std::move(value));
        return *this;
    }
};

struct AdReward {
    std::string Type = "coins";
    double Amount = 1.0;
};

// A multicast event of the SDK's objects; handlers run on the main thread.
template <typename... Args> class AdEvent {
public:
    void Subscribe(std::function<void(Args...)> handler) { _handlers.push_back(std::move(handler)); }
    void Clear() { _handlers.clear(); }
    void Raise(Args... args) const {
        auto handlers = _handlers; // a handler may subscribe more
        for (auto& h : handlers) {
            if (h) {
                h(args...);
            }
        }
    }

private:
    std::vector<std::function<void(Args...)>> _handlers;
};

enum class AdKind { Banner, Interstitial, Rewarded };

// What the three ad objects share: a unit id, a load state and a generation that tells
// an event of an older load or of a destroyed ad.
class AdObject : public std::enable_shared_from_this<AdObject> {
public:
    virtual ~AdObject() = default;
    AdKind Kind() const { return _kind; }
    const std::string& UnitId() const { return _unitId; }
    bool IsLoaded() const { return _loaded && !_destroyed; }
    bool IsDestroyed() const { return _destroyed; }
    void LoadAd(const AdRequest& request);
    void Destroy();

protected:
    AdObject(AdKind kind, std::string unitId) : _kind(kind), _unitId(std::move(unitId)) {}
    friend class AdsService;
    AdKind _kind;
    std::string _unitId;
    bool _loaded = false;
    bool _destroyed = false;
    bool _loading = false;
    unsigned _generation = 0;
};

class BannerView : public AdObject {
public:
    static std::shared_ptr<BannerView> Create(std::string unitId, AdSize size, AdPosition position);
    AdEvent<> OnAdLoaded;
    AdEvent<> OnAdOpening;
    AdEvent<> OnAdClosed;
    AdEvent<std::string> OnAdFailedToLoad;
    void Show();
    void Hide();
    bool IsShown() const { return _shown && !_destroyed; }
    AdSize Size() const { return _size; }
    AdPosition Position() const { return _position; }

private:
    BannerView(std::string unitId, AdSize size, AdPosition position)
        : AdObject(AdKind::Banner, std::move(unitId)), _size(size), _position(position) {}
    friend class AdsService;
    AdSize _size;
    AdPosition _position;
    bool _shown = true; // a new banner shows itself once loaded, as the SDK's does
};

class InterstitialAd : public AdObject {
public:
    static std::shared_ptr<InterstitialAd> Create(std::string unitId);
    AdEvent<> OnAdClosed;
    AdEvent<std::string> OnAdFailedToLoad;
    void Show();

private:
    explicit InterstitialAd(std::string unitId) : AdObject(AdKind::Interstitial, std::move(unitId)) {}
};

class RewardedAd : public AdObject {
public:
    static std::shared_ptr<RewardedAd> Create(std::string unitId);
    AdEvent<AdReward> OnUserEarnedReward;
    AdEvent<> OnAdClosed;
    AdEvent<std::string> OnAdFailedToLoad;
    AdEvent<std::string> OnAdFailedToShow;
    void Show();

private:
    explicit RewardedAd(std::string unitId) : AdObject(AdKind::Rewarded, std::move(unitId)) {}
};

class AdsService {
public:
    struct Options {
        bool Offline = false;  // --ads-offline: no network, every load fails
        bool NoFill = false;   // --ads-no-fill: the network answers, but with no ad
        std::string TracePath; // --ads-trace FILE
        float LoadSeconds = 1.0f;
        float InterstitialCloseSeconds = 3.0f;
        float RewardedSeconds = 10.0f;
        double RewardAmount = 10.0; // what the service reports; the game pays its own amount
    };

    static AdsService& Get();

    void Configure(Options options);
    const Options& GetOptions() const { return _options; }

    void Initialize(std::function<void()> onComplete);
    bool Initialized() const { return _initialized; }
    void SetRequestConfiguration(const RequestConfiguration& configuration);
    const RequestConfiguration& GetRequestConfiguration() const { return _configuration; }

    // Once a frame on the main thread (the overlay calls it): counts loads down by real
    // time, hands finished work to the worker and delivers its events.
    void Tick(float realDt);

    // What is on screen (the overlay draws it; tests read it).
    const BannerView* ShownBanner() const;
    AdKind FullScreenKind() const { return _fullScreenKind; }
    bool FullScreenShowing() const { return !_fullScreen.expired(); }
    float FullScreenSeconds() const { return _fullScreenSeconds; }
    bool FullScreenCloseAvailable() const;
    bool RewardEarned() const { return _rewardEarned; }
    // The close button of the full-screen ad.
    void CloseFullScreen();

    // The game's own banners are not the service's, but a run's trace should show every
    // banner: the game reports their show and hide here ("placeholder", "custom").
    void TraceGameBanner(const char* kind, bool shown);

    // Drops every ad and pending event and closes the trace (tests, between runs).
    void ResetForTests();

    ~AdsService();

private:
    friend class AdObject;
    friend class BannerView;
    friend class InterstitialAd;
    friend class RewardedAd;
    friend class AdsOverlay;
    struct Impl;
    AdsService();

    void Track(const std::shared_ptr<AdObject>& ad);
    void Load(AdObject& ad, const AdRequest& request);
    void ShowFullScreen(AdObject& ad);
    void Trace(const std::string& line);
    void TraceCall(const char* call, const AdObject* ad, const std::string& extra = {});
    void EnsureOverlay();
    // Hands an event to the worker, which hands it back to the main thread.
    void PostEvent(const std::shared_ptr<AdObject>& ad, unsigned generation, std::string name,
                   std::function<void(AdObject&)> deliver);

    std::unique_ptr<Impl> _impl;
    Options _options;
    RequestConfiguration _configuration;
    bool _initialized = false;
    std::weak_ptr<AdObject> _fullScreen;
    AdKind _fullScreenKind = AdKind::Interstitial;
    float _fullScreenSeconds = 0.0f;
    bool _rewardEarned = false;
    double _clock = 0.0;
};
