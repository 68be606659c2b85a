#include "ads/RewardedVideoOffer.h"

#include "ads/AdController.h"

void RewardedVideoOffer::Update() {
    Button* button = _button.Get();
    if (!button) {
        return;
    }
    AdController* ads = AdController::Instance.Get();
    if (!ads) {
        return; // a scene without ads (the screens alone) keeps the control as it was made
    }
    const bool available = ads->CanShowRewardBasedVideo();
    if (button->Interactable() != available) {
        button->SetInteractable(available);
    }
}
