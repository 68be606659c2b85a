#pragma once
// Rijndael with a 256-bit block and a 256-bit key (14 rounds), in CBC mode with zero
// padding. This is not AES: AES fixes the block at 128 bits, and OpenSSL offers only AES,
// so the ad server's wire format needs this cipher of our own.
//
// Zero padding: the last partial block is filled with zero bytes; a text whose length is a
// multiple of 32 gets no padding block, and an empty text gives no output. Decrypt leaves
// the padding in place (the plain text cannot tell its own zeros from it).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class Rijndael256 {
public:
    static constexpr std::size_t BlockBytes = 32;
    static constexpr std::size_t KeyBytes = 32;
    using Block = std::array<std::uint8_t, BlockBytes>;

    // `key` must hold exactly 32 bytes.
    explicit Rijndael256(std::string_view key);

    void EncryptBlock(const std::uint8_t* in, std::uint8_t* out) const;
    void DecryptBlock(const std::uint8_t* in, std::uint8_t* out) const;

    // CBC with zero padding; `iv` must hold exactly 32 bytes. Decrypt needs a multiple of
    // 32 bytes and returns "" otherwise.
    std::string EncryptCbc(std::string_view plain, std::string_view iv) const;
    std::string DecryptCbc(std::string_view cipher, std::string_view iv) const;

private:
    static constexpr int Rounds = 14;
    static constexpr int Columns = 8;
    std::array<std::uint8_t, BlockBytes*(Rounds + 1)> _roundKeys{};
};
