#pragma once
// UTF-8, one code point at a time: what text drawing, text fields and the browser's typed
// characters share.
#include <cstddef>
#include <string>
#include <string_view>

// Decodes one UTF-8 code point at `i` and advances it; bad bytes (a stray continuation
// byte, a cut sequence, a surrogate, anything past U+10FFFF) give U+FFFD.
char32_t DecodeUtf8(std::string_view text, std::size_t& i);
void AppendUtf8(std::string& out, char32_t codepoint);
