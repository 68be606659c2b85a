#pragma once
// Whole numbers with the culture's digit grouping and no decimals ("{0:n0}").
//
// The grouping is our own code: the C++ locale throws for cultures that are not generated
// on the machine, so it cannot be relied on. The culture defaults to English (1,234,567);
// FromLocaleName picks the separator of a few common languages from a locale name such as
// "de_DE.UTF-8".
#include <string>
#include <string_view>

struct NumberCulture {
    std::string GroupSeparator = ",";
    std::string NegativeSign = "-";
};

class NumberFormat {
public:
    using Culture = NumberCulture;

    static std::string FormatN0(long long value);
    static std::string FormatN0(long long value, const Culture& culture);

    static const Culture& CurrentCulture() { return _current; }
    static void SetCurrentCulture(Culture culture) { _current = std::move(culture); }
    // The culture of a locale name; English for names it does not know.
    static Culture FromLocaleName(std::string_view localeName);
    // The culture of the environment (LC_ALL, LC_NUMERIC, LANG, in that order), else of
    // the system's preferred locale; English when none is known.
    static Culture FromEnvironment();

private:
    static inline Culture _current;
};
