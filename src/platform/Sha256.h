#pragma once
// SHA-256 digests through OpenSSL.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class Sha256 {
public:
    using Bytes = std::array<std::uint8_t, 32>;

    static Bytes Digest(std::string_view data);
    // 64 lower-case hexadecimal digits, two per byte.
    static std::string HexDigest(std::string_view data);
    static std::string ToHex(const Bytes& bytes);
};
