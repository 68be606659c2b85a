#include "ui/ScreenAds.h"

#include "ads/UIMarketingController.h"

// Each call is traced for the tests and forwards to its controller's Instance when the
// scene has one. The ad controller's calls forward once it is part of the scene.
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
