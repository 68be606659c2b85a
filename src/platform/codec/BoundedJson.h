#pragma once
// JSON parsing with a bound on nesting depth, for every file and reply the game reads.
//
// A document nested deeper than the bound is refused before it is parsed: the parser
// itself is iterative, but copying, comparing or printing a value recurses once per
// level, so a hostile or broken file 200,000 levels deep would overflow the stack
// wherever it is used next. Real files of this game are nested two or three levels.
//
// The caller logs the refusal (Describe gives the reason in words).
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

class BoundedJson {
public:
    static constexpr int DefaultMaxDepth = 256;

    enum class Failure { None, TooDeep, Malformed };

    struct Options {
        int MaxDepth = DefaultMaxDepth;
        // When set, receives the names of the root object's members in file order,
        // duplicates included (the parsed value keeps only the last of a duplicate).
        std::vector<std::string>* RootMemberNames = nullptr;
    };

    struct Result {
        nlohmann::json Value; // discarded unless Ok()
        Failure Error = Failure::None;
        bool Ok() const { return Error == Failure::None; }
    };

    static Result Parse(std::string_view text) { return Parse(text, Options{}); }
    static Result Parse(std::string_view text, const Options& options);

    // Deepest nesting of arrays and objects in `text`, counted without parsing (brackets
    // inside strings do not count). Stops counting once `limit` is passed.
    static int NestingDepth(std::string_view text, int limit);

    // "nested deeper than 256 levels", "not valid JSON".
    static std::string Describe(Failure failure, int maxDepth = DefaultMaxDepth);
};
