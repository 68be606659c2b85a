/*
 * Holds the game-wide services that play and menu code call: coins and score, pooled pop-ups in
 * the world, frame rate, pausing, vibration and the store page behind the Rate button. Coins and
 * score are not kept here; each change fetches the save record through Record(), writes to it and
 * then asks the views to refresh. Coin changes are also saved at once, while score changes are not
 * saved here. The store addresses are tidied in the constructor and checked again in Awake, which
 * goes on only if registration accepts this object. Start then applies the frame rate and touch
 * settings.
 */
#include "core/GameController.h"
#include "diagnostics/Debug.h"

#include "audio/AudioController.h"
#include "core/NumberFormat.h"
#include "core/Registration.h"
#include "core/SaveGameController.h"
#include "core/WorldController.h"
#include "platform/device/Application.h"
#include "platform/device/Platform.h"
#include "platform/engine/Time.h"
#include "platform/ui/Text.h"
#include "pool/PoolWorldUIAnimator.h"
#include "progression/MissionController.h"
#include "ui/UIViewCoin.h"
#include "ui/UIViewScore.h"
#include "util/StringExtension.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace {
// Coin arithmetic in 64 bits, clamped to the int range of the save record, so no amount
// can overflow (undefined) or wrap a count into the negative.
int ClampCoins(long long value, long long low) {
    // The bounds are checked while the value is still 64 bits wide, so the narrowing cast cannot
    // lose anything. With 2147483647 coins, adding 1 gives 2147483648 here and comes back as
    // 2147483647.
    return static_cast<int>(std::clamp<long long>(value, low, std::numeric_limits<int>::max()));
}
} // namespace

// The settings arrive by value, so their strings can be moved into the members without touching
// the caller's copy.
GameController::GameController(Settings s)
    : _debugControllerObject(s.DebugControllerObject), _uiViewCoin(s.UIViewCoin), _uiViewScore(s.UIViewScore),
      _targetFrameRate(s.TargetFrameRate), _multiTouchEnabled(s.MultiTouchEnabled),
      _currencySprite(s.CurrencySprite), _currencyName(std::move(s.CurrencyName)),
      _currencyColorType(s.CurrencyColorType), _currencyColorText(s.CurrencyColorText),
      _currencyColor(s.CurrencyColor),
      _currencyRewardVideoAdRewardAmountType(s.CurrencyRewardVideoAdRewardAmountType),
      _currencyRewardVideoAdShopItemType(s.CurrencyRewardVideoAdShopItemType),
      _currencyRewardVideoAdRewardAmount(s.CurrencyRewardVideoAdRewardAmount), _rewardColor(s.RewardColor),
      _warningColor(s.WarningColor), _buildType(s.BuildType),
      _defaultIconSprite(std::move(s.DefaultIconSprite)), _appleID(s.AppleID),
      _androidURL(std::move(s.AndroidURL)), _iOSURL(std::move(s.IOSURL)) {
    CleanStorePages(); // settled from the start: the menu reads them while it is built
}

void GameController::Awake() {
    // An object that registration turns down stops here, so it neither sets the number format nor
    // reports on the store settings.
    if (!Registration::RegisterAndSurvive(Instance, *this)) {
        return;
    }
    // Counts are shown in the player's own digit grouping from the first screen on
    // (English when the locale is unknown).
    NumberFormat::SetCurrentCulture(NumberFormat::FromEnvironment());
    ValidateSettings(); // once a launch, once the log file is there
}

void GameController::Start() {
    switch (_targetFrameRate) {
    case TargetFrameRateType::ThirtyFramesPerSecond:
        Application::SetTargetFrameRate(30);
        Application::SetVSyncCount(2);
        break;
    case TargetFrameRateType::SixtyFramesPerSecond:
        Application::SetTargetFrameRate(60);
        Application::SetVSyncCount(0);
        break;
    // Leaves both the frame rate and the vsync count as the platform has them.
    case TargetFrameRateType::Uncapped:
        break;
    }
    Application::SetMultiTouchEnabled(_multiTouchEnabled);
}

// Coins and score live in the save record. Without a save controller there is nothing to
// change: the operation logs once and does nothing.
SaveGameData* GameController::Record() {
    if (SaveGameController* save = SaveGameController::Instance.Get()) {
        // Points into the save controller's own data, so callers write to the live record and must
        // not keep or free the pointer. A non-null result also proves that the controller exists,
        // which is why the coin methods use SaveGameController::Instance straight afterwards
        // without another check.
        return &save->SaveGameData();
    }
    // One flag serves all callers of Record(), so the first coin, score or vibration call without
    // a save controller uses up the single message.
    if (!_loggedMissingSave) {
        _loggedMissingSave = true;
        Debug::LogError("GameController - no SaveGameController: coins and score are not changed");
    }
    return nullptr;
}

void GameController::SetViews(::UIViewCoin* coin, ::UIViewScore* score) {
    _uiViewCoin = Ref<::UIViewCoin>(coin);
    _uiViewScore = Ref<::UIViewScore>(score);
}

void GameController::AddCoinView(::UIViewCoin* coin) {
    // Appended without a check for duplicates: a view added twice is refreshed twice.
    _moreCoinViews.emplace_back(coin);
}

void GameController::UpdateCoinView(float duration, bool ticking) {
    if (::UIViewCoin* view = _uiViewCoin.Get()) {
        view->UpdateCoinText(duration, ticking);
    }
    for (const auto& more : _moreCoinViews) {
        if (::UIViewCoin* view = more.Get()) {
            view->UpdateCoinText(duration, ticking);
        }
    }
}

// --- world pop-ups -------------------------------------------------------------------

SceneObject* GameController::TakePopUp(PoolController::PoolType poolType, SceneObject* parentContainer,
                                       SceneObject* target, const glm::vec3& offset) {
    PoolController* pools = PoolController::Instance.Get();
    SceneObject* popUp = pools ? pools->GetPooledObject(poolType) : nullptr;
    if (!popUp) {
        return nullptr;
    }
    popUp->SetActive(true);
    // Without a target the offset itself is the world position. A target at (2, 0, 5) with offset
    // (0, 1, 0) puts the pop-up at (2, 1, 5).
    const glm::vec3 at = (target ? target->GetTransform().Position() : glm::vec3(0.0f)) + offset;
    // Its own scale is kept (the world canvas is scaled to canvas units); only its place is
    // the world's.
    popUp->SetParent(parentContainer, false);
    // Has to follow SetParent: the pop-up keeps its local values when it changes parent, so a
    // world position set earlier would shift with the new container.
    popUp->GetTransform().SetPosition(at);
    return popUp;
}

SceneObject* GameController::GetWorldUIProgressBarFromPool(PoolController::PoolType poolType,
                                                           SceneObject* parentContainer, SceneObject* target,
                                                           const glm::vec3& offset) {
    // Only places the bar and starts no animation, so the caller gets the object to drive; null
    // when there is no pool controller or the pool gives nothing.
    return TakePopUp(poolType, parentContainer, target, offset);
}

void GameController::DisplayWorldUIImageAndTextAndPool(SceneObject* target, const glm::vec3& offset,
                                                       const std::string& text) {
    WorldController* world = WorldController::Instance.Get();
    // Without a world controller the pop-up is still shown, with a null parent.
    SceneObject* container = world ? world->PoolWorldUIContainerRect() : nullptr;
    SceneObject* popUp = TakePopUp(PoolController::PoolType::WorldUIImageAndText, container, target, offset);
    if (!popUp) {
        return;
    }
    if (auto* animator = popUp->GetComponent<PoolWorldUIImageAndTextAnimator>()) {
        animator->StartAnimation(text);
    }
}

void GameController::DisplayWorldUIObjectAndPool(PoolController::PoolType poolType,
                                                 SceneObject* parentContainer, SceneObject* target,
                                                 const glm::vec3& offset, const std::string& text) {
    SceneObject* popUp = TakePopUp(poolType, parentContainer, target, offset);
    if (!popUp) {
        return;
    }
    if (auto* label = popUp->GetComponentInChildren<Text>(true)) {
        label->SetText(text);
    }
    if (auto* animator = popUp->GetComponent<PoolWorldUIObjectAnimator>()) {
        // Several pools can share this animator type, so it is told which one this object came
        // from before the animation starts.
        animator->SetReturnPoolType(poolType);
        animator->StartAnimation();
    }
}

void GameController::DisplayWorldUIObjectAndPool(PoolController::PoolType poolType,
                                                 SceneObject* parentContainer, SceneObject* target,
                                                 const glm::vec3& offset) {
    SceneObject* popUp = TakePopUp(poolType, parentContainer, target, offset);
    if (!popUp) {
        return;
    }
    // Same as the overload with text, except that the label keeps whatever it already says.
    if (auto* animator = popUp->GetComponent<PoolWorldUIObjectAnimator>()) {
        animator->SetReturnPoolType(poolType);
        animator->StartAnimation();
    }
}

void GameController::UpdateScoreView(float duration) {
    if (::UIViewScore* view = _uiViewScore.Get()) {
        view->UpdateScoreText(duration);
    }
}

void GameController::AddCoin(int amount, float duration, bool ticking) {
    SaveGameData* record = Record();
    if (!record) {
        return;
    }
    // Casting one operand makes the whole sum 64-bit, so it cannot overflow before it is clamped.
    // The record is changed before UpdateCoinView because that call carries no coin count.
    record->Coin = ClampCoins(static_cast<long long>(record->Coin) + amount, std::numeric_limits<int>::min());
    SaveGameController::Instance->SaveGame();
    UpdateCoinView(duration, ticking);
}

void GameController::RemoveCoin(int amount, float duration) {
    SaveGameData* record = Record();
    if (!record) {
        return;
    }
    // The floor is 0, so taking 50 from 30 coins leaves 0 rather than -20. The shortfall is not
    // reported; a caller that must refuse a purchase has to compare the price first.
    record->Coin = ClampCoins(static_cast<long long>(record->Coin) - amount, 0);
    SaveGameController::Instance->SaveGame();
    UpdateCoinView(duration);
}

void GameController::SetCoin(int amount, float duration) {
    SaveGameData* record = Record();
    if (!record) {
        return;
    }
    record->Coin = std::max(0, amount);
    SaveGameController::Instance->SaveGame();
    UpdateCoinView(duration);
}

void GameController::AddScore(int amount, float duration) {
    SaveGameData* record = Record();
    if (!record) {
        return;
    }
    record->Score += amount;
    UpdateScoreView(duration);
    // The score and its view are already up to date here, so a missing mission controller costs
    // only the mission progress.
    MissionController* missions = MissionController::Instance.Get();
    if (!missions) {
        if (!_loggedMissingMissions) {
            _loggedMissingMissions = true;
            Debug::LogWarning("GameController - no MissionController: score missions are not updated");
        }
        return;
    }
    // Passes the new total, not the amount, to go with SetToCounter: a score of 70 plus 30 hands
    // over 100.
    missions->UpdateMissionGroupCounter(missions->ScoreMissionTypeGroupList(), record->Score,
                                        MissionController::MissionCounterType::SetToCounter);
}

void GameController::SetScore(int amount, float duration) {
    SaveGameData* record = Record();
    if (!record) {
        return;
    }
    // Negative amounts become 0. Unlike AddScore, this leaves the mission counters alone.
    record->Score = std::max(0, amount);
    UpdateScoreView(duration);
}

void GameController::ResetGameCounters() {
    _gamePlayCounter = 0;
    _gameOverCounter = 0;
}

void GameController::PauseGame() {
    Time::SetTimeScale(0.0f);
}

void GameController::ResumeGame() {
    // Sets normal speed whatever the scale was before the pause. Pauses are not counted, so one
    // call ends any number of them.
    Time::SetTimeScale(1.0f);
}

void GameController::Vibrate() {
    SaveGameData* record = Record();
    // Without a save record the player's choice is unknown, and the device stays still.
    if (record && record->VibrateEnabled) {
        Platform::Vibrate();
    }
}

void GameController::RateGame() {
    if (AudioController* audio = AudioController::Instance()) {
        audio->PlaySoundEffect(AudioController::SoundEffectType::ButtonClick);
    }
    // An empty address means there is no page to open; the click has sounded by then either way.
    if (const std::string url = RatePageURL(); !url.empty()) {
        Platform::OpenURL(url);
    }
}

std::string GameController::RatePageURL() const {
    switch (Application::Platform()) {
    case RuntimePlatform::Android:
        return _androidURL;
    case RuntimePlatform::IPhone:
        // Joining with "&" relies on the address already having a query, which EnsureIOSStoreQuery
        // provides: ".../id42?mt=8" becomes ".../id42?mt=8&action=write-review".
        return _iOSURL.empty() ? std::string() : _iOSURL + "&action=write-review";
    case RuntimePlatform::Desktop: // the desktop and the browser: the game has no store page there
        break;
    }
    return {};
}

bool GameController::CheckInternetAvailability() const {
    return Platform::InternetReachability() != NetworkReachability::NotReachable;
}

std::string GameController::NumberToStringCommaNumber(int number) {
    return NumberFormat::FormatN0(number);
}

std::string GameController::BuildAndroidURL(std::string_view host, std::string_view packagePrefix,
                                            std::string_view projectFolderName) {
    if (host.empty()) {
        return {};
    }
    std::string name;
    for (char c : projectFolderName) {
        if (c != '-' && c != ' ') {
            // The cast to unsigned char is needed because std::tolower is undefined for negative
            // values, which a plain char can hold outside ASCII.
            name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    // The prefix and name are joined with nothing between them, so the prefix must bring its own
    // final dot: "com.example." and "My-Game 2" give "com.example.mygame2".
    return "https://" + std::string(host) + "/store/apps/details?id=" + std::string(packagePrefix) + name;
}

std::string GameController::BuildIOSURL(std::string_view host, std::int64_t appleID) {
    if (host.empty() || appleID <= 0) {
        return {}; // no id, no page: id0 would open the store's "not found"
    }
    return EnsureIOSStoreQuery("https://" + std::string(host) + "/ca/app/id" + std::to_string(appleID) +
                               "?mt=8");
}

std::string GameController::EnsureIOSStoreQuery(std::string url) {
    // An empty address stays empty, so "not set up" can still be recognised later. One that
    // already has the parameter is returned as it is, which lets CleanStorePages run twice without
    // adding it again.
    if (url.empty() || url.find("mt=8") != std::string::npos) {
        return url;
    }
    if (url.find('&') != std::string::npos) {
        auto at = url.find("&utm_campaign");
        if (at != std::string::npos) {
            // The parameter goes in front of the campaign part so that the query starts with "?":
            // ".../id42&utm_campaign=x" becomes ".../id42?mt=8&utm_campaign=x".
            url.insert(at, "?mt=8");
            return url;
        }
    }
    return url + "?mt=8";
}

void GameController::CleanStorePages() {
    _appleID = std::max<std::int64_t>(0, _appleID);
    _androidURL = StringExtension::RemoveWhiteSpaces(_androidURL);
    _iOSURL = EnsureIOSStoreQuery(StringExtension::RemoveWhiteSpaces(_iOSURL));
}

void GameController::ValidateSettings() {
    // Repeats the constructor's tidying, so the checks below see the addresses in their final
    // form.
    CleanStorePages();
    // Said at every launch, so a build whose store settings went missing shows it at once
    // in its log rather than as a Rate button that is not there.
    if (_androidURL.empty()) {
        // Both addresses are checked on every platform, and a missing one is only logged; the game
        // carries on.
        Debug::LogError(
            "Build Error - Android store page URL not setup properly.\nWill fail android publish build.");
    }
    if (_iOSURL.empty()) {
        Debug::LogError("Build Error - iOS store page URL not setup properly.\nWill fail iOS publish build.");
    }
}
