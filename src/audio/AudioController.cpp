/*
 * Plays the music tracks in turn, lends a small pool of players to sound effects and writes the
 * two volumes to the mixer. Awake must run first: it registers the instance, opens the output and
 * creates the music players, and an unregistered instance neither advances music nor plays
 * effects. Update polls the player at _playingBackgroundMusicIndex and moves to the next track
 * once that player is idle, so the methods that start or stop music steer the playlist through
 * this index. Effects are independent of it and take whichever effect player is free at the moment
 * of the request.
 */
#include "audio/AudioController.h"

#include "audio/AudioAsset.h"
#include "diagnostics/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"

#include <cmath>

AudioController::AudioController(Config config, Environment environment)
    : _config(std::move(config)), _environment(std::move(environment)) {}

void AudioController::Awake() {
    // Any existing instance wins, this one included.
    if (_instance.Get() != nullptr) {
        // The duplicate returns with _registered still false, so its Update, PlaySoundEffect and
        // ApplyPause have no effect for as long as it exists.
        SceneObject::Destroy(&GetSceneObject());
        return;
    }
    _instance = this;
    _registered = true;
    DontDestroyOnLoad(*this);
    _audioListener = GetSceneObject().GetComponent<AudioListener>();
    if (!_audioListener) {
        Debug::LogWarning("AudioController - no audio listener on " + GetSceneObject().Name() +
                          "; adding one");
        _audioListener = GetSceneObject().AddComponent<AudioListener>();
    }
    AudioOutput::Open();
    TimeSinceSceneLoad(); // start the scene clock
    // Short mixing updates keep the effects close to what they mark on screen.
    AudioOutput::SetUpdateSize(DspBufferSize);
    SetupBackgroundMusic();
}

// Looping stays off because the playlist depends on it: a track that ends has to show up as not
// playing, or Update would never move on. The scene object holds the component; the lists keep
// plain pointers.
AudioSource* AudioController::AddPlayer() {
    auto* player = GetSceneObject().AddComponent<AudioSource>();
    player->SetRolloffMode(AudioRolloffMode::Linear);
    player->SetPlayOnAwake(false);
    player->SetLoop(false);
    return player;
}

// Creates and configures the players but starts none. Each call appends a full set, so it belongs
// in Awake and runs once.
void AudioController::SetupBackgroundMusic() {
    const AudioAsset* asset = _environment.Asset ? _environment.Asset() : nullptr;
    if (!asset || asset->BackgroundMusicDictionary.empty()) {
        Debug::LogError("AudioController - there is no background music; the playlist stays silent");
        return;
    }
    // One player per track number, so a list index is a BackgroundMusicType; a missing
    // number gets a silent player and keeps the others in their places.
    const int count = static_cast<int>(asset->BackgroundMusicDictionary.rbegin()->first) + 1;
    for (int key = 0; key < count; ++key) {
        AudioSource* player = AddPlayer();
        player->SetIgnoreListenerVolume(true);
        const auto row = asset->BackgroundMusicDictionary.find(static_cast<BackgroundMusicType>(key));
        if (row == asset->BackgroundMusicDictionary.end()) {
            Debug::LogError("AudioController - no row for background music " + std::to_string(key) +
                            "; its place in the playlist stays silent");
        } else {
            const BackgroundMusicData& data = row->second;
            player->SetVolume(data.Volume);
            // Drawn once per track, so a track keeps its pitch each time the playlist comes round;
            // effects draw a new one per play.
            player->SetPitch(Random::Range(data.PitchRange.x, data.PitchRange.y));
            player->SetClip(data.AudioClip);
            player->SetOutputAudioMixerGroup(data.AudioMixerGroup);
        }
        _backgroundMusicAudioSourceList.push_back(player);
    }
}

AudioSource* AudioController::MusicPlayer(BackgroundMusicType type) const {
    // Values outside the list, negative ones included since they wrap to huge numbers, give null.
    const auto index = static_cast<std::size_t>(type);
    return index < _backgroundMusicAudioSourceList.size() ? _backgroundMusicAudioSourceList[index] : nullptr;
}

void AudioController::PlayBackgroundMusic(BackgroundMusicType type) {
    AudioSource* player = MusicPlayer(type);
    if (!player) {
        Debug::LogError("AudioController - there is no background music " +
                        std::to_string(static_cast<int>(type)));
        return;
    }
    // A track already playing is neither restarted nor allowed to change the index. Other tracks
    // are not stopped here either.
    if (player->IsPlaying()) {
        return;
    }
    // Set whether or not Play gets the player going; if it does not, Update carries on from this
    // place on a later frame.
    _playingBackgroundMusicIndex = static_cast<int>(type);
    player->Play();
    _currentBackgroundMusicType = type;
}

void AudioController::PlayBackgroundMusicAndStopOthers(BackgroundMusicType type) {
    // Runs before the lookup, so a type without a player still silences the whole playlist.
    StopAllBackgroundMusicExcept(type);
    AudioSource* player = MusicPlayer(type);
    if (!player) {
        Debug::LogError("AudioController - there is no background music " +
                        std::to_string(static_cast<int>(type)));
        return;
    }
    if (!player->IsPlaying()) {
        _playingBackgroundMusicIndex = static_cast<int>(type);
        player->Play();
    }
}

void AudioController::StopBackgroundMusic(BackgroundMusicType type) {
    if (AudioSource* player = MusicPlayer(type)) {
        player->Stop();
    }
    _playingBackgroundMusicIndex = 0;
}

void AudioController::StopAllBackgroundMusic() {
    for (AudioSource* player : _backgroundMusicAudioSourceList) {
        if (player->IsPlaying()) {
            player->Stop();
        }
    }
    // Back to the first place, from which Update counts on.
    _playingBackgroundMusicIndex = 0;
}

// Leaves the index alone; the caller sets it when it starts the remaining track.
void AudioController::StopAllBackgroundMusicExcept(BackgroundMusicType type) {
    for (std::size_t i = 0; i < _backgroundMusicAudioSourceList.size(); ++i) {
        AudioSource* player = _backgroundMusicAudioSourceList[i];
        if (static_cast<int>(i) != static_cast<int>(type) && player->IsPlaying()) {
            player->Stop();
        }
    }
}

void AudioController::Update() {
    if (_registered) {
        TimeSinceSceneLoad(); // notices a newly loaded scene
    }
    // The playlist: when the current track has ended, the next one starts.
    if (!_registered || _backgroundMusicAudioSourceList.empty() || PrivacyScreenActive()) {
        return;
    }
    // The index is in range here: it is only ever 0 or a value for which MusicPlayer found a
    // player, the list is not empty and it never shrinks.
    if (_backgroundMusicAudioSourceList[_playingBackgroundMusicIndex]->IsPlaying()) {
        return;
    }
    // With two tracks, 0 leads to 1 and 1 wraps to 0. With a single track, 0 + 1 wraps to 0 and
    // the track repeats.
    int next = _playingBackgroundMusicIndex + 1;
    if (next >= static_cast<int>(_backgroundMusicAudioSourceList.size())) {
        next = 0;
    }
    PlayBackgroundMusic(static_cast<BackgroundMusicType>(next));
}

float AudioController::VolumeToDecibels(float volume) {
    // For 0.5 the power is about 0.152, and 20 * log10(0.152) is about -16.4 dB. Full volume stays
    // 1 and gives 0 dB.
    float v = static_cast<float>(std::pow(static_cast<double>(volume), 2.718281828459045));
    if (!(v > 0.0f)) { // also NaN, which negative volumes give
        v = 0.0001f;
    }
    return static_cast<float>(20.0 * std::log10(static_cast<double>(v)));
}

void AudioController::SetVolume(const char* parameter, float volume) {
    if (!_config.Mixer) {
        // Both volumes share this flag, so a missing mixer is logged once in total.
        if (!_missingMixerLogged) {
            _missingMixerLogged = true;
            Debug::LogError("AudioController - there is no audio mixer; volumes cannot be set");
        }
        return;
    }
    _config.Mixer->SetFloat(parameter, VolumeToDecibels(volume));
}

void AudioController::SetBackgroundMusicVolume(float volume) {
    SetVolume(BackgroundMusicVolumeParameter, volume);
}

void AudioController::SetSoundEffectsVolume(float volume) {
    SetVolume(SoundEffectsVolumeParameter, volume);
}

void AudioController::StopAudio() {
    SetBackgroundMusicVolume(0.0f);
    SetSoundEffectsVolume(0.0f);
}

void AudioController::SetAudioToNormalValue() {
    // Without a settings function the defaults apply: the Default layout with both volumes at 1,
    // which is 0 dB.
    const AudioSettings settings = _environment.Settings ? _environment.Settings() : AudioSettings{};
    if (settings.Layout == OptionsLayout::Image) {
        // The Image layout has on/off switches, so only full volume or silence is possible; the
        // saved levels are ignored.
        SetBackgroundMusicVolume(settings.BackgroundMusicEnabled ? 1.0f : 0.0f);
        SetSoundEffectsVolume(settings.SoundEffectsEnabled ? 1.0f : 0.0f);
    } else {
        SetBackgroundMusicVolume(settings.BackgroundMusicVolume);
        SetSoundEffectsVolume(settings.SoundEffectsVolume);
    }
}

bool AudioController::PrivacyScreenActive() const {
    // The function is tested first because calling an empty std::function throws.
    return _environment.PrivacyScreenActive && _environment.PrivacyScreenActive();
}

// Calling this also keeps the clock up to date. Update does so every frame; otherwise a new scene
// would be noticed only at its first effect, and its wait would start then.
double AudioController::TimeSinceSceneLoad() {
    if (_environment.TimeSinceSceneLoad) {
        return _environment.TimeSinceSceneLoad();
    }
    // Without a clock from outside: the first moment this controller sees a scene counts
    // as its load.
    const Scene* active = Engine::HasCurrent() ? Engine::Current().ActiveScene() : nullptr;
    // Scenes are told apart by address. A change restarts the clock, so the call that notices it
    // returns 0.
    if (active != _loadedScene) {
        _loadedScene = active;
        _sceneLoadedAt = Time::GameTime();
    }
    return Time::GameTime() - _sceneLoadedAt;
}

void AudioController::PlaySoundEffect(SoundEffectType type) {
    if (!_registered || PrivacyScreenActive()) {
        return;
    }
    // With the default wait of 0.01, an effect asked for 0.005 seconds after the load is dropped,
    // not postponed.
    if (TimeSinceSceneLoad() < _config.WaitTimeSinceSceneLoad) {
        return;
    }
    const AudioAsset* asset = _environment.Asset ? _environment.Asset() : nullptr;
    const SoundEffectData* data = nullptr;
    if (asset) {
        const auto row = asset->SoundEffectDictionary.find(type);
        data = row == asset->SoundEffectDictionary.end() ? nullptr : &row->second;
    }
    const auto index = static_cast<std::size_t>(type);
    if (!data || !data->AudioClip) {
        // The bound must be tested first, as indexing a bitset out of range is undefined. Each
        // effect type has its own bit and is logged once.
        if (index < _missingEffectLogged.size() && !_missingEffectLogged[index]) {
            _missingEffectLogged[index] = true;
            Debug::LogError(std::string("AudioController - no clip for the sound effect ") +
                            AudioAsset::Name(type) + "; it stays silent");
        }
        return;
    }
    // Placed after the clip check but before the search for a player, so listeners also hear of
    // effects that are then dropped for want of one.
    if (SoundEffectSinkForTests) {
        SoundEffectSinkForTests(type);
    }
    // Drawn before looking for a free player: whether one is free depends on the audio
    // device's own clock, and the game's shared generator must not (a seeded run replays).
    const float pitch = Random::Range(data->PitchRange.x, data->PitchRange.y);
    AudioSource* player = nullptr;
    for (AudioSource* candidate : _soundEffectsAudioSourceList) {
        if (!candidate->IsPlaying()) {
            player = candidate;
            break;
        }
    }
    if (!player) {
        // Reached only when no player is idle. With the default cap of 15, a sixteenth effect at
        // the same time is dropped and the running ones play on.
        if (static_cast<int>(_soundEffectsAudioSourceList.size()) >= _config.MaximumNumberOfAudioSources) {
            return; // every player is busy: the effect is dropped
        }
        player = AddPlayer();
        _soundEffectsAudioSourceList.push_back(player);
    }
    // A reused player still carries the settings of its previous effect, so all of them are
    // replaced before Play.
    player->SetVolume(data->Volume);
    player->SetPitch(pitch);
    player->SetOutputAudioMixerGroup(data->AudioMixerGroup);
    player->SetClip(data->AudioClip);
    player->Play();
}

void AudioController::OnApplicationFocus(bool focused) {
    // Recorded even when unregistered; only ApplyPause checks registration.
    _focused = focused;
    ApplyPause();
}

void AudioController::OnApplicationPause(bool paused) {
    _appPaused = paused;
    ApplyPause();
}

void AudioController::ApplyPause() {
    if (_registered) {
        // Focus and pause are kept apart because either can end first. If focus returns while the
        // application is still paused, the result is false || true and the output stays paused.
        AudioOutput::SetPaused(!_focused || _appPaused);
    }
}
