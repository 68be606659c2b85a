// The cross-promotion list as the ad server sends it. Whatever arrives, the read ends; a
// list it accepts holds no more games than the text could spell.
#include "FuzzSupport.h"
#include "ads/UIMarketingController.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::DataFolder();
    std::string text(reinterpret_cast<const char*>(data), size);
    if (auto list = UIMarketingController::ParseReply(text)) {
        if (list->CrossPromotionGameDataList.size() * 2 > size) {
            fuzz::Fail("more games than the reply could hold", __FILE__, __LINE__);
        }
    }
    return 0;
}
