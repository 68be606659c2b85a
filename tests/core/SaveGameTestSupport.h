#pragma once
// Helpers shared by the save-file tests: the digests the game writes (OpenSSL's SHA-256 on
// the desktop) are checked with our own implementation, which is held to the standard
// vectors on its own.
#include "platform/codec/Sha256.h"

#include <string>
#include <string_view>

namespace savetest {

inline std::string ReferenceSha256Hex(std::string_view message) {
    return Sha256::ToHex(Sha256::PortableDigest(message));
}

// The file's text up to and including the last "HashOfContents", cut by hand.
inline std::string ReferenceCoveredText(const std::string& text) {
    std::size_t at = text.rfind("HashOfContents");
    return at == std::string::npos || at == 0 ? text : text.substr(0, at + 14);
}

// Replaces the digest value of a file text (the quoted value after the last member name).
inline std::string WithDigest(const std::string& text, const std::string& digest) {
    std::size_t name = text.rfind("\"HashOfContents\"");
    std::size_t open = text.find('"', text.find(':', name)) + 1;
    std::size_t close = text.find('"', open);
    return text.substr(0, open) + digest + text.substr(close);
}

// Gives a hand-made text the digest the game would compute for it.
inline std::string Signed(const std::string& text) {
    return WithDigest(text, ReferenceSha256Hex(ReferenceCoveredText(text)));
}

} // namespace savetest
