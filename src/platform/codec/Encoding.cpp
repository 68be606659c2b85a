/*
 * Converts bytes to Base64 text and back, and escapes text for URL-encoded form data. Both
 * decoders first pass their input through one validator, so malformed text gives nullopt before a
 * byte is decoded, while empty text gives an empty string. The table-driven pair is compiled in
 * every build; the plain-named pair forwards to it under Emscripten and calls OpenSSL's EVP block
 * functions elsewhere. The functions share only constant tables, so calls need no particular
 * order.
 */
#include "platform/codec/Encoding.h"

#include <cstdint>

#ifndef __EMSCRIPTEN__
#include <openssl/evp.h>
#endif

namespace {
// A digit's position here is its value, and DigitValue computes the inverse, so the two must
// change together.
constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The value of a Base64 digit, or -1.
int DigitValue(char c) {
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    if (c == '+') {
        return 62;
    }
    if (c == '/') {
        return 63;
    }
    return -1;
}

// How many "=" end a well-formed text (0, 1 or 2), or -1 when it is not Base64 at all.
// Padding only ever stands at the very end: one inside the text would be read as a zero
// digit by OpenSSL and give bytes nobody sent.
int PaddingOf(std::string_view text) {
    if (text.size() % 4 != 0) {
        return -1;
    }
    int pad = 0;
    // A non-empty text has at least four characters by now, so looking at the second last one is
    // in bounds.
    if (!text.empty() && text.back() == '=') {
        pad = text[text.size() - 2] == '=' ? 2 : 1;
    }
    // Everything before the padding must be a digit, which also refuses excess padding: "A==="
    // counts as pad 2, then fails on the "=" at index 1.
    for (std::size_t i = 0; i + static_cast<std::size_t>(pad) < text.size(); ++i) {
        if (DigitValue(text[i]) < 0) {
            return -1;
        }
    }
    return pad;
}
} // namespace

namespace Encoding {
std::string PortableBase64Encode(std::string_view bytes) {
    std::string out;
    // Rounds up to whole groups of three: 4 bytes need 2 groups, so 8 characters.
    out.reserve(4 * ((bytes.size() + 2) / 3));
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // The casts to uint8_t stop a byte of 0x80 or more from sign-extending over its
        // neighbours' bits.
        std::uint32_t v = (std::uint32_t(std::uint8_t(bytes[i])) << 16) |
                          (std::uint32_t(std::uint8_t(bytes[i + 1])) << 8) | std::uint8_t(bytes[i + 2]);
        out.push_back(Alphabet[(v >> 18) & 63]);
        out.push_back(Alphabet[(v >> 12) & 63]);
        out.push_back(Alphabet[(v >> 6) & 63]);
        out.push_back(Alphabet[v & 63]);
    }
    const std::size_t left = bytes.size() - i;
    // One or two bytes remain, and the missing ones count as zero bits. "A" (0x41) gives v =
    // 0x410000, digits 16 and 16, hence "QQ==".
    if (left > 0) {
        std::uint32_t v = std::uint32_t(std::uint8_t(bytes[i])) << 16;
        if (left == 2) {
            v |= std::uint32_t(std::uint8_t(bytes[i + 1])) << 8;
        }
        out.push_back(Alphabet[(v >> 18) & 63]);
        out.push_back(Alphabet[(v >> 12) & 63]);
        out.push_back(left == 2 ? Alphabet[(v >> 6) & 63] : '=');
        out.push_back('=');
    }
    return out;
}

std::optional<std::string> PortableBase64Decode(std::string_view text) {
    const int pad = PaddingOf(text);
    if (pad < 0) {
        return std::nullopt;
    }
    std::string out;
    out.reserve(3 * text.size() / 4);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        std::uint32_t v = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            // PaddingOf has let "=" through only at the end and refused other non-digits, so
            // DigitValue cannot return -1 here.
            int digit = text[i + j] == '=' ? 0 : DigitValue(text[i + j]);
            v = (v << 6) | static_cast<std::uint32_t>(digit);
        }
        out.push_back(static_cast<char>((v >> 16) & 0xff));
        out.push_back(static_cast<char>((v >> 8) & 0xff));
        out.push_back(static_cast<char>(v & 0xff));
    }
    // Each padding character stands for one zero byte written above: "QQ==" yields three bytes and
    // keeps one.
    out.resize(out.size() - static_cast<std::size_t>(pad));
    return out;
}

#ifdef __EMSCRIPTEN__
// The browser build has no OpenSSL.
std::string Base64Encode(std::string_view bytes) {
    return PortableBase64Encode(bytes);
}

std::optional<std::string> Base64Decode(std::string_view text) {
    return PortableBase64Decode(text);
}
#else
std::string Base64Encode(std::string_view bytes) {
    if (bytes.empty()) {
        return {};
    }
    // EVP_EncodeBlock also writes a closing NUL, which lands on the string's own terminator, so
    // the size need not include it.
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    int n =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::optional<std::string> Base64Decode(std::string_view text) {
    const int pad = PaddingOf(text);
    if (pad < 0) {
        return std::nullopt;
    }
    if (text.empty()) {
        return std::string();
    }
    // The length is a multiple of four here, so the division is exact and leaves room for the
    // padding's zero bytes too.
    std::string out(3 * text.size() / 4, '\0');
    int n =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (n < 0) {
        return std::nullopt;
    }
    // EVP_DecodeBlock counts the padding as zero bytes.
    out.resize(static_cast<std::size_t>(n) - static_cast<std::size_t>(pad));
    return out;
}
#endif

std::string UrlEscapeFormData(std::string_view text) {
    static const char hex[] = "0123456789abcdef";
    std::string out;
    // The worst case, where each byte becomes a three-character escape.
    out.reserve(text.size() * 3);
    for (char ch : text) {
        // Unsigned, so that the shift below gives a table index of 0 to 15 for bytes of 0x80 and
        // up; 0xC3 becomes "%c3".
        auto c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '_' || c == '.' || c == '*') {
            out.push_back(ch);
        } else if (c == ' ') {
            out.push_back('+');
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}
} // namespace Encoding
