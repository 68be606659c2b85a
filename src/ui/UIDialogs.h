#pragma once
// The values the dialog texts are made from. They come from the game controller when
// the scene has one (the colours, the currency name and colour); these defaults stand in
// for a scene without it (the screens scene on its own).
// SEAM(AdController): RewardAmount becomes AdController::AdmobRewardBasedVideoRewardAmount.
#include "platform/engine/Color.h"

#include <string>

struct DialogTerms {
    Color WarningColor{0.91f, 0.30f, 0.24f, 1.0f};
    Color RewardColor{0.96f, 0.62f, 0.13f, 1.0f};
    std::string CurrencyName = "Coin";
    // The currency colour: with no currency colour type chosen yet it is white.
    Color CurrencyColor{1.0f, 1.0f, 1.0f, 1.0f};
    int RewardAmount = 20;
    // The defaults used without a game controller (tests and the screens scene set them).
    static DialogTerms& Defaults() {
        static DialogTerms terms;
        return terms;
    }
    // The terms now: the game controller's values over the defaults.
    static DialogTerms Current();
};
