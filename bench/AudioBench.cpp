// Audio costs: reading every shipped clip at start-up (the music and long effects decoded
// from Ogg Vorbis, the clicks read from WAV), and the audio controller's playing an effect
// and per-frame playlist step on a loopback output (OpenAL's real mixer, no sound card).
#include "audio/AudioAsset.h"
#include "audio/AudioController.h"
#include "platform/engine/Engine.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <string>

namespace {
using Effect = AudioController::SoundEffectType;
using Music = AudioController::BackgroundMusicType;

std::shared_ptr<AudioClip> Tone(double seconds) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * 22050));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<std::int16_t>(8000.0 * std::sin(0.1 * static_cast<double>(i)));
    }
    return AudioClip::FromSamples("tone", std::move(samples), 1, 22050);
}

struct Rig {
    Engine engine;
    std::shared_ptr<AudioMixer> mixer = std::make_shared<AudioMixer>();
    AudioAsset asset;
    AudioController* audio = nullptr;

    Rig() {
        AudioOutput::OpenLoopback();
        auto music = mixer->AddGroup("Music", AudioController::BackgroundMusicVolumeParameter);
        auto effects = mixer->AddGroup("SoundEffects", AudioController::SoundEffectsVolumeParameter);
        asset.BackgroundMusicDictionary[Music::BackgroundMusic1] = {Tone(60.0), 0.5f, {1, 1}, music};
        asset.BackgroundMusicDictionary[Music::BackgroundMusic2] = {Tone(60.0), 0.5f, {1, 1}, music};
        for (int i = 0; i < AudioController::SoundEffectTypeCount; ++i) {
            asset.SoundEffectDictionary[static_cast<Effect>(i)] = {Tone(10.0), 0.8f, {0.9f, 1.1f}, effects};
        }
        auto* object = SceneObject::Create("AudioController");
        object->AddComponent<AudioListener>();
        AudioController::Config config;
        config.Mixer = mixer;
        AudioController::Environment environment;
        environment.Asset = [this] { return &asset; };
        environment.PrivacyScreenActive = [] { return false; };
        audio = object->AddComponent<AudioController>(config, environment);
        engine.Step(0.02f);
    }
    ~Rig() {
        engine.Clear();
        AudioOutput::Close();
    }
};

// An effect on an idle player (all 15 exist; one is stopped again each time, so the walk
// finds it at the end of the list).
void BM_PlaySoundEffectOnIdlePlayer(benchmark::State& state) {
    Rig rig;
    for (int i = 0; i < 15; ++i) {
        rig.audio->PlaySoundEffect(Effect::CoinDestroy);
    }
    AudioSource* last = rig.audio->SoundEffectsAudioSources().back();
    for (auto _ : state) {
        last->Stop();
        rig.audio->PlaySoundEffect(Effect::CoinDestroy);
    }
    state.SetLabel("walk of 15 players, one Stop + Play");
}
BENCHMARK(BM_PlaySoundEffectOnIdlePlayer);

// An effect dropped because all 15 players are busy.
void BM_PlaySoundEffectAllBusy(benchmark::State& state) {
    Rig rig;
    for (int i = 0; i < 15; ++i) {
        rig.audio->PlaySoundEffect(Effect::CoinDestroy);
    }
    for (auto _ : state) {
        rig.audio->PlaySoundEffect(Effect::PlayerHit);
    }
}
BENCHMARK(BM_PlaySoundEffectAllBusy);

// The playlist step of one frame while a track plays.
void BM_PlaylistStep(benchmark::State& state) {
    Rig rig;
    rig.audio->PlayBackgroundMusic(Music::BackgroundMusic1);
    for (auto _ : state) {
        rig.audio->Update();
    }
}
BENCHMARK(BM_PlaylistStep);

// The start-up cost of the audio asset: every clip AudioAsset.json names, read and decoded
// into samples, as the game scene does once when it is made.
void BM_LoadShippedAudioClips(benchmark::State& state) {
    AudioMixer mixer;
    auto music = mixer.AddGroup("Music", AudioController::BackgroundMusicVolumeParameter);
    auto effects = mixer.AddGroup("SoundEffects", AudioController::SoundEffectsVolumeParameter);
    double seconds = 0.0;
    for (auto _ : state) {
        auto asset = AudioAsset::Load(CLAWMEADOW_ASSET_DIR "/data/AudioAsset.json", CLAWMEADOW_ASSET_DIR,
                                      &mixer, music, effects);
        if (!asset) {
            state.SkipWithError("the audio asset does not load");
            return;
        }
        seconds = 0.0;
        for (const auto& [type, row] : asset->BackgroundMusicDictionary) {
            seconds += row.AudioClip ? row.AudioClip->Length() : 0.0f;
        }
        for (const auto& [type, row] : asset->SoundEffectDictionary) {
            seconds += row.AudioClip ? row.AudioClip->Length() : 0.0f;
        }
        benchmark::DoNotOptimize(asset);
    }
    state.SetLabel(std::to_string(static_cast<int>(seconds)) + " s of sound");
}
BENCHMARK(BM_LoadShippedAudioClips)->Unit(benchmark::kMillisecond);
} // namespace
