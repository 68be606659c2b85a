// The ad server's reply to the custom banner feed, as it comes over the network: any bytes
// must be refused or read without a crash, and a reply that reads gives the same action
// and body when read again.
#include "FuzzSupport.h"
#include "ads/CustomBannerFeed.h"
#include "platform/engine/Engine.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Engine engine; // refusals are logged through the facade
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto first = CustomBannerFeed::ParseReply(text);
    auto second = CustomBannerFeed::ParseReply(text);
    FUZZ_CHECK(first.has_value() == second.has_value());
    if (first) {
        FUZZ_CHECK(first->Action == second->Action && first->Body == second->Body);
    }
    return 0;
}
