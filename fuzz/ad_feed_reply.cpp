// The custom banner feed's reply as the ad server sends it: the member-name rewrite, then
// the bounded JSON read. Whatever arrives, the read ends, and a reply it accepts has text
// members only.
#include "FuzzSupport.h"
#include "ads/CustomBannerFeed.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::DataFolder();
    std::string text(reinterpret_cast<const char*>(data), size);
    if (auto reply = CustomBannerFeed::ParseReply(text)) {
        // The rewrite never makes a reply longer than it came.
        if (reply->Action.size() + reply->Body.size() > size) {
            fuzz::Fail("reply members longer than the reply", __FILE__, __LINE__);
        }
    }
    return 0;
}
