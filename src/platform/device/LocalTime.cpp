/*
 * Writes a time as local date and clock text in the style of a culture. CultureName picks the
 * culture from the test override or the environment, Pattern looks up its format in a fixed table,
 * and ShortDateLongTime walks that format letter by letter, replacing field letters with numbers
 * and copying the rest. Unknown cultures fall back first to their language and then to the table's
 * first entry.
 */
#include "platform/device/LocalTime.h"

#include <cstdio>
#include <cstdlib>

namespace {
// Both views point at string literals, so Pattern can return one without a lifetime concern.
struct CulturePattern {
    std::string_view Culture; // a language ("de") or a language and region ("en-GB")
    std::string_view Pattern;
};

// Full names first; a language alone stands for its regions not listed.
constexpr CulturePattern Patterns[] = {
    {"en-US", "M/d/yyyy h:mm:ss tt"},  {"en-GB", "dd/MM/yyyy HH:mm:ss"},  {"en-IE", "dd/MM/yyyy HH:mm:ss"},
    {"en-AU", "d/MM/yyyy h:mm:ss tt"}, {"en-NZ", "d/MM/yyyy h:mm:ss tt"}, {"en-CA", "yyyy-MM-dd h:mm:ss tt"},
    {"en-IN", "dd-MM-yyyy HH:mm:ss"},  {"pt-BR", "dd/MM/yyyy HH:mm:ss"},  {"fr-CA", "yyyy-MM-dd HH:mm:ss"},
    {"de-CH", "dd.MM.yyyy HH:mm:ss"},  {"en", "M/d/yyyy h:mm:ss tt"},     {"de", "dd.MM.yyyy HH:mm:ss"},
    {"fr", "dd/MM/yyyy HH:mm:ss"},     {"es", "dd/MM/yyyy H:mm:ss"},      {"it", "dd/MM/yyyy HH:mm:ss"},
    {"pt", "dd/MM/yyyy HH:mm:ss"},     {"nl", "d-M-yyyy HH:mm:ss"},       {"da", "dd-MM-yyyy HH:mm:ss"},
    {"sv", "yyyy-MM-dd HH:mm:ss"},     {"nb", "dd.MM.yyyy HH:mm:ss"},     {"fi", "d.M.yyyy H.mm.ss"},
    {"pl", "dd.MM.yyyy HH:mm:ss"},     {"cs", "dd.MM.yyyy H:mm:ss"},      {"ru", "dd.MM.yyyy H:mm:ss"},
    {"uk", "dd.MM.yyyy H:mm:ss"},      {"tr", "dd.MM.yyyy HH:mm:ss"},     {"ja", "yyyy/MM/dd H:mm:ss"},
    {"zh", "yyyy/M/d H:mm:ss"},        {"ko", "yyyy-MM-dd tt h:mm:ss"},   {"hu", "yyyy. MM. dd. H:mm:ss"},
};

constexpr std::string_view DefaultCulture = "en-US";

// "de_DE.UTF-8@euro" -> "de-DE"; "C", "POSIX" and empty -> "".
std::string FromLocaleName(std::string_view name) {
    // Without a suffix find_first_of gives npos and substr keeps the whole name. Cutting first
    // also turns "C.UTF-8" into "C", which the next test catches.
    const std::size_t end = name.find_first_of(".@");
    name = name.substr(0, end);
    if (name.empty() || name == "C" || name == "POSIX") {
        return {};
    }
    std::string culture(name);
    for (char& c : culture) {
        if (c == '_') {
            c = '-';
        }
    }
    return culture;
}

// The width is a minimum with leading zeros: 7 at width 2 gives "07", while 2026 is never
// shortened.
void AppendNumber(std::string& out, int value, int width) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*d", width, value);
    out += text;
}
} // namespace

std::string LocalTime::CultureName() {
    // The override is returned as it is, so it must already use a hyphen, as in "de-DE".
    if (_cultureForTests) {
        return *_cultureForTests;
    }
    for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* value = std::getenv(variable);
        // The first variable that is not empty decides, even when it names C: LC_ALL=C with
        // LANG=de_DE gives en-US.
        if (value && *value) {
            std::string culture = FromLocaleName(value);
            return culture.empty() ? std::string(DefaultCulture) : culture;
        }
    }
    return std::string(DefaultCulture);
}

std::string_view LocalTime::Pattern(std::string_view culture) {
    for (const CulturePattern& p : Patterns) {
        if (p.Culture == culture) {
            return p.Pattern;
        }
    }
    // "de-AT" has no entry of its own and becomes "de"; a name without a hyphen stays whole.
    const std::string_view language = culture.substr(0, culture.find('-'));
    for (const CulturePattern& p : Patterns) {
        if (p.Culture == language) {
            return p.Pattern;
        }
    }
    // Relies on en-US staying first in the table.
    return Patterns[0].Pattern;
}

std::string LocalTime::ShortDateLongTime(std::time_t time) {
    return ShortDateLongTime(time, CultureName());
}

std::string LocalTime::ShortDateLongTime(std::time_t time, std::string_view culture) {
    std::tm local{};
    // Fails when the year does not fit the tm fields; the caller then gets an empty string.
    if (localtime_r(&time, &local) == nullptr) {
        return {};
    }
    const std::string_view pattern = Pattern(culture);
    std::string out;
    out.reserve(32);
    for (std::size_t i = 0; i < pattern.size();) {
        const char c = pattern[i];
        // Counts equal letters in a row, since the length of a run selects the padding: on the
        // 5th, "d" writes 5 and "dd" writes 05.
        std::size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c) {
            ++run;
        }
        const int width = run >= 2 ? 2 : 1;
        switch (c) {
        case 'd':
            AppendNumber(out, local.tm_mday, width);
            break;
        case 'M':
            AppendNumber(out, local.tm_mon + 1, width);
            break;
        case 'y':
            // tm_year counts from 1900, so 126 is written as 2026, and tm_mon above counts from 0.
            AppendNumber(out, local.tm_year + 1900, 4);
            break;
        case 'h': {
            // On the 12-hour clock midnight and noon both leave 0 and are written as 12; 13
            // becomes 1.
            const int hour = local.tm_hour % 12;
            AppendNumber(out, hour == 0 ? 12 : hour, width);
            break;
        }
        case 'H':
            AppendNumber(out, local.tm_hour, width);
            break;
        case 'm':
            AppendNumber(out, local.tm_min, 2);
            break;
        case 's':
            AppendNumber(out, local.tm_sec, 2);
            break;
        case 't':
            // Written once for the whole "tt" run.
            out += local.tm_hour < 12 ? "AM" : "PM";
            break;
        default:
            // Separators are copied with their full run, such as the dot and blank in the
            // Hungarian pattern.
            out.append(run, c);
            break;
        }
        // Skips the whole run; the loop header has no step of its own.
        i += run;
    }
    return out;
}
