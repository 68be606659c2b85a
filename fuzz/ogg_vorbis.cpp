// Compressed clips as they lie in the asset folder (Ogg Vorbis, the music and the long
// effects): any bytes are refused with a fault and no samples, or decoded into whole frames
// of one or two channels at a playable rate, within the limits.
#include "FuzzSupport.h"
#include "platform/audio/OggVorbis.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Small limits keep each input quick; the checks are the same at any size.
    OggVorbis::Limits limits;
    limits.MaxFileBytes = std::size_t{1} << 20;
    limits.MaxSeconds = 30.0;
    limits.MaxDecodedBytes = std::size_t{4} << 20;
    const OggVorbis::Result result = OggVorbis::Decode(std::span(data, size), limits);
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
    return 0;
}
