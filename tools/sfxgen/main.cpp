// sfxgen: writes Clawmeadow's sound effects and music into an assets/audio folder.
//
//   sfxgen <assets/audio> [--report]
//
// The output is fully determined by this program: running it twice gives the same bytes.
#include "Effects.h"
#include "Music.h"
#include "Wav.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

// Exits with 2 on wrong usage, 1 when folders or files could not be written and 0 on success.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: sfxgen <assets/audio folder> [--report]\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    // The flag counts only as the second argument, right after the folder.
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
        // The write stands left of the && so that it still runs after an earlier failure; one bad
        // file does not stop the rest, but ok stays false.
        ok = WritePcm16((root / "sfx" / effect.FileName).string(), effect.Sound) && ok;
        if (report) {
            std::printf("sfx/%-22s %6.3f s  peak %6.1f dBFS  rms %6.1f dBFS\n", effect.FileName.c_str(),
                        effect.Sound.size() / double(SampleRate), PeakDb(effect.Sound), RmsDb(effect.Sound));
        }
    }
    // Music takes the same path through the compressed writer. The report measures the signal in
    // memory, so its levels do not include the ADPCM coding loss.
    for (const Track& track : MakeMusic()) {
        ok = WriteImaAdpcm((root / "music" / track.FileName).string(), track.Sound) && ok;
        if (report) {
            std::printf("music/%-20s %6.1f s  peak %6.1f dBFS  rms %6.1f dBFS\n", track.FileName.c_str(),
                        track.Sound.size() / double(SampleRate), PeakDb(track.Sound), RmsDb(track.Sound));
        }
    }
    return ok ? 0 : 1;
}
