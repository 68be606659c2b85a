#pragma once
// SHA-256 digests and HMAC-SHA-256.
//
// The desktop build computes them through OpenSSL. The browser build has no OpenSSL and
// uses our own implementation of the standard (FIPS 180-4 for the digest, RFC 2104 for
// the HMAC), the Portable* functions: they are built everywhere, so the tests hold them
// against the standard test vectors and against OpenSSL's results on the desktop.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class Sha256 {
public:
    using Bytes = std::array<std::uint8_t, 32>;

    static Bytes Digest(std::string_view data);
    // HMAC-SHA-256 of `data` under `key`; nothing only when the library cannot allocate.
    static std::optional<Bytes> Hmac(std::string_view key, std::string_view data);
    // 64 lower-case hexadecimal digits, two per byte.
    static std::string HexDigest(std::string_view data);
    static std::string ToHex(const Bytes& bytes);

    // Our own implementation, without OpenSSL (what the browser build uses).
    static Bytes PortableDigest(std::string_view data);
    static Bytes PortableHmac(std::string_view key, std::string_view data);
};
