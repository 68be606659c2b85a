#pragma once
// The screens' calls into the advertising and cross-promotion controllers, in one place.
//
// The game, pause and game-over screens show and hide the banner, ask for an interstitial
// and reload what is missing; the game screen asks the cross-promotion for a new game.
// Each call forwards to the controller when the scene has one and does nothing otherwise,
// so the screens keep their order of calls whichever controllers exist.
#include <functional>

namespace ScreenAds {
void DisplayBanner();
void HideBanner();
void DisplayInterstitial();
void CheckInternetConnectionAndRequest();
void UpdateCrossPromotionGame();
void HideCrossPromotion();

// Tests observe the calls, in order, by name (null: nobody listens).
inline std::function<void(const char*)> TraceForTests;
} // namespace ScreenAds
