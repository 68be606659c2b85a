#pragma once
// platform/audio — sound over OpenAL Soft (this header) and the Ogg Vorbis decoder of the
// compressed clips (OggVorbis.h).
// Uses engine, storage, device and codec; used by the game only (render and physics are its
// peers).
//
// Audio on OpenAL Soft: the output device, clips, a mixer with groups and the players.
//
// One output serves the whole app. AudioOutput::Open picks the system's default device;
// when there is none (no sound card, no sound server) it falls back to a silent output:
// a loopback device that the frame loop renders at real-time pace and throws away, so
// sounds still start, play for their length and end, and the game runs as usual.
// Tests open a loopback device instead and render it themselves, which makes playback
// deterministic (a clip advances only by the frames a test renders) and lets them
// measure what was mixed.
//
// Loudness of a player = its volume x its mixer group's gain x the listener volume
// (unless the player ignores the listener volume). A group's gain comes from the
// decibel value of its exposed parameter; -80 dB and below is silence.
//
// Pausing the output (focus lost, app in the background) freezes every player where it
// is: players that were playing still report IsPlaying, and resume on SetPaused(false).
//
// Main thread only. OpenAL Soft mixes on its own thread; nothing of ours runs there.
#include "platform/engine/Component.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class AudioSource;

class AudioOutput {
public:
    enum class Mode {
        Closed,
        Device,   // the system's sound device (or what ALSOFT_DRIVERS names)
        Silent,   // no device: loopback rendered by the frame loop and discarded
        Loopback, // tests: rendered by RenderLoopback
    };

    // Opens the default device, or the silent output when none opens. Idempotent: an open
    // output stays as it is. False only when OpenAL cannot give any output at all. The
    // device is probed quietly; without one, NoDeviceMessage is printed on standard error,
    // once a run, and the game plays on silently.
    static bool Open();
    static constexpr const char* NoDeviceMessage = "no audio device: playing silently";
    // Closes what is open and opens the silent output (as when there is no device).
    static bool OpenSilent();
    // Closes what is open and opens a stereo float loopback device at `frequency` Hz.
    static bool OpenLoopback(int frequency = 44100);
    // Frees every player's OpenAL source and every clip's buffer, then the device. Players
    // and clips stay usable: they make new OpenAL objects when next used.
    static void Close();

    // Whether Open may open a sound device. A browser starts a page's sound only inside a
    // user's gesture (a context made before one stays mute, and the console says so), so
    // the browser build forbids it until the page reports the first tap or key. Until
    // then Open refuses at once without asking OpenAL, and players stay idle: a playlist
    // starts its music in the first frame after the output opened. Allowed from the start
    // everywhere else.
    static void SetDeviceAllowed(bool allowed) { _deviceAllowed = allowed; }
    static bool DeviceAllowed() { return _deviceAllowed; }

    static Mode CurrentMode() { return _mode; }
    static bool IsOpen() { return _mode != Mode::Closed; }
    static int Frequency() { return _frequency; }

    // Loopback only: mixes `frames` stereo frames into `interleaved` (2 floats a frame).
    // While paused it writes silence and nothing advances.
    static void RenderLoopback(float* interleaved, int frames);
    // Silent output only: advances playback by `realSeconds` (called once a frame).
    static void Advance(double realSeconds);

    // Re-initialises a playback device with its current settings but a mixing update of
    // `frames` sample frames (the DSP buffer size). Loopback and silent outputs ignore it.
    static void SetUpdateSize(int frames);

    // Freezes or resumes every player.
    static void SetPaused(bool paused);
    static bool Paused() { return _paused; }

    // Increases whenever a device is opened; OpenAL objects of an older generation are gone.
    static std::uint32_t Generation() { return _generation; }

private:
    friend class AudioSource;
    friend class AudioMixerGroup;
    friend class AudioListener;
    static void Register(AudioSource* source);
    static void Unregister(AudioSource* source);
    static void RefreshGains();
    static void HookFrameLoop();
    static bool OpenLoopbackDevice(int frequency, Mode mode);

    static inline Mode _mode = Mode::Closed;
    static inline int _frequency = 0;
    static inline bool _paused = false;
    static inline bool _deviceAllowed = true;
    static inline std::uint32_t _generation = 0;
};

// A sound in memory: 16-bit samples, mono or stereo, at its own sample rate. The samples
// stay in memory so that the clip survives an output that is closed and opened again.
class AudioClip {
public:
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // Reads a WAV file (PCM 8/16/32-bit or float, IMA or MS ADPCM; one or two channels) or
    // an Ogg Vorbis file (named .ogg or starting as Ogg does; decoded whole and bounded, see
    // OggVorbis.h). Null, with a log line that names the file and the reason, when it
    // cannot be used.
    static std::shared_ptr<AudioClip> Load(const std::string& path);
    // A clip from interleaved samples (generated sounds, tests). Null for no samples,
    // more than two channels or a rate outside 1000..192000 Hz.
    static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<std::int16_t> samples,
                                                  int channels, int frequency);

    const std::string& Name() const { return _name; }
    int Channels() const { return _channels; }
    int Frequency() const { return _frequency; }
    std::size_t Frames() const { return _samples.size() / static_cast<std::size_t>(_channels); }
    float Length() const { return static_cast<float>(Frames()) / static_cast<float>(_frequency); }
    const std::vector<std::int16_t>& Samples() const { return _samples; }

private:
    friend class AudioSource;
    AudioClip() = default;
    // The OpenAL buffer for the current output, made on first use; 0 without an output.
    unsigned Buffer();

    std::string _name;
    std::vector<std::int16_t> _samples;
    int _channels = 1;
    int _frequency = 22050;
    unsigned _buffer = 0;
    std::uint32_t _bufferGeneration = 0;
};

// A group of the mixer: every player routed to it is scaled by its gain.
class AudioMixerGroup {
public:
    AudioMixerGroup(std::string name, std::string volumeParameter)
        : _name(std::move(name)), _volumeParameter(std::move(volumeParameter)) {}
    const std::string& Name() const { return _name; }
    const std::string& VolumeParameter() const { return _volumeParameter; }
    float VolumeDecibels() const { return _volumeDecibels; }
    void SetVolumeDecibels(float decibels);
    // Linear gain of the group: 10^(dB / 20); exactly 0 at -80 dB and below.
    float Gain() const { return _gain; }

    static constexpr float SilenceDecibels = -80.0f;

private:
    std::string _name;
    std::string _volumeParameter;
    float _volumeDecibels = 0.0f;
    float _gain = 1.0f;
};

// The mixer: named groups, each with one exposed volume parameter in decibels.
class AudioMixer {
public:
    std::shared_ptr<AudioMixerGroup> AddGroup(std::string name, std::string volumeParameter);
    std::shared_ptr<AudioMixerGroup> FindGroup(std::string_view name) const;
    // Sets an exposed parameter; false (and a log line) for a name no group exposes.
    bool SetFloat(std::string_view parameter, float decibels);
    bool GetFloat(std::string_view parameter, float& decibels) const;

private:
    std::vector<std::shared_ptr<AudioMixerGroup>> _groups;
};

// The listener: one global volume (0..1) that scales every player that does not ignore it.
class AudioListener : public Component {
public:
    static float Volume() { return _volume; }
    static void SetVolume(float volume);

private:
    static inline float _volume = 1.0f;
};

enum class AudioRolloffMode { Logarithmic, Linear };

// A player of one clip at a time, on the scene object it belongs to. Players are 2D: they
// sit on the listener, so roll-off only matters once positions are used.
class AudioSource : public Component {
public:
    AudioSource();
    ~AudioSource() override;

    const std::shared_ptr<AudioClip>& Clip() const { return _clip; }
    // Changing the clip stops the player.
    void SetClip(std::shared_ptr<AudioClip> clip);
    float Volume() const { return _volume; }
    void SetVolume(float volume);
    float Pitch() const { return _pitch; }
    // Playback rate; values at or below 0 are raised to a small positive rate.
    void SetPitch(float pitch);
    bool Loop() const { return _loop; }
    void SetLoop(bool loop);
    AudioRolloffMode RolloffMode() const { return _rolloffMode; }
    void SetRolloffMode(AudioRolloffMode mode);
    bool IgnoreListenerVolume() const { return _ignoreListenerVolume; }
    void SetIgnoreListenerVolume(bool ignore);
    bool PlayOnAwake() const { return _playOnAwake; }
    void SetPlayOnAwake(bool play) { _playOnAwake = play; }
    const std::shared_ptr<AudioMixerGroup>& OutputAudioMixerGroup() const { return _group; }
    void SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group);

    // Starts the clip from its beginning (also when it is already playing). Without a clip
    // or an output: nothing, and the player stays idle.
    void Play();
    void Stop();
    // True from Play until the clip ends (never, when looping) or Stop; also while the
    // whole output is paused.
    bool IsPlaying() const;
    // Playback position in seconds of the clip.
    float Time() const;

    // The gain OpenAL is given: volume x group gain x listener volume (unless ignored).
    float EffectiveGain() const;

    void Awake() override;
    void OnDestroy() override;

private:
    friend class AudioOutput;
    bool EnsureSource();
    void ApplyGain();
    void ApplyAll();
    void ReleaseSource(bool deleteIt);

    std::shared_ptr<AudioClip> _clip;
    std::shared_ptr<AudioMixerGroup> _group;
    float _volume = 1.0f;
    float _pitch = 1.0f;
    bool _loop = false;
    bool _ignoreListenerVolume = false;
    bool _playOnAwake = false;
    AudioRolloffMode _rolloffMode = AudioRolloffMode::Logarithmic;
    unsigned _source = 0;
    std::uint32_t _sourceGeneration = 0;
};
