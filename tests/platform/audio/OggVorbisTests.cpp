// The Ogg Vorbis decoder on files our own encoder makes (tools/sfxgen): round trips of
// generated clips, and files damaged in each way a download, a disk or a hand can damage
// them, each refused whole with its own failure.
#include "Effects.h"
#include "Ogg.h"
#include "platform/audio/Audio.h"
#include "platform/audio/OggVorbis.h"
#include "support/Harness.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ogg/ogg.h>

namespace {
using Bytes = std::vector<unsigned char>;
using Failure = OggVorbis::Failure;

constexpr int Rate = 22050;
constexpr float ShippedQuality = 0.4f;

Bytes Encode(const std::vector<float>& interleaved, int channels = 1, int rate = Rate) {
    return EncodeOggVorbis(interleaved, channels, rate, {ShippedQuality, 7, "test"});
}

// `seconds` of a tone that glides up an octave, with a little noise: a signal of every kind
// the encoder treats differently.
std::vector<float> Sweep(double seconds, int rate = Rate, int channels = 1) {
    std::vector<float> out;
    std::uint32_t noise = 12345;
    double phase = 0.0;
    const auto frames = static_cast<std::size_t>(seconds * rate);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        phase += 2.0 * M_PI * 330.0 * std::pow(2.0, t / seconds) / rate;
        noise = noise * 1664525u + 1013904223u;
        const double hiss = (static_cast<double>(noise >> 8) / 16777216.0 - 0.5) * 0.05;
        for (int c = 0; c < channels; ++c) {
            out.push_back(static_cast<float>(0.5 * std::sin(phase * (c + 1)) + hiss));
        }
    }
    return out;
}

// Signal-to-error ratio of `decoded` against `original` (both interleaved, same length).
double SnrDb(const std::vector<float>& original, const std::vector<std::int16_t>& decoded) {
    double signal = 0.0, error = 0.0;
    for (std::size_t i = 0; i < original.size(); ++i) {
        const double d = decoded[i] / 32768.0;
        signal += static_cast<double>(original[i]) * original[i];
        error += (original[i] - d) * (original[i] - d);
    }
    return 10.0 * std::log10(signal / std::max(error, 1e-12));
}

// The pages of a file, by where they start and how long their header and body are.
struct Page {
    std::size_t At, HeaderBytes, BodyBytes;
};
std::vector<Page> Pages(const Bytes& file) {
    std::vector<Page> pages;
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    std::memcpy(ogg_sync_buffer(&sync, static_cast<long>(file.size())), file.data(), file.size());
    ogg_sync_wrote(&sync, static_cast<long>(file.size()));
    std::size_t at = 0;
    ogg_page page;
    for (long step; (step = ogg_sync_pageseek(&sync, &page)) != 0;) {
        if (step > 0) {
            pages.push_back(
                {at, static_cast<std::size_t>(page.header_len), static_cast<std::size_t>(page.body_len)});
        }
        at += static_cast<std::size_t>(std::labs(step));
    }
    ogg_sync_clear(&sync);
    return pages;
}
// Gives a page edited in place a checksum that fits again.
void Reseal(Bytes& file, const Page& p) {
    ogg_page page{file.data() + p.At, static_cast<long>(p.HeaderBytes), file.data() + p.At + p.HeaderBytes,
                  static_cast<long>(p.BodyBytes)};
    ogg_page_checksum_set(&page);
}

class OggVorbisTest : public Harness {
protected:
    std::string Write(const std::string& name, const Bytes& bytes) {
        std::filesystem::create_directories(DataDir());
        const std::string path = DataDir() + "/" + name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    int LinesNaming(const std::string& text) const {
        return static_cast<int>(std::count_if(logs.Entries.begin(), logs.Entries.end(), [&](const auto& e) {
            return e.Message.find(text) != std::string::npos;
        }));
    }
};

TEST_F(OggVorbisTest, AGeneratedEffectComesBackWithEverySampleInPlace) {
    for (const Effect& effect : MakeEffects()) {
        if (effect.Name != "player_destroy" && effect.Name != "coin_destroy") {
            continue; // one long and one short clip of the shipped Ogg ones
        }
        const Bytes file = Encode(effect.Sound);
        ASSERT_FALSE(file.empty());
        const OggVorbis::Result decoded = OggVorbis::Decode(file);
        ASSERT_TRUE(decoded.Ok()) << effect.Name << ": " << OggVorbis::Describe(decoded);
        EXPECT_EQ(decoded.Channels, 1);
        EXPECT_EQ(decoded.Frequency, Rate);
        // No encoder delay or padding: the same length, sample for sample in place (a shift
        // of one sample would cost the high notes most of their ratio).
        ASSERT_EQ(decoded.Samples.size(), effect.Sound.size()) << effect.Name;
        EXPECT_GT(SnrDb(effect.Sound, decoded.Samples), 15.0) << effect.Name;
    }
}

TEST_F(OggVorbisTest, StereoKeepsItsChannelsApart) {
    // Left: the sweep; right: silence.
    std::vector<float> stereo;
    for (float s : Sweep(0.8)) {
        stereo.push_back(s);
        stereo.push_back(0.0f);
    }
    const OggVorbis::Result decoded = OggVorbis::Decode(Encode(stereo, 2));
    ASSERT_TRUE(decoded.Ok()) << OggVorbis::Describe(decoded);
    EXPECT_EQ(decoded.Channels, 2);
    ASSERT_EQ(decoded.Samples.size(), stereo.size());
    double left = 0.0, right = 0.0;
    for (std::size_t i = 0; i < decoded.Samples.size(); i += 2) {
        left += std::abs(decoded.Samples[i]);
        right += std::abs(decoded.Samples[i + 1]);
    }
    EXPECT_GT(left, 100.0 * right);
}

TEST_F(OggVorbisTest, ClipsLoadFromOggFilesByNameOrFirstBytesAndADamagedOneIsToldOnce) {
    const std::vector<float> sound = Sweep(0.6);
    const Bytes file = Encode(sound);
    for (const char* name : {"sweep.ogg", "sweep.bin"}) {
        const auto clip = AudioClip::Load(Write(name, file));
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_EQ(clip->Name(), name);
        EXPECT_EQ(clip->Channels(), 1);
        EXPECT_EQ(clip->Frequency(), Rate);
        EXPECT_EQ(clip->Frames(), sound.size());
    }
    EXPECT_TRUE(logs.Entries.empty());

    const Bytes cut(file.begin(), file.end() - 100);
    EXPECT_EQ(AudioClip::Load(Write("cut.ogg", cut)), nullptr);
    EXPECT_EQ(LinesNaming("cut.ogg"), 1);
    EXPECT_TRUE(logs.Contains("cut.ogg': it ends early"));
    // Named as Ogg, read as Ogg: a WAV in disguise is told as what it is not.
    EXPECT_EQ(AudioClip::Load(Write("wave.ogg", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'})),
              nullptr);
    EXPECT_TRUE(logs.Contains("wave.ogg': not an Ogg file"));
}

TEST_F(OggVorbisTest, DamagedFilesAreRefusedWholeWithTheirFault) {
    const Bytes good = Encode(Sweep(3.0));
    const std::vector<Page> pages = Pages(good);
    // Identification, then comment and codebooks, then the audio.
    ASSERT_GE(pages.size(), 5u);
    const Page& last = pages.back();

    struct Case {
        const char* What;
        Bytes File;
        Failure Expected;
        OggVorbis::Limits Limits = {};
    };
    std::vector<Case> cases;
    cases.push_back({"nothing", {}, Failure::NotOgg});
    cases.push_back(
        {"a WAV file", Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, Failure::NotOgg});
    {
        Bytes half(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
        cases.push_back({"cut in the middle of a page", half, Failure::EndsEarly});
        Bytes lastGone(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(last.At));
        cases.push_back({"cut before its last page", lastGone, Failure::EndsEarly});
        Bytes trailing = good;
        trailing.insert(trailing.end(), {'j', 'u', 'n', 'k'});
        cases.push_back({"junk after its end", trailing, Failure::Damaged});
    }
    {
        // The first audio page too: decoding would start afresh after its loss.
        for (const Page& page : {pages[2], pages[pages.size() / 2]}) {
            Bytes flipped = good;
            flipped[page.At + page.HeaderBytes + page.BodyBytes / 2] ^= 0x5a;
            cases.push_back({"a flipped byte in the audio", flipped, Failure::Damaged});
            Bytes missing = good;
            missing.erase(missing.begin() + static_cast<std::ptrdiff_t>(page.At),
                          missing.begin() +
                              static_cast<std::ptrdiff_t>(page.At + page.HeaderBytes + page.BodyBytes));
            cases.push_back({"an audio page missing", missing, Failure::Damaged});
        }
        Bytes codebooks = good;
        codebooks[pages[1].At + pages[1].HeaderBytes + pages[1].BodyBytes / 2] ^= 0x5a;
        cases.push_back({"a flipped byte in the codebooks", codebooks, Failure::Damaged});
    }
    {
        // The identification header: "\x01vorbis", version (4 bytes), channels, rate (4).
        Bytes rate = good;
        const std::size_t header = pages[0].At + pages[0].HeaderBytes;
        const std::uint32_t tooFast = 500000;
        std::memcpy(rate.data() + header + 12, &tooFast, 4); // little-endian, as the format
        Reseal(rate, pages[0]);
        cases.push_back({"a rate of 500 kHz", rate, Failure::Rate});
        Bytes noChannels = good;
        noChannels[header + 11] = 0;
        Reseal(noChannels, pages[0]);
        cases.push_back({"no channels", noChannels, Failure::BadHeader});
        // The stated length is the last page's granule position (8 bytes from offset 6).
        Bytes lying = good;
        const std::uint64_t hours = std::uint64_t{Rate} * 3600 * 10;
        std::memcpy(lying.data() + last.At + 6, &hours, 8);
        Reseal(lying, last);
        cases.push_back({"a stated length of ten hours", lying, Failure::TooLong});
    }
    cases.push_back({"three channels", Encode(Sweep(0.3, Rate, 3), 3), Failure::Channels});
    {
        Bytes chain = Encode(Sweep(0.3));
        const Bytes second = EncodeOggVorbis(Sweep(0.3), 1, Rate, {ShippedQuality, 9, ""});
        chain.insert(chain.end(), second.begin(), second.end());
        cases.push_back({"two files one after the other", chain, Failure::Chained});
    }
    {
        ogg_stream_state stream;
        ogg_stream_init(&stream, 3);
        unsigned char head[] = "OpusHead\x01\x01\x38\x01\x80\xbb\0\0\0\0";
        ogg_packet packet{head, sizeof head - 1, 1, 1, 0, 0};
        ogg_stream_packetin(&stream, &packet);
        Bytes opus;
        for (ogg_page page; ogg_stream_flush(&stream, &page) != 0;) {
            opus.insert(opus.end(), page.header, page.header + page.header_len);
            opus.insert(opus.end(), page.body, page.body + page.body_len);
        }
        ogg_stream_clear(&stream);
        cases.push_back({"an Ogg file of another codec", opus, Failure::NotVorbis});
    }
    cases.push_back({"longer than allowed", good, Failure::TooLong, {.MaxSeconds = 2.5}});
    cases.push_back({"more samples than allowed", good, Failure::TooLong, {.MaxDecodedBytes = 100000}});
    cases.push_back(
        {"a larger file than allowed", good, Failure::TooLarge, {.MaxFileBytes = good.size() - 1}});

    for (const Case& c : cases) {
        const OggVorbis::Result result = OggVorbis::Decode(c.File, c.Limits);
        EXPECT_EQ(result.Error, c.Expected) << c.What << ": " << OggVorbis::Describe(result);
        EXPECT_TRUE(result.Samples.empty()) << c.What;
    }
    // The same file whole, within the same kind of limits, decodes.
    EXPECT_TRUE(OggVorbis::Decode(good, {.MaxSeconds = 3.1}).Ok());
}
} // namespace
