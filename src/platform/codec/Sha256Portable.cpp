// SHA-256 (FIPS 180-4) and HMAC-SHA-256 (RFC 2104) in plain C++, for the build that has no
// OpenSSL. Byte order is fixed by the standard (big-endian words), whatever the machine's.
#include "platform/codec/Sha256.h"

#include <algorithm>

namespace {
// One word per round, picked by the round number in Compress; changing a value or the order
// changes every digest.
constexpr std::uint32_t RoundConstants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// `n` must stay between 1 and 31, since a shift by 32 is undefined for a 32-bit value; the callers
// here pass fixed counts from 2 to 25.
constexpr std::uint32_t Rotr(std::uint32_t x, int n) {
    return (x >> n) | (x << (32 - n));
}

// A running digest for one message: Add may be called many times, then Finish once. Splitting the
// data differently gives the same result, because bytes gather in `_block` and are compressed at
// each 64. Finish writes padding into that same state, so a second message needs a new Hasher.
class Hasher {
public:
    void Add(std::string_view data) {
        _length += data.size();
        for (char c : data) {
            _block[_used++] = static_cast<std::uint8_t>(c);
            if (_used == 64) {
                Compress();
                _used = 0;
            }
        }
    }

    // Between calls `_used` is at most 63, so the 0x80 marker always has room.
    Sha256::Bytes Finish() {
        // The message length in bits, taken before the padding goes in.
        const std::uint64_t bits = static_cast<std::uint64_t>(_length) * 8u;
        _block[_used++] = 0x80;
        // The last eight bytes of the final block are kept for the length. With 55 bytes pending
        // the marker makes 56 and one block is enough; with 56 it makes 57, so this block is
        // zero-filled and compressed, and the length goes into another.
        if (_used > 56) {
            std::fill(_block + _used, _block + 64, std::uint8_t{0});
            Compress();
            _used = 0;
        }
        std::fill(_block + _used, _block + 56, std::uint8_t{0});
        for (int i = 0; i < 8; ++i) {
            _block[56 + i] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
        }
        Compress();
        Sha256::Bytes out{};
        for (int i = 0; i < 8; ++i) {
            for (int j = 0; j < 4; ++j) {
                out[static_cast<std::size_t>(4 * i + j)] =
                    static_cast<std::uint8_t>(_state[i] >> (24 - 8 * j));
            }
        }
        return out;
    }

private:
    void Compress() {
        std::uint32_t w[64];
        for (int i = 0; i < 16; ++i) {
            w[i] = (std::uint32_t(_block[4 * i]) << 24) | (std::uint32_t(_block[4 * i + 1]) << 16) |
                   (std::uint32_t(_block[4 * i + 2]) << 8) | std::uint32_t(_block[4 * i + 3]);
        }
        // Stretches the 16 message words to 64, each from four earlier ones. The additions here
        // and in the rounds rely on unsigned arithmetic wrapping at 32 bits.
        for (int i = 16; i < 64; ++i) {
            std::uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            std::uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        std::uint32_t a = _state[0], b = _state[1], c = _state[2], d = _state[3];
        std::uint32_t e = _state[4], f = _state[5], g = _state[6], h = _state[7];
        for (int i = 0; i < 64; ++i) {
            std::uint32_t s1 = Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25);
            std::uint32_t choice = (e & f) ^ (~e & g);
            std::uint32_t t1 = h + s1 + choice + RoundConstants[i] + w[i];
            std::uint32_t s0 = Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22);
            std::uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
            std::uint32_t t2 = s0 + majority;
            // The shift runs from `h` down to `a`, so each variable is read before it is
            // overwritten; `t1` and `t2` were taken from the old values.
            h = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        // The round results are added to the old state, not stored over it, which carries earlier
        // blocks into the digest.
        _state[0] += a;
        _state[1] += b;
        _state[2] += c;
        _state[3] += d;
        _state[4] += e;
        _state[5] += f;
        _state[6] += g;
        _state[7] += h;
    }

    std::uint32_t _state[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                               0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::uint8_t _block[64] = {};
    std::size_t _used = 0;
    std::size_t _length = 0; // bytes so far
};

// Only borrows the bytes, so the digest must outlive the view.
std::string_view View(const Sha256::Bytes& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}
} // namespace

Sha256::Bytes Sha256::PortableDigest(std::string_view data) {
    Hasher hasher;
    hasher.Add(data);
    return hasher.Finish();
}

// Two digests: the key masked with 0x36 followed by the data, then the key masked with 0x5c
// followed by the first digest. A key of exactly 64 bytes is used as it is; one of 65 is replaced
// by its 32-byte digest and 32 zeros.
Sha256::Bytes Sha256::PortableHmac(std::string_view key, std::string_view data) {
    // A key longer than the block is hashed first; a shorter one is padded with zeros.
    std::uint8_t block[64] = {};
    if (key.size() > 64) {
        Bytes hashed = PortableDigest(key);
        std::copy(hashed.begin(), hashed.end(), block);
    } else {
        std::copy(key.begin(), key.end(), block);
    }
    char inner[64];
    char outer[64];
    for (int i = 0; i < 64; ++i) {
        inner[i] = static_cast<char>(block[i] ^ 0x36);
        outer[i] = static_cast<char>(block[i] ^ 0x5c);
    }
    Hasher first;
    first.Add({inner, 64});
    first.Add(data);
    Bytes innerDigest = first.Finish();
    Hasher second;
    second.Add({outer, 64});
    second.Add(View(innerDigest));
    return second.Finish();
}
