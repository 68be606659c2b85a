#include "platform/codec/Sha256.h"

#ifndef __EMSCRIPTEN__
#include <openssl/evp.h>
#include <openssl/hmac.h>
#endif

#ifdef __EMSCRIPTEN__
// The browser build has no OpenSSL: our own implementation (Sha256Portable.cpp).
Sha256::Bytes Sha256::Digest(std::string_view data) {
    return PortableDigest(data);
}

std::optional<Sha256::Bytes> Sha256::Hmac(std::string_view key, std::string_view data) {
    return PortableHmac(key, data);
}
#else
Sha256::Bytes Sha256::Digest(std::string_view data) {
    Bytes out{};
    unsigned int length = 0;
    // The one-shot call keeps no context alive between digests. It only fails when the
    // library cannot allocate; the zero digest then simply matches nothing.
    if (EVP_Digest(data.data(), data.size(), out.data(), &length, EVP_sha256(), nullptr) != 1 ||
        length != out.size()) {
        out.fill(0);
    }
    return out;
}

std::optional<Sha256::Bytes> Sha256::Hmac(std::string_view key, std::string_view data) {
    Bytes out{};
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
              reinterpret_cast<const unsigned char*>(data.data()), data.size(), out.data(), &length) ||
        length != out.size()) {
        return std::nullopt;
    }
    return out;
}
#endif

std::string Sha256::HexDigest(std::string_view data) {
    return ToHex(Digest(data));
}

std::string Sha256::ToHex(const Bytes& bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex(bytes.size() * 2, '0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        hex[2 * i] = digits[bytes[i] >> 4];
        hex[2 * i + 1] = digits[bytes[i] & 0x0f];
    }
    return hex;
}
