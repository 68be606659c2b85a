#pragma once
// The score counter label: "{0:n0} m" of the stored score, counted on every change.
#include "ui/UIViewCounter.h"

class UIViewScore : public UIViewCounter {
public:
    // Counts the label to the stored SaveGameData::Score over `duration` seconds.
    virtual void UpdateScoreText(float duration) { CountTo(duration); }

protected:
    int Target() const override;
    std::string Format(int value) const override;
};
