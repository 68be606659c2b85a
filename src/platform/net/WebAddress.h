#pragma once
// Reading the parts of a web address that decide whether the game may open or fetch it:
// the scheme and the host. Addresses come from servers, so nothing here trusts their shape.
#include <string>
#include <string_view>

namespace WebAddress {
// "https://" (any case) followed by a host.
bool IsHttps(std::string_view url);
// The host of an absolute address, lower-cased, without user info, port or brackets
// ("https://User@[::1]:8443/x" gives "::1"); "" when there is none.
std::string Host(std::string_view url);
// A host on this device or its local network: "localhost" and names under ".localhost",
// ".local", ".lan", ".home.arpa" or ".internal", and literal IPv4 or IPv6 addresses of the
// loopback, private, link-local, shared, unspecified and multicast ranges (IPv4-mapped
// IPv6 included). Names that resolve there are not caught; literal addresses and the
// well-known local names are what a hostile reply can name directly.
bool IsLocalNetworkHost(std::string_view host);
} // namespace WebAddress
