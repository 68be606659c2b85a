/*
 * Simulates ad loading, showing and closing in a small queue-driven state machine and draws the
 * result with the game's own UI. Requests wait in a list against a clock that Tick advances; when
 * one falls due, a job goes to the worker, the job puts a delivery in the inbox, and Tick drains
 * the worker and runs the deliveries on the main thread. Ads are held by weak pointers, so the
 * game owns them, and a generation number on each ad decides whether a delivery still applies. The
 * overlay component drives Tick from its Update and then redraws from the service's state, which
 * is why the entry points make sure the overlay exists.
 */
#include "platform/services/AdsService.h"

#include "platform/device/Application.h"
#include "platform/device/Input.h"
#include "platform/device/WorkerThreads.h"
#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SafeArea.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

namespace {
// The returned text is the "kind" value of the trace lines. The return after the switch covers a
// value outside the enum.
const char* KindName(AdKind kind) {
    switch (kind) {
    case AdKind::Banner:
        return "banner";
    case AdKind::Interstitial:
        return "interstitial";
    case AdKind::Rewarded:
        return "rewarded";
    }
    return "unknown";
}

// Returns null for Unspecified. Callers must test for that before building a string from it; they
// write a JSON null instead.
const char* RatingName(MaxAdContentRating r) {
    switch (r) {
    case MaxAdContentRating::G:
        return "G";
    case MaxAdContentRating::PG:
        return "PG";
    case MaxAdContentRating::T:
        return "T";
    case MaxAdContentRating::MA:
        return "MA";
    case MaxAdContentRating::Unspecified:
        break;
    }
    return nullptr;
}

Text* OverlayLabel(SceneObject* parent, const char* name, const std::string& text, float size, const Color& c,
                   glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 position, glm::vec2 sizeDelta) {
    RectTransform* r = RectTransform::Create(name, parent, anchorMin, anchorMax, position, sizeDelta);
    auto* t = r->GetSceneObject().AddComponent<Text>();
    // Labels lie on top of other elements, such as the one over the close button, so they must not
    // take the pointer from what is under them.
    t->RaycastTarget = false;
    t->SetText(text);
    t->SetFontSize(size);
    t->SetColor(c);
    return t;
}

// Returns the Image so that the caller can go on to add children, a button or a fill mode to the
// same object.
Image* Panel(SceneObject* parent, const char* name, glm::vec2 anchorMin, glm::vec2 anchorMax,
             glm::vec2 position, glm::vec2 size, const Color& c) {
    RectTransform* r = RectTransform::Create(name, parent, anchorMin, anchorMax, position, size);
    auto* image = r->GetSceneObject().AddComponent<Image>();
    image->SetColor(c);
    return image;
}
} // namespace

// Coordinates count from the bottom left, so the top edge has y = 1: TopRight gives {1, 1} and
// Bottom gives {0.5, 0}. Center leaves the switch to share the fallback return.
glm::vec2 BannerAnchor(AdPosition p) {
    switch (p) {
    case AdPosition::Top:
        return {0.5f, 1.0f};
    case AdPosition::Bottom:
        return {0.5f, 0.0f};
    case AdPosition::TopLeft:
        return {0.0f, 1.0f};
    case AdPosition::TopRight:
        return {1.0f, 1.0f};
    case AdPosition::BottomLeft:
        return {0.0f, 0.0f};
    case AdPosition::BottomRight:
        return {1.0f, 0.0f};
    case AdPosition::Center:
        break;
    }
    return {0.5f, 0.5f};
}

float AdPixelsPerDp() {
    const float dpi = Input::ScreenDpi();
    // The comparison already rejects zero, negative values and NaN; isfinite is there for
    // infinity. A 480 dpi screen gives 480 / 160 = 3.
    if (dpi > 0.0f && std::isfinite(dpi)) {
        return dpi / 160.0f;
    }
    // With no known density, a 1080 x 1920 screen gives 1080 / 360 = 3, while a 300-pixel side
    // would give 0.83 and is raised to 1.
    const float shorter = static_cast<float>(std::min(Input::ScreenWidth(), Input::ScreenHeight()));
    return std::max(1.0f, shorter / 360.0f);
}

// --- the overlay: the service's ads, drawn above every screen ----------------------------

class AdsOverlay : public Component {
public:
    // Must run right after the component is added and before its first Update, because Refresh
    // uses the scaler and the sheet without checking them. It builds everything once; later frames
    // only switch parts on and off and change their values.
    void Build() {
        SceneObject& root = GetSceneObject();
        root.AddComponent<RectTransform>();
        auto* canvas = root.AddComponent<Canvas>();
        canvas->Configure(RenderMode::ScreenSpaceOverlay, 500);
        _scaler = root.AddComponent<CanvasScaler>();
        // Refresh sets the scale factor to the pixels per density-independent pixel, so at a
        // factor of 3 the 320 x 50 banner covers 960 x 150 pixels.
        _scaler->UiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;

        const Color ink{0.13f, 0.16f, 0.22f, 1.0f};
        const Color paper{0.97f, 0.96f, 0.92f, 1.0f};
        const Color accent{0.99f, 0.80f, 0.20f, 1.0f};

        // The banner: 320 x 50 units, one unit a density-independent pixel, at its edge of
        // the safe area (off the notch and the home indicator), as a phone's ads do.
        RectTransform* safe = RectTransform::CreateStretched("Safe Area", &root);
        safe->GetSceneObject().AddComponent<SafeAreaRect>();
        // The bottom middle is just a starting place; Refresh moves the strip to the position of
        // the banner being shown.
        Image* banner =
            Panel(&safe->GetSceneObject(), "Ads Banner", {0.5f, 0}, {0.5f, 0}, {0, 0}, {320, 50}, ink);
        _banner = Ref<RectTransform>(RectOf(&banner->GetSceneObject()));
        Panel(&banner->GetSceneObject(), "Badge", {0, 0.5f}, {0, 0.5f}, {22, 0}, {30, 20}, accent);
        OverlayLabel(&banner->GetSceneObject(), "Badge Text", "Ad", 12, ink, {0, 0.5f}, {0, 0.5f}, {22, 0},
                     {30, 20})
            ->SetBold(true);
        // The label stretches with its parent but is 50 units narrower and shifted 20 to the
        // right. With centred pivots it spans 45 to 315 of the 320 units and so clears the badge,
        // which spans 7 to 37.
        OverlayLabel(&banner->GetSceneObject(), "Banner Text", "Meadow Tea - brewed slow, sipped happy", 13,
                     paper, {0, 0}, {1, 1}, {20, 0}, {-50, 0});
        // Hidden until the service reports a banner that is both loaded and shown.
        banner->GetSceneObject().SetActive(false);

        // The full-screen ad: a dark sheet, a card, a countdown and a close button.
        RectTransform* sheet = RectTransform::CreateStretched("Ads Full Screen", &root);
        sheet->GetSceneObject().AddComponent<Image>()->SetColor({0.05f, 0.06f, 0.09f, 0.97f});
        _sheet = Ref<SceneObject>(&sheet->GetSceneObject());
        // The card fills most of the screen, as a full-screen ad does; it and the close
        // button keep to the safe area while the sheet covers everything.
        RectTransform* sheetSafe = RectTransform::CreateStretched("Safe Area", _sheet.Get());
        sheetSafe->GetSceneObject().AddComponent<SafeAreaRect>();
        RectTransform* cardRect =
            RectTransform::Create("Card", &sheetSafe->GetSceneObject(), {0.08f, 0.06f}, {0.92f, 0.84f});
        // A zero size delta makes the card exactly as large as its anchors: 8% to 92% of the width
        // and 6% to 84% of the height. The strip left free above it holds the close button.
        cardRect->SetSizeDelta({0, 0});
        cardRect->GetSceneObject().AddComponent<Image>()->SetColor(paper);
        SceneObject* card = &cardRect->GetSceneObject();
        Panel(card, "Stripe", {0, 1}, {1, 1}, {0, -30}, {0, 60}, accent);
        _title =
            Ref<Text>(OverlayLabel(card, "Title", "Test ad", 24, ink, {0, 1}, {1, 1}, {0, -30}, {-16, 50}));
        _title->SetBold(true);
        Panel(card, "Picture", {0.5f, 0.58f}, {0.5f, 0.58f}, {0, 0}, {100, 100}, {0.45f, 0.68f, 0.36f, 1.0f});
        Panel(card, "Cup", {0.5f, 0.58f}, {0.5f, 0.58f}, {0, -6}, {50, 40}, paper);
        OverlayLabel(card, "Body", "Meadow Tea\nbrewed slow, sipped happy", 20, ink, {0, 0.3f}, {1, 0.3f},
                     {0, 0}, {-24, 60});
        _countdown = Ref<Text>(OverlayLabel(card, "Countdown", "", 18, {0.35f, 0.36f, 0.40f, 1.0f}, {0, 0},
                                            {1, 0}, {0, 46}, {-16, 30}));
        // How much of the rewarded video has played.
        Image* track =
            Panel(card, "Progress", {0.1f, 0}, {0.9f, 0}, {0, 20}, {0, 10}, {0.85f, 0.84f, 0.80f, 1.0f});
        Image* bar = Panel(&track->GetSceneObject(), "Bar", {0, 0}, {1, 1}, {0, 0}, {0, 0}, accent);
        // A filled image is drawn up to a fraction of its width, so Refresh can show progress by
        // setting one number without resizing the bar.
        bar->Type = Image::ImageType::Filled;
        bar->Method = Image::FillMethod::Horizontal;
        bar->SetFillAmount(0.0f);
        _progress = Ref<Image>(bar);
        _progressTrack = Ref<SceneObject>(&track->GetSceneObject());
        Image* close =
            Panel(&sheetSafe->GetSceneObject(), "Close Button", {1, 1}, {1, 1}, {-54, -34}, {88, 48}, accent);
        auto* closeButton = close->GetSceneObject().AddComponent<Button>();
        // The listener captures nothing and goes through the singleton, so it holds no pointer
        // into the overlay. CloseFullScreen checks for itself whether closing is allowed yet.
        closeButton->OnClick.AddListener([] { AdsService::Get().CloseFullScreen(); });
        _close = Ref<SceneObject>(&close->GetSceneObject());
        OverlayLabel(_close.Get(), "Label", "Close", 15, ink, {0, 0}, {1, 1}, {0, 0}, {0, 0})->SetBold(true);
        _sheet->SetActive(false);
    }

    // Tick comes first, so whatever the event handlers change, such as loading or closing an ad,
    // is drawn in the same frame. Unscaled time keeps ads running while the game's time scale is
    // zero.
    void Update() override {
        AdsService& service = AdsService::Get();
        service.Tick(Time::UnscaledDeltaTime());
        Refresh(service);
    }

private:
    // Pulls the state from the service each frame and compares it with what is displayed before
    // setting anything, so a frame without changes leaves the UI elements alone.
    void Refresh(const AdsService& service) {
        const float scale = AdPixelsPerDp();
        if (_scaler->ConstantScaleFactor != scale) {
            _scaler->ConstantScaleFactor = scale;
        }
        const BannerView* banner = service.ShownBanner();
        if (RectTransform* b = _banner.Get()) {
            // Anchor and pivot get the same point and the offset is zero, which puts the strip
            // flush with its edge: for TopRight, its own top right corner lies on that of the safe
            // area.
            if (banner && static_cast<int>(banner->Position()) != _bannerPosition) {
                _bannerPosition = static_cast<int>(banner->Position());
                glm::vec2 anchor = BannerAnchor(banner->Position());
                b->SetAnchorMin(anchor);
                b->SetAnchorMax(anchor);
                b->SetPivot(anchor);
                b->SetAnchoredPosition({0, 0});
            }
            if (b->GetSceneObject().ActiveSelf() != (banner != nullptr)) {
                b->GetSceneObject().SetActive(banner != nullptr);
            }
        }
        const bool full = service.FullScreenShowing();
        if (_sheet->ActiveSelf() != full) {
            _sheet->SetActive(full);
        }
        // Forgetting the last key makes the next full-screen ad write its texts afresh, even if it
        // starts with the same key as the previous one ended with.
        if (!full) {
            _shownSecond = -1;
            return;
        }
        const bool rewarded = service.FullScreenKind() == AdKind::Rewarded;
        const AdsService::Options& o = service.GetOptions();
        const float limit = rewarded ? o.RewardedSeconds : o.InterstitialCloseSeconds;
        // Rounding up keeps "1 s" on display until the time is really over: with a limit of 3, 0.2
        // seconds in shows 3 and exactly 3 seconds in shows 0.
        const int left = static_cast<int>(std::ceil(std::max(0.0f, limit - service.FullScreenSeconds())));
        const bool earned = service.RewardEarned();
        // Packs all that the texts depend on into one number, so they are rebuilt only when
        // something visible changes. A rewarded ad with 7 seconds left gives 7 * 4 + 2 = 30; once
        // earned with 0 left it gives 3. The two low bits are free because the seconds are
        // multiplied by 4.
        const int key = left * 4 + (rewarded ? 2 : 0) + (earned ? 1 : 0);
        if (key != _shownSecond) {
            _shownSecond = key;
            _title->SetText(rewarded ? "Rewarded video" : "Test interstitial");
            if (rewarded) {
                _countdown->SetText(earned ? std::string("Reward earned!")
                                           : "Reward in " + std::to_string(left) + " s");
            } else {
                _countdown->SetText(left > 0 ? "Close in " + std::to_string(left) + " s" : std::string());
            }
        }
        if (_progressTrack->ActiveSelf() != rewarded) {
            _progressTrack->SetActive(rewarded);
        }
        // The limit is the divisor, so a zero length skips the update. Otherwise 4 seconds of 10
        // fill 0.4 of the bar, and the cap holds it at 1 while the ad stays open after its end.
        if (rewarded && limit > 0.0f) {
            _progress->SetFillAmount(std::min(1.0f, service.FullScreenSeconds() / limit));
        }
        const bool closable = service.FullScreenCloseAvailable();
        if (_close->ActiveSelf() != closable) {
            _close->SetActive(closable);
        }
    }

    // Belongs to the same scene object as this component, so a plain pointer is enough.
    CanvasScaler* _scaler = nullptr;
    Ref<RectTransform> _banner;
    Ref<SceneObject> _sheet;
    Ref<SceneObject> _close;
    Ref<Text> _title;
    Ref<Text> _countdown;
    Ref<Image> _progress;
    Ref<SceneObject> _progressTrack;
    // Holds the packed key from Refresh rather than a plain second. Real keys are zero or more, so
    // -1 matches none of them.
    int _shownSecond = -1;
    int _bannerPosition = -1; // the AdPosition the strip is anchored at now (none yet)
};

// --- the worker and the hand-off ---------------------------------------------------------

struct AdsService::Impl {
    // One event waiting for the main thread. An empty Deliver marks an event of the service
    // itself, for which Tick uses Plain and skips the checks on the ad. Generation is the ad's
    // number when the event was posted, to be compared at delivery.
    struct Delivery {
        std::weak_ptr<AdObject> Ad;
        unsigned Generation = 0;
        std::string Name;
        std::function<void(AdObject&)> Deliver;
        std::function<void()> Plain; // an event of the service itself, not of an ad
    };
    // A load that is still counting down. Due is a time on the service's own clock, and the weak
    // pointer lets the game free the ad while it waits.
    struct PendingLoad {
        std::weak_ptr<AdObject> Ad;
        unsigned Generation = 0;
        double Due = 0.0;
    };

    // Guards Jobs, Busy and Stop. It is not held while a job runs.
    std::mutex Mutex;
    std::condition_variable Wake;
    // Signalled by the worker when it finishes a job and finds the queue empty; Drain waits on it.
    std::condition_variable Idle;
    std::deque<std::function<void()>> Jobs;
    // True while the worker runs a job it has already taken off the queue. Without it, Drain would
    // see an empty queue and go on before that job's delivery reached the inbox.
    bool Busy = false;
    bool Stop = false;
    std::thread Worker;

    // Guards Inbox alone. It is separate from Mutex because jobs take it while they run.
    std::mutex InboxMutex;
    std::vector<Delivery> Inbox;
    std::vector<Delivery> Delivering; // main thread only; reused every frame

    // Touched on the main thread only, so it needs no lock.
    std::vector<PendingLoad> Loads;
    // In order of creation; ShownBanner reads it from the back to prefer the newest.
    std::vector<std::weak_ptr<AdObject>> Ads;
    Ref<SceneObject> Overlay;

    std::FILE* TraceFile = nullptr;
    // The path the current file was opened with, also kept when opening failed. Configure compares
    // it with the new options to see whether the trace must move.
    std::string TraceOpenPath;
    // Set after the first failure, so that the error is logged once and not again for every later
    // line.
    bool TraceFailed = false;

    // Queues a job, starting the worker thread on first use. Jobs run in the order they were
    // posted, and events keep that order too.
    void Post(std::function<void()> job) {
        {
            std::lock_guard lock(Mutex);
            // Without worker threads (the browser build) the jobs wait for the next
            // hand-off, which runs them on the main thread (Drain).
            if (!Worker.joinable() && WorkerThreads::Available()) {
                Worker = std::thread([this] { Run(); });
            }
            Jobs.push_back(std::move(job));
        }
        // Notified after the lock is released, so the woken worker does not at once block on the
        // mutex.
        Wake.notify_one();
    }
    // No thread: runs the waiting jobs here, in the order they came.
    void RunJobsHere() {
        std::unique_lock lock(Mutex);
        while (!Jobs.empty()) {
            std::function<void()> job = std::move(Jobs.front());
            Jobs.pop_front();
            // The lock is dropped around the job, because a job that called Post would otherwise
            // lock the same mutex twice.
            lock.unlock();
            job();
            lock.lock();
        }
    }
    void Run() {
        std::unique_lock lock(Mutex);
        for (;;) {
            Wake.wait(lock, [this] { return Stop || !Jobs.empty(); });
            // Stop ends the loop only once the queue is empty, so jobs posted before Join still
            // run.
            if (Jobs.empty() && Stop) {
                return;
            }
            std::function<void()> job = std::move(Jobs.front());
            Jobs.pop_front();
            // Set under the same lock as the pop, so there is no moment at which Drain finds the
            // queue empty and the worker idle while a job is still to run.
            Busy = true;
            lock.unlock();
            job();
            lock.lock();
            Busy = false;
            if (Jobs.empty()) {
                Idle.notify_all();
            }
        }
    }
    // Waits until the worker has done everything it was given.
    void Drain() {
        if (!Worker.joinable()) {
            RunJobsHere();
            return;
        }
        std::unique_lock lock(Mutex);
        Idle.wait(lock, [this] { return Jobs.empty() && !Busy; });
    }
    // Finishes all queued jobs and ends the thread. The service can be used again afterwards: the
    // thread is no longer joinable, so the next Post starts a new one.
    void Join() {
        {
            std::lock_guard lock(Mutex);
            Stop = true;
        }
        Wake.notify_all();
        if (Worker.joinable()) {
            Worker.join();
        } else {
            RunJobsHere();
        }
        // A new worker would otherwise stop as soon as its queue ran empty.
        Stop = false;
    }
    // Also clears the path and the failure flag, so the next traced line tries to open a file
    // again.
    void CloseTrace() {
        if (TraceFile) {
            std::fclose(TraceFile);
            TraceFile = nullptr;
        }
        TraceOpenPath.clear();
        TraceFailed = false;
    }
};

AdsService::AdsService() : _impl(std::make_unique<Impl>()) {}

// The worker must be joined while the Impl still exists, because its jobs write to the inbox, and
// destroying a joinable std::thread terminates the program.
AdsService::~AdsService() {
    _impl->Join();
    _impl->CloseTrace();
}

AdsService& AdsService::Get() {
    static AdsService service;
    return service;
}

// An unchanged path keeps the open file; a different one closes it, and the next traced line opens
// the new file. Options are read when they are needed: LoadSeconds when a load is requested,
// Offline and NoFill when it falls due.
void AdsService::Configure(Options options) {
    _options = std::move(options);
    if (_impl->TraceOpenPath != _options.TracePath) {
        _impl->CloseTrace();
    }
}

// Joining comes first, so that every queued job has put its delivery in the inbox before the inbox
// is emptied. Done the other way round, an event of the old run could show up in the next one.
void AdsService::ResetForTests() {
    _impl->Join(); // the next test may run without worker threads
    {
        std::lock_guard lock(_impl->InboxMutex);
        _impl->Inbox.clear();
    }
    _impl->Loads.clear();
    _impl->Ads.clear();
    _impl->CloseTrace();
    if (SceneObject* overlay = _impl->Overlay.Get()) {
        SceneObject::Destroy(overlay);
    }
    // With the handle cleared, the next EnsureOverlay builds a new overlay.
    _impl->Overlay.Reset();
    _options = Options{};
    _configuration = RequestConfiguration{};
    _initialized = false;
    _fullScreen.reset();
    _fullScreenSeconds = 0.0f;
    _rewardEarned = false;
    _clock = 0.0;
}

// Opens the file at the first line written, in append mode, so earlier contents are kept. Every
// line is flushed, so what was traced is not left in the buffer if the game crashes.
void AdsService::Trace(const std::string& line) {
    if (_options.TracePath.empty() || _impl->TraceFailed) {
        return;
    }
    if (!_impl->TraceFile) {
        _impl->TraceFile = std::fopen(_options.TracePath.c_str(), "a");
        _impl->TraceOpenPath = _options.TracePath;
        if (!_impl->TraceFile) {
            _impl->TraceFailed = true;
            Application::RaiseLogMessage("ads service - cannot write the trace file " + _options.TracePath +
                                             ": " + std::strerror(errno) +
                                             "; the game goes on without a trace",
                                         "", LogKind::Error);
            return;
        }
    }
    // The flush is checked as well, because a full disk may show only when the buffered text is
    // written out.
    if (std::fputs(line.c_str(), _impl->TraceFile) < 0 || std::fputc('\n', _impl->TraceFile) == EOF ||
        std::fflush(_impl->TraceFile) != 0) {
        _impl->TraceFailed = true;
        Application::RaiseLogMessage("ads service - the trace file " + _options.TracePath +
                                         " cannot be written any more; the game goes on without a trace",
                                     "", LogKind::Error);
    }
}

// Returns before building any JSON when there is no trace to write. The ordered JSON type keeps
// the keys in the order they are set here.
void AdsService::TraceCall(const char* call, const AdObject* ad, const std::string& extra) {
    if (_options.TracePath.empty() || _impl->TraceFailed) {
        return;
    }
    nlohmann::ordered_json line;
    line["t"] = Time::GameTime();
    line["call"] = call;
    if (ad) {
        line["kind"] = KindName(ad->Kind());
        line["unit"] = ad->UnitId();
    }
    if (!extra.empty()) {
        line["what"] = extra;
    }
    Trace(line.dump());
}

// These banners have no AdObject, so the kind comes as text and the line has no "unit".
void AdsService::TraceGameBanner(const char* kind, bool shown) {
    if (_options.TracePath.empty() || _impl->TraceFailed) {
        return;
    }
    nlohmann::ordered_json line;
    line["t"] = Time::GameTime();
    line["call"] = shown ? "show" : "hide";
    line["kind"] = kind;
    Trace(line.dump());
}

// The completion is not run inside this call: it is queued and runs in a later hand-off by Tick.
// The overlay must exist for that, since its Update calls Tick.
void AdsService::Initialize(std::function<void()> onComplete) {
    TraceCall("initialize", nullptr);
    EnsureOverlay();
    // Set at once, so Initialized() can be true before onComplete has run.
    _initialized = true;
    // The completion comes from the worker like every other event.
    _impl->Post([this, onComplete = std::move(onComplete)]() mutable {
        std::lock_guard lock(_impl->InboxMutex);
        // The empty Deliver tells Tick that this belongs to the service and not to an ad. The
        // lambda is mutable so that the callback can be moved out of it.
        _impl->Inbox.push_back({{}, 0, "initialized", {}, std::move(onComplete)});
    });
}

void AdsService::SetRequestConfiguration(const RequestConfiguration& configuration) {
    _configuration = configuration;
    if (_options.TracePath.empty()) {
        return;
    }
    nlohmann::ordered_json line;
    line["t"] = Time::GameTime();
    line["call"] = "configure";
    nlohmann::ordered_json config;
    // A default-built JSON value is null, so an unspecified tag is written as null and stays
    // distinct from an explicit false.
    config["child_directed"] =
        configuration.TagForChildDirected == TagForChildDirectedTreatment::Unspecified
            ? nlohmann::ordered_json()
            : nlohmann::ordered_json(configuration.TagForChildDirected == TagForChildDirectedTreatment::True);
    const char* rating = RatingName(configuration.MaxRating);
    config["max_rating"] = rating ? nlohmann::ordered_json(rating) : nlohmann::ordered_json();
    line["config"] = config;
    Trace(line.dump());
}

void AdsService::EnsureOverlay() {
    if (_impl->Overlay) {
        return;
    }
    SceneObject* object = SceneObject::Create("Ads Service Overlay");
    // Kept across scene changes, so loads and events go on while the game switches scenes.
    SceneObject::DontDestroyOnLoad(object);
    object->AddComponent<AdsOverlay>()->Build();
    _impl->Overlay = Ref<SceneObject>(object);
}

// Drops entries of ads already freed, so the list does not grow with every ad ever created. The
// list does not keep the new ad alive; the caller has to hold the returned pointer.
void AdsService::Track(const std::shared_ptr<AdObject>& ad) {
    EnsureOverlay();
    std::erase_if(_impl->Ads, [](const std::weak_ptr<AdObject>& w) { return w.expired(); });
    _impl->Ads.push_back(ad);
}

// The caller passes the ad's generation as it is now; if the ad is loaded again or destroyed
// before delivery, the numbers differ and Tick drops the event. Only a weak pointer travels with
// the job.
void AdsService::PostEvent(const std::shared_ptr<AdObject>& ad, unsigned generation, std::string name,
                           std::function<void(AdObject&)> deliver) {
    std::weak_ptr<AdObject> weak = ad;
    _impl->Post([this, weak, generation, name = std::move(name), deliver = std::move(deliver)]() mutable {
        std::lock_guard lock(_impl->InboxMutex);
        _impl->Inbox.push_back({weak, generation, std::move(name), std::move(deliver), {}});
    });
}

// Requests on a destroyed ad are ignored without a trace line. A second request does not remove
// the first from the list: if they carry generations 1 and 2, both fall due, but the ad stands at
// 2 and the answer for 1 is dropped.
void AdsService::Load(AdObject& ad, const AdRequest& request) {
    if (ad._destroyed) {
        return;
    }
    ++ad._generation; // an answer to an older load is now stale
    // A banner on screen disappears here until its new load succeeds, since ShownBanner asks for a
    // loaded one.
    ad._loaded = false;
    ad._loading = true;
    if (!_options.TracePath.empty()) {
        nlohmann::ordered_json line;
        line["t"] = Time::GameTime();
        line["call"] = "request";
        line["kind"] = KindName(ad.Kind());
        line["unit"] = ad.UnitId();
        nlohmann::ordered_json extras = nlohmann::ordered_json::object();
        for (const auto& [key, value] : request.Extras) {
            extras[key] = value;
        }
        line["extras"] = extras;
        nlohmann::ordered_json config;
        // An unspecified tag is written as false here, whereas the configure line writes null for
        // it.
        config["child_directed"] = _configuration.TagForChildDirected == TagForChildDirectedTreatment::True;
        const char* rating = RatingName(_configuration.MaxRating);
        config["max_rating"] = rating ? nlohmann::ordered_json(rating) : nlohmann::ordered_json();
        line["config"] = config;
        Trace(line.dump());
    }
    // shared_from_this needs the ad to be owned by a shared_ptr already, which the Create
    // functions see to. At clock 5.0 with LoadSeconds 1.0 the load falls due at 6.0.
    _impl->Loads.push_back({ad.shared_from_this(), ad._generation, _clock + _options.LoadSeconds});
}

void AdsService::Tick(float realDt) {
    // Negative steps count as zero, so the clock does not run backwards.
    _clock += std::max(0.0f, realDt);
    // Loads whose time has come: the worker decides how they went.
    for (std::size_t i = 0; i < _impl->Loads.size();) {
        Impl::PendingLoad& load = _impl->Loads[i];
        if (load.Due > _clock) {
            ++i;
            continue;
        }
        // Ad and generation are copied out first, because the erase below leaves the reference to
        // this entry dangling. After the erase the next entry sits at the same index, so i is not
        // advanced.
        std::shared_ptr<AdObject> ad = load.Ad.lock();
        unsigned generation = load.Generation;
        _impl->Loads.erase(_impl->Loads.begin() + static_cast<std::ptrdiff_t>(i));
        // The game freed the ad while it was loading: nobody is left to tell, so the load ends
        // without an event.
        if (!ad) {
            continue;
        }
        // Copied on the main thread, so the job does not read the options from the worker. When
        // both are set, offline wins.
        const bool offline = _options.Offline;
        const bool noFill = _options.NoFill;
        std::weak_ptr<AdObject> weak = ad;
        _impl->Post([this, weak, generation, offline, noFill] {
            std::string outcome = offline ? "offline" : noFill ? "no-fill" : "loaded";
            std::lock_guard lock(_impl->InboxMutex);
            _impl->Inbox.push_back(
                {weak,
                 generation,
                 "load",
                 [this, outcome](AdObject& a) {
                     // Runs on the main thread from the delivery loop below, after the generation
                     // check, so it can change the ad without a lock.
                     a._loading = false;
                     a._loaded = outcome == "loaded";
                     TraceCall("load", &a, outcome);
                     std::string error = outcome == "offline" ? "Network error: no connection" : "No fill";
                     // Only a banner has an event for a successful load. The other two kinds
                     // report success through IsLoaded.
                     switch (a.Kind()) {
                     case AdKind::Banner: {
                         auto& b = static_cast<BannerView&>(a);
                         a._loaded ? b.OnAdLoaded.Raise() : b.OnAdFailedToLoad.Raise(error);
                         break;
                     }
                     case AdKind::Interstitial:
                         if (!a._loaded) {
                             static_cast<InterstitialAd&>(a).OnAdFailedToLoad.Raise(error);
                         }
                         break;
                     case AdKind::Rewarded:
                         if (!a._loaded) {
                             static_cast<RewardedAd&>(a).OnAdFailedToLoad.Raise(error);
                         }
                         break;
                     }
                 },
                 {}});
        });
    }
    // The rewarded video pays once watched to the end.
    if (std::shared_ptr<AdObject> full = _fullScreen.lock()) {
        _fullScreenSeconds += std::max(0.0f, realDt);
        if (_fullScreenKind == AdKind::Rewarded && !_rewardEarned &&
            _fullScreenSeconds >= _options.RewardedSeconds) {
            // Lets the reward be posted once per showing, although the condition on the time stays
            // true in later frames. As the event is posted before the drain below, its handler
            // runs in this same Tick.
            _rewardEarned = true;
            AdReward reward{"coins", _options.RewardAmount};
            PostEvent(full, full->_generation, "reward", [reward](AdObject& a) {
                static_cast<RewardedAd&>(a).OnUserEarnedReward.Raise(reward);
            });
        }
    }
    // Hand-off: wait for the worker, then run the handlers here on the main thread.
    _impl->Drain();
    {
        std::lock_guard lock(_impl->InboxMutex);
        // Swapping keeps the lock short and lets handlers run without it. Events raised by a
        // handler wait for the next Tick instead of growing the list being walked, and the two
        // vectors trade their storage back and forth.
        std::swap(_impl->Delivering, _impl->Inbox);
    }
    for (Impl::Delivery& d : _impl->Delivering) {
        if (!d.Deliver) {
            TraceCall("event", nullptr, d.Name);
            if (d.Plain) {
                d.Plain();
            }
            continue;
        }
        std::shared_ptr<AdObject> ad = d.Ad.lock();
        // Checked just before each delivery and not once for the batch, so a handler that destroys
        // or reloads an ad also stops that ad's later events in the same list.
        if (!ad || ad->_destroyed || ad->_generation != d.Generation) {
            TraceCall("event", ad.get(), d.Name + " (ignored: the ad was replaced or destroyed)");
            continue;
        }
        TraceCall("event", ad.get(), d.Name);
        d.Deliver(*ad);
    }
    _impl->Delivering.clear();
}

// Goes from the newest banner to the oldest, so one banner shows at a time, and an older one comes
// back when the newer is hidden or destroyed. The pointer carries no ownership and is meant for
// use at once.
const BannerView* AdsService::ShownBanner() const {
    for (auto it = _impl->Ads.rbegin(); it != _impl->Ads.rend(); ++it) {
        std::shared_ptr<AdObject> ad = it->lock();
        if (ad && ad->Kind() == AdKind::Banner) {
            auto* banner = static_cast<const BannerView*>(ad.get());
            if (banner->IsShown() && banner->IsLoaded()) {
                return banner;
            }
        }
    }
    return nullptr;
}

bool AdsService::FullScreenCloseAvailable() const {
    if (!FullScreenShowing()) {
        return false;
    }
    // A rewarded video can be closed at any time (and then pays nothing).
    return _fullScreenKind == AdKind::Rewarded || _fullScreenSeconds >= _options.InterstitialCloseSeconds;
}

// Callers check first that the ad is loaded and no other is showing. The timer and the reward flag
// start afresh here, so nothing carries over from the previous ad.
void AdsService::ShowFullScreen(AdObject& ad) {
    ad._loaded = false; // a full-screen ad is shown once
    _fullScreen = ad.shared_from_this();
    _fullScreenKind = ad.Kind();
    _fullScreenSeconds = 0.0f;
    _rewardEarned = false;
    EnsureOverlay();
}

// Does nothing when no ad is showing or the interstitial's waiting time is not over yet, even if
// called directly rather than by the button.
void AdsService::CloseFullScreen() {
    std::shared_ptr<AdObject> full = _fullScreen.lock();
    if (!full || !FullScreenCloseAvailable()) {
        return;
    }
    TraceCall("hide", full.get(), _rewardEarned ? "closed after the reward" : "closed");
    // Cleared before the event is posted, so an OnAdClosed handler finds the screen free and can
    // show the next ad. The local pointer keeps the ad alive until the event is queued. A reward
    // was posted earlier, so its handler runs before this one.
    _fullScreen.reset();
    PostEvent(full, full->_generation, "closed", [](AdObject& a) {
        if (a.Kind() == AdKind::Interstitial) {
            static_cast<InterstitialAd&>(a).OnAdClosed.Raise();
        } else if (a.Kind() == AdKind::Rewarded) {
            static_cast<RewardedAd&>(a).OnAdClosed.Raise();
        }
    });
}

// --- the ad objects ------------------------------------------------------------------------

void AdObject::LoadAd(const AdRequest& request) {
    AdsService::Get().Load(*this, request);
}

// Calling it again has no effect. Raising the generation makes loads and events still under way
// stale, so no handler of this ad runs for them.
void AdObject::Destroy() {
    if (_destroyed) {
        return;
    }
    AdsService::Get().TraceCall("destroy", this);
    _destroyed = true;
    _loaded = false;
    ++_generation;
}

std::shared_ptr<BannerView> BannerView::Create(std::string unitId, AdSize size, AdPosition position) {
    // The constructor is private, so make_shared cannot reach it. The shared pointer must exist
    // before Track, which stores a weak one.
    std::shared_ptr<BannerView> banner(new BannerView(std::move(unitId), size, position));
    AdsService::Get().Track(banner);
    AdsService::Get().TraceCall("create", banner.get());
    return banner;
}

// Sets a flag and nothing more, so it may come before the load has finished; the strip appears
// once the banner is loaded too.
void BannerView::Show() {
    AdsService::Get().TraceCall("show", this);
    _shown = true;
}

void BannerView::Hide() {
    AdsService::Get().TraceCall("hide", this);
    _shown = false;
}

std::shared_ptr<InterstitialAd> InterstitialAd::Create(std::string unitId) {
    std::shared_ptr<InterstitialAd> ad(new InterstitialAd(std::move(unitId)));
    AdsService::Get().Track(ad);
    AdsService::Get().TraceCall("create", ad.get());
    return ad;
}

// A refused call leaves its "show" line in the trace but raises no event, unlike a rewarded ad,
// which reports the failure.
void InterstitialAd::Show() {
    AdsService& service = AdsService::Get();
    service.TraceCall("show", this);
    if (!IsLoaded() || service.FullScreenShowing()) {
        return; // the SDK shows nothing it has not loaded
    }
    service.ShowFullScreen(*this);
}

std::shared_ptr<RewardedAd> RewardedAd::Create(std::string unitId) {
    std::shared_ptr<RewardedAd> ad(new RewardedAd(std::move(unitId)));
    AdsService::Get().Track(ad);
    AdsService::Get().TraceCall("create", ad.get());
    return ad;
}

void RewardedAd::Show() {
    AdsService& service = AdsService::Get();
    service.TraceCall("show", this);
    if (!IsLoaded() || service.FullScreenShowing()) {
        // The reason is fixed now, because the state may have changed by the time the handler
        // runs. If the ad is not loaded and another is on screen, it says "not loaded".
        std::string reason = IsLoaded() ? "another ad is on screen" : "not loaded";
        service.PostEvent(
            std::static_pointer_cast<AdObject>(shared_from_this()), _generation, "failed-to-show",
            [reason](AdObject& a) { static_cast<RewardedAd&>(a).OnAdFailedToShow.Raise(reason); });
        return;
    }
    service.ShowFullScreen(*this);
}
