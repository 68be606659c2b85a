#pragma once
// The coin counter label: "{0:n0}" of the stored coin count, counted on every change.
#include "ui/UIViewCounter.h"

class UIViewCoin : public UIViewCounter {
public:
    // Counts the label to the stored SaveGameData::Coin over `duration` seconds.
    virtual void UpdateCoinText(float duration) { CountTo(duration); }

protected:
    int Target() const override;
    std::string Format(int value) const override;
};
