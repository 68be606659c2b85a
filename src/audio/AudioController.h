#pragma once
// AudioController: the background-music playlist, the sound effects and the two master
// volumes.
//
// Music is a playlist: one player per track (index = BackgroundMusicType), each track played
// once and followed by the next on the frame after it ends, around and around. Nothing is
// started or advanced while the privacy screen is up. Effects play on a small set of effect
// players that grows on demand to at most MaximumNumberOfAudioSources; idle players are
// reused, and an effect that finds every player busy at the cap is dropped. The volumes live
// only in the mixer, as the decibel values of "BGMControllerVolume" and
// "SFXControllerVolume".
//
// The controller reaches the rest of the game through its Environment, so it can be built
// and tested without the screens, the save file and the asset controller:
//   Asset               -> AssetController::Instance->AudioAsset
//   PrivacyScreenActive -> UIController::Instance->ActiveUI() == UIController::UIType::Privacy
//   Settings            -> SaveGameController::Instance->SaveGameData(): BackgroundMusicEnabled,
//                          SoundEffectsEnabled, BackgroundMusicVolume, SoundEffectsVolume; and
//                          the options screen's layout (UIOptions::CurrentUIOptions)
//   TimeSinceSceneLoad  -> game seconds since the active scene was loaded (optional: by
//                          default the controller notices scene changes itself)
// Missing functions read as: no asset, privacy screen not active, default settings.
//
// Registration (any existing instance wins): a second controller destroys its own scene
// object in its creation step; the first one keeps serving.
#include "platform/audio/Audio.h"
#include "platform/engine/Component.h"

#include <bitset>
#include <functional>
#include <memory>
#include <vector>

class AudioAsset;
class Scene;

class AudioController : public Component {
public:
    enum class BackgroundMusicType { BackgroundMusic1 = 0, BackgroundMusic2 = 1 };
    enum class SoundEffectType {
        ButtonClick = 0,
        MissionComplete = 1,
        MissionClaim = 2,
        BushDestroy = 3,
        RockDestroy = 4,
        EnemyDestroy = 5,
        FrogDestroy = 6,
        PuddleSpawn = 7,
        LeafDestroy = 8,
        StingDestroy = 9,
        PlayerHit = 10,
        PlayerDestroy = 11,
        CoinDestroy = 12,
    };
    static constexpr int SoundEffectTypeCount = 13;

    // The options screen's layout decides which saved pair restores the volumes.
    enum class OptionsLayout { Default = 0, Image = 1 };

    struct AudioSettings {
        bool BackgroundMusicEnabled = true;
        bool SoundEffectsEnabled = true;
        float BackgroundMusicVolume = 1.0f;
        float SoundEffectsVolume = 1.0f;
        OptionsLayout Layout = OptionsLayout::Default;
    };

    struct Environment {
        std::function<const AudioAsset*()> Asset;
        std::function<bool()> PrivacyScreenActive;
        std::function<AudioSettings()> Settings;
        std::function<double()> TimeSinceSceneLoad;
    };

    // Editor-set values.
    struct Config {
        float WaitTimeSinceSceneLoad = 0.01f;
        int MaximumNumberOfAudioSources = 15;
        BackgroundMusicType FirstBackgroundMusicToPlay = BackgroundMusicType::BackgroundMusic1;
        std::shared_ptr<AudioMixer> Mixer;
        std::shared_ptr<AudioMixerGroup> BackgroundMusicAudioMixerGroup;
        std::shared_ptr<AudioMixerGroup> SoundEffectsAudioMixerGroup;
    };

    static constexpr const char* BackgroundMusicVolumeParameter = "BGMControllerVolume";
    static constexpr const char* SoundEffectsVolumeParameter = "SFXControllerVolume";
    // The DSP buffer the output is re-initialised with, for short effect latency.
    static constexpr int DspBufferSize = 64;

    AudioController(Config config, Environment environment);

    // The registered controller, or null.
    static AudioController* Instance() { return _instance.Get(); }

    const std::shared_ptr<AudioMixerGroup>& BackgroundMusicAudioMixerGroup() const {
        return _config.BackgroundMusicAudioMixerGroup;
    }
    const std::shared_ptr<AudioMixerGroup>& SoundEffectsAudioMixerGroup() const {
        return _config.SoundEffectsAudioMixerGroup;
    }
    BackgroundMusicType FirstBackgroundMusicToPlay() const { return _config.FirstBackgroundMusicToPlay; }
    BackgroundMusicType CurrentBackgroundMusicType() const { return _currentBackgroundMusicType; }
    int PlayingBackgroundMusicIndex() const { return _playingBackgroundMusicIndex; }
    const std::vector<AudioSource*>& BackgroundMusicAudioSources() const {
        return _backgroundMusicAudioSourceList;
    }
    const std::vector<AudioSource*>& SoundEffectsAudioSources() const { return _soundEffectsAudioSourceList; }

    void SetupBackgroundMusic();
    void PlayBackgroundMusic(BackgroundMusicType type);
    void PlayBackgroundMusicAndStopOthers(BackgroundMusicType type);
    void StopBackgroundMusic(BackgroundMusicType type);
    void StopAllBackgroundMusic();
    void StopAllBackgroundMusicExcept(BackgroundMusicType type);
    void SetBackgroundMusicVolume(float volume);
    void SetSoundEffectsVolume(float volume);
    void PlaySoundEffect(SoundEffectType type);
    // Both volumes to -80 dB: silence without stopping anything.
    void StopAudio();
    // Both volumes from the save record, by the options layout.
    void SetAudioToNormalValue();

    // volume^e, at least 0.0001, in decibels: 1 -> 0 dB, 0.5 -> -16.37 dB, 0 -> -80 dB.
    static float VolumeToDecibels(float volume);

    void Awake() override;
    void Update() override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationPause(bool paused) override;

private:
    AudioSource* AddPlayer();
    AudioSource* MusicPlayer(BackgroundMusicType type) const;
    bool PrivacyScreenActive() const;
    double TimeSinceSceneLoad();
    void SetVolume(const char* parameter, float volume);
    void ApplyPause();

    static inline Ref<AudioController> _instance;

    Config _config;
    Environment _environment;
    BackgroundMusicType _currentBackgroundMusicType = BackgroundMusicType::BackgroundMusic1;
    int _playingBackgroundMusicIndex = 0;
    std::vector<AudioSource*> _backgroundMusicAudioSourceList;
    std::vector<AudioSource*> _soundEffectsAudioSourceList;
    AudioListener* _audioListener = nullptr;
    bool _registered = false;
    bool _focused = true;
    bool _appPaused = false;
    // Scene-load clock used when the environment gives none.
    const Scene* _loadedScene = nullptr;
    double _sceneLoadedAt = 0.0;
    // Each configuration problem is logged once, not once per request.
    std::bitset<SoundEffectTypeCount> _missingEffectLogged;
    bool _missingMixerLogged = false;
};

// Tests hear here every effect the controller sets out to play (null: nobody listens).
inline std::function<void(AudioController::SoundEffectType)> SoundEffectSinkForTests;
