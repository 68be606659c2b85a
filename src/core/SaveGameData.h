#pragma once
// Everything the game keeps between launches: progress and every choice of the player.
//
// One record, held by SaveGameController and written whole to "/GameData.dat" on every
// save. The members are serialised in the order they are declared here, and the order is
// part of the file format (HashOfContents must stay last: the digest covers the text up
// to its name). Parts of the game read and write the members directly and call
// SaveGameController::SaveGame() when a change should be stored.
#include "ads/AgeRangeType.h"
#include "progression/MissionType.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class SaveGameData {
public:
    // Fixed sizes of the per-item and per-mission arrays (by ShopItemType and MissionType).
    static constexpr std::size_t ShopItemCount = 50;
    static constexpr std::size_t MissionCount = 50;
    // The game-over screen keeps this many of the latest scores.
    static constexpr std::size_t GameOverScoreListCapacity = 10;
    // The maker's other games, promoted once each: far fewer than this ever exist; a file
    // with more is not the game's own (and would make every save large).
    static constexpr std::size_t CrossPromotionUsedPidListCapacity = 1000;

    // The app's version at the last save; null until the first save.
    std::optional<std::string> Version;
    int Score = 0;
    int HighScore = 0;
    // Times the main menu has been shown.
    int GamePlayCounter = 0;
    // Latest game-over scores, newest first, at most GameOverScoreListCapacity.
    std::vector<int> GameOverScoreList;
    // Kept for the file format; nothing depends on it.
    float AlphaModifier = 0.0f;
    bool BackgroundMusicEnabled = true;
    bool SoundEffectsEnabled = true;
    float BackgroundMusicVolume = 1.0f; // 0-1
    float SoundEffectsVolume = 1.0f;    // 0-1
    bool VibrateEnabled = true;
    bool TutorialEnabled = true;
    // Product ids the cross-promotion has already shown and the player tapped.
    std::vector<int> CrossPromotionUsedPidList;
    ::AgeRangeType AgeRangeType = ::AgeRangeType::None;
    // The player's opt-out of the sale of personal data.
    bool CCPAComplianceEnabled = false;
    // Set again whenever the stored version differs from the app's.
    bool UIRateGameEnabled = true;
    std::int64_t UIRateGameNextShowTime = 0;
    int Coin = 0;
    // Index (ShopItemType value) of the equipped claw look.
    int CurrentEquippedShopItem = 0;
    // Owned shop items by ShopItemType value; a new game owns the first one.
    std::array<bool, ShopItemCount> OwnShopItemArray = DefaultOwnShopItemArray();
    ::MissionType CurrentMissionType = ::MissionType::Mission1;
    std::array<int, MissionCount> MissionCounterArray{};
    // 1 once a mission's reward was claimed, else 0.
    std::array<int, MissionCount> MissionClaimedCounterArray{};
    // The last action the custom banner feed answered; nothing reads it back. Stored as
    // StorableAdAction gives it.
    std::string AdAction;
    // Lower-case hexadecimal SHA-256 of the file's text up to this member's name; null
    // until the first save.
    std::optional<std::string> HashOfContents;

    // Back to a new game's values, keeping the version, the rating reminder and the feed's
    // last action; then restarts the mission ladder and re-equips the current shop item.
    // Does not save.
    void ResetGame();
    // Called at the start of every run; there is nothing to reset per run.
    void NewGameReset() {}

    bool operator==(const SaveGameData&) const = default;

    // The longest action kept: the feed's words are short ("normal", "backfill", "error",
    // "admob"), and anything the server sends beyond them is kept only as its start.
    static constexpr std::size_t MaxAdActionBytes = 32;
    // What the save keeps of an action from the feed: at most MaxAdActionBytes, cut at a
    // character boundary, so a hostile reply cannot grow the save (and its backup, written
    // at every coin).
    static std::string StorableAdAction(std::string_view action);

private:
    static constexpr std::array<bool, ShopItemCount> DefaultOwnShopItemArray() {
        std::array<bool, ShopItemCount> owned{};
        owned[0] = true;
        return owned;
    }
};
