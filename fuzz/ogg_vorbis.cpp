// Compressed clips as they lie in the asset folder (Ogg Vorbis, the music and the long
// effects): any bytes are refused with a fault and no samples, or decoded into whole frames
// of one or two channels at a playable rate, within the limits.
//
// Each input is decoded as it is and once more with every page's checksum made to fit:
// nearly every mutation breaks a checksum, and without the second pass the fuzzer would
// hardly get past the page check to the Vorbis decoder.
#include "FuzzSupport.h"
#include "platform/audio/OggVorbis.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ogg/ogg.h>
#include <span>
#include <vector>

namespace {
void Check(std::span<const std::uint8_t> file) {
    // Small limits keep each input quick; the checks are the same at any size.
    OggVorbis::Limits limits;
    limits.MaxFileBytes = std::size_t{1} << 20;
    limits.MaxSeconds = 30.0;
    limits.MaxDecodedBytes = std::size_t{4} << 20;
    const OggVorbis::Result result = OggVorbis::Decode(file, limits);
    if (result.Ok()) {
        FUZZ_CHECK(result.Channels == 1 || result.Channels == 2);
        FUZZ_CHECK(result.Frequency >= OggVorbis::MinFrequency &&
                   result.Frequency <= OggVorbis::MaxFrequency);
        FUZZ_CHECK(!result.Samples.empty());
        FUZZ_CHECK(result.Samples.size() % static_cast<std::size_t>(result.Channels) == 0);
        FUZZ_CHECK(result.Samples.size() * sizeof(std::int16_t) <= limits.MaxDecodedBytes);
        FUZZ_CHECK(result.Samples.size() / static_cast<std::size_t>(result.Channels) <=
                   static_cast<std::size_t>(limits.MaxSeconds * result.Frequency));
    } else {
        FUZZ_CHECK(result.Samples.empty());
        FUZZ_CHECK(!OggVorbis::Describe(result).empty());
    }
}

// Gives every page found at a capture pattern the checksum of its bytes.
std::vector<std::uint8_t> Resealed(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> file(data, data + size);
    constexpr std::size_t HeaderBytes = 27;
    for (std::size_t at = 0; at + HeaderBytes <= file.size();) {
        if (std::memcmp(file.data() + at, "OggS", 4) != 0) {
            ++at;
            continue;
        }
        const std::size_t segments = file[at + 26];
        if (at + HeaderBytes + segments > file.size()) {
            break;
        }
        std::size_t body = 0;
        for (std::size_t i = 0; i < segments; ++i) {
            body += file[at + HeaderBytes + i];
        }
        const std::size_t header = HeaderBytes + segments;
        if (at + header + body > file.size()) {
            break;
        }
        ogg_page page{file.data() + at, static_cast<long>(header), file.data() + at + header,
                      static_cast<long>(body)};
        ogg_page_checksum_set(&page);
        at += header + body;
    }
    return file;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Check(std::span(data, size));
    Check(Resealed(data, size));
    return 0;
}
