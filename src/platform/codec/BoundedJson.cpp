#include "platform/codec/BoundedJson.h"

int BoundedJson::NestingDepth(std::string_view text, int limit) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i; // the escaped character cannot end the string
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case '[':
        case '{':
            if (++depth > deepest) {
                deepest = depth;
                if (deepest > limit) {
                    return deepest;
                }
            }
            break;
        case ']':
        case '}':
            // Unbalanced closers make the text malformed; the parser says so.
            depth = depth > 0 ? depth - 1 : 0;
            break;
        default:
            break;
        }
    }
    return deepest;
}

namespace {
// The names of the root object's members in the order they stand, duplicates included.
class RootMemberNames : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit RootMemberNames(std::vector<std::string>& names) : _names(names) {}
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return Enter(); }
    bool key(string_t& name) override {
        if (_depth == 1) {
            _names.push_back(name);
        }
        return true;
    }
    bool end_object() override { return Leave(); }
    bool start_array(std::size_t) override { return Enter(); }
    bool end_array() override { return Leave(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

private:
    bool Enter() {
        ++_depth;
        return true;
    }
    bool Leave() {
        --_depth;
        return true;
    }
    std::vector<std::string>& _names;
    int _depth = 0;
};
} // namespace

BoundedJson::Result BoundedJson::Parse(std::string_view text, const Options& options) {
    Result result;
    if (options.RootMemberNames) {
        options.RootMemberNames->clear();
    }
    if (NestingDepth(text, options.MaxDepth) > options.MaxDepth) {
        result.Value = nlohmann::json(nlohmann::json::value_t::discarded);
        result.Error = Failure::TooDeep;
        return result;
    }
    result.Value = nlohmann::json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (result.Value.is_discarded()) {
        result.Error = Failure::Malformed;
        return result;
    }
    if (options.RootMemberNames) {
        // A second, reading-only pass. The parser's own per-event callback would do it in
        // the same pass, but it looks through a container's elements again at the end of
        // each object in it: an array of a hundred thousand {} (a quarter of a megabyte)
        // would take minutes.
        RootMemberNames names(*options.RootMemberNames);
        nlohmann::json::sax_parse(text.begin(), text.end(), &names);
    }
    return result;
}

std::string BoundedJson::Describe(Failure failure, int maxDepth) {
    switch (failure) {
    case Failure::None:
        return "valid JSON";
    case Failure::TooDeep:
        return "nested deeper than " + std::to_string(maxDepth) + " levels";
    case Failure::Malformed:
        return "not valid JSON";
    }
    return "not valid JSON";
}
