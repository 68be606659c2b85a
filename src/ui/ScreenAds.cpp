#include "ui/ScreenAds.h"

#include "ads/AdController.h"

// Each call is traced for the tests, then forwarded to the ad controller when the scene has
// one. The cross-promotion controller is not part of the scene yet: its two calls are only
// traced; when it arrives, they forward to its Instance here.
namespace {
void Trace(const char* name) {
    if (ScreenAds::TraceForTests) {
        ScreenAds::TraceForTests(name);
    }
}
AdController* Ads() {
    return AdController::Instance.Get();
}
} // namespace

namespace ScreenAds {
void DisplayBanner() {
    Trace("DisplayBanner");
    if (AdController* ads = Ads()) {
        ads->DisplayBanner();
    }
}
void HideBanner() {
    Trace("HideBanner");
    if (AdController* ads = Ads()) {
        ads->HideBanner();
    }
}
void DisplayInterstitial() {
    Trace("DisplayInterstitial");
    if (AdController* ads = Ads()) {
        ads->DisplayInterstitial();
    }
}
void CheckInternetConnectionAndRequest() {
    Trace("CheckInternetConnectionAndRequest");
    if (AdController* ads = Ads()) {
        ads->CheckInternetConnectionAndRequest();
    }
}
void UpdateCrossPromotionGame() {
    Trace("UpdateCrossPromotionGame");
}
void HideCrossPromotion() {
    Trace("HideCrossPromotion");
}
} // namespace ScreenAds
