#pragma once
// Float <-> text in the shortest form that reads back bit for bit, with the calling
// conventions of std::to_chars / std::from_chars (no locale, no leading spaces or '+').
//
// Where the standard library has the float forms they are used; where it has not (the
// browser build's libc++), a fallback built on the C library does the same job: it tries
// 1..9 significant digits and keeps the first that parses back to the same bits, and it
// parses only what from_chars accepts before handing the digits to strtof.
#include <charconv>

namespace FloatText {
std::to_chars_result ToChars(char* first, char* last, float value);
std::from_chars_result FromChars(const char* first, const char* last, float& value);

// The fallbacks themselves, always built so the native tests can hold them to the
// standard library's results.
std::to_chars_result ToCharsFallback(char* first, char* last, float value);
std::from_chars_result FromCharsFallback(const char* first, const char* last, float& value);
} // namespace FloatText
