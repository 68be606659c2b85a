#pragma once
// Ogg Vorbis decoding (libvorbisfile) for the clips the game ships compressed: the music
// and the long effects. AudioClip::Load uses it for files that start as Ogg does.
//
// Decoding is bounded and all or nothing. A file larger than MaxFileBytes, a stream of
// other than one or two channels or at a rate outside 1000..192000 Hz, one that would
// decode to more than MaxSeconds or MaxDecodedBytes (the length its last page states,
// checked before a sample is decoded; decoding must then give that length exactly), one
// with a damaged or missing page anywhere, one that ends before its last page, or a chain
// of several streams gives no samples at all and a Failure the caller reports. A clip that
// would start, glitch and stop short is worse than one that stays silent.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class OggVorbis {
public:
    struct Limits {
        std::size_t MaxFileBytes = std::size_t{16} << 20;    // 16 MiB compressed
        double MaxSeconds = 600.0;                           // ten minutes
        std::size_t MaxDecodedBytes = std::size_t{64} << 20; // of 16-bit samples
    };

    enum class Failure {
        None,
        TooLarge,  // the file is over MaxFileBytes
        NotOgg,    // no Ogg capture pattern at the start
        NotVorbis, // an Ogg stream of another codec
        BadHeader, // the Vorbis headers cannot be read
        Channels,  // not mono or stereo
        Rate,      // outside 1000..192000 Hz
        Chained,   // a second stream after the first
        TooLong,   // over MaxSeconds or MaxDecodedBytes
        Damaged,   // a page fails its checksum, is missing or does not decode
        EndsEarly, // cut before the stream's last page
        Empty,     // no samples
    };

    struct Result {
        Failure Error = Failure::None;
        std::vector<std::int16_t> Samples; // interleaved; empty unless Ok()
        int Channels = 0;
        int Frequency = 0;
        bool Ok() const { return Error == Failure::None; }
    };

    static constexpr int MinFrequency = 1000;
    static constexpr int MaxFrequency = 192000;

    // True when `data` starts with the Ogg capture pattern "OggS".
    static bool LooksLikeOgg(std::span<const unsigned char> data);
    static Result Decode(std::span<const unsigned char> data) { return Decode(data, Limits{}); }
    static Result Decode(std::span<const unsigned char> data, const Limits& limits);
    // "a damaged or missing page", "3 channels (1 or 2 are played)" ... for a log line.
    static std::string Describe(const Result& result);
};
