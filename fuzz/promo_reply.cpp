// The ad server's cross-promotion reply (the games to promote, their icons and store
// pages), as it comes over the network: any bytes are refused or read without a crash, the
// same way every time.
#include "FuzzSupport.h"
#include "ads/UIMarketingController.h"
#include "platform/engine/Engine.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Engine engine;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto first = UIMarketingController::ParseReply(text);
    auto second = UIMarketingController::ParseReply(text);
    FUZZ_CHECK(first.has_value() == second.has_value());
    if (first) {
        FUZZ_CHECK(first->CrossPromotionGameDataList.size() == second->CrossPromotionGameDataList.size());
        FUZZ_CHECK(first->CrossPromotionGameDataList.size() <= UIMarketingController::MaxGames);
    }
    return 0;
}
