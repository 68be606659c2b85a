/*
 * Turns float signals into complete WAV files, building every byte in memory before one write to
 * disk. Samples are clamped and rounded to 16 bits first; the PCM writer stores them as they are,
 * while the ADPCM writer feeds them through a nibble encoder block by block. Within a block that
 * encoder works on a running predictor and step index which its caller holds, so samples must go
 * through it in playing order. Chunk sizes are written ahead of the data they describe, so each is
 * computed before its chunk is appended.
 */
#include "Wav.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
using Bytes = std::vector<unsigned char>;

// Bytes go out low first, as RIFF requires, whatever the byte order of the host.
void Put16(Bytes& out, unsigned v) {
    out.push_back(v & 0xff);
    out.push_back((v >> 8) & 0xff);
}
void Put32(Bytes& out, unsigned v) {
    Put16(out, v & 0xffff);
    Put16(out, (v >> 16) & 0xffff);
}
void PutTag(Bytes& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

std::int16_t ToInt16(float s) {
    const float clamped = std::clamp(s, -1.0f, 1.0f);
    // Full scale is 32767 on both sides, so -1.0 becomes -32767 and -32768 is never produced.
    return static_cast<std::int16_t>(std::lround(clamped * 32767.0f));
}

bool WriteFile(const std::string& path, const Bytes& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::fprintf(stderr, "sfxgen: cannot write %s\n", path.c_str());
        return false;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The close comes first in the test so that it runs even after a short write; buffered data
    // may fail to reach the disk only here.
    return std::fclose(file) == 0 && ok;
}

const int StepTable[89] = {
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
// The sign bit does not matter, so both halves match: small differences shrink the step slowly,
// large ones grow it fast.
const int IndexTable[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

// One IMA nibble, tracking the decoder's state exactly so errors never accumulate.
unsigned EncodeNibble(int sample, int& predictor, int& index) {
    const int step = StepTable[index];
    int diff = sample - predictor;
    unsigned nibble = 0;
    if (diff < 0) {
        nibble = 8;
        diff = -diff;
    }
    // Summing shifted parts repeats the decoder's rounding. With index 0 (step 7), predictor 0 and
    // sample 100, all three bits are set: delta is 0 + 7 + 3 + 1 = 11, the nibble is 7 and the
    // index rises to 8, a step of 16.
    int delta = step >> 3;
    if (diff >= step) {
        nibble |= 4;
        diff -= step;
        delta += step;
    }
    if (diff >= step >> 1) {
        nibble |= 2;
        diff -= step >> 1;
        delta += step >> 1;
    }
    if (diff >= step >> 2) {
        nibble |= 1;
        delta += step >> 2;
    }
    predictor += (nibble & 8) ? -delta : delta;
    predictor = std::clamp(predictor, -32768, 32767);
    index = std::clamp(index + IndexTable[nibble], 0, 88);
    return nibble;
}
} // namespace

bool WritePcm16(const std::string& path, const Signal& signal) {
    const unsigned dataBytes = static_cast<unsigned>(signal.size() * 2);
    Bytes out;
    PutTag(out, "RIFF");
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1); // PCM
    Put16(out, 1); // mono
    Put32(out, SampleRate);
    Put32(out, SampleRate * 2);
    Put16(out, 2);
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (float s : signal) {
        Put16(out, static_cast<std::uint16_t>(ToInt16(s)));
    }
    return WriteFile(path, out);
}

bool WriteImaAdpcm(const std::string& path, const Signal& signal) {
    constexpr unsigned BlockAlign = 1024;
    constexpr unsigned SamplesPerBlock = (BlockAlign - 4) * 2 + 1;
    // Rounds up, so 2042 samples take two blocks of 2041 and an empty signal takes none.
    const std::size_t blocks = (signal.size() + SamplesPerBlock - 1) / SamplesPerBlock;
    Bytes data;
    int index = 0;
    for (std::size_t b = 0; b < blocks; ++b) {
        auto sampleAt = [&](std::size_t i) {
            const std::size_t at = b * SamplesPerBlock + i;
            return at < signal.size() ? ToInt16(signal[at]) : 0; // the last block is padded with silence
        };
        // Each block restarts from an exact sample, but the step index carries over from the block
        // before and is stored beside it.
        int predictor = sampleAt(0);
        Put16(data, static_cast<std::uint16_t>(predictor));
        data.push_back(static_cast<unsigned char>(index));
        data.push_back(0);
        for (unsigned i = 1; i < SamplesPerBlock; i += 2) {
            const unsigned low = EncodeNibble(sampleAt(i), predictor, index);
            const unsigned high = EncodeNibble(sampleAt(i + 1), predictor, index);
            data.push_back(static_cast<unsigned char>(low | (high << 4)));
        }
    }
    Bytes out;
    PutTag(out, "RIFF");
    Put32(out, static_cast<unsigned>(4 + 8 + 20 + 8 + 4 + 8 + data.size()));
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 20);
    Put16(out, 0x11); // IMA ADPCM
    Put16(out, 1);
    Put32(out, SampleRate);
    Put32(out, static_cast<unsigned>(static_cast<unsigned long>(SampleRate) * BlockAlign / SamplesPerBlock));
    Put16(out, BlockAlign);
    Put16(out, 4);
    Put16(out, 2);
    Put16(out, SamplesPerBlock);
    PutTag(out, "fact");
    Put32(out, 4);
    // The true length, without the padding, lets a reader drop the silence at the end.
    Put32(out, static_cast<unsigned>(signal.size()));
    PutTag(out, "data");
    Put32(out, static_cast<unsigned>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return WriteFile(path, out);
}
