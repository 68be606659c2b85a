#pragma once
// AudioAsset: the data asset that maps each background-music track and each sound effect
// to its clip, volume, pitch range and mixer group.
//
// The rows are authored in assets/data/AudioAsset.json:
//   { "BackgroundMusic": [ { "Type": "BackgroundMusic1", "Clip": "audio/music/x.ogg",
//                            "Volume": 0.6, "PitchRange": [1, 1], "Group": "Music" }, ... ],
//     "SoundEffects":    [ { "Type": "ButtonClick", ... }, ... ] }
// "Volume" (default 1), "PitchRange" (default [1, 1]) and "Group" are optional; a row
// without a group goes to the music group (music rows) or the effects group (effect rows).
// Clip paths are relative to the asset folder and may not leave it.
//
// Loading checks every row and names the file and the row in its log lines. A bad row is
// left out; a clip that cannot be read leaves its row silent; missing effect types and gaps
// in the track numbers are reported. Only a file that cannot be read or parsed gives nothing.
#include "audio/AudioController.h"
#include "platform/audio/Audio.h"

#include <glm/vec2.hpp>
#include <map>
#include <memory>
#include <optional>
#include <string>

struct BackgroundMusicData {
    std::shared_ptr<::AudioClip> AudioClip;
    float Volume = 1.0f;
    glm::vec2 PitchRange{1.0f, 1.0f};
    std::shared_ptr<::AudioMixerGroup> AudioMixerGroup;
};

struct SoundEffectData {
    std::shared_ptr<::AudioClip> AudioClip;
    float Volume = 1.0f;
    glm::vec2 PitchRange{1.0f, 1.0f};
    std::shared_ptr<::AudioMixerGroup> AudioMixerGroup;
};

class AudioAsset {
public:
    std::map<AudioController::BackgroundMusicType, BackgroundMusicData> BackgroundMusicDictionary;
    std::map<AudioController::SoundEffectType, SoundEffectData> SoundEffectDictionary;

    // Reads the rows of `jsonPath`; clips are loaded from `assetRoot`. Groups are looked up
    // by name in `mixer` (when given); rows without one get the default group of their kind.
    static std::optional<AudioAsset> Load(const std::string& jsonPath, const std::string& assetRoot,
                                          const AudioMixer* mixer,
                                          std::shared_ptr<AudioMixerGroup> defaultMusicGroup,
                                          std::shared_ptr<AudioMixerGroup> defaultEffectsGroup);

    static const char* Name(AudioController::SoundEffectType type);
    static const char* Name(AudioController::BackgroundMusicType type);
};
