// The game scene's set-up step before the first frame, through the real scene: the stored
// sound settings apply before the first sound, the playlist starts at the configured first
// track, and the shipped clips (Ogg Vorbis and WAV) load and are heard.
#include "audio/AudioAsset.h"
#include "audio/AudioController.h"
#include "core/AssetController.h"
#include "core/SaveGameData.h"
#include "core/SaveGameFile.h"
#include "core/SaveGameStore.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Tween.h"
#include "scenes/Scenes.h"
#include "support/Harness.h"
#include "ui/UIController.h"

#include <cmath>
#include <vector>

namespace {
using Music = AudioController::BackgroundMusicType;

// Runs the real game scene against a save file written by the test and judges the sound at two
// points: the mixer groups' decibels, and the samples that come out of a loopback output. The
// constructor opens that output before any scene exists. A test must then write its save before
// launching, since the settings are read during set-up, and only afterwards measure levels or
// peaks.
class SceneSetupTest : public Harness {
protected:
    SceneSetupTest() {
        TweenManager::Get().Clear();
        Time::SetTimeScale(1.0f);
        Input::SetScreen(540, 960, 0.0f);
        EXPECT_TRUE(AudioOutput::OpenLoopback(44100));
    }
    // The scene goes first, so its audio sources are gone before the output closes.
    ~SceneSetupTest() override {
        engine.Clear();
        AudioOutput::Close();
    }
    void WriteSave(const SaveGameData& record) {
        SaveGameData copy = record;
        ASSERT_TRUE(
            Storage::WriteAllTextAtomic(DataDir() + SaveGameStore::FileName, SaveGameFile::BuildText(copy)));
    }
    // Straight into the game scene: its set-up runs before the first frame.
    void Launch() {
        Scenes::RegisterScenes(engine);
        engine.LoadScene(Scenes::GameSceneName);
        Step();
    }
    // Sets only the two volumes; the enabled flags keep the record's defaults.
    void LaunchWithVolumes(float music, float effects) {
        SaveGameData record;
        record.BackgroundMusicVolume = music;
        record.SoundEffectsVolume = effects;
        WriteSave(record);
        Launch();
    }
    // Loudest sample in the next stretch of output. The buffer holds two floats per frame, left
    // and right: 0.05 s is 2205 frames, or 4410 floats. Rendering moves playback on, so successive
    // calls hear successive stretches. The rate must match the one given to OpenLoopback.
    float Peak(double seconds) {
        std::vector<float> buffer(2 * static_cast<std::size_t>(seconds * 44100));
        AudioOutput::RenderLoopback(buffer.data(), static_cast<int>(buffer.size() / 2));
        float peak = 0.0f;
        for (float s : buffer) {
            peak = std::max(peak, std::abs(s));
        }
        return peak;
    }
    float Decibels(bool music) {
        AudioController* audio = AudioController::Instance();
        const auto& group =
            music ? audio->BackgroundMusicAudioMixerGroup() : audio->SoundEffectsAudioMixerGroup();
        EXPECT_TRUE(group);
        // A missing group yields 99, far from every level expected here, so the caller's
        // comparison fails too instead of dereferencing null.
        return group ? group->VolumeDecibels() : 99.0f;
    }
};

TEST_F(SceneSetupTest, SoundSwitchedOffInTheSaveIsSilentFromTheFirstFrame) {
    SaveGameData record;
    record.BackgroundMusicEnabled = false;
    record.SoundEffectsEnabled = false;
    record.BackgroundMusicVolume = 0.0f;
    record.SoundEffectsVolume = 0.0f;
    WriteSave(record);
    Launch();
    AudioController* audio = AudioController::Instance();
    ASSERT_NE(audio, nullptr);
    ASSERT_EQ(UIController::Instance->ActiveUI(), UIController::UIType::MainMenu);
    // Volume 0 has no finite logarithm, so silence is a floor of -80 dB, a gain of 0.0001.
    EXPECT_FLOAT_EQ(Decibels(true), -80.0f);
    EXPECT_FLOAT_EQ(Decibels(false), -80.0f);
    // The playlist runs (at volume 0) from the configured first track, not the second.
    EXPECT_EQ(audio->CurrentBackgroundMusicType(), Music::BackgroundMusic1);
    ASSERT_FALSE(audio->BackgroundMusicAudioSources().empty());
    EXPECT_TRUE(audio->BackgroundMusicAudioSources()[0]->IsPlaying());
    // An effect is asked for on purpose, so the silence below covers both groups and not just the
    // music.
    audio->PlaySoundEffect(AudioController::SoundEffectType::ButtonClick);
    Step(3);
    EXPECT_LT(Peak(0.3), 1e-4f);
}

TEST_F(SceneSetupTest, StoredVolumesAreTheOnesHeard) {
    LaunchWithVolumes(0.5f, 1.0f);
    // Half volume is a gain of about 0.15 here; a plain 20*log10(0.5) would give -6.02 dB, so this
    // pins the game's own volume curve.
    EXPECT_NEAR(Decibels(true), -16.37f, 0.01f);
    EXPECT_NEAR(Decibels(false), 0.0f, 0.01f);
    EXPECT_EQ(AudioController::Instance()->CurrentBackgroundMusicType(), Music::BackgroundMusic1);
    EXPECT_GT(Peak(0.3), 1e-3f);
}

TEST_F(SceneSetupTest, TheShippedCompressedAndPlainClipsLoadAndAreHeard) {
    // With the music at 0, whatever is heard later comes from the effects.
    LaunchWithVolumes(0.0f, 1.0f);
    ASSERT_NE(AssetController::Instance.Get(), nullptr);
    const AudioAsset& asset = AssetController::Instance->AudioAsset();
    for (const auto& [type, row] : asset.BackgroundMusicDictionary) {
        // ASSERT, because the next line dereferences the clip; the effects loop below only
        // compares pointers and can go on to report each missing one.
        ASSERT_NE(row.AudioClip, nullptr) << AudioAsset::Name(type);
        EXPECT_TRUE(row.AudioClip->Name().ends_with(".ogg")) << row.AudioClip->Name();
    }
    for (const auto& [type, row] : asset.SoundEffectDictionary) {
        EXPECT_NE(row.AudioClip, nullptr) << AudioAsset::Name(type);
    }
    EXPECT_FALSE(logs.Contains("cannot load the clip"));
    AudioController* audio = AudioController::Instance();
    EXPECT_EQ(audio->BackgroundMusicAudioSources()[0]->Clip()->Name(), "meadow_morning.ogg");
    EXPECT_LT(Peak(0.2), 1e-4f); // the music plays at volume 0

    // A long effect (Ogg Vorbis) and a click (WAV), each heard.
    using Effect = AudioController::SoundEffectType;
    // Keeps the pair meaningful: if either effect changed format, the loop below would no longer
    // exercise both decoders.
    ASSERT_TRUE(asset.SoundEffectDictionary.at(Effect::PlayerDestroy).AudioClip->Name().ends_with(".ogg"));
    ASSERT_TRUE(asset.SoundEffectDictionary.at(Effect::ButtonClick).AudioClip->Name().ends_with(".wav"));
    for (Effect effect : {Effect::PlayerDestroy, Effect::ButtonClick}) {
        audio->PlaySoundEffect(effect);
        Step();
        // The threshold is a hundred times the silence limit used above, so leftover music cannot
        // pass for the effect.
        EXPECT_GT(Peak(0.05), 1e-2f) << AudioAsset::Name(effect);
        // Without this the tail of the first effect could make the second one's check pass.
        Peak(1.5); // to its end
    }
}
} // namespace
