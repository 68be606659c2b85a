#pragma once
// Which addresses from the ad server's replies the game may fetch (icons) or open (store
// pages): https only, as for the banner's links, and never a host on this device or its
// local network, unless it is the configured ad server's own host (a development server
// runs on this machine). A reply names any address it likes; this is where the game says no.
#include <string_view>

namespace AdAddresses {
bool Acceptable(std::string_view url);
} // namespace AdAddresses
