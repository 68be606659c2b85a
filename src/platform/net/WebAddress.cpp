/*
 * Takes the host out of a URL and judges from its text alone, with no name lookup, whether it
 * points at this device or its local network. Host produces the form the checks rely on: lower
 * case, without brackets, port or trailing dots, so a URL goes through Host before
 * IsLocalNetworkHost. That check tries the local names first, then IPv6 if there is a colon, then
 * dotted IPv4, then other numeric spellings. An empty host or a malformed IPv6 address counts as
 * local. Nothing here keeps state between calls.
 */
#include "platform/net/WebAddress.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <optional>

namespace {
// The size test comes first because the subtraction would wrap around for a text shorter than the
// suffix.
bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Dotted decimal only (no octal, hex or short forms: those are refused as local below
// because a resolver may still read them as addresses).
std::optional<std::array<int, 4>> ParseIPv4(std::string_view host) {
    std::array<int, 4> parts{};
    std::size_t at = 0;
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            if (at >= host.size() || host[at] != '.') {
                return std::nullopt;
            }
            ++at;
        }
        std::size_t start = at;
        int value = 0;
        // At most three digits are taken, so value cannot overflow; a fourth digit is left over
        // and fails the dot or end test that follows.
        while (at < host.size() && std::isdigit(static_cast<unsigned char>(host[at])) && at - start < 3) {
            value = value * 10 + (host[at] - '0');
            ++at;
        }
        if (at == start || value > 255) {
            return std::nullopt;
        }
        parts[static_cast<std::size_t>(i)] = value;
    }
    if (at != host.size()) {
        return std::nullopt;
    }
    return parts;
}

bool IsLocalIPv4(const std::array<int, 4>& a) {
    return a[0] == 0 || a[0] == 10 || a[0] == 127 || (a[0] == 100 && a[1] >= 64 && a[1] < 128) ||
           (a[0] == 169 && a[1] == 254) || (a[0] == 172 && a[1] >= 16 && a[1] < 32) ||
           (a[0] == 192 && a[1] == 168) || (a[0] == 192 && a[1] == 0 && a[2] == 0) || a[0] >= 224;
}

// A host made of digits, dots and hex letters only that is not plain dotted decimal (a
// number like "2130706433" or "0x7f.1"): some resolvers read those as IPv4 addresses.
bool LooksLikeOddNumericHost(std::string_view host) {
    // Ordinary names may consist of hex letters too, so only a host that begins with a digit is
    // considered.
    if (host.empty() || !std::isdigit(static_cast<unsigned char>(host[0]))) {
        return false;
    }
    return std::all_of(host.begin(), host.end(), [](char c) {
        return std::isxdigit(static_cast<unsigned char>(c)) || c == '.' || c == 'x';
    });
}

// Nothing when `host` is no IPv6 address.
std::optional<bool> IsLocalIPv6(std::string_view host) {
    // Expand "::" so the leading groups can be read.
    std::array<std::uint32_t, 8> groups{};
    // Only the first "::" is the gap; a second one leaves an empty group in the tail, which
    // readGroups refuses.
    std::size_t gap = host.find("::");
    auto readGroups = [](std::string_view part, std::array<std::uint32_t, 8>& out, std::size_t& count,
                         std::optional<std::array<int, 4>>& v4) {
        count = 0;
        std::size_t at = 0;
        while (at < part.size()) {
            std::size_t end = part.find(':', at);
            std::string_view group = part.substr(at, end == std::string_view::npos ? part.npos : end - at);
            if (group.find('.') != std::string_view::npos) {
                v4 = ParseIPv4(group);
                // A dotted part fills two groups, so at most six may come before it.
                if (!v4 || count > 6) {
                    return false;
                }
                out[count++] = static_cast<std::uint32_t>((*v4)[0] << 8 | (*v4)[1]);
                out[count++] = static_cast<std::uint32_t>((*v4)[2] << 8 | (*v4)[3]);
            } else {
                if (group.empty() || group.size() > 4 || count >= 8) {
                    return false;
                }
                std::uint32_t value = 0;
                for (char c : group) {
                    if (!std::isxdigit(static_cast<unsigned char>(c))) {
                        return false;
                    }
                    // Letters must already be lower case, as Host returns them, for the
                    // subtraction from 'a' to give 10 to 15.
                    value = value * 16 +
                            static_cast<std::uint32_t>(
                                std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : c - 'a' + 10);
                }
                out[count++] = value;
            }
            if (end == std::string_view::npos) {
                break;
            }
            at = end + 1;
        }
        return true;
    };
    std::array<std::uint32_t, 8> head{}, tail{};
    std::size_t headCount = 0, tailCount = 0;
    std::optional<std::array<int, 4>> v4;
    if (gap == std::string_view::npos) {
        if (!readGroups(host, head, headCount, v4) || headCount != 8) {
            return std::nullopt;
        }
        groups = head;
    } else {
        // The two sides may hold seven groups at most, since the gap stands for at least one.
        // Either side may be empty, so "::" reads as eight zeros.
        if (!readGroups(host.substr(0, gap), head, headCount, v4) ||
            !readGroups(host.substr(gap + 2), tail, tailCount, v4) || headCount + tailCount > 7) {
            return std::nullopt;
        }
        std::copy_n(head.begin(), headCount, groups.begin());
        // The tail is aligned to the end and the zeros between stay: "fe80::1" puts 0xfe80 in
        // group 0 and 1 in group 7.
        std::copy_n(tail.begin(), tailCount, groups.begin() + static_cast<std::ptrdiff_t>(8 - tailCount));
    }
    const bool zeroPrefix = std::all_of(groups.begin(), groups.begin() + 5, [](auto g) { return g == 0; });
    if (zeroPrefix && (groups[5] == 0 || groups[5] == 0xffff)) {
        // ::, ::1, and IPv4-compatible or IPv4-mapped addresses: judged by their IPv4 part.
        if (groups[5] == 0 && groups[6] == 0 && groups[7] <= 1) {
            return true;
        }
        std::array<int, 4> a{static_cast<int>(groups[6] >> 8), static_cast<int>(groups[6] & 0xff),
                             static_cast<int>(groups[7] >> 8), static_cast<int>(groups[7] & 0xff)};
        return IsLocalIPv4(a);
    }
    const std::uint32_t first = groups[0];
    // Each mask keeps just the prefix bits of the first group: 0xfe00 keeps seven, so fc00 and
    // fd00 both match, and 0xffc0 keeps ten, so fe80 to febf match.
    return (first & 0xfe00) == 0xfc00     // unique local
           || (first & 0xffc0) == 0xfe80  // link-local
           || (first & 0xffc0) == 0xfec0  // site-local (old)
           || (first & 0xff00) == 0xff00; // multicast
}
} // namespace

namespace WebAddress {
bool IsHttps(std::string_view url) {
    static constexpr std::string_view prefix = "https://";
    if (url.size() <= prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) {
            return false;
        }
    }
    return !Host(url).empty();
}

std::string Host(std::string_view url) {
    std::size_t scheme = url.find("://");
    if (scheme == std::string_view::npos) {
        return {};
    }
    std::string_view rest = url.substr(scheme + 3);
    rest = rest.substr(0, rest.find_first_of("/?#\\"));
    if (std::size_t at = rest.rfind('@'); at != std::string_view::npos) {
        rest = rest.substr(at + 1);
    }
    std::string_view host;
    // Brackets are handled before the port, because the address inside has colons of its own.
    if (!rest.empty() && rest[0] == '[') {
        std::size_t close = rest.find(']');
        if (close == std::string_view::npos) {
            return {};
        }
        host = rest.substr(1, close - 1);
        // A zone such as "%eth0" names a network interface and is no part of the address;
        // IsLocalIPv6 would not read it.
        if (std::size_t zone = host.find('%'); zone != std::string_view::npos) {
            host = host.substr(0, zone);
        }
    } else {
        host = rest.substr(0, rest.find(':'));
    }
    std::string out(host);
    for (char& c : out) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    while (!out.empty() && out.back() == '.') {
        out.pop_back(); // "localhost." is localhost
    }
    return out;
}

bool IsLocalNetworkHost(std::string_view host) {
    if (host.empty()) {
        return true; // nothing to reach outside
    }
    // Suffixes begin with a dot so that only whole labels match: "printer.local" is local,
    // "notlocal" is not.
    if (host == "localhost" || EndsWith(host, ".localhost") || EndsWith(host, ".local") ||
        EndsWith(host, ".lan") || EndsWith(host, ".home.arpa") || EndsWith(host, ".internal")) {
        return true;
    }
    // Host leaves a colon only in what stood in brackets, since it cuts other hosts at the first
    // one. This goes before the IPv4 test because an IPv6 address may end in dotted form.
    if (host.find(':') != std::string_view::npos) {
        // An address in brackets; one that does not read as IPv6 is refused with the local ones.
        return IsLocalIPv6(host).value_or(true);
    }
    if (auto v4 = ParseIPv4(host)) {
        return IsLocalIPv4(*v4);
    }
    return LooksLikeOddNumericHost(host);
}
} // namespace WebAddress
