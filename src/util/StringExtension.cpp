/*
 * Builds filtered or shortened copies of text; the views passed in are read and never changed. An
 * empty input leaves the text whole.
 */
#include "util/StringExtension.h"

#include <cctype>

std::string StringExtension::RemoveWhiteSpaces(std::string_view str) {
    std::string out;
    out.reserve(str.size());
    for (char c : str) {
        // The cast matters: std::isspace is undefined for negative values, which a plain char can
        // hold for bytes above 127.
        if (!std::isspace(static_cast<unsigned char>(c))) {
            out.push_back(c);
        }
    }
    return out;
}

std::string StringExtension::RemoveSpecialCharacters(std::string_view str) {
    std::string out;
    out.reserve(str.size());
    for (char c : str) {
        if (c != '\n' && c != '\r' && c != '\t') {
            out.push_back(c);
        }
    }
    return out;
}

std::string StringExtension::RemoveEverythingAfterFirst(std::string_view str, std::string_view input) {
    std::size_t i = str.find(input);
    // Searching "a/b/c" for "/" gives index 1, so "a/" is kept.
    if (i == std::string_view::npos || i == 0) {
        return std::string(str);
    }
    return std::string(str.substr(0, i + input.size()));
}

std::string StringExtension::RemoveEverythingAfterLast(std::string_view str, std::string_view input) {
    // The same "a/b/c" gives index 3 here, keeping "a/b/".
    std::size_t i = str.rfind(input);
    if (i == std::string_view::npos || i == 0) {
        return std::string(str);
    }
    return std::string(str.substr(0, i + input.size()));
}
