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

BoundedJson::Result BoundedJson::Parse(std::string_view text, const Options& options) {
    Result result;
    if (NestingDepth(text, options.MaxDepth) > options.MaxDepth) {
        result.Value = nlohmann::json(nlohmann::json::value_t::discarded);
        result.Error = Failure::TooDeep;
        return result;
    }
    if (options.RootMemberNames) {
        std::vector<std::string>& names = *options.RootMemberNames;
        names.clear();
        auto collect = [&names](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
            if (event == nlohmann::json::parse_event_t::key && depth == 1 && parsed.is_string()) {
                names.push_back(parsed.get<std::string>());
            }
            return true;
        };
        result.Value = nlohmann::json::parse(text.begin(), text.end(), collect, /*allow_exceptions=*/false);
    } else {
        result.Value = nlohmann::json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    }
    if (result.Value.is_discarded()) {
        result.Error = Failure::Malformed;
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
