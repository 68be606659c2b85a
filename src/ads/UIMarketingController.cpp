/*
 * Promotes another game through a button that slides in on the main menu and opens that game's
 * store page. Awake picks the button; SetupCrossPromotionGameData starts FeedRoutine, which parses
 * the list, filters it and calls HideCrossPromotion. That method does more than hide: when a new
 * draw is pending it selects a random available game and starts GetPNG for its icon.
 * DisplayCrossPromotion then shows the selection, and a click records the game as used and asks
 * for the next draw. The methods share the available ids, the selected game and the draw flag, so
 * the ids must be ready before HideCrossPromotion runs.
 */
#include "ads/UIMarketingController.h"

#include "ads/AdAddresses.h"
#include "ads/AdController.h"
#include "ads/AdServerSettings.h"
#include "ads/AdsPrivacy.h"
#include "ads/CrossPromotion.h"
#include "audio/AudioController.h"
#include "core/Registration.h"
#include "core/SaveGameController.h"
#include "diagnostics/Debug.h"
#include "platform/codec/BoundedJson.h"
#include "platform/device/Application.h"
#include "platform/device/Input.h"
#include "platform/device/Platform.h"
#include "platform/render/Render.h"
#include "platform/ui/Canvas.h"
#include "ui/UIController.h"
#include "util/ListExtension.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <unordered_set>

namespace {
bool InternetReachable() {
    return Platform::InternetReachability() != NetworkReachability::NotReachable;
}
bool OnIPhone() {
    return Application::Platform() == RuntimePlatform::IPhone;
}
// Chooses the id by platform: the iOS one on an iPhone, the Android one everywhere else, desktop
// included.
int ThisAppsPid() {
    // The app's product id on the maker's ad platform, as the ad controller knows it.
    if (AdController* ads = AdController::Instance.Get()) {
        return OnIPhone() ? ads->IOSLumericId() : ads->AndroidLumericId();
    }
    // Without an ad controller in the scene the id comes straight from the loaded settings.
    const AdServerSettings& s = AdServerSettings::Current();
    return OnIPhone() ? s.IOSLumericId : s.AndroidLumericId;
}
} // namespace

UIMarketingController::UIMarketingController(Settings settings)
    : _crossPromotionEnabled(settings.CrossPromotionEnabled), _crossPromotionType(settings.Type),
      _crossPromotionBottomObject(settings.BottomObject), _crossPromotionLeftObject(settings.LeftObject),
      _crossPromotionRightObject(settings.RightObject) {}

void UIMarketingController::Awake() {
    Registration::RegisterFirstDestroyNone(Instance, *this);
    // Indexed below by the numeric value of CrossPromotionType, so the order of this array must
    // match the enum, and a new position needs an entry here as well as in HiddenPosition and
    // ShownPosition.
    Ref<SceneObject> buttons[3] = {_crossPromotionBottomObject, _crossPromotionLeftObject,
                                   _crossPromotionRightObject};
    // All three are switched off first, which leaves just the chosen one active afterwards.
    for (auto& b : buttons) {
        if (b) {
            b->SetActive(false);
        }
    }
    int index = static_cast<int>(_crossPromotionType);
    _crossPromotionObject = buttons[index];
    if (!_crossPromotionObject) {
        Debug::LogError("UIMarketingController - no button for the chosen cross-promotion position");
        return;
    }
    _crossPromotionObject->SetActive(true);
    _crossPromotionRect = Ref<RectTransform>(_crossPromotionObject->GetComponent<RectTransform>());
    // Needs the rectangle assigned on the line before; without it Slide returns and the button
    // would stay where the scene placed it.
    Slide(HiddenPosition(_crossPromotionType), 0.0f);
    // A button without this component keeps no icon image: GetPNG then skips the picture and
    // IconPixelSide returns its fallback.
    if (auto* promotion = _crossPromotionObject->GetComponent<CrossPromotion>()) {
        _crossPromotionIconImage = Ref<Image>(promotion->IconImage());
    }
    _uiCrossPromotionRectPunchScaleAnimator =
        Ref<UIRectPunchScaleAnimator>(_crossPromotionObject->GetComponent<UIRectPunchScaleAnimator>());
    // The feed waits for the age gate (SetupCrossPromotionGameData from its scene set-up).
}

void UIMarketingController::OnDestroy() {
    // The tween's functions hold a bare pointer to the rectangle, so the slide is stopped before
    // this controller goes.
    _crossPromotionAnimationSequence.Kill();
    // A second controller being destroyed must not clear the reference to the registered one.
    if (Instance.Get() == this) {
        Instance = Ref<UIMarketingController>();
    }
}

// Offsets along the axis PositionAt chooses: y for Bottom, x for the sides. Left and Right mirror
// each other, so their signs differ.
float UIMarketingController::HiddenPosition(CrossPromotionType type) {
    switch (type) {
    case CrossPromotionType::Bottom:
    case CrossPromotionType::Left:
        return -85.0f;
    case CrossPromotionType::Right:
        return 85.0f;
    }
    return 0.0f;
}

// Together with HiddenPosition this sets the travel: Bottom moves from -85 to 24, which is 109
// units, and the sides cover 93 each, from -85 to 8 or from 85 to -8.
float UIMarketingController::ShownPosition(CrossPromotionType type) {
    switch (type) {
    case CrossPromotionType::Bottom:
        return 24.0f;
    case CrossPromotionType::Left:
        return 8.0f;
    case CrossPromotionType::Right:
        return -8.0f;
    }
    return 0.0f;
}

// Changes one coordinate and keeps the other as it is. With Bottom, a button at (40, -85) and
// along = 24 gives (40, 24).
glm::vec2 UIMarketingController::PositionAt(float along) const {
    glm::vec2 p = _crossPromotionRect ? _crossPromotionRect->AnchoredPosition() : glm::vec2(0.0f);
    if (_crossPromotionType == CrossPromotionType::Bottom) {
        p.y = along;
    } else {
        p.x = along;
    }
    return p;
}

// Stops the slide in progress first, so that two sequences do not write the same position. A
// duration of zero or less moves the button immediately, which hiding relies on.
void UIMarketingController::Slide(float to, float duration) {
    _crossPromotionAnimationSequence.Kill();
    if (!_crossPromotionRect) {
        return;
    }
    RectTransform* rect = _crossPromotionRect.Get();
    if (duration <= 0.0f) {
        // At once: the sequence of length 0 would only land at the next update.
        rect->SetAnchoredPosition(PositionAt(to));
        return;
    }
    _crossPromotionAnimationSequence = Sequence::Create();
    // The end point is computed once, when the slide is created. OutBack runs slightly past it and
    // then settles back. The link ties the sequence to the object whose rectangle the functions
    // point to.
    _crossPromotionAnimationSequence
        .Append(Tween::To([rect] { return rect->AnchoredPosition(); },
                          [rect](glm::vec2 p) { rect->SetAnchoredPosition(p); }, PositionAt(to), duration)
                    .SetEase(Ease::OutBack))
        .SetLink(rect->GetSceneObject());
}

void UIMarketingController::SetupCrossPromotionGameData() {
    // Nothing about a child, or about a player whose age is not known yet, reaches the ad
    // server: the button is never shown to them, so neither the list nor an icon is fetched.
    const AgeRangeType range = AdsPrivacy::CurrentAgeRange();
    // A refusal leaves _feedRequested unset, so the call can be repeated after the age gate has an
    // answer. Players from thirteen to seventeen pass this test.
    if (_feedRequested || range == AgeRangeType::None || range == AgeRangeType::YoungerThanThirteen) {
        return;
    }
    // An ad server must be configured (the game's start-up reads its settings).
    if (InternetReachable() && !AdServerSettings::Current().ServerURL.empty()) {
        // Set before the reply is known, so a failed download counts as the one request. Being
        // offline does not reach this line, and a later call may still try.
        _feedRequested = true;
        StartRoutine(FeedRoutine());
    }
}

// Tells a bad reply from an empty one: nothing is returned for malformed JSON or a wrong type,
// while an object without the list gives valid data with no games. A wrong type in one entry
// refuses the whole reply; a Pid outside int's range drops just that entry.
std::optional<::CrossPromotionData> UIMarketingController::ParseReply(std::string_view text) {
    auto parsed = BoundedJson::Parse(text, BoundedJson::Options{.MaxDepth = 8});
    if (!parsed.Ok()) {
        Debug::LogWarning("UIMarketingController - cross-promotion reply refused: " +
                          BoundedJson::Describe(parsed.Error, 8));
        return std::nullopt;
    }
    const nlohmann::json& root = parsed.Value;
    auto refuse = [](const char* why) {
        Debug::LogWarning(std::string("UIMarketingController - cross-promotion reply refused: ") + why);
        return std::nullopt;
    };
    if (!root.is_object()) {
        return refuse("not an object");
    }
    ::CrossPromotionData data;
    int outOfRange = 0;
    auto list = root.find("CrossPromotionGameDataList");
    if (list == root.end() || list->is_null()) {
        // A missing or null list means there are no games to offer, which is not an error.
        return data;
    }
    if (!list->is_array()) {
        return refuse("CrossPromotionGameDataList is not a list");
    }
    for (const auto& entry : *list) {
        if (!entry.is_object()) {
            return refuse("a game is not an object");
        }
        CrossPromotionGameData game;
        bool inRange = true;
        if (auto pid = entry.find("Pid"); pid != entry.end()) {
            // Negative whole numbers pass this test, while 5.0 does not, since JSON numbers with a
            // fraction part are stored as floating point.
            if (!pid->is_number_integer()) {
                return refuse("Pid is not a whole number");
            }
            // Read wide: a number past int's range must not wrap into another game's id
            // (or this app's own).
            if (pid->is_number_unsigned()) {
                // The parser keeps non-negative integers as unsigned 64-bit values, so they are
                // compared in that type. 4294967301 is 2^32 + 5 and, narrowed directly, would
                // become game 5; here it is marked out of range.
                inRange = pid->get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX);
            } else {
                const std::int64_t wide = pid->get<std::int64_t>();
                inRange = wide >= INT_MIN && wide <= INT_MAX;
            }
            // The conversion runs just for values already known to fit; the 0 is a filler for an
            // entry that is dropped below.
            game.Pid = inRange ? static_cast<int>(pid->get<std::int64_t>()) : 0;
        }
        for (auto [name, into] :
             {std::pair{"ImageURL", &game.ImageURL}, std::pair{"RedirectURL", &game.RedirectURL}}) {
            if (auto v = entry.find(name); v != entry.end()) {
                if (!v->is_string()) {
                    return refuse("an address is not text");
                }
                *into = v->get<std::string>();
            }
        }
        // Comes after the address checks, so an entry with an unusable Pid can still refuse the
        // whole reply if one of its addresses is not text.
        if (!inRange) {
            ++outOfRange;
            continue;
        }
        // Tested before adding, so the list holds at most MaxGames. A reply with exactly that many
        // gives no warning, and entries after the break are not examined.
        if (data.CrossPromotionGameDataList.size() >= MaxGames) {
            Debug::LogWarning("UIMarketingController - cross-promotion reply lists more than " +
                              std::to_string(MaxGames) + " games; the rest are left out");
            break;
        }
        data.CrossPromotionGameDataList.push_back(std::move(game));
    }
    if (outOfRange > 0) {
        Debug::LogWarning("UIMarketingController - " + std::to_string(outOfRange) +
                          " cross-promotion game(s) left out: Pid out of range");
    }
    return data;
}

Routine UIMarketingController::FeedRoutine() {
    // Kept in a member because TakeGames later removes this same id from the offers.
    _requestedPid = ThisAppsPid();
    auto request = WebRequest::Get(AdServerSettings::Current().CrossPromotionURL(_requestedPid),
                                   WebRequest::Kind::Text, MaxReplyBytes);
    co_await WebRequest::Wait(request);
    // Only a complete answer is read: a reply cut off at the size cap is no list.
    if (request->GetResult() == WebRequest::Result::Success) {
        _crossPromotionData = ParseReply(request->Text());
        if (_crossPromotionData) {
            TakeGames(*_crossPromotionData);
        }
    }
    // Runs whether or not the feed succeeded. After a good reply this call can make the first
    // draw, so it must follow TakeGames; with no available games it just parks the button out of
    // view.
    HideCrossPromotion();
}

void UIMarketingController::TakeGames(const ::CrossPromotionData& data) {
    // One pass: the map finds a repeated id (whose first entry stays), the ids are sorted
    // once. A game whose icon or store page the game may not fetch or open is never offered.
    int refused = 0;
    for (const auto& game : data.CrossPromotionGameDataList) {
        if (!AdAddresses::Acceptable(game.ImageURL) || !AdAddresses::Acceptable(game.RedirectURL)) {
            ++refused;
            continue;
        }
        // emplace reports false for an id already present. Pids 12, 7, 12 leave the first entry
        // for 12 in the map and the ids 12, 7 in the list, sorted below to 7, 12.
        if (_crossPromotionGameDataDictionary.emplace(game.Pid, game).second) {
            _pidList.push_back(game.Pid);
        }
    }
    if (refused > 0) {
        Debug::LogWarning("UIMarketingController - " + std::to_string(refused) +
                          " cross-promotion game(s) left out: an address that is not https or is local");
    }
    std::sort(_pidList.begin(), _pidList.end());
    // The app does not advertise itself. Its entry may remain in the map, but draws go through the
    // id list.
    std::erase(_pidList, _requestedPid);
    SetupAvailablePidList();
}

// Rebuilds the list from scratch, starting the exclusion set with the ids clicked before. With ids
// 7, 12, 30 and 12 already used, 7 and 30 remain. Without a save controller nothing counts as
// used.
void UIMarketingController::SetupAvailablePidList() {
    _availablePidList.clear();
    std::unordered_set<int> excluded;
    if (SaveGameController* save = SaveGameController::Instance.Get()) {
        const std::vector<int>& used = save->SaveGameData().CrossPromotionUsedPidList;
        excluded.insert(used.begin(), used.end());
    }
    for (int pid : _pidList) {
        if (excluded.insert(pid).second) { // neither used nor listed already
            _availablePidList.push_back(pid);
        }
    }
}

// Moves the button out of view without animation and, when a draw is pending, replaces the
// selected game. An ordinary hide keeps the selection and its icon.
void UIMarketingController::HideCrossPromotion() {
    Slide(HiddenPosition(_crossPromotionType), 0.0f);
    if (_uiCrossPromotionRectPunchScaleAnimator) {
        _uiCrossPromotionRectPunchScaleAnimator->StopAnimation();
    }
    // Also guarantees that GetRandomItem below is given a list with at least one id.
    if (_availablePidList.empty()) {
        return;
    }
    if (_updateCrossPromotionGame) {
        _crossPromotionGameLoaded = false;
        // Cleared as the draw is made, so later hides keep this game until a click sets the flag
        // again.
        _updateCrossPromotionGame = false;
        int pid = ListExtension::GetRandomItem(_availablePidList);
        // Ids enter the list together with their map entry in TakeGames, so the lookup is expected
        // to succeed; if it did not, the previous selection would stay.
        if (auto it = _crossPromotionGameDataDictionary.find(pid);
            it != _crossPromotionGameDataDictionary.end()) {
            _selectedCrossPromotionGameData = it->second;
        }
        if (_selectedCrossPromotionGameData) {
            // GetPNG takes its own copy of the game, because the selection can change while the
            // routine is waiting.
            StartRoutine(GetPNG(*_selectedCrossPromotionGameData));
        }
    }
    _crossPromotionDisplayed = false;
    if (_crossPromotionObject) {
        _crossPromotionObject->SetActive(false);
    }
}

Routine UIMarketingController::GetPNG(CrossPromotionGameData game) {
    // Decoded no larger than the button shows it, in screen pixels.
    auto request = WebRequest::GetImage(game.ImageURL, IconPixelSide(), IconPixelSide());
    // Marks this download as the newest. After the wait, a different pointer in the member means
    // another draw has taken over, and the older result is dropped so it cannot replace the newer
    // icon.
    _iconRequest = request;
    co_await WebRequest::Wait(request);
    if (_iconRequest != request) {
        co_return; // a newer draw has started its own download
    }
    _iconRequest.reset();
    // The draw flag was cleared when this game was chosen, so hiding after a failure does not
    // start another download by itself.
    if (request->GetResult() != WebRequest::Result::Success) {
        // Also a reply that is no image or is too large: the button stays hidden.
        HideCrossPromotion();
        co_return;
    }
    if (_crossPromotionIconImage) {
        // Static, so the number keeps rising across controllers and each icon gets a texture key
        // of its own.
        static int generation = 0;
        // Released before SetSprite, while the image still holds the old sprite and its key.
        // Sprites without pixels of their own are left in the cache.
        if (const SpritePtr& old = _crossPromotionIconImage->GetSprite(); old && old->Pixels) {
            if (TextureCache* cache = RenderSystem::Get().Textures()) {
                cache->Release(old->Key);
            }
        }
        std::vector<std::uint8_t> pixels = request->Pixels();
        _crossPromotionIconImage->SetSprite(
            Sprite::FromPixels("cross-promotion-icon-" + std::to_string(++generation), std::move(pixels),
                               request->Width(), request->Height()));
    }
    _crossPromotionGameLoaded = true;
}

// Converts the icon's longer side from canvas units to screen pixels. An icon of 90 by 70 at scale
// 1.5 gives 90 * 1.5 * 1.1 = 148.5, rounded up to 149.
int UIMarketingController::IconPixelSide() const {
    // A side the button's icon may grow to on a big, dense screen, for when the canvas has
    // not placed the icon yet.
    constexpr int fallback = 256;
    Image* icon = _crossPromotionIconImage.Get();
    RectTransform* rect = icon ? RectOf(&icon->GetSceneObject()) : nullptr;
    Canvas* canvas = icon ? icon->GetSceneObject().GetComponentInParent<Canvas>() : nullptr;
    // A side under one unit is treated as not laid out yet.
    if (!rect || !canvas || rect->Rect().Width < 1.0f || rect->Rect().Height < 1.0f) {
        return fallback;
    }
    const float scale = canvas->ScaleFactorFor(Input::ScreenWidth(), Input::ScreenHeight());
    // The pulse draws it a little larger for a moment; a pixel or two more keeps it sharp.
    const float side = std::max(rect->Rect().Width, rect->Rect().Height) * scale * 1.1f;
    // The limits hold the request between 16 and 1024 pixels: a result of 10 becomes 16, and one
    // of 3000 becomes 1024.
    return std::clamp(static_cast<int>(std::ceil(side)), 16, 1024);
}

// Shows the button if every condition holds and otherwise returns without changing anything, so it
// can be called freely. An unknown age is not tested here; SetupCrossPromotionGameData already
// withholds the feed in that case.
void UIMarketingController::DisplayCrossPromotion() {
    if (!_crossPromotionEnabled || !InternetReachable() ||
        AdsPrivacy::CurrentAgeRange() == AgeRangeType::YoungerThanThirteen || _availablePidList.empty() ||
        !_selectedCrossPromotionGameData) {
        return;
    }
    int pid = _selectedCrossPromotionGameData->Pid;
    // The selection can outlive its place in the available list, so membership is checked again.
    // Ids below 1 are not shown, which covers zero and negative numbers the parser lets through.
    if (std::find(_availablePidList.begin(), _availablePidList.end(), pid) == _availablePidList.end() ||
        pid < 1) {
        return;
    }
    UIController* screens = UIController::Instance.Get();
    if (!screens || screens->ActiveUI() != UIController::UIType::MainMenu) {
        return;
    }
    // HideCrossPromotion may have switched the object off, so it is activated before the slide
    // begins.
    if (_crossPromotionObject) {
        _crossPromotionObject->SetActive(true);
    }
    Slide(ShownPosition(_crossPromotionType), 0.4f);
    if (_uiCrossPromotionRectPunchScaleAnimator) {
        _uiCrossPromotionRectPunchScaleAnimator->StartAnimation();
    }
    _crossPromotionDisplayed = true;
}

// Adds "mt=8" on an iPhone and returns addresses that already contain it, or are empty, unchanged.
// "id42&utm_campaign=a" becomes "id42?mt=8&utm_campaign=a", and plain "id42" becomes "id42?mt=8".
std::string UIMarketingController::StoreURL(std::string url, bool iPhone) {
    if (!iPhone || url.empty() || url.find("mt=8") != std::string::npos) {
        return url;
    }
    if (url.find('&') != std::string::npos) {
        static constexpr std::string_view from = "&utm_campaign";
        static constexpr std::string_view to = "?mt=8&utm_campaign";
        // The replacement itself contains the searched text, so the search must resume after it;
        // resuming at the same position would match again without end.
        for (auto at = url.find(from); at != std::string::npos; at = url.find(from, at + to.size())) {
            url.replace(at, from.size(), to);
        }
        return url;
    }
    return url + "?mt=8";
}

// Uses up the selected game: it leaves the available list, is saved as used, its store page is
// opened and another draw is requested. The id and address are taken before HideCrossPromotion,
// which may replace the selection.
void UIMarketingController::CrossPromotionClicked() {
    if (AudioController* audio = AudioController::Instance()) {
        audio->PlaySoundEffect(AudioController::SoundEffectType::ButtonClick);
    }
    if (!_selectedCrossPromotionGameData) {
        return;
    }
    int pid = _selectedCrossPromotionGameData->Pid;
    // Removed before the next draw, so the same game cannot be picked again.
    std::erase(_availablePidList, pid);
    if (SaveGameController* save = SaveGameController::Instance.Get()) {
        // Saved at once, so SetupAvailablePidList also leaves the game out on later launches.
        save->SaveGameData().CrossPromotionUsedPidList.push_back(pid);
        save->SaveGame();
    }
    const std::string url = StoreURL(_selectedCrossPromotionGameData->RedirectURL, OnIPhone());
    // TakeGames tested the address as received; this tests the one StoreURL has produced, which is
    // what gets opened.
    if (AdAddresses::Acceptable(url)) {
        Platform::OpenURL(url);
    } else {
        Debug::LogWarning("UIMarketingController - store page refused: not an https address, or a local one");
    }
    // Must be set before the call below, which makes the draw. If no games are left, that call
    // returns early and the request stays pending.
    _updateCrossPromotionGame = true;
    HideCrossPromotion();
}
