#include "core/NumberFormat.h"

#include "platform/device/Platform.h"

#include <cstdlib>

std::string NumberFormat::FormatN0(long long value) {
    return FormatN0(value, _current);
}

std::string NumberFormat::FormatN0(long long value, const Culture& culture) {
    // Work on the magnitude as unsigned so the lowest value does not overflow.
    unsigned long long magnitude =
        value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    std::string digits = std::to_string(magnitude);
    std::string out;
    if (value < 0) {
        out += culture.NegativeSign;
    }
    const std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) {
            out += culture.GroupSeparator;
        }
        out += digits[i];
    }
    return out;
}

NumberFormat::Culture NumberFormat::FromLocaleName(std::string_view localeName) {
    std::string_view language = localeName.substr(0, localeName.find_first_of("_.-@"));
    Culture culture;
    // Languages that group with a full stop.
    for (std::string_view dot :
         {"de", "es", "it", "nl", "pt", "tr", "id", "da", "el", "ro", "hr", "sl", "vi"}) {
        if (language == dot) {
            culture.GroupSeparator = ".";
            return culture;
        }
    }
    // Languages that group with a no-break space.
    for (std::string_view space : {"fr", "ru", "pl", "cs", "sk", "sv", "nb", "fi", "uk", "hu", "bg"}) {
        if (language == space) {
            culture.GroupSeparator = "\u00a0";
            return culture;
        }
    }
    return culture;
}

NumberFormat::Culture NumberFormat::FromEnvironment() {
    for (const char* name : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            return FromLocaleName(value);
        }
    }
    // No locale in the environment (a phone): the system's language settings.
    return FromLocaleName(Platform::PreferredLocaleName());
}
