// sfxgen: writes Clawmeadow's sound effects and music into an assets/audio folder.
//
//   sfxgen <assets/audio> [--report]
//
// The music and the effects of CompressedEffectSeconds or longer are written as Ogg Vorbis;
// the shorter effects as 16-bit PCM WAV, where the codebooks every Vorbis file carries (about
// 3 KB) would outweigh the samples. A file of the other format left from an earlier run is
// removed. The output is fully determined by this program and the Debian libvorbis it links:
// running it twice gives the same bytes.
#include "Effects.h"
#include "Music.h"
#include "Ogg.h"
#include "Wav.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace {
constexpr double CompressedEffectSeconds = 0.2;
// About 35 kbit/s for the music (mono, 22050 Hz).
constexpr float Quality = 0.4f;

// Writes `sound` as `folder/name.ogg` or `.wav` and removes the other one.
bool Write(const std::filesystem::path& folder, const std::string& name, const std::string& title,
           const Signal& sound, bool compressed, bool report) {
    const std::filesystem::path ogg = folder / (name + ".ogg");
    const std::filesystem::path wav = folder / (name + ".wav");
    const std::filesystem::path& path = compressed ? ogg : wav;
    const bool ok = compressed ? WriteOggVorbis(path.string(), sound, SampleRate, {Quality, 1, title})
                               : WritePcm16(path.string(), sound);
    std::error_code ignored;
    std::filesystem::remove(compressed ? wav : ogg, ignored);
    if (report) {
        std::printf("%-28s %6.2f s %8ju bytes  peak %6.1f dBFS  rms %6.1f dBFS\n",
                    (folder.filename() / path.filename()).c_str(), sound.size() / double(SampleRate),
                    static_cast<std::uintmax_t>(std::filesystem::file_size(path, ignored)), PeakDb(sound),
                    RmsDb(sound));
    }
    return ok;
}
} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: sfxgen <assets/audio folder> [--report]\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    const bool report = argc > 2 && std::strcmp(argv[2], "--report") == 0;
    std::error_code error;
    std::filesystem::create_directories(root / "sfx", error);
    std::filesystem::create_directories(root / "music", error);
    if (error) {
        std::fprintf(stderr, "sfxgen: cannot create folders under %s\n", root.c_str());
        return 1;
    }
    bool ok = true;
    for (const Effect& effect : MakeEffects()) {
        const bool compressed =
            effect.Sound.size() >= static_cast<std::size_t>(Samples(CompressedEffectSeconds));
        ok = Write(root / "sfx", effect.Name, "", effect.Sound, compressed, report) && ok;
    }
    for (const Track& track : MakeMusic()) {
        ok = Write(root / "music", track.Name, track.Title, track.Sound, true, report) && ok;
    }
    return ok ? 0 : 1;
}
