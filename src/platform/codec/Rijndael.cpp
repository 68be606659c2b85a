/*
 * Encrypts and decrypts 32-byte blocks under a key schedule worked out once in the constructor,
 * and chains such blocks for longer texts. The constructor expands the key into fifteen round
 * keys, which the const methods then only read. EncryptCbc and DecryptCbc cut a text into blocks,
 * pass each to EncryptBlock or DecryptBlock and mix in the previous cipher block. The substitution
 * tables are shared by all objects and computed, not typed in.
 */
#include "platform/codec/Rijndael.h"

#include <cassert>

namespace {
// Doubles a value in GF(2^8); when the top bit is shifted out, 0x1b folds it back in. 0xae shifts
// to 0x15c, the XOR gives 0x147 and the cast keeps 0x47.
std::uint8_t Xtime(std::uint8_t a) {
    return static_cast<std::uint8_t>((a << 1) ^ ((a & 0x80) ? 0x1b : 0x00));
}

// Shift-and-add in GF(2^8), where adding is XOR: `a` doubles for each bit of `b` and is taken in
// where that bit is set.
std::uint8_t Multiply(std::uint8_t a, std::uint8_t b) {
    std::uint8_t product = 0;
    while (b) {
        if (b & 1) {
            product ^= a;
        }
        a = Xtime(a);
        b >>= 1;
    }
    return product;
}

// One loop fills both tables, so Inverse undoes Sbox for each byte. For x = 1 the inverse is 1,
// the rotations 2, 4, 8 and 16 bring it to 0x1f, and 0x63 makes that 0x7c: Sbox[1] is 0x7c and
// Inverse[0x7c] is 1.
struct Tables {
    std::array<std::uint8_t, 256> Sbox{};
    std::array<std::uint8_t, 256> Inverse{};
    Tables() {
        for (int x = 0; x < 256; ++x) {
            // Multiplicative inverse in GF(2^8) (0 maps to 0), then the affine map.
            std::uint8_t inv = 0;
            for (int y = 1; y < 256 && x != 0; ++y) {
                if (Multiply(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y)) == 1) {
                    inv = static_cast<std::uint8_t>(y);
                    break;
                }
            }
            std::uint8_t s = inv;
            std::uint8_t r = inv;
            for (int i = 0; i < 4; ++i) {
                r = static_cast<std::uint8_t>((r << 1) | (r >> 7));
                s ^= r;
            }
            s ^= 0x63;
            Sbox[static_cast<std::size_t>(x)] = s;
            Inverse[s] = static_cast<std::uint8_t>(x);
        }
    }
};

// Built on the first call, so the slow search for inverses runs once and not per cipher object.
const Tables& T() {
    static const Tables tables;
    return tables;
}

// Row shifts of a 256-bit block (eight columns): rows 1, 2, 3 move by 1, 3 and 4.
constexpr int Shift[4] = {0, 1, 3, 4};
} // namespace

Rijndael256::Rijndael256(std::string_view key) {
    assert(key.size() == KeyBytes);
    constexpr int nk = 8;
    constexpr int words = Columns * (Rounds + 1);
    for (int i = 0; i < nk * 4; ++i) {
        _roundKeys[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(key[static_cast<std::size_t>(i)]);
    }
    const auto& sbox = T().Sbox;
    std::uint8_t rcon = 1;
    // Each four-byte word is the word eight places back XORed with the (sometimes substituted)
    // word just before it, so the order matters. There are 120 words: eight columns for each of
    // fifteen round keys.
    for (int i = nk; i < words; ++i) {
        std::uint8_t t[4];
        for (int k = 0; k < 4; ++k) {
            t[k] = _roundKeys[static_cast<std::size_t>((i - 1) * 4 + k)];
        }
        if (i % nk == 0) {
            // The word rotates by one byte while it is substituted; t[0] is overwritten first, so
            // its old value is saved for t[3].
            std::uint8_t first = t[0];
            t[0] = static_cast<std::uint8_t>(sbox[t[1]] ^ rcon);
            t[1] = sbox[t[2]];
            t[2] = sbox[t[3]];
            t[3] = sbox[first];
            rcon = Xtime(rcon);
        } else if (i % nk == 4) {
            for (auto& b : t) {
                b = sbox[b];
            }
        }
        for (int k = 0; k < 4; ++k) {
            _roundKeys[static_cast<std::size_t>(i * 4 + k)] =
                static_cast<std::uint8_t>(_roundKeys[static_cast<std::size_t>((i - nk) * 4 + k)] ^ t[k]);
        }
    }
}

// The block is held as in the standard: byte 4c + r is row r of column c.
void Rijndael256::EncryptBlock(const std::uint8_t* in, std::uint8_t* out) const {
    const auto& sbox = T().Sbox;
    Block s;
    for (std::size_t i = 0; i < BlockBytes; ++i) {
        s[i] = in[i] ^ _roundKeys[i];
    }
    Block tmp;
    for (int round = 1; round <= Rounds; ++round) {
        // Substitution and row shift in one pass. It needs `tmp` because columns read from one
        // another: row 2 of column 6 comes from column (6 + 3) % 8 = 1.
        for (int c = 0; c < Columns; ++c) {
            for (int r = 0; r < 4; ++r) {
                tmp[static_cast<std::size_t>(4 * c + r)] =
                    sbox[s[static_cast<std::size_t>(4 * ((c + Shift[r]) % Columns) + r)]];
            }
        }
        // The last round has no column mix, and DecryptBlock counts on that: it undoes none before
        // its first inverse shift.
        if (round != Rounds) {
            for (int c = 0; c < Columns; ++c) {
                std::uint8_t* col = &tmp[static_cast<std::size_t>(4 * c)];
                std::uint8_t a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
                col[0] = static_cast<std::uint8_t>(Xtime(a0) ^ (Xtime(a1) ^ a1) ^ a2 ^ a3);
                col[1] = static_cast<std::uint8_t>(a0 ^ Xtime(a1) ^ (Xtime(a2) ^ a2) ^ a3);
                col[2] = static_cast<std::uint8_t>(a0 ^ a1 ^ Xtime(a2) ^ (Xtime(a3) ^ a3));
                col[3] = static_cast<std::uint8_t>((Xtime(a0) ^ a0) ^ a1 ^ a2 ^ Xtime(a3));
            }
        }
        const std::uint8_t* key = &_roundKeys[static_cast<std::size_t>(round) * BlockBytes];
        for (std::size_t i = 0; i < BlockBytes; ++i) {
            s[i] = tmp[i] ^ key[i];
        }
    }
    std::copy(s.begin(), s.end(), out);
}

// Undoes EncryptBlock from the end: the last round key comes off first, then each pass reverses
// shift and substitution, removes key `round` and reverses the mix that came before that key.
void Rijndael256::DecryptBlock(const std::uint8_t* in, std::uint8_t* out) const {
    const auto& inverse = T().Inverse;
    Block s;
    const std::uint8_t* last = &_roundKeys[static_cast<std::size_t>(Rounds) * BlockBytes];
    for (std::size_t i = 0; i < BlockBytes; ++i) {
        s[i] = in[i] ^ last[i];
    }
    Block tmp;
    for (int round = Rounds - 1; round >= 0; --round) {
        for (int c = 0; c < Columns; ++c) {
            for (int r = 0; r < 4; ++r) {
                tmp[static_cast<std::size_t>(4 * ((c + Shift[r]) % Columns) + r)] =
                    inverse[s[static_cast<std::size_t>(4 * c + r)]];
            }
        }
        const std::uint8_t* key = &_roundKeys[static_cast<std::size_t>(round) * BlockBytes];
        for (std::size_t i = 0; i < BlockBytes; ++i) {
            s[i] = tmp[i] ^ key[i];
        }
        // Key 0 went in before any mixing, so after removing it there is no mix to undo.
        if (round != 0) {
            for (int c = 0; c < Columns; ++c) {
                std::uint8_t* col = &s[static_cast<std::size_t>(4 * c)];
                std::uint8_t a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
                col[0] = static_cast<std::uint8_t>(Multiply(a0, 14) ^ Multiply(a1, 11) ^ Multiply(a2, 13) ^
                                                   Multiply(a3, 9));
                col[1] = static_cast<std::uint8_t>(Multiply(a0, 9) ^ Multiply(a1, 14) ^ Multiply(a2, 11) ^
                                                   Multiply(a3, 13));
                col[2] = static_cast<std::uint8_t>(Multiply(a0, 13) ^ Multiply(a1, 9) ^ Multiply(a2, 14) ^
                                                   Multiply(a3, 11));
                col[3] = static_cast<std::uint8_t>(Multiply(a0, 11) ^ Multiply(a1, 13) ^ Multiply(a2, 9) ^
                                                   Multiply(a3, 14));
            }
        }
    }
    std::copy(s.begin(), s.end(), out);
}

std::string Rijndael256::EncryptCbc(std::string_view plain, std::string_view iv) const {
    assert(iv.size() == BlockBytes);
    std::string out;
    // Rounds up: 33 bytes take 2 blocks and give 64 bytes, 32 bytes take 1, and an empty text
    // takes none.
    std::size_t blocks = (plain.size() + BlockBytes - 1) / BlockBytes;
    out.resize(blocks * BlockBytes);
    Block chain;
    std::copy(iv.begin(), iv.end(), chain.begin());
    for (std::size_t b = 0; b < blocks; ++b) {
        Block block{};
        for (std::size_t i = 0; i < BlockBytes && b * BlockBytes + i < plain.size(); ++i) {
            block[i] = static_cast<std::uint8_t>(plain[b * BlockBytes + i]);
        }
        for (std::size_t i = 0; i < BlockBytes; ++i) {
            block[i] ^= chain[i];
        }
        // The result lands in `chain`, so it is both this block's output and the value mixed into
        // the next block.
        EncryptBlock(block.data(), chain.data());
        std::copy(chain.begin(), chain.end(), out.begin() + static_cast<std::ptrdiff_t>(b * BlockBytes));
    }
    return out;
}

std::string Rijndael256::DecryptCbc(std::string_view cipher, std::string_view iv) const {
    if (iv.size() != BlockBytes || cipher.size() % BlockBytes != 0) {
        return {};
    }
    std::string out(cipher.size(), '\0');
    Block chain;
    std::copy(iv.begin(), iv.end(), chain.begin());
    for (std::size_t b = 0; b < cipher.size() / BlockBytes; ++b) {
        Block in;
        for (std::size_t i = 0; i < BlockBytes; ++i) {
            in[i] = static_cast<std::uint8_t>(cipher[b * BlockBytes + i]);
        }
        Block plain;
        DecryptBlock(in.data(), plain.data());
        for (std::size_t i = 0; i < BlockBytes; ++i) {
            out[b * BlockBytes + i] = static_cast<char>(plain[i] ^ chain[i]);
        }
        // Chaining uses the cipher block as it was read, not the decrypted text.
        chain = in;
    }
    return out;
}
