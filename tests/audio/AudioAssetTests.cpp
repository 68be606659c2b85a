/*
 * Checks how the sound table is read from JSON into rows of clip, volume, pitch range and mixer
 * group, keyed by sound type. The game's own data file has to be complete and within limits of
 * length and loudness, while tables written by the tests show which faults cost a row, which only
 * its clip, and which the whole load. Both go through the same AudioAsset::Load, which returns an
 * empty optional when the file as a whole is unusable. The fixture supplies the mixer and the two
 * groups that rows are routed to.
 */
#include "audio/AudioAsset.h"
#include "support/Harness.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {
using Effect = AudioController::SoundEffectType;
using Music = AudioController::BackgroundMusicType;

class AudioAssetTest : public Harness {
protected:
    AudioAssetTest() {
        EXPECT_TRUE(AudioOutput::OpenLoopback());
        musicGroup = mixer.AddGroup("Music", "BGMControllerVolume");
        effectsGroup = mixer.AddGroup("SoundEffects", "SFXControllerVolume");
        std::filesystem::create_directories(DataDir());
    }
    ~AudioAssetTest() override { AudioOutput::Close(); }
    // Overwrites one file in the data directory on each call. The temporary stream closes at the
    // end of its statement, so the text is on disk before Load reads it. Clip paths resolve
    // against the asset directory, so test tables can name real sounds.
    std::optional<AudioAsset> LoadText(const std::string& json) {
        const std::string path = DataDir() + "/AudioAsset.json";
        std::ofstream(path) << json;
        return AudioAsset::Load(path, CLAWMEADOW_ASSET_DIR, &mixer, musicGroup, effectsGroup);
    }
    AudioMixer mixer;
    std::shared_ptr<AudioMixerGroup> musicGroup, effectsGroup;
};

// The loudest sample of a clip as decoded, 1 being full scale.
float Peak(const AudioClip& clip) {
    // Held as int because the magnitude of the lowest sample, 32768, does not fit into 16 bits;
    // that sample gives a peak of exactly 1. A clip without samples gives 0.
    int peak = 0;
    for (std::int16_t s : clip.Samples()) {
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    return static_cast<float>(peak) / 32768.0f;
}

TEST_F(AudioAssetTest, TheGamesAssetHasEveryRowWithItsClip) {
    auto asset = AudioAsset::Load(CLAWMEADOW_ASSET_DIR "/data/AudioAsset.json", CLAWMEADOW_ASSET_DIR, &mixer,
                                  musicGroup, effectsGroup);
    ASSERT_TRUE(asset.has_value());
    // An exact count, so a row dropped while loading fails here. Adding a sound to the data file
    // means raising it.
    ASSERT_EQ(asset->SoundEffectDictionary.size(), 13u);
    for (const auto& [type, row] : asset->SoundEffectDictionary) {
        // An ASSERT, because the checks after it dereference the clip.
        ASSERT_NE(row.AudioClip, nullptr) << AudioAsset::Name(type);
        EXPECT_EQ(row.AudioMixerGroup, effectsGroup);
        EXPECT_GT(row.AudioClip->Length(), 0.03f);
        EXPECT_LT(row.AudioClip->Length(), 2.0f);
        EXPECT_EQ(row.AudioClip->Frequency(), 22050);
        // Below full scale as decoded, compressed ones too: none of them clips.
        EXPECT_LT(Peak(*row.AudioClip), 0.95f) << AudioAsset::Name(type);
    }
    ASSERT_EQ(asset->BackgroundMusicDictionary.size(), 2u);
    for (const auto& [type, row] : asset->BackgroundMusicDictionary) {
        ASSERT_NE(row.AudioClip, nullptr) << AudioAsset::Name(type);
        EXPECT_EQ(row.AudioMixerGroup, musicGroup);
        EXPECT_GE(row.AudioClip->Length(), 60.0f);
        EXPECT_LE(row.AudioClip->Length(), 120.0f);
        EXPECT_LT(Peak(*row.AudioClip), 0.95f) << AudioAsset::Name(type);
        // Loop-safe: each track starts and ends at silence, within the noise floor of the
        // compression (about -50 dBFS; a track cut mid-note ends thousands above it).
        constexpr int Quiet = 184; // -45 dBFS
        // The limit of 184 is 32768 x 10^(-45/20), about 184.3, rounded down. Only the two end
        // samples matter for the seam of a loop.
        const auto& s = row.AudioClip->Samples();
        EXPECT_LT(std::abs(s.front()), Quiet);
        EXPECT_LT(std::abs(s.back()), Quiet);
    }
}

TEST_F(AudioAssetTest, BadRowsAreLeftOutOrSilentAndTheRestLoads) {
    auto asset = LoadText(R"({
      "BackgroundMusic": [
        { "Type": "BackgroundMusic2", "Clip": "audio/music/clover_path.ogg" }
      ],
      "SoundEffects": [
        { "Type": "ButtonClick", "Clip": "audio/sfx/button_click.wav", "Volume": 0.5, "PitchRange": [1.1, 0.9] },
        { "Type": "ButtonClick", "Clip": "audio/sfx/coin_destroy.ogg" },
        { "Type": "NoSuchSound", "Clip": "audio/sfx/coin_destroy.ogg" },
        { "Type": "CoinDestroy", "Clip": "audio/sfx/coin_destroy.ogg", "Volume": 3, "Group": "NoSuchGroup" },
        { "Type": "RockDestroy", "Clip": "../../etc/passwd" },
        { "Type": "BushDestroy", "Clip": "/etc/passwd" },
        { "Type": "LeafDestroy", "Clip": "audio/sfx/missing.wav" },
        { "Type": "PlayerHit", "Volume": "loud" },
        { "Type": "PlayerDestroy", "Clip": "audio/sfx/player_destroy.ogg", "PitchRange": [0, 2] },
        42
      ]
    })");
    ASSERT_TRUE(asset.has_value());
    const auto& effects = asset->SoundEffectDictionary;
    ASSERT_TRUE(effects.contains(Effect::ButtonClick));
    EXPECT_EQ(effects.at(Effect::ButtonClick).AudioClip->Name(), "button_click.wav"); // the first row wins
    EXPECT_FLOAT_EQ(effects.at(Effect::ButtonClick).Volume, 0.5f);
    // The range was written as [1.1, 0.9]: reversed ends are put in order, not refused.
    EXPECT_EQ(effects.at(Effect::ButtonClick).PitchRange, glm::vec2(0.9f, 1.1f));
    // A volume of 3 is cut to 1, and an unknown group name falls back to the group of the row's
    // kind.
    EXPECT_FLOAT_EQ(effects.at(Effect::CoinDestroy).Volume, 1.0f);
    EXPECT_EQ(effects.at(Effect::CoinDestroy).AudioMixerGroup, effectsGroup);
    // Paths that leave the asset directory and files that do not exist lose only the clip. The row
    // stays, so a lookup finds the type and has nothing to play.
    for (Effect silent : {Effect::RockDestroy, Effect::BushDestroy, Effect::LeafDestroy}) {
        ASSERT_TRUE(effects.contains(silent));
        EXPECT_EQ(effects.at(silent).AudioClip, nullptr);
    }
    // This row has neither a clip nor a numeric volume and is dropped whole.
    EXPECT_FALSE(effects.contains(Effect::PlayerHit));
    // A range starting at 0 is replaced by the neutral 1 to 1, not clamped.
    EXPECT_EQ(effects.at(Effect::PlayerDestroy).PitchRange, glm::vec2(1.0f, 1.0f));
    EXPECT_EQ(asset->BackgroundMusicDictionary.size(), 1u);
    EXPECT_TRUE(asset->BackgroundMusicDictionary.contains(Music::BackgroundMusic2));
}

TEST_F(AudioAssetTest, UnreadableFilesGiveNothing) {
    EXPECT_FALSE(LoadText("{ not json").has_value());
    EXPECT_FALSE(LoadText("[1, 2]").has_value());
    // The brackets balance, so depth is the only ground for refusal; the log line checked next
    // confirms that the limit of 256 levels stopped it.
    EXPECT_FALSE(LoadText("{\"SoundEffects\": " + std::string(100000, '[') + std::string(100000, ']') + "}"));
    EXPECT_TRUE(logs.Contains("AudioAsset - AudioAsset.json is nested deeper than 256 levels"));
    EXPECT_FALSE(
        AudioAsset::Load(DataDir() + "/none.json", CLAWMEADOW_ASSET_DIR, &mixer, musicGroup, effectsGroup)
            .has_value());
    // An empty object is a valid table: absent sections mean no rows, not a failed load.
    auto empty = LoadText("{}");
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->BackgroundMusicDictionary.empty());
    EXPECT_TRUE(empty->SoundEffectDictionary.empty());
}
} // namespace
