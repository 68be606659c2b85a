#include "ui/ScreenAds.h"

// The ad controller and the cross-promotion controller are not part of the scene yet:
// each call is traced for the tests and otherwise has nothing to reach. When they arrive,
// each function forwards to its controller's Instance here.
namespace {
void Trace(const char* name) {
    if (ScreenAds::TraceForTests) {
        ScreenAds::TraceForTests(name);
    }
}
} // namespace

namespace ScreenAds {
void DisplayBanner() {
    Trace("DisplayBanner");
}
void HideBanner() {
    Trace("HideBanner");
}
void DisplayInterstitial() {
    Trace("DisplayInterstitial");
}
void CheckInternetConnectionAndRequest() {
    Trace("CheckInternetConnectionAndRequest");
}
void UpdateCrossPromotionGame() {
    Trace("UpdateCrossPromotionGame");
}
void HideCrossPromotion() {
    Trace("HideCrossPromotion");
}
} // namespace ScreenAds
