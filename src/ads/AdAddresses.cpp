/*
 * Checks the scheme first, then the host; a local host passes only when it equals the host of an
 * https ServerURL, so an empty setting admits none.
 */
#include "ads/AdAddresses.h"

#include "ads/AdServerSettings.h"
#include "platform/net/WebAddress.h"

namespace AdAddresses {
bool Acceptable(std::string_view url) {
    if (!WebAddress::IsHttps(url)) {
        return false;
    }
    const std::string host = WebAddress::Host(url);
    if (!WebAddress::IsLocalNetworkHost(host)) {
        return true;
    }
    const std::string& server = AdServerSettings::Current().ServerURL;
    return !server.empty() && WebAddress::IsHttps(server) && WebAddress::Host(server) == host;
}
} // namespace AdAddresses
