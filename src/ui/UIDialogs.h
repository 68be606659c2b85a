#pragma once
// Values the dialog texts are made from that belong to controllers still to come.
// SEAM(GameController): WarningColor, RewardColor, CurrencyName and the currency colour
// (CurrentCurrencyColorType / CurrencyColor / CurrencyColorText) move there.
// SEAM(AdController): AdmobRewardBasedVideoRewardAmount.
#include "platform/Color.h"

#include <string>

struct DialogTerms {
    Color WarningColor{0.91f, 0.30f, 0.24f, 1.0f};
    Color RewardColor{0.96f, 0.62f, 0.13f, 1.0f};
    std::string CurrencyName = "Coin";
    // The currency colour: with no currency colour type chosen yet it is white.
    Color CurrencyColor{1.0f, 1.0f, 1.0f, 1.0f};
    int RewardAmount = 20;
    static DialogTerms& Current() {
        static DialogTerms terms;
        return terms;
    }
};
