#include "platform/audio/Audio.h"
#include "support/Harness.h"

#include <cmath>
#include <filesystem>
#include <fstream>

namespace {
constexpr int Rate = 44100;

std::shared_ptr<AudioClip> Tone(double seconds, double hz = 441.0, float level = 0.5f) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * Rate));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<std::int16_t>(level * 32767.0 * std::sin(2.0 * M_PI * hz * i / Rate));
    }
    return AudioClip::FromSamples("tone", std::move(samples), 1, Rate);
}

// Renders `frames` and returns the RMS over both channels.
double RenderRms(int frames) {
    std::vector<float> buffer(2 * static_cast<std::size_t>(frames));
    AudioOutput::RenderLoopback(buffer.data(), frames);
    double sum = 0.0;
    for (float s : buffer) {
        sum += static_cast<double>(s) * s;
    }
    return std::sqrt(sum / buffer.size());
}

class AudioTest : public Harness {
protected:
    AudioTest() {
        EXPECT_TRUE(AudioOutput::OpenLoopback(Rate));
        AudioListener::SetVolume(1.0f);
        holder = SceneObject::Create("Audio");
        holder->AddComponent<AudioListener>();
    }
    ~AudioTest() override {
        engine.Clear();
        AudioOutput::Close();
        AudioOutput::SetDeviceAllowed(true);
    }
    AudioSource* Player(std::shared_ptr<AudioClip> clip) {
        auto* source = holder->AddComponent<AudioSource>();
        source->SetClip(std::move(clip));
        return source;
    }
    SceneObject* holder = nullptr;
};

TEST_F(AudioTest, GroupAtMinus679DecibelsScalesWhatIsMixed) {
    AudioMixer mixer;
    auto music = mixer.AddGroup("Music", "BGMControllerVolume");
    auto* player = Player(Tone(2.0));
    player->SetOutputAudioMixerGroup(music);
    player->SetLoop(true);
    player->Play();
    RenderRms(4096); // let the mixer settle
    const double full = RenderRms(8820);
    ASSERT_GT(full, 0.05);

    ASSERT_TRUE(mixer.SetFloat("BGMControllerVolume", -6.79f));
    RenderRms(4096);
    const double reduced = RenderRms(8820);
    EXPECT_NEAR(reduced / full, std::pow(10.0, -6.79 / 20.0), 0.005);

    // -80 dB is silence, not a whisper.
    ASSERT_TRUE(mixer.SetFloat("BGMControllerVolume", -80.0f));
    RenderRms(4096);
    EXPECT_LT(RenderRms(8820), 1e-6);
    EXPECT_TRUE(player->IsPlaying());

    float db = 0.0f;
    EXPECT_TRUE(mixer.GetFloat("BGMControllerVolume", db));
    EXPECT_FLOAT_EQ(db, -80.0f);
    EXPECT_FALSE(mixer.SetFloat("NoSuchParameter", 0.0f));
    EXPECT_TRUE(logs.Contains("NoSuchParameter"));
}

TEST_F(AudioTest, ListenerVolumeSparesPlayersThatIgnoreIt) {
    auto* normal = Player(Tone(1.0));
    auto* ignoring = Player(Tone(1.0));
    ignoring->SetIgnoreListenerVolume(true);
    normal->SetVolume(0.8f);
    ignoring->SetVolume(0.8f);
    AudioListener::SetVolume(0.25f);
    EXPECT_FLOAT_EQ(normal->EffectiveGain(), 0.2f);
    EXPECT_FLOAT_EQ(ignoring->EffectiveGain(), 0.8f);

    // Measured: the ignoring player alone, then the normal one alone.
    ignoring->SetLoop(true);
    ignoring->Play();
    RenderRms(2048);
    const double loud = RenderRms(8820);
    ignoring->Stop();
    normal->SetLoop(true);
    normal->Play();
    RenderRms(2048);
    const double quiet = RenderRms(8820);
    EXPECT_NEAR(quiet / loud, 0.25, 0.005);
    AudioListener::SetVolume(1.0f);
}

TEST_F(AudioTest, PlayOnceEndsWithTheClipAndPitchChangesTheLength) {
    auto* once = Player(Tone(0.1)); // 4410 frames
    once->Play();
    EXPECT_TRUE(once->IsPlaying());
    RenderRms(4000);
    EXPECT_TRUE(once->IsPlaying());
    RenderRms(1024);
    EXPECT_FALSE(once->IsPlaying());

    auto* fast = Player(Tone(0.1));
    fast->SetPitch(2.0f);
    fast->Play();
    RenderRms(2400);
    EXPECT_FALSE(fast->IsPlaying());

    auto* looping = Player(Tone(0.1));
    looping->SetLoop(true);
    looping->Play();
    RenderRms(20000);
    EXPECT_TRUE(looping->IsPlaying());
    looping->Stop();
    EXPECT_FALSE(looping->IsPlaying());

    // Play again starts from the beginning.
    once->Play();
    RenderRms(2205);
    EXPECT_NEAR(once->Time(), 0.05f, 0.01f);
}

TEST_F(AudioTest, PausedOutputHoldsPlayersWhereTheyAre) {
    auto* player = Player(Tone(0.1));
    player->Play();
    RenderRms(2205);
    AudioOutput::SetPaused(true);
    EXPECT_EQ(RenderRms(44100), 0.0); // a second of "time" passes, nothing is mixed
    EXPECT_TRUE(player->IsPlaying());
    AudioOutput::SetPaused(false);
    EXPECT_GT(RenderRms(1024), 0.05);
    EXPECT_TRUE(player->IsPlaying());
    RenderRms(2048);
    EXPECT_FALSE(player->IsPlaying());
}

TEST_F(AudioTest, PlayersWithoutClipOrOutputStaySilentAndIdle) {
    auto* empty = Player(nullptr);
    empty->Play();
    EXPECT_FALSE(empty->IsPlaying());

    auto* player = Player(Tone(1.0));
    player->Play();
    AudioOutput::Close();
    EXPECT_FALSE(player->IsPlaying());
    // A new output: the player and its clip make new OpenAL objects.
    ASSERT_TRUE(AudioOutput::OpenLoopback(Rate));
    player->Play();
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_GT(RenderRms(2048), 0.05);
}

TEST_F(AudioTest, UntilTheDeviceIsAllowedPlayersStayIdleAndNothingOpens) {
    AudioOutput::Close();
    AudioOutput::SetDeviceAllowed(false);
    auto* player = Player(Tone(1.0));
    player->Play();
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_FALSE(AudioOutput::IsOpen());
    EXPECT_FALSE(AudioOutput::Open());
    // The page's first tap: the output opens, and the next Play is heard.
    AudioOutput::SetDeviceAllowed(true);
    ASSERT_TRUE(AudioOutput::Open());
    player->Play();
    EXPECT_TRUE(player->IsPlaying());
}

TEST_F(AudioTest, SilentOutputPlaysAtThePaceOfTheFrames) {
    ASSERT_TRUE(AudioOutput::OpenSilent());
    EXPECT_EQ(AudioOutput::CurrentMode(), AudioOutput::Mode::Silent);
    auto* player = Player(Tone(0.25));
    player->Play();
    Step(12, 1.0f / 60.0f); // 0.2 s
    EXPECT_TRUE(player->IsPlaying());
    Step(6, 1.0f / 60.0f); // 0.3 s
    EXPECT_FALSE(player->IsPlaying());
}

TEST_F(AudioTest, ClipsThatCannotBeReadGiveNullAndALogLine) {
    EXPECT_EQ(AudioClip::Load(DataDir() + "/missing.wav"), nullptr);
    EXPECT_TRUE(logs.Contains("missing.wav"));

    std::filesystem::create_directories(DataDir());
    const std::string garbage = DataDir() + "/garbage.wav";
    std::ofstream(garbage) << "RIFF\x10\0\0\0WAVEnot really";
    EXPECT_EQ(AudioClip::Load(garbage), nullptr);
    EXPECT_TRUE(logs.Contains("garbage.wav"));

    EXPECT_EQ(AudioClip::FromSamples("none", {}, 1, Rate), nullptr);
    EXPECT_EQ(AudioClip::FromSamples("odd", {1, 2, 3}, 2, Rate), nullptr);
}

} // namespace

namespace {
// Runs in a child process started by the test below (skipped otherwise): OpenAL reads its
// driver choice once a process, so a failing device needs a fresh process.
TEST(AudioProbeChild, OpensTheDefaultOutput) {
    if (!std::getenv("CLAWMEADOW_AUDIO_PROBE_CHILD")) {
        GTEST_SKIP() << "run by AudioOutputProbe";
    }
    ASSERT_TRUE(AudioOutput::Open());
    std::printf("probe-mode=%s\n",
                AudioOutput::CurrentMode() == AudioOutput::Mode::Silent ? "silent" : "device");
    AudioOutput::Close();
}

// Without a sound card, ALSA and OpenAL Soft print a screenful of errors when the default
// device is opened; the game says one line instead and plays on silently.
TEST(AudioOutputProbe, WithoutASoundDeviceOneLineIsPrinted) {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    ASSERT_FALSE(ec);
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("clawmeadow-probe-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string out = (dir / "out.txt").string();
    std::string err = (dir / "err.txt").string();
    // The ALSA backend alone: it fails on a machine without a card, as a desktop does.
    std::string command =
        "env CLAWMEADOW_AUDIO_PROBE_CHILD=1 ALSOFT_DRIVERS=alsa ASAN_OPTIONS=detect_leaks=0 '" +
        self.string() + "' --gtest_filter=AudioProbeChild.* >'" + out + "' 2>'" + err + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    auto read = [](const std::string& path) {
        std::ifstream f(path);
        return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    };
    std::string stdoutText = read(out);
    std::string stderrText = read(err);
    std::filesystem::remove_all(dir, ec);
    if (stdoutText.find("probe-mode=device") != std::string::npos) {
        EXPECT_EQ(stderrText, ""); // this machine has a sound card: nothing to say
        return;
    }
    ASSERT_NE(stdoutText.find("probe-mode=silent"), std::string::npos) << stdoutText;
    EXPECT_EQ(stderrText, std::string(AudioOutput::NoDeviceMessage) + "\n");
}
} // namespace
