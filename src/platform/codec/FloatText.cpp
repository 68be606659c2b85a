#include "platform/codec/FloatText.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace FloatText {
namespace {
// Length of the longest prefix of [first, last) that from_chars' general format reads as
// a float: -?(digits[.digits]|.digits)([eE][+-]?digits)?, or -?inf(inity)?, or
// -?nan(chars)?. Zero when there is none.
std::size_t ScanFloat(const char* first, const char* last) {
    const char* p = first;
    if (p != last && *p == '-') {
        ++p;
    }
    auto matchWord = [&](const char* q, const char* word) -> const char* {
        for (; *word; ++word, ++q) {
            if (q == last || (*q | 0x20) != *word) {
                return nullptr;
            }
        }
        return q;
    };
    if (const char* q = matchWord(p, "inf")) {
        if (const char* r = matchWord(q, "inity")) {
            q = r;
        }
        return static_cast<std::size_t>(q - first);
    }
    if (const char* q = matchWord(p, "nan")) {
        if (q != last && *q == '(') {
            const char* r = q + 1;
            while (r != last && (std::isalnum(static_cast<unsigned char>(*r)) || *r == '_')) {
                ++r;
            }
            if (r != last && *r == ')') {
                q = r + 1;
            }
        }
        return static_cast<std::size_t>(q - first);
    }
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const char* digitsStart = p;
    while (p != last && isDigit(*p)) {
        ++p;
    }
    bool any = p != digitsStart;
    if (p != last && *p == '.') {
        const char* q = p + 1;
        while (q != last && isDigit(*q)) {
            ++q;
        }
        if (any || q != p + 1) {
            any = true;
            p = q;
        }
    }
    if (!any) {
        return 0;
    }
    if (p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) {
            ++q;
        }
        const char* expDigits = q;
        while (q != last && isDigit(*q)) {
            ++q;
        }
        if (q != expDigits) {
            p = q;
        }
    }
    return static_cast<std::size_t>(p - first);
}
} // namespace

std::to_chars_result ToCharsFallback(char* first, char* last, float value) {
    char buffer[64];
    int n = 0;
    if (std::isnan(value)) {
        n = std::snprintf(buffer, sizeof buffer, "%s", std::signbit(value) ? "-nan" : "nan");
    } else if (std::isinf(value)) {
        n = std::snprintf(buffer, sizeof buffer, "%s", value < 0 ? "-inf" : "inf");
    } else {
        // The fewest significant digits that read back to the same float (nine always do).
        char sci[32];
        int digits = 1;
        for (; digits <= 9; ++digits) {
            std::snprintf(sci, sizeof sci, "%.*e", digits - 1, static_cast<double>(value));
            float back = std::strtof(sci, nullptr);
            if (std::memcmp(&back, &value, sizeof back) == 0) {
                break;
            }
        }
        // Those digits and the exponent, placed in the plain form as well; the shorter of
        // the two is written, the plain one on a tie, as to_chars does.
        const char* p = sci;
        bool negative = *p == '-';
        if (negative) {
            ++p;
        }
        char mantissa[16];
        int count = 0;
        for (; *p && *p != 'e'; ++p) {
            if (*p != '.') {
                mantissa[count++] = *p;
            }
        }
        int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
        char plain[64];
        int m = 0;
        if (negative) {
            plain[m++] = '-';
        }
        if (exponent >= count - 1) {
            // A whole number: to_chars writes its exact value, not the digits padded.
            m = std::snprintf(plain, sizeof plain, "%.0f", static_cast<double>(value));
        } else if (exponent >= 0) {
            for (int i = 0; i < count; ++i) {
                plain[m++] = mantissa[i];
                if (i == exponent) {
                    plain[m++] = '.';
                }
            }
        } else {
            plain[m++] = '0';
            plain[m++] = '.';
            for (int i = 0; i < -exponent - 1 && m < 50; ++i) {
                plain[m++] = '0';
            }
            for (int i = 0; i < count; ++i) {
                plain[m++] = mantissa[i];
            }
        }
        int scientificLength = static_cast<int>(std::strlen(sci));
        if (m <= scientificLength && m < 60) {
            std::memcpy(buffer, plain, static_cast<std::size_t>(m));
            n = m;
        } else {
            std::memcpy(buffer, sci, static_cast<std::size_t>(scientificLength));
            n = scientificLength;
        }
    }
    if (n < 0 || last - first < n) {
        return {last, std::errc::value_too_large};
    }
    std::memcpy(first, buffer, static_cast<std::size_t>(n));
    return {first + n, std::errc()};
}

std::from_chars_result FromCharsFallback(const char* first, const char* last, float& value) {
    std::size_t length = ScanFloat(first, last);
    if (length == 0) {
        return {first, std::errc::invalid_argument};
    }
    // strtof wants a terminated string; a number this long is rare, so the heap is fine.
    char small[64];
    std::string large;
    const char* text = small;
    if (length < sizeof small) {
        std::memcpy(small, first, length);
        small[length] = '\0';
    } else {
        large.assign(first, length);
        text = large.c_str();
    }
    errno = 0;
    char* end = nullptr;
    float parsed = std::strtof(text, &end);
    if (end != text + length) {
        return {first, std::errc::invalid_argument};
    }
    if (errno == ERANGE) {
        // Too large, or so small it would lose every digit: the value is left alone, as
        // from_chars does.
        if (std::isinf(parsed) || parsed == 0.0f) {
            return {first + length, std::errc::result_out_of_range};
        }
    }
    value = parsed;
    return {first + length, std::errc()};
}

#if defined(__cpp_lib_to_chars)
std::to_chars_result ToChars(char* first, char* last, float value) {
    return std::to_chars(first, last, value);
}
std::from_chars_result FromChars(const char* first, const char* last, float& value) {
    return std::from_chars(first, last, value);
}
#else
std::to_chars_result ToChars(char* first, char* last, float value) {
    return ToCharsFallback(first, last, value);
}
std::from_chars_result FromChars(const char* first, const char* last, float& value) {
    return FromCharsFallback(first, last, value);
}
#endif
} // namespace FloatText
