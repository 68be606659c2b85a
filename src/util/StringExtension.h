#pragma once
#include <string>
#include <string_view>

class StringExtension {
public:
    // Removes every run of white space.
    static std::string RemoveWhiteSpaces(std::string_view str);
    // Removes line feeds, carriage returns and tabs; nothing else.
    static std::string RemoveSpecialCharacters(std::string_view str);
    // `str` up to and including the first occurrence of `input`; unchanged when `input`
    // is not found or is found only at index 0.
    static std::string RemoveEverythingAfterFirst(std::string_view str, std::string_view input);
    // The same with the last occurrence.
    static std::string RemoveEverythingAfterLast(std::string_view str, std::string_view input);
    static bool IsNullOrEmpty(const std::string* str) { return str == nullptr || str->empty(); }
    static bool IsNullOrEmpty(std::string_view str) { return str.empty(); }
};
