#include "ui/ScreenAds.h"

#include "ads/AdController.h"
#include "ads/UIMarketingController.h"

// Each call is traced for the tests, then forwarded to its controller's Instance when the
// scene has one.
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
    if (UIMarketingController* m = UIMarketingController::Instance.Get()) {
        m->UpdateCrossPromotionGame();
    }
}
void HideCrossPromotion() {
    Trace("HideCrossPromotion");
    if (UIMarketingController* m = UIMarketingController::Instance.Get()) {
        m->HideCrossPromotion();
    }
}
void DisplayCrossPromotion() {
    Trace("DisplayCrossPromotion");
    if (UIMarketingController* m = UIMarketingController::Instance.Get()) {
        m->DisplayCrossPromotion();
    }
}
bool CrossPromotionGameLoaded() {
    UIMarketingController* m = UIMarketingController::Instance.Get();
    return m && m->CrossPromotionGameLoaded();
}
} // namespace ScreenAds
