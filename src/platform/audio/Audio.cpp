/*
 * Plays clips through OpenAL on one output shared by the whole process: a sound device, or a
 * loopback device that is rendered by hand. Players enter a shared list when constructed; Play
 * opens the output if needed, makes the player's source and has the clip upload its buffer.
 * Opening and closing an output both raise a generation number, and ids of an older generation
 * count as gone, which lets players and clips outlive an output. Volume changes in the mixer or
 * the listener walk the list and push new gains to the live sources.
 */
#include "platform/audio/Audio.h"

#include "platform/audio/OggVorbis.h"
#include "platform/device/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <SDL.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>

namespace {
// One device and one context serve the process. The function pointers below are looked up again
// whenever a context is made; a null one means that its extension is missing.
ALCdevice* device = nullptr;
ALCcontext* context = nullptr;
LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
LPALCRESETDEVICESOFT resetDevice = nullptr;
LPALCDEVICEPAUSESOFT pauseDevice = nullptr;
LPALCDEVICERESUMESOFT resumeDevice = nullptr;
bool sourceDistanceModel = false;
std::vector<AudioSource*> sources; // every live player, for gain refreshes and Close
// Throwaway mixing target of the silent output: 1024 stereo frames of two floats each.
std::array<float, 2 * 1024> scratch{};

// The highest gain a player may reach (volumes above 1 and positive decibels amplify).
constexpr float MaxSourceGain = 16.0f;
// Playback rates are clamped to what OpenAL Soft accepts.
constexpr float MinPitch = 0.01f;
constexpr float MaxPitch = 8.0f;

// Runs `call` with the process's standard error sent to /dev/null. Opening the default
// device on a machine without a sound card makes ALSA and OpenAL Soft print a screenful
// of errors there, which say nothing a player can act on.
template <typename F> auto WithoutStandardError(F&& call) {
    // Flushed here and again after the call, so that text buffered earlier still reaches the real
    // stream and text buffered during the call goes to /dev/null.
    std::fflush(stderr);
    int saved = dup(STDERR_FILENO);
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    // Redirects only when the original descriptor could be saved, since it could not be put back
    // otherwise. If a step fails the call still runs, just noisily. The swap holds for the whole
    // process, so output of other threads is lost during the call too.
    bool redirected = saved >= 0 && null >= 0 && dup2(null, STDERR_FILENO) >= 0;
    auto result = call();
    std::fflush(stderr);
    if (redirected) {
        dup2(saved, STDERR_FILENO);
    }
    if (saved >= 0) {
        close(saved);
    }
    if (null >= 0) {
        close(null);
    }
    return result;
}

void Warn(const std::string& text) {
    Application::RaiseLogMessage("Audio - " + text, "", LogKind::Warning);
}
void Error(const std::string& text) {
    Application::RaiseLogMessage("Audio - " + text, "", LogKind::Error);
}

// Drives the silent output from the frame loop, at the pace of real time.
class SilentOutputPump final : public EngineSystem {
public:
    void EndOfFrame() override { AudioOutput::Advance(Time::UnscaledDeltaTime()); }
};
SilentOutputPump pump;
Engine* pumpedEngine = nullptr;

void UnhookFrameLoop() {
    // The stored engine is touched only while it is still the current one; otherwise it may
    // already be destroyed, and the pointer is just forgotten.
    if (pumpedEngine && Engine::HasCurrent() && &Engine::Current() == pumpedEngine) {
        pumpedEngine->RemoveSystem(&pump);
    }
    pumpedEngine = nullptr;
}

void LoadExtensions() {
    // Asked for only where the extension is there (the browser's OpenAL has no loopback and
    // logs an error for every unknown name).
    renderSamples =
        alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")
            ? reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(device, "alcRenderSamplesSOFT"))
            : nullptr;
    // The reset function comes with the HRTF extension, hence the name asked for; SetUpdateSize
    // uses it to change the refresh rate.
    resetDevice =
        alcIsExtensionPresent(device, "ALC_SOFT_HRTF")
            ? reinterpret_cast<LPALCRESETDEVICESOFT>(alcGetProcAddress(device, "alcResetDeviceSOFT"))
            : nullptr;
    if (alcIsExtensionPresent(device, "ALC_SOFT_pause_device")) {
        pauseDevice = reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(device, "alcDevicePauseSOFT"));
        resumeDevice =
            reinterpret_cast<LPALCDEVICERESUMESOFT>(alcGetProcAddress(device, "alcDeviceResumeSOFT"));
    } else {
        pauseDevice = nullptr;
        resumeDevice = nullptr;
    }
    // This query and alEnable act on the current context, so MakeContext must make it current
    // before calling here. Once enabled, each source follows its own distance model instead of the
    // context's.
    sourceDistanceModel = alIsExtensionPresent("AL_EXT_source_distance_model");
    if (sourceDistanceModel) {
        alEnable(AL_SOURCE_DISTANCE_MODEL);
    }
}

// Expects an open device. On failure the context is gone but the device stays open, and closing it
// is left to the caller.
bool MakeContext(const ALCint* attributes) {
    context = alcCreateContext(device, attributes);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) {
            alcDestroyContext(context);
            context = nullptr;
        }
        return false;
    }
    LoadExtensions();
    return true;
}
} // namespace

// --- output ---------------------------------------------------------------------------

bool AudioOutput::Open() {
    if (IsOpen()) {
        return true;
    }
    if (!_deviceAllowed) {
        return false;
    }
    device = WithoutStandardError([] { return alcOpenDevice(nullptr); });
    if (device) {
        if (MakeContext(nullptr)) {
            ALCint frequency = 0;
            alcGetIntegerv(device, ALC_FREQUENCY, 1, &frequency);
            _frequency = frequency > 0 ? frequency : 44100;
            _mode = Mode::Device;
            // Marks ids made on an earlier output as stale, even where the new device hands out
            // the same numbers again.
            ++_generation;
            return true;
        }
        // A device without a context cannot play, so it is closed before the silent output takes
        // its place.
        alcCloseDevice(device);
        device = nullptr;
    }
    // No sound device: keep the game's audio running on a device nobody hears. OpenAL
    // Soft reads ALSOFT_DRIVERS only once, at its first call, so the null backend cannot
    // be chosen after the default device failed; a loopback device does the same job.
    static bool told = false;
    if (!told) {
        told = true;
        std::fprintf(stderr, "%s\n", NoDeviceMessage);
        std::fflush(stderr);
        Warn(NoDeviceMessage);
    }
    return OpenLoopbackDevice(44100, Mode::Silent);
}

bool AudioOutput::OpenSilent() {
    Close();
    return OpenLoopbackDevice(44100, Mode::Silent);
}

bool AudioOutput::OpenLoopback(int frequency) {
    // Open would keep an existing output, while this replaces it: players lose their sources and
    // stay idle until their next Play.
    Close();
    return OpenLoopbackDevice(frequency, Mode::Loopback);
}

bool AudioOutput::OpenLoopbackDevice(int frequency, Mode mode) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        Error("this OpenAL has no loopback device; there is no audio output");
        return false;
    }
    // Looked up with a null device, because no device is open yet at this point.
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    device = openLoopback ? openLoopback(nullptr) : nullptr;
    if (!device) {
        Error("the loopback device could not be opened; there is no audio output");
        return false;
    }
    // Pairs of key and value, ended by 0. Stereo float has to match the two floats per frame that
    // RenderLoopback and Advance provide room for.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 frequency,
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 0};
    if (!MakeContext(attributes) || !renderSamples) {
        Error("the loopback device refused stereo float at " + std::to_string(frequency) + " Hz");
        alcCloseDevice(device);
        device = nullptr;
        return false;
    }
    _frequency = frequency;
    _mode = mode;
    ++_generation;
    return true;
}

void AudioOutput::Close() {
    if (!IsOpen()) {
        return;
    }
    // Sources go first, while the context is current, the mode is not yet Closed and the
    // generation still matches; otherwise ReleaseSource would only forget the ids.
    for (AudioSource* source : sources) {
        source->ReleaseSource(true);
    }
    // Clips keep their buffer ids, but the generation check below makes them stale; the
    // device frees the buffers when it closes.
    UnhookFrameLoop();
    // The order is fixed: the context is released before it is destroyed, and the device can close
    // only once its context is gone.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
    context = nullptr;
    device = nullptr;
    renderSamples = nullptr;
    resetDevice = nullptr;
    pauseDevice = nullptr;
    resumeDevice = nullptr;
    _mode = Mode::Closed;
    _paused = false;
    // Clips are in no list that Close could walk, so the new number is what tells them that their
    // buffers are gone.
    ++_generation;
}

void AudioOutput::RenderLoopback(float* interleaved, int frames) {
    if (frames <= 0) {
        return;
    }
    if (_mode != Mode::Loopback || _paused) {
        // Two floats per frame, so the caller's buffer must hold 2 * frames floats. It is filled
        // with silence so that the caller gets defined samples back here as well.
        std::fill(interleaved, interleaved + 2 * frames, 0.0f);
        return;
    }
    renderSamples(device, interleaved, frames);
}

void AudioOutput::Advance(double realSeconds) {
    if (_mode != Mode::Silent || _paused || realSeconds <= 0.0) {
        return;
    }
    // A long hitch is not worth mixing in full; half a second keeps sounds ending on time.
    int frames = static_cast<int>(std::min(realSeconds, 0.5) * _frequency);
    // Rendered in pieces that fit the scratch buffer. The longest step, 0.5 s at 44100 Hz, is
    // 22050 frames: 21 chunks of 1024 and a last one of 546.
    while (frames > 0) {
        const int chunk = std::min(frames, static_cast<int>(scratch.size() / 2));
        renderSamples(device, scratch.data(), chunk);
        frames -= chunk;
    }
}

void AudioOutput::SetUpdateSize(int frames) {
    if (_mode != Mode::Device || frames <= 0) {
        return;
    }
    if (!resetDevice) {
        Warn("the device cannot be re-initialised; the mixing update stays as it is");
        return;
    }
    ALCint frequency = _frequency;
    // The present rate is passed back so that the reset keeps it. The refresh rate is a whole
    // number, so the requested size is met only roughly: 48000 Hz and 1024 frames give 46, which
    // is about 1043 frames an update. The lower bound of 1 covers requests longer than a second.
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &frequency);
    // OpenAL sizes its update from the refresh rate: frequency / refresh frames.
    const ALCint attributes[] = {ALC_FREQUENCY, frequency, ALC_REFRESH, std::max(1, frequency / frames), 0};
    if (!resetDevice(device, attributes)) {
        Warn("the device refused a mixing update of " + std::to_string(frames) + " frames");
    }
}

void AudioOutput::SetPaused(bool paused) {
    if (paused == _paused) {
        return;
    }
    _paused = paused;
    // A paused device stops mixing, so every player holds its place and keeps reporting
    // that it plays. Loopback and silent outputs are paused by not rendering them.
    if (_mode == Mode::Device && pauseDevice && resumeDevice) {
        if (paused) {
            pauseDevice(device);
        } else {
            resumeDevice(device);
        }
    } else if (_mode == Mode::Device) {
        // Without the pause extension the sources are paused one by one. Nothing else here pauses
        // a source, so AL_PAUSED marks the ones this loop froze, and players that had stopped or
        // ended are not started on resume.
        for (AudioSource* source : sources) {
            if (source->_source != 0) {
                ALint state = 0;
                alGetSourcei(source->_source, AL_SOURCE_STATE, &state);
                if (paused && state == AL_PLAYING) {
                    alSourcePause(source->_source);
                } else if (!paused && state == AL_PAUSED) {
                    alSourcePlay(source->_source);
                }
            }
        }
    }
}

// The list holds plain pointers and owns nothing. The player's destructor must take its entry out
// again, or Close and RefreshGains would reach a dead object.
void AudioOutput::Register(AudioSource* source) {
    sources.push_back(source);
}

void AudioOutput::Unregister(AudioSource* source) {
    std::erase(sources, source);
}

// Has no effect on players without a live source, as ApplyGain skips them; they get their gain
// when EnsureSource makes one.
void AudioOutput::RefreshGains() {
    for (AudioSource* source : sources) {
        source->ApplyGain();
    }
}

void AudioOutput::HookFrameLoop() {
    if (_mode != Mode::Silent || !Engine::HasCurrent()) {
        return;
    }
    Engine* engine = &Engine::Current();
    // Every Play comes through here, and a second entry for the same engine would advance the
    // silent output twice a frame.
    if (engine != pumpedEngine) {
        engine->AddSystem(&pump);
        pumpedEngine = engine;
    }
}

// --- clips ----------------------------------------------------------------------------

AudioClip::~AudioClip() {
    // Deletes the buffer only if it belongs to the output that is open now. After a reopening, the
    // same number may name another clip's buffer.
    if (_buffer != 0 && _bufferGeneration == AudioOutput::Generation() && AudioOutput::IsOpen()) {
        alDeleteBuffers(1, &_buffer);
    }
}

namespace {
// Without a slash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is
// returned.
std::string FileNameOf(const std::string& path) {
    return path.substr(path.find_last_of('/') + 1);
}

// An Ogg file by its name or by its first bytes (the capture pattern "OggS").
bool IsOggFile(const std::string& path) {
    const std::string name = FileNameOf(path);
    // The name must be longer than the extension, so a file called just ".ogg" is judged by its
    // content.
    if (name.size() > 4 && SDL_strcasecmp(name.c_str() + name.size() - 4, ".ogg") == 0) {
        return true;
    }
    unsigned char start[4] = {};
    // A file that cannot be read, or has fewer than four bytes, counts as not Ogg. Load then hands
    // it to SDL_LoadWAV, whose failure is logged.
    std::ifstream in(path, std::ios::binary);
    return in.read(reinterpret_cast<char*>(start), sizeof start) && OggVorbis::LooksLikeOgg(start);
}

// The clip's samples from an Ogg Vorbis file, read whole but no larger than the decoder
// takes; null with one log line that names the file and the fault.
std::shared_ptr<AudioClip> LoadOggVorbis(const std::string& path) {
    const OggVorbis::Limits limits;
    // Opened at its end so that tellg gives the size; a negative size stands for a file that
    // cannot be opened or measured.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    if (size < 0) {
        Error("cannot load the clip '" + path + "': the file cannot be read");
        return nullptr;
    }
    OggVorbis::Result decoded;
    // Compared before the buffer is allocated, so an oversized file costs no memory. It is then
    // reported the same way as a decoding failure.
    if (static_cast<std::uint64_t>(size) > limits.MaxFileBytes) {
        decoded.Error = OggVorbis::Failure::TooLarge;
    } else {
        std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
        in.seekg(0);
        if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) {
            Error("cannot load the clip '" + path + "': the file cannot be read");
            return nullptr;
        }
        decoded = OggVorbis::Decode(bytes, limits);
    }
    if (!decoded.Ok()) {
        Error("cannot load the clip '" + path + "': " + OggVorbis::Describe(decoded));
        return nullptr;
    }
    return AudioClip::FromSamples(FileNameOf(path), std::move(decoded.Samples), decoded.Channels,
                                  decoded.Frequency);
}
} // namespace

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path) {
    if (IsOggFile(path)) {
        return LoadOggVorbis(path);
    }
    SDL_AudioSpec spec;
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(path.c_str(), &spec, &data, &length)) {
        Error("cannot load the clip '" + path + "': " + SDL_GetError());
        return nullptr;
    }
    if (spec.channels < 1 || spec.channels > 2) {
        SDL_FreeWAV(data);
        Error("the clip '" + path + "' has " + std::to_string(spec.channels) +
              " channels; 1 or 2 are supported");
        return nullptr;
    }
    SDL_AudioCVT convert;
    // Only the sample format changes, to 16 bits in native byte order. Channels and rate stay as
    // they are, since the buffer is given to OpenAL with the clip's own rate.
    if (SDL_BuildAudioCVT(&convert, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, spec.channels,
                          spec.freq) < 0) {
        SDL_FreeWAV(data);
        Error("the clip '" + path + "' has a sample format that cannot be converted: " + SDL_GetError());
        return nullptr;
    }
    // SDL converts in place and the data may grow on the way, so the buffer has len_mult times the
    // input's size. For example, 1000 bytes of 8-bit samples end up as 2000 bytes.
    std::vector<Uint8> work(static_cast<std::size_t>(length) * static_cast<std::size_t>(convert.len_mult));
    std::memcpy(work.data(), data, length);
    SDL_FreeWAV(data);
    convert.buf = work.data();
    convert.len = static_cast<int>(length);
    if (convert.needed && SDL_ConvertAudio(&convert) < 0) {
        Error("the clip '" + path + "' could not be converted: " + SDL_GetError());
        return nullptr;
    }
    // SDL sets len_cvt during a conversion; when none was needed, the loaded length is already
    // right.
    const std::size_t bytes = convert.needed ? static_cast<std::size_t>(convert.len_cvt) : length;
    // The division drops an odd last byte. A stereo file of 4007 bytes gives 2003 samples here and
    // 2002, or 1001 frames, after the cut below.
    std::vector<std::int16_t> samples(bytes / sizeof(std::int16_t));
    std::memcpy(samples.data(), work.data(), samples.size() * sizeof(std::int16_t));
    // Cut a trailing half frame of a stereo file.
    samples.resize(samples.size() - samples.size() % static_cast<std::size_t>(spec.channels));
    auto clip = FromSamples(FileNameOf(path), std::move(samples), spec.channels, spec.freq);
    if (!clip) {
        Error("the clip '" + path + "' holds no samples");
    }
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<std::int16_t> samples,
                                                  int channels, int frequency) {
    if (samples.empty() || channels < 1 || channels > 2 || frequency < 1000 || frequency > 192000 ||
        samples.size() % static_cast<std::size_t>(channels) != 0) {
        return nullptr;
    }
    // The constructor is private, so std::make_shared could not call it.
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->_name = std::move(name);
    clip->_samples = std::move(samples);
    clip->_channels = channels;
    clip->_frequency = frequency;
    return clip;
}

// Uploads the samples on first use and again for each new output; calls in between return the
// stored id. A failed upload stores nothing, so the next Play tries again.
unsigned AudioClip::Buffer() {
    if (!AudioOutput::IsOpen()) {
        return 0;
    }
    if (_buffer != 0 && _bufferGeneration == AudioOutput::Generation()) {
        return _buffer;
    }
    // Clears an older error, so that the check below speaks for this upload alone.
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, _channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, _samples.data(),
                 static_cast<ALsizei>(_samples.size() * sizeof(std::int16_t)), _frequency);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        Error("the clip '" + _name + "' could not be given to OpenAL");
        return 0;
    }
    _buffer = buffer;
    _bufferGeneration = AudioOutput::Generation();
    return _buffer;
}

// --- mixer ----------------------------------------------------------------------------

void AudioMixerGroup::SetVolumeDecibels(float decibels) {
    // NaN fails every comparison: it would pass the silence test, and std::min would then return
    // the highest gain. It is taken as silence instead.
    if (std::isnan(decibels)) {
        decibels = SilenceDecibels;
    }
    _volumeDecibels = decibels;
    // For example, -20 dB gives 0.1, 0 dB gives 1 and 20 dB gives 10; from about 24.1 dB upwards
    // the cap of 16 holds. The stored decibel value is not capped.
    _gain = decibels <= SilenceDecibels ? 0.0f : std::min(MaxSourceGain, std::pow(10.0f, decibels / 20.0f));
    AudioOutput::RefreshGains();
}

std::shared_ptr<AudioMixerGroup> AudioMixer::AddGroup(std::string name, std::string volumeParameter) {
    auto group = std::make_shared<AudioMixerGroup>(std::move(name), std::move(volumeParameter));
    // Duplicates are not checked. Lookups by name or parameter stop at the first match, so the
    // group added earlier wins.
    _groups.push_back(group);
    return group;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::FindGroup(std::string_view name) const {
    for (const auto& group : _groups) {
        if (group->Name() == name) {
            return group;
        }
    }
    return nullptr;
}

bool AudioMixer::SetFloat(std::string_view parameter, float decibels) {
    for (const auto& group : _groups) {
        if (group->VolumeParameter() == parameter) {
            group->SetVolumeDecibels(decibels);
            return true;
        }
    }
    Warn("the mixer exposes no parameter '" + std::string(parameter) + "'");
    return false;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& decibels) const {
    for (const auto& group : _groups) {
        if (group->VolumeParameter() == parameter) {
            decibels = group->VolumeDecibels();
            return true;
        }
    }
    // Leaves `decibels` untouched and, unlike SetFloat, logs nothing.
    return false;
}

void AudioListener::SetVolume(float volume) {
    // NaN is caught first because std::clamp would let it through. Unlike a player's own volume,
    // this one cannot amplify.
    _volume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    AudioOutput::RefreshGains();
}

// --- players --------------------------------------------------------------------------

AudioSource::AudioSource() {
    AudioOutput::Register(this);
}

AudioSource::~AudioSource() {
    // Does nothing if OnDestroy has already released the source, as the id is 0 by then.
    ReleaseSource(true);
    AudioOutput::Unregister(this);
}

void AudioSource::Awake() {
    if (_playOnAwake) {
        Play();
    }
}

void AudioSource::OnDestroy() {
    ReleaseSource(true);
}

void AudioSource::ReleaseSource(bool deleteIt) {
    // An id from an older output is only forgotten: its source went away with that device, and the
    // number may now belong to another player.
    if (_source != 0 && deleteIt && _sourceGeneration == AudioOutput::Generation() && AudioOutput::IsOpen()) {
        alSourceStop(_source);
        alSourcei(_source, AL_BUFFER, 0);
        alDeleteSources(1, &_source);
    }
    _source = 0;
}

// Gives the player a source on the current output, opening one if necessary. A fresh source has
// OpenAL's defaults, so the fixed settings and the player's stored ones are applied before
// returning.
bool AudioSource::EnsureSource() {
    if (_source != 0 && _sourceGeneration == AudioOutput::Generation()) {
        return true;
    }
    _source = 0;
    if (!AudioOutput::IsOpen() && !AudioOutput::Open()) {
        return false;
    }
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) {
        Error("no more OpenAL sources; a player stays silent");
        return false;
    }
    _source = source;
    _sourceGeneration = AudioOutput::Generation();
    // 2D: the player sits on the listener.
    alSourcei(_source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(_source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    // OpenAL limits a source's gain to 1 by default; without this, volumes above 1 would have no
    // effect.
    alSourcef(_source, AL_MAX_GAIN, MaxSourceGain);
    alSourcef(_source, AL_REFERENCE_DISTANCE, 1.0f);
    alSourcef(_source, AL_MAX_DISTANCE, 500.0f);
    ApplyAll();
    return true;
}

void AudioSource::ApplyAll() {
    // Setters may run before the first Play. Their values are then just kept in the fields and
    // reach OpenAL from here once a source exists.
    if (_source == 0) {
        return;
    }
    alSourcei(_source, AL_LOOPING, _loop ? AL_TRUE : AL_FALSE);
    alSourcef(_source, AL_PITCH, _pitch);
    // Without the extension the roll-off mode is remembered but not passed on.
    if (sourceDistanceModel) {
        alSourcei(_source, AL_DISTANCE_MODEL,
                  _rolloffMode == AudioRolloffMode::Linear ? AL_LINEAR_DISTANCE_CLAMPED
                                                           : AL_INVERSE_DISTANCE_CLAMPED);
    }
    ApplyGain();
}

float AudioSource::EffectiveGain() const {
    const float group = _group ? _group->Gain() : 1.0f;
    const float listener = _ignoreListenerVolume ? 1.0f : AudioListener::Volume();
    // With a volume of 2, a group at 20 dB (gain 10) and the listener at 1, the product of 20 is
    // cut to 16.
    return std::clamp(_volume * group * listener, 0.0f, MaxSourceGain);
}

void AudioSource::ApplyGain() {
    if (_source != 0 && _sourceGeneration == AudioOutput::Generation()) {
        alSourcef(_source, AL_GAIN, EffectiveGain());
    }
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    // Setting the same clip again leaves a playing sound alone.
    if (clip == _clip) {
        return;
    }
    // The buffer is detached before the old clip is let go. If this was the last reference, the
    // clip's destructor deletes the buffer, which OpenAL refuses while a source still uses it.
    if (_source != 0 && _sourceGeneration == AudioOutput::Generation()) {
        alSourceStop(_source);
        alSourcei(_source, AL_BUFFER, 0);
    }
    _clip = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    // No upper bound here, as the cap applies to the product in EffectiveGain: a volume of 20 in a
    // group with gain 0.5 still plays at 10.
    _volume = std::isnan(volume) ? 0.0f : std::max(0.0f, volume);
    ApplyGain();
}

void AudioSource::SetPitch(float pitch) {
    // Zero and negative rates become 0.01, so a pitch can neither halt a sound nor play it
    // backwards. NaN means normal speed.
    _pitch = std::isnan(pitch) ? 1.0f : std::clamp(pitch, MinPitch, MaxPitch);
    if (_source != 0 && _sourceGeneration == AudioOutput::Generation()) {
        alSourcef(_source, AL_PITCH, _pitch);
    }
}

void AudioSource::SetLoop(bool loop) {
    _loop = loop;
    if (_source != 0 && _sourceGeneration == AudioOutput::Generation()) {
        alSourcei(_source, AL_LOOPING, _loop ? AL_TRUE : AL_FALSE);
    }
}

void AudioSource::SetRolloffMode(AudioRolloffMode mode) {
    _rolloffMode = mode;
    ApplyAll();
}

void AudioSource::SetIgnoreListenerVolume(bool ignore) {
    _ignoreListenerVolume = ignore;
    ApplyGain();
}

void AudioSource::SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group) {
    _group = std::move(group);
    ApplyGain();
}

void AudioSource::Play() {
    // The clip is checked first, so a player without one does not open the output. EnsureSource
    // must come before Buffer, which returns 0 while no output is open.
    if (!_clip || !EnsureSource()) {
        return;
    }
    const ALuint buffer = _clip->Buffer();
    if (buffer == 0) {
        return;
    }
    // OpenAL does not let the buffer of a playing or paused source be changed, so it is stopped
    // first. This also makes a repeated Play start from the beginning.
    alSourceStop(_source);
    alSourcei(_source, AL_BUFFER, static_cast<ALint>(buffer));
    ApplyAll();
    alSourcePlay(_source);
    // The silent output advances only from the frame loop, so a sound started there would never
    // end without the pump. Other modes ignore this call.
    AudioOutput::HookFrameLoop();
}

void AudioSource::Stop() {
    if (_source != 0 && _sourceGeneration == AudioOutput::Generation()) {
        alSourceStop(_source);
    }
}

bool AudioSource::IsPlaying() const {
    // After an output is closed, its players count as stopped, even if another one is open, until
    // they are played again.
    if (_source == 0 || _sourceGeneration != AudioOutput::Generation()) {
        return false;
    }
    ALint state = 0;
    alGetSourcei(_source, AL_SOURCE_STATE, &state);
    // Sources paused by a device without the pause extension still count as playing.
    return state == AL_PLAYING || (state == AL_PAUSED && AudioOutput::Paused());
}

float AudioSource::Time() const {
    if (_source == 0 || _sourceGeneration != AudioOutput::Generation()) {
        return 0.0f;
    }
    ALfloat seconds = 0.0f;
    // Counted in the clip's own time: at pitch 2 it moves twice as fast as the clock, and it
    // returns to the start with each loop.
    alGetSourcef(_source, AL_SEC_OFFSET, &seconds);
    return seconds;
}
