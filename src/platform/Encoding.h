#pragma once
// Text encodings for web requests: Base64 (standard alphabet, "=" padding) and URL escaping.
#include <optional>
#include <string>
#include <string_view>

namespace Encoding {
std::string Base64Encode(std::string_view bytes);
// Nothing when `text` is not valid padded Base64.
std::optional<std::string> Base64Decode(std::string_view text);
// Escapes as form data: letters, digits and "-_.*" stay, a blank becomes "+", every other
// byte "%xx" with lowercase hexadecimal digits ("+" → "%2b", "/" → "%2f", "=" → "%3d").
std::string UrlEscapeFormData(std::string_view text);
} // namespace Encoding
