#pragma once
// The coin counter label: "{0:n0}" of the stored coin count, counted on every change.
#include "ui/UIViewCounter.h"

#include <functional>

// Tests observe the count's ticks here (null: nobody listens).
inline std::function<void()> CoinCountTickSinkForTests;

class UIViewCoin : public UIViewCounter {
public:
    // Counts the label to the stored SaveGameData::Coin over `duration` seconds; with
    // `ticking` false the count makes no sound (another one marks the change).
    virtual void UpdateCoinText(float duration, bool ticking = true) {
        _ticking = ticking;
        CountTo(duration);
    }

protected:
    int Target() const override;
    std::string Format(int value) const override;
    // A coin's tick while the count runs, at most one per TickInterval seconds for all the
    // coin counters together: every screen's counter counts the same change at once.
    void OnCountStep() override;

private:
    static constexpr double TickInterval = 0.08;
    bool _ticking = true;
    static inline double _lastTick = -1.0;
};
