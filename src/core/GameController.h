#pragma once
// The game's settings and the two quantities that change during play, coins and score.
//
// Every change of coins or score goes through here, so that the save record, the counter
// views and (for the score) the score missions stay in step. Registers by pattern B.
// Before the first frame it applies the frame-rate and multitouch settings.
//
// The world pop-up operations take a pop-up or a progress bar from its pool and place it
// over a world object (its position plus an offset); the pop-up's animator then plays and
// pools itself. A pool that gives nothing (no pool controller, an empty pool that may not
// grow) makes them do nothing.
#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "pool/PoolController.h"
#include "progression/ShopItemType.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class SaveGameData;
class UIViewCoin;
class UIViewScore;

class GameController : public Component {
public:
    enum class BuildType { DebugBuild = 0, QABuild = 1, PublishBuild = 2 };
    enum class TargetFrameRateType { Uncapped = 0, ThirtyFramesPerSecond = 1, SixtyFramesPerSecond = 2 };
    enum class CurrencyColorType { MatchCurrencyTextColor = 0, SetToColor = 1 };
    enum class CurrencyRewardVideoAdRewardAmountType { MatchShopItemTypePrice = 0, SetToAmount = 1 };

    // The editor-set values, with their defaults. UI images, labels and sprites are named
    // by the scene object that shows them or by sprite asset name.
    struct Settings {
        Ref<SceneObject> DebugControllerObject;
        Ref<::UIViewCoin> UIViewCoin;
        Ref<::UIViewScore> UIViewScore;
        TargetFrameRateType TargetFrameRate = TargetFrameRateType::SixtyFramesPerSecond;
        bool MultiTouchEnabled = true;
        Ref<SceneObject> CurrencySprite;
        std::string CurrencyName;
        GameController::CurrencyColorType CurrencyColorType =
            GameController::CurrencyColorType::MatchCurrencyTextColor;
        Ref<SceneObject> CurrencyColorText;
        Color CurrencyColor = Color::White();
        GameController::CurrencyRewardVideoAdRewardAmountType CurrencyRewardVideoAdRewardAmountType =
            GameController::CurrencyRewardVideoAdRewardAmountType::MatchShopItemTypePrice;
        ShopItemType CurrencyRewardVideoAdShopItemType = ShopItemType::ShopItem2;
        int CurrencyRewardVideoAdRewardAmount = 25;
        Color RewardColor = Color::White();
        Color WarningColor = Color::White();
        GameController::BuildType BuildType = GameController::BuildType::DebugBuild;
        std::string DefaultIconSprite;
        std::int64_t AppleID = 0;
        std::string AndroidURL;
        std::string IOSURL;
    };

    static inline Ref<GameController> Instance;

    GameController() = default;
    explicit GameController(Settings settings);

    void Awake() override;
    void Start() override;

    // `ticking` false counts the coin views without their ticks: a mission claim's coin
    // icons sound for the coins themselves.
    void AddCoin(int amount, float duration, bool ticking = true);
    void RemoveCoin(int amount, float duration);
    void SetCoin(int amount, float duration);
    void AddScore(int amount, float duration);
    void SetScore(int amount, float duration);
    void ResetGameCounters();
    void IncrementGamePlayCounter() { ++_gamePlayCounter; }
    void IncrementGameOverCounter() { ++_gameOverCounter; }
    void PauseGame();
    void ResumeGame();
    void Vibrate();
    // Opens the store page of this platform (RatePageURL), after its click.
    void RateGame();
    // Where rating the game leads on this platform: the Android page, the iOS page with the
    // review query; "" where the game has no store page (the desktop and the browser) or
    // the page is not set up, and the menu then offers no Rate button.
    std::string RatePageURL() const;
    bool CheckInternetAvailability() const;
    void SetDefaultIcon(std::string sprite) { _defaultIconSprite = std::move(sprite); }
    static std::string NumberToStringCommaNumber(int number);
    // The counters of the game screen (editor-set; the scene sets them once the screens exist).
    void SetViews(::UIViewCoin* coin, ::UIViewScore* score);
    // A further coin counter that counts with the game screen's (the mission screen's).
    void AddCoinView(::UIViewCoin* coin);

    // World pop-ups. The container is where the pop-up goes (the world pop-up container
    // of WorldController for the image-and-text one).
    SceneObject* GetWorldUIProgressBarFromPool(PoolController::PoolType poolType,
                                               SceneObject* parentContainer, SceneObject* target,
                                               const glm::vec3& offset);
    void DisplayWorldUIImageAndTextAndPool(SceneObject* target, const glm::vec3& offset,
                                           const std::string& text);
    void DisplayWorldUIObjectAndPool(PoolController::PoolType poolType, SceneObject* parentContainer,
                                     SceneObject* target, const glm::vec3& offset, const std::string& text);
    void DisplayWorldUIObjectAndPool(PoolController::PoolType poolType, SceneObject* parentContainer,
                                     SceneObject* target, const glm::vec3& offset);

    // Store pages, as the authoring step rebuilds them: the Android app-details page with
    // the package name, and the iOS page of the numeric id. An empty host (or an id that
    // is not above 0) gives "".
    static std::string BuildAndroidURL(std::string_view host, std::string_view packagePrefix,
                                       std::string_view projectFolderName);
    static std::string BuildIOSURL(std::string_view host, std::int64_t appleID);
    // An iOS URL without "mt=8" gets "?mt=8" before "&utm_campaign" (when it has a "&")
    // or at its end.
    static std::string EnsureIOSStoreQuery(std::string url);
    // The checks of the store settings, run when the controller wakes at start-up: a
    // negative id becomes 0, white space leaves the URLs (both already on construction),
    // and a store page left empty is logged as a build error ("Build Error - ... not
    // setup properly.").
    void ValidateSettings();

    SceneObject* DebugControllerObject() const { return _debugControllerObject.Get(); }
    int GamePlayCounter() const { return _gamePlayCounter; }
    int GameOverCounter() const { return _gameOverCounter; }
    SceneObject* CurrencySprite() const { return _currencySprite.Get(); }
    const std::string& CurrencyName() const { return _currencyName; }
    CurrencyColorType CurrentCurrencyColorType() const { return _currencyColorType; }
    SceneObject* CurrencyColorText() const { return _currencyColorText.Get(); }
    const Color& CurrencyColor() const { return _currencyColor; }
    const Color& RewardColor() const { return _rewardColor; }
    const Color& WarningColor() const { return _warningColor; }
    BuildType Build() const { return _buildType; }
    void SetBuild(BuildType build) { _buildType = build; }
    const std::string& DefaultIconSprite() const { return _defaultIconSprite; }
    // The game screen's score counter (null before the game scene has set the views).
    ::UIViewScore* ScoreView() const { return _uiViewScore.Get(); }
    std::int64_t AppleID() const { return _appleID; }
    const std::string& AndroidURL() const { return _androidURL; }
    void SetAndroidURL(std::string url) { _androidURL = std::move(url); }
    const std::string& IOSURL() const { return _iOSURL; }
    void SetIOSURL(std::string url) { _iOSURL = std::move(url); }
    CurrencyRewardVideoAdRewardAmountType RewardVideoAdRewardAmountType() const {
        return _currencyRewardVideoAdRewardAmountType;
    }
    ShopItemType RewardVideoAdShopItemType() const { return _currencyRewardVideoAdShopItemType; }
    int RewardVideoAdRewardAmount() const { return _currencyRewardVideoAdRewardAmount; }

private:
    SaveGameData* Record();
    void CleanStorePages();
    void UpdateCoinView(float duration, bool ticking = true);
    void UpdateScoreView(float duration);
    SceneObject* TakePopUp(PoolController::PoolType poolType, SceneObject* parentContainer,
                           SceneObject* target, const glm::vec3& offset);

    Ref<SceneObject> _debugControllerObject;
    Ref<::UIViewCoin> _uiViewCoin;
    Ref<::UIViewScore> _uiViewScore;
    std::vector<Ref<::UIViewCoin>> _moreCoinViews;
    TargetFrameRateType _targetFrameRate = TargetFrameRateType::SixtyFramesPerSecond;
    bool _multiTouchEnabled = true;
    int _gamePlayCounter = 0;
    int _gameOverCounter = 0;
    Ref<SceneObject> _currencySprite;
    std::string _currencyName;
    CurrencyColorType _currencyColorType = CurrencyColorType::MatchCurrencyTextColor;
    Ref<SceneObject> _currencyColorText;
    Color _currencyColor = Color::White();
    CurrencyRewardVideoAdRewardAmountType _currencyRewardVideoAdRewardAmountType =
        CurrencyRewardVideoAdRewardAmountType::MatchShopItemTypePrice;
    ShopItemType _currencyRewardVideoAdShopItemType = ShopItemType::ShopItem2;
    int _currencyRewardVideoAdRewardAmount = 25;
    Color _rewardColor = Color::White();
    Color _warningColor = Color::White();
    BuildType _buildType = BuildType::DebugBuild;
    std::string _defaultIconSprite;
    std::int64_t _appleID = 0;
    std::string _androidURL;
    std::string _iOSURL;

    bool _loggedMissingSave = false;
    bool _loggedMissingMissions = false;
};
