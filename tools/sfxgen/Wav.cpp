/*
 * Builds a WAV file in memory, a 44-byte header and then the 16-bit samples, and passes it to a
 * general byte writer. The Put helpers append little-endian values to one buffer, so the order of
 * calls is the file's layout.
 */
#include "Wav.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
using Bytes = std::vector<unsigned char>;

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
    // Scaling by 32767 is symmetric: 1.0 gives 32767 and -1.0 gives -32767.
    return static_cast<std::int16_t>(std::lround(clamped * 32767.0f));
}

} // namespace

bool WriteFile(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::fprintf(stderr, "sfxgen: cannot write %s\n", path.c_str());
        return false;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Buffered bytes may reach the disk only on closing, so that result counts too. It stands
    // first so that a short write still closes the file.
    return std::fclose(file) == 0 && ok;
}

bool WritePcm16(const std::string& path, const Signal& signal) {
    const unsigned dataBytes = static_cast<unsigned>(signal.size() * 2);
    Bytes out;
    PutTag(out, "RIFF");
    // The RIFF size leaves out its own tag and size field: 44 - 8 = 36.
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
