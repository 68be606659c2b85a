/*
 * Exercises the audio controller's playlist, effect players, volumes, focus handling and single
 * instance without a sound device. Two clocks run apart here: Render() pulls mixed audio from the
 * loopback output and so moves the tracks along, while Step() runs frames in which the controller
 * reacts. A track therefore ends during a Render() and its successor starts in the next Step().
 * The controller reads its table, the privacy state and the settings through callbacks onto
 * fixture fields, so a test changes its surroundings by assigning to them.
 */
#include "audio/AudioAsset.h"
#include "audio/AudioController.h"
#include "support/Harness.h"

#include <cmath>

namespace {
using Music = AudioController::BackgroundMusicType;
using Effect = AudioController::SoundEffectType;
// Shared by the tones and the loopback output, so at pitch 1 a clip of 0.05 s is used up after
// 2205 rendered frames.
constexpr int Rate = 44100;

// A mono 440 Hz sine at 12000 of 32768, about 0.37 of full scale, which leaves a clear signal for
// the peak checks once the row's volume of 0.5 is applied.
std::shared_ptr<AudioClip> Tone(double seconds) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * Rate));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<std::int16_t>(12000.0 * std::sin(2.0 * M_PI * 440.0 * i / Rate));
    }
    return AudioClip::FromSamples("tone", std::move(samples), 1, Rate);
}

class AudioControllerTest : public Harness {
protected:
    AudioControllerTest() {
        EXPECT_TRUE(AudioOutput::OpenLoopback(Rate));
        mixer = std::make_shared<AudioMixer>();
        musicGroup = mixer->AddGroup("Music", AudioController::BackgroundMusicVolumeParameter);
        effectsGroup = mixer->AddGroup("SoundEffects", AudioController::SoundEffectsVolumeParameter);
        // Track 0 lasts 0.05 s and track 1 0.08 s, so a test can play them to their ends.
        asset.BackgroundMusicDictionary[Music::BackgroundMusic1] = {Tone(0.05), 0.5f, {1, 1}, musicGroup};
        asset.BackgroundMusicDictionary[Music::BackgroundMusic2] = {Tone(0.08), 0.5f, {1, 1}, musicGroup};
        // Gives each effect type a row, so tests can pick any type. With pitches from 0.9 to 1.1
        // the 0.5 s tone plays for between 0.45 and 0.56 s, which the waits in the effect tests
        // depend on.
        for (int i = 0; i < AudioController::SoundEffectTypeCount; ++i) {
            asset.SoundEffectDictionary[static_cast<Effect>(i)] = {
                Tone(0.5), 0.8f, {0.9f, 1.1f}, effectsGroup};
        }
    }
    // The engine is cleared first, while the output and the fields captured by the controller's
    // callbacks still exist. The paused and allowed flags belong to the output as a whole, so they
    // are put back for the next test.
    ~AudioControllerTest() override {
        engine.Clear();
        AudioOutput::SetPaused(false);
        AudioOutput::Close();
        AudioOutput::SetDeviceAllowed(true);
    }

    // Runs no frame, so the scene's clock is still at its start on return and effects are dropped
    // until a test steps past that. The callbacks capture the fixture and are evaluated at each
    // call, which is how later changes to its fields get through.
    AudioController* Make(const std::string& name = "AudioController") {
        auto* object = SceneObject::Create(name);
        object->AddComponent<AudioListener>();
        AudioController::Config config;
        config.Mixer = mixer;
        config.BackgroundMusicAudioMixerGroup = musicGroup;
        config.SoundEffectsAudioMixerGroup = effectsGroup;
        AudioController::Environment environment;
        environment.Asset = [this] { return assetPresent ? &asset : nullptr; };
        environment.PrivacyScreenActive = [this] { return privacy; };
        environment.Settings = [this] { return settings; };
        return object->AddComponent<AudioController>(config, environment);
    }
    // Lets `seconds` of mixed audio pass.
    void Render(double seconds) {
        // Two floats per stereo frame, plus one spare frame against rounding down: 0.06 s becomes
        // 2647 frames. The peak is reset on each call and so describes only the latest stretch.
        std::vector<float> buffer(2 * static_cast<std::size_t>(seconds * Rate) + 2);
        AudioOutput::RenderLoopback(buffer.data(), static_cast<int>(buffer.size() / 2));
        lastPeak = 0.0f;
        for (float s : buffer) {
            lastPeak = std::max(lastPeak, std::abs(s));
        }
    }
    // Relies on the source list being indexed by the enum value, also when the table has a gap.
    bool Playing(AudioController* c, Music m) {
        return c->BackgroundMusicAudioSources()[static_cast<int>(m)]->IsPlaying();
    }
    float Db(const char* parameter) {
        // A value no test expects, so a parameter that was not found cannot pass for a real level.
        float db = 1234.0f;
        EXPECT_TRUE(mixer->GetFloat(parameter, db));
        return db;
    }

    std::shared_ptr<AudioMixer> mixer;
    std::shared_ptr<AudioMixerGroup> musicGroup, effectsGroup;
    AudioAsset asset;
    bool assetPresent = true;
    bool privacy = false;
    AudioController::AudioSettings settings;
    float lastPeak = 0.0f;
};

TEST_F(AudioControllerTest, PlaylistPlaysEachTrackOnceAndThenTheNext) {
    // Under the privacy screen the frame update starts no music of its own, so track 0 begins
    // where the test starts it and not through the playlist.
    privacy = true;
    auto* audio = Make();
    ASSERT_EQ(audio->BackgroundMusicAudioSources().size(), 2u);
    // The privacy screen starts the first track once the scene is set up.
    audio->StopAllBackgroundMusic();
    audio->PlayBackgroundMusic(audio->FirstBackgroundMusicToPlay());
    Step();
    privacy = false;
    EXPECT_TRUE(Playing(audio, Music::BackgroundMusic1));

    Render(0.06); // track 0 ends
    EXPECT_FALSE(Playing(audio, Music::BackgroundMusic1));
    Step();
    EXPECT_TRUE(Playing(audio, Music::BackgroundMusic2));
    EXPECT_EQ(audio->CurrentBackgroundMusicType(), Music::BackgroundMusic2);
    EXPECT_EQ(audio->PlayingBackgroundMusicIndex(), 1);

    // Past the 0.08 s of track 1, the last one, so the next frame has to wrap from index 1 to 0.
    Render(0.09); // track 1 ends
    Step();
    EXPECT_TRUE(Playing(audio, Music::BackgroundMusic1));
    EXPECT_FALSE(Playing(audio, Music::BackgroundMusic2));
    EXPECT_EQ(audio->PlayingBackgroundMusicIndex(), 0);
}

TEST_F(AudioControllerTest, TheMusicStartsInTheFirstFrameAfterTheDeviceIsAllowed) {
    // The browser before the page's first tap: no output, no music, no click.
    AudioOutput::Close();
    // Set after closing, so that none of the 30 frames below can bring the output back.
    AudioOutput::SetDeviceAllowed(false);
    auto* audio = Make();
    Step(30);
    audio->PlaySoundEffect(Effect::ButtonClick);
    EXPECT_FALSE(Playing(audio, Music::BackgroundMusic1));
    EXPECT_FALSE(Playing(audio, Music::BackgroundMusic2));
    EXPECT_FALSE(AudioOutput::IsOpen());
    // The tap allows and opens the device; the next frame plays the music.
    AudioOutput::SetDeviceAllowed(true);
    ASSERT_TRUE(AudioOutput::Open());
    Step();
    // Either track will do: this test is about when the music starts, and the next one is about
    // which track comes first.
    EXPECT_TRUE(Playing(audio, Music::BackgroundMusic1) || Playing(audio, Music::BackgroundMusic2));
}

TEST_F(AudioControllerTest, FirstFrameOutsideThePrivacyScreenStartsTrackOne) {
    privacy = true;
    auto* audio = Make();
    Step(30);
    Render(0.5);
    EXPECT_FALSE(Playing(audio, Music::BackgroundMusic1));
    EXPECT_FALSE(Playing(audio, Music::BackgroundMusic2));
    EXPECT_EQ(lastPeak, 0.0f); // nothing mixed under the privacy screen
    audio->PlaySoundEffect(Effect::ButtonClick);
    EXPECT_TRUE(audio->SoundEffectsAudioSources().empty());

    // With nothing playing, the first free frame treats index 0 as a finished track and moves on
    // by one, so the second track is the first to be heard.
    privacy = false;
    Step();
    EXPECT_FALSE(Playing(audio, Music::BackgroundMusic1));
    EXPECT_TRUE(Playing(audio, Music::BackgroundMusic2)); // index 0 + 1
}

TEST_F(AudioControllerTest, StoppingTrackTwoRestartsItOnTheNextFrame) {
    auto* audio = Make();
    audio->PlayBackgroundMusic(Music::BackgroundMusic2);
    Render(0.04);
    // Stopping sets the index back to 0. The next frame finds track 0 silent, takes it as finished
    // and advances to 1, which is the track just stopped. Its time near 0 shows a new start; going
    // on would leave it at about 0.04 s.
    audio->StopBackgroundMusic(Music::BackgroundMusic2);
    EXPECT_EQ(audio->PlayingBackgroundMusicIndex(), 0);
    Step();
    EXPECT_TRUE(Playing(audio, Music::BackgroundMusic2));
    EXPECT_FALSE(Playing(audio, Music::BackgroundMusic1));
    EXPECT_LT(audio->BackgroundMusicAudioSources()[1]->Time(), 0.005f); // from its beginning
}

TEST_F(AudioControllerTest, PlayAndStopOthersLeavesOneTrack) {
    auto* audio = Make();
    audio->PlayBackgroundMusic(Music::BackgroundMusic1);
    audio->PlayBackgroundMusicAndStopOthers(Music::BackgroundMusic2);
    EXPECT_FALSE(Playing(audio, Music::BackgroundMusic1));
    EXPECT_TRUE(Playing(audio, Music::BackgroundMusic2));
    EXPECT_EQ(audio->PlayingBackgroundMusicIndex(), 1);
    // A playing track is left alone: no restart.
    Render(0.03);
    // The track is 0.03 s in; a restart would drop its time back to 0 and fail the next check.
    audio->PlayBackgroundMusic(Music::BackgroundMusic2);
    EXPECT_GT(audio->BackgroundMusicAudioSources()[1]->Time(), 0.02f);
    audio->StopAllBackgroundMusicExcept(Music::BackgroundMusic2);
    EXPECT_TRUE(Playing(audio, Music::BackgroundMusic2));
    audio->StopAllBackgroundMusic();
    EXPECT_FALSE(Playing(audio, Music::BackgroundMusic2));
    EXPECT_EQ(audio->PlayingBackgroundMusicIndex(), 0);
}

TEST_F(AudioControllerTest, SixteenEffectsInOneFrameFifteenPlay) {
    auto* audio = Make();
    // Two frames of 1/60 s take the scene past its first hundredth of a second, in which effects
    // are dropped.
    Step(2);
    for (int i = 0; i < 16; ++i) {
        audio->PlaySoundEffect(Effect::CoinDestroy);
    }
    const auto& players = audio->SoundEffectsAudioSources();
    ASSERT_EQ(players.size(), 15u);
    for (AudioSource* player : players) {
        EXPECT_TRUE(player->IsPlaying());
        EXPECT_FLOAT_EQ(player->Volume(), 0.8f);
        EXPECT_GE(player->Pitch(), 0.9f);
        EXPECT_LE(player->Pitch(), 1.1f);
        EXPECT_EQ(player->OutputAudioMixerGroup(), effectsGroup);
        EXPECT_EQ(player->RolloffMode(), AudioRolloffMode::Linear);
    }
    // Idle players are reused, first in list order; the set never shrinks nor passes the cap.
    Render(0.3);
    // After 0.3 s all fifteen tones still sound, the shortest lasting 0.45 s, so this makes player
    // 3 the one idle player and the next effect has to land there.
    players[3]->Stop();
    audio->PlaySoundEffect(Effect::PlayerHit);
    EXPECT_EQ(players.size(), 15u);
    EXPECT_TRUE(players[3]->IsPlaying());
    // Longer than the 0.56 s a tone can last, so all players are idle, the one restarted just now
    // included, and the first in the list is taken.
    Render(0.6);
    audio->PlaySoundEffect(Effect::ButtonClick);
    EXPECT_EQ(players.size(), 15u);
    EXPECT_TRUE(players[0]->IsPlaying());
    EXPECT_FALSE(players[1]->IsPlaying());
}

TEST_F(AudioControllerTest, EffectsInTheFirstHundredthOfASceneAreDropped) {
    auto* audio = Make();
    audio->PlaySoundEffect(Effect::ButtonClick); // the scene has just loaded
    EXPECT_TRUE(audio->SoundEffectsAudioSources().empty());
    // Scene time is now 0.005 s, still too early; the next step brings it to 0.011 s, just over
    // the limit.
    Step(1, 0.005f);
    audio->PlaySoundEffect(Effect::ButtonClick);
    EXPECT_TRUE(audio->SoundEffectsAudioSources().empty());
    Step(1, 0.006f);
    audio->PlaySoundEffect(Effect::ButtonClick);
    EXPECT_EQ(audio->SoundEffectsAudioSources().size(), 1u);
}

TEST_F(AudioControllerTest, VolumesMapToDecibels) {
    struct Case {
        float Volume;
        float Decibels;
    };
    // Above zero the curve is logarithmic, each halving costing about 16.37 dB: 1 gives 0, 0.5
    // gives -16.37 and 0.25 gives -32.73. It is not capped at 1, so 1.2 comes out as a boost.
    // Zero, negative numbers and NaN have no usable logarithm and go to the floor of -80.
    const Case cases[] = {{1.0f, 0.0f},   {0.75f, -6.79f}, {0.5f, -16.37f}, {0.25f, -32.73f},
                          {0.0f, -80.0f}, {-0.5f, -80.0f}, {NAN, -80.0f},   {1.2f, 4.30f}};
    auto* audio = Make();
    for (const Case& c : cases) {
        EXPECT_NEAR(AudioController::VolumeToDecibels(c.Volume), c.Decibels, 0.01f) << c.Volume;
        audio->SetBackgroundMusicVolume(c.Volume);
        audio->SetSoundEffectsVolume(c.Volume);
        EXPECT_NEAR(Db("BGMControllerVolume"), c.Decibels, 0.01f) << c.Volume;
        EXPECT_NEAR(Db("SFXControllerVolume"), c.Decibels, 0.01f) << c.Volume;
    }
    // Zero reaches the mixer's silence, not a step above it.
    audio->SetBackgroundMusicVolume(0.0f);
    EXPECT_EQ(musicGroup->Gain(), 0.0f);
}

TEST_F(AudioControllerTest, NormalVolumesFollowTheOptionsLayout) {
    auto* audio = Make();
    // Switches and sliders contradict each other on purpose, so the decibels tell which pair was
    // read: music is switched off with its slider at full, effects are switched on with theirs at
    // half.
    settings.BackgroundMusicEnabled = false;
    settings.SoundEffectsEnabled = true;
    settings.BackgroundMusicVolume = 1.0f;
    settings.SoundEffectsVolume = 0.5f;

    settings.Layout = AudioController::OptionsLayout::Image; // the switches decide
    audio->SetAudioToNormalValue();
    EXPECT_FLOAT_EQ(Db("BGMControllerVolume"), -80.0f);
    EXPECT_NEAR(Db("SFXControllerVolume"), 0.0f, 0.01f);

    settings.Layout = AudioController::OptionsLayout::Default; // the sliders decide
    audio->SetAudioToNormalValue();
    EXPECT_NEAR(Db("BGMControllerVolume"), 0.0f, 0.01f);
    EXPECT_NEAR(Db("SFXControllerVolume"), -16.37f, 0.01f);

    // Silence and back: the stored settings come back, not what was set before.
    audio->SetBackgroundMusicVolume(0.25f);
    audio->StopAudio();
    EXPECT_FLOAT_EQ(Db("BGMControllerVolume"), -80.0f);
    EXPECT_FLOAT_EQ(Db("SFXControllerVolume"), -80.0f);
    audio->SetAudioToNormalValue();
    EXPECT_NEAR(Db("BGMControllerVolume"), 0.0f, 0.01f);
}

TEST_F(AudioControllerTest, StopAudioSilencesWithoutStopping) {
    auto* audio = Make();
    // The longer track is used because about 0.05 s is rendered in all; track 0 would be over by
    // the last check.
    audio->PlayBackgroundMusic(Music::BackgroundMusic2);
    Render(0.01);
    EXPECT_GT(lastPeak, 0.05f);
    audio->StopAudio();
    Render(0.02); // let the gain change settle
    // Measured on its own, since the stretch before it may still hold the fading signal.
    Render(0.02);
    EXPECT_LT(lastPeak, 1e-6f);
    EXPECT_TRUE(Playing(audio, Music::BackgroundMusic2));
}

TEST_F(AudioControllerTest, LostFocusPausesAndAPausedTrackIsNotFinished) {
    auto* audio = Make();
    audio->PlayBackgroundMusic(Music::BackgroundMusic1);
    Render(0.02);
    engine.SendApplicationFocus(false);
    EXPECT_TRUE(AudioOutput::Paused());
    // Twenty times the track's length, yet a paused output does not move it. The source still
    // reports playing, which keeps the 30 frames from advancing the playlist.
    Render(1.0);
    Step(30);
    EXPECT_EQ(lastPeak, 0.0f);
    EXPECT_TRUE(Playing(audio, Music::BackgroundMusic1));
    EXPECT_EQ(audio->PlayingBackgroundMusicIndex(), 0);

    engine.SendApplicationFocus(true);
    EXPECT_FALSE(AudioOutput::Paused());
    Render(0.01);
    EXPECT_GT(lastPeak, 0.01f);
    // Only now does the track run out: 0.02 s before the pause and 0.01 + 0.03 s after it exceed
    // its 0.05 s.
    Render(0.03);
    Step();
    EXPECT_TRUE(Playing(audio, Music::BackgroundMusic2));

    // The app in the background pauses as well, whatever the focus says.
    engine.SendApplicationPause(true);
    EXPECT_TRUE(AudioOutput::Paused());
    engine.SendApplicationPause(false);
    EXPECT_FALSE(AudioOutput::Paused());
}

TEST_F(AudioControllerTest, AnyExistingInstanceWins) {
    auto* first = Make("First");
    // The newcomer finds an instance, marks its own object for destruction and creates no sources.
    // The object can still be found by name until the next frame.
    auto* second = Make("Second");
    EXPECT_EQ(AudioController::Instance(), first);
    EXPECT_TRUE(second->GetSceneObject().IsDestroyPending());
    EXPECT_TRUE(second->BackgroundMusicAudioSources().empty());
    Step();
    EXPECT_EQ(SceneObject::Find("Second"), nullptr);
    EXPECT_EQ(AudioController::Instance(), first);
    SceneObject::Destroy(&first->GetSceneObject());
    // The instance is cleared within the Destroy call, without waiting for a frame.
    EXPECT_EQ(AudioController::Instance(), nullptr);
}

TEST_F(AudioControllerTest, MissingRowsAndClipsGiveSilenceNotACrash) {
    asset.SoundEffectDictionary.erase(Effect::FrogDestroy);
    asset.SoundEffectDictionary[Effect::RockDestroy].AudioClip = nullptr;
    asset.BackgroundMusicDictionary.erase(Music::BackgroundMusic1); // a gap at track 0
    auto* audio = Make();
    // The gap keeps its slot, so list positions still match the enum values.
    ASSERT_EQ(audio->BackgroundMusicAudioSources().size(), 2u);
    // Takes the scene past the time in which effects are dropped anyway; the empty player list
    // below is then due to the missing rows and clip alone.
    Step(3);
    audio->PlaySoundEffect(Effect::FrogDestroy);
    audio->PlaySoundEffect(Effect::RockDestroy);
    audio->PlaySoundEffect(Effect::FrogDestroy);
    EXPECT_TRUE(audio->SoundEffectsAudioSources().empty());
    EXPECT_TRUE(Playing(audio, Music::BackgroundMusic2)); // the silent track 0 is passed over
}

TEST_F(AudioControllerTest, NoMusicAtAllLeavesTheControllerWorking) {
    asset.BackgroundMusicDictionary.clear();
    auto* audio = Make();
    EXPECT_TRUE(audio->BackgroundMusicAudioSources().empty());
    Step(3);
    // Neither type has a source now, so the list is empty and the enum value must not be used as
    // an index into it unchecked.
    audio->PlayBackgroundMusic(Music::BackgroundMusic2);
    audio->StopBackgroundMusic(Music::BackgroundMusic1);
    audio->PlaySoundEffect(Effect::ButtonClick);
    EXPECT_EQ(audio->SoundEffectsAudioSources().size(), 1u);

    // From here the asset callback returns null. Nothing is asserted afterwards; the test passes
    // by getting through the call and the frame.
    assetPresent = false;
    audio->PlaySoundEffect(Effect::ButtonClick);
    Step();
}

TEST_F(AudioControllerTest, NoSoundDeviceStillRunsOnTheSilentOutput) {
    // Replaces the fixture's loopback output. On the silent one the frames themselves move the
    // audio on, so no Render() is needed: track 0 is over after 0.05 s, and track 1 with its 0.08
    // s is still playing at 0.1 s.
    ASSERT_TRUE(AudioOutput::OpenSilent());
    auto* audio = Make();
    audio->PlayBackgroundMusic(Music::BackgroundMusic1);
    Step(6); // 0.1 s of frames: track 0 ends on the way
    EXPECT_TRUE(Playing(audio, Music::BackgroundMusic2));
}
} // namespace
