// The parts of the HTML view both builds share: the nesting check made before a page is
// read, the page as the browser's frame gets it, and the placement.
#include "platform/net/HtmlView.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace {
// Only `a` is folded, so `lower` must be given in lower case. The size test comes first because
// std::equal reads as many characters from `lower` as `a` has.
bool EqualsNoCase(std::string_view a, std::string_view lower) {
    return a.size() == lower.size() && std::equal(a.begin(), a.end(), lower.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == y;
           });
}

// These elements have no closing tag; if NestingDepth counted them, nothing would bring the depth
// down again.
bool IsVoidElement(std::string_view name) {
    static constexpr std::string_view names[] = {"area",  "base", "br",   "col",   "embed",  "hr",    "img",
                                                 "input", "link", "meta", "param", "source", "track", "wbr"};
    return std::any_of(std::begin(names), std::end(names),
                       [&](std::string_view n) { return EqualsNoCase(name, n); });
}

// Needs `at` no greater than text.size(), as the unsigned subtraction would wrap otherwise, and a
// `prefix` in lower case.
bool StartsWithNoCase(const std::string& text, std::size_t at, std::string_view prefix) {
    if (text.size() - at < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[at + i])) != prefix[i]) {
            return false;
        }
    }
    return true;
}
} // namespace

// The cheap tests run first, so the scan for nesting only reads pages within MaxBytes. `error` is
// written only on refusal.
bool HtmlView::Admissible(const std::string& html, const Options& options, std::string& error) {
    if (options.Width < 1 || options.Height < 1 || options.Width > 4096 || options.Height > 4096) {
        error = "view size out of range";
        return false;
    }
    if (html.size() > options.MaxBytes) {
        error = "page larger than " + std::to_string(options.MaxBytes) + " bytes";
        return false;
    }
    if (NestingDepth(html, options.MaxDepth) > options.MaxDepth) {
        error = "page nested deeper than " + std::to_string(options.MaxDepth) + " elements";
        return false;
    }
    return true;
}

// Counts open elements without matching names: a closing tag takes off one level whatever it
// closes. "<div><p>a<br></p></div>" gives 2: div makes 1, p makes 2, br is passed over, and the
// closing tags lead back to 0.
int HtmlView::NestingDepth(const std::string& html, int limit) {
    int depth = 0;
    int deepest = 0;
    std::size_t at = 0;
    while ((at = html.find('<', at)) != std::string::npos) {
        // A comment is skipped whole, so tags inside it don't count; one that never ends finishes
        // the scan.
        if (html.compare(at, 4, "<!--") == 0) {
            std::size_t end = html.find("-->", at + 4);
            at = end == std::string::npos ? html.size() : end + 3;
            continue;
        }
        std::size_t end = html.find('>', at);
        if (end == std::string::npos) {
            break;
        }
        bool closing = at + 1 < html.size() && html[at + 1] == '/';
        std::size_t nameStart = at + (closing ? 2 : 1);
        std::size_t nameEnd = nameStart;
        while (nameEnd < end && std::isalnum(static_cast<unsigned char>(html[nameEnd]))) {
            ++nameEnd;
        }
        // Looked at in place: a page of thousands of tags costs no allocation here.
        const std::string_view name = std::string_view(html).substr(nameStart, nameEnd - nameStart);
        bool selfClosed = html[end - 1] == '/';
        // A '<' with no letter or digit after it, as in "a < b>", yields an empty name and leaves
        // the depth alone.
        if (!name.empty() && html[at + 1] != '!') {
            if (closing) {
                // Held at 0 so that stray closing tags can't offset later openings:
                // "</p></p><b><i>" gives 2, not 0.
                depth = std::max(0, depth - 1);
            } else if (!selfClosed && !IsVoidElement(name)) {
                deepest = std::max(deepest, ++depth);
                // Past the limit the exact depth no longer matters to Admissible, so the rest of
                // the page goes unread.
                if (deepest > limit) {
                    return deepest;
                }
            }
        }
        at = end + 1;
    }
    return deepest;
}

std::string HtmlView::FramedPage(const std::string& html) {
    // What the frame adds goes first, before the page's own head: a <base> or a policy of
    // the page's cannot come before it.
    static const char head[] =
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; img-src https:; "
        "style-src 'unsafe-inline'; base-uri 'none'; form-action 'none'\">"
        "<meta name=\"referrer\" content=\"no-referrer\">"
        "<base target=\"_blank\">"
        "<style>html, body { overflow: hidden !important; }</style>";
    // Leading blanks and a doctype stay in front, so the page keeps its rendering mode.
    std::size_t at = 0;
    while (at < html.size() && std::isspace(static_cast<unsigned char>(html[at]))) {
        ++at;
    }
    if (StartsWithNoCase(html, at, "<!doctype")) {
        std::size_t end = html.find('>', at);
        // A doctype without its '>' has no end to insert after, so the additions go to the very
        // front.
        at = end == std::string::npos ? 0 : end + 1;
    } else {
        at = 0;
    }
    std::string framed;
    framed.reserve(html.size() + sizeof head);
    framed.append(html, 0, at);
    framed += head;
    framed.append(html, at, std::string::npos);
    return framed;
}

void HtmlView::Place(const Placement& placement) {
    if (placement == _placement) {
        return;
    }
    // Stored before the call because MoveFrame reads `_placement`. In the browser build it also
    // outlasts a call made with no page loaded, and Load applies it later.
    _placement = placement;
    MoveFrame();
}
