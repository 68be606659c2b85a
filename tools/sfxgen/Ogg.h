#pragma once
// Ogg Vorbis writer (libvorbisenc) for the music and the long effects: a tenth of the size
// of the 16-bit samples at the quality the game ships, where IMA ADPCM gave a quarter.
//
// The bytes depend only on the samples, the quality and the stream's serial number (the
// Ogg stream serial is normally random; ours is fixed), so the generator stays reproducible.
#include <cstdint>
#include <string>
#include <vector>

struct OggVorbisSettings {
    // libvorbisenc's variable-bitrate quality, -0.1 (smallest) to 1.0 (best).
    float Quality = 0.2f;
    std::uint32_t Serial = 1;
    std::string Title; // a TITLE comment when not empty
};

// Encodes interleaved samples in [-1, 1] (`channels` of them a frame). Empty on failure
// (no samples, a channel count or rate libvorbisenc refuses), with a line on standard error.
std::vector<unsigned char> EncodeOggVorbis(const std::vector<float>& interleaved, int channels, int rate,
                                           const OggVorbisSettings& settings);

bool WriteOggVorbis(const std::string& path, const std::vector<float>& mono, int rate,
                    const OggVorbisSettings& settings);
