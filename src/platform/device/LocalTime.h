#pragma once
// The local date and time as the user's culture writes them: the short date and the long
// time ("12/23/2026 8:30:13 AM" in en-US, "23.12.2026 08:30:13" in de-DE).
//
// The culture comes from the environment (LC_ALL, then LC_TIME, then LANG: "de_DE.UTF-8"
// is de-DE). The C++ locale is not used: on a fresh machine only C and POSIX exist and
// std::locale("") throws for anything else. A culture we have no table for, and C/POSIX,
// write as en-US, the game's default culture.
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

class LocalTime {
public:
    // "de-DE", "en-US", ...
    static std::string CultureName();
    static std::string ShortDateLongTime(std::time_t time);
    static std::string ShortDateLongTime(std::time_t time, std::string_view culture);
    // The pattern of a culture: d dd M MM yyyy h hh H HH mm ss tt (AM/PM).
    static std::string_view Pattern(std::string_view culture);

    static void SetCultureForTests(std::optional<std::string> culture) {
        _cultureForTests = std::move(culture);
    }

private:
    static inline std::optional<std::string> _cultureForTests;
};
