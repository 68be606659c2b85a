#pragma once
// platform/codec — bytes to bytes, no state: bounded JSON (BoundedJson.h), Base64 and URL
// escaping (this file), UTF-8 (Utf8.h), SHA-256 and HMAC (Sha256.h), the banner feed's
// cipher (Rijndael.h), shortest round-trip float text (FloatText.h).
// Uses nothing of ours (the bottom of the platform layer); every other folder may use it.
//
// Text encodings for web requests: Base64 (standard alphabet, "=" padding) and URL escaping.
// Base64 goes through OpenSSL on the desktop and through our own code (the Portable*
// functions, built everywhere so the tests compare the two) in the browser build.
#include <optional>
#include <string>
#include <string_view>

namespace Encoding {
std::string Base64Encode(std::string_view bytes);
// Nothing when `text` is not valid padded Base64: a length that is not a multiple of four,
// a character outside the alphabet, or "=" anywhere but as the last one or two characters.
std::optional<std::string> Base64Decode(std::string_view text);
std::string PortableBase64Encode(std::string_view bytes);
std::optional<std::string> PortableBase64Decode(std::string_view text);
// Escapes as form data: letters, digits and "-_.*" stay, a blank becomes "+", every other
// byte "%xx" with lowercase hexadecimal digits ("+" → "%2b", "/" → "%2f", "=" → "%3d").
std::string UrlEscapeFormData(std::string_view text);
} // namespace Encoding
