#pragma once
// The coin counter label: counts to the stored coin count. Declared so far: the update
// the game controller calls after every coin change. The screen helper completes it.
#include "platform/Component.h"

class UIViewCoin : public Component {
public:
    // Counts the label to the stored SaveGameData::Coin over `duration` seconds.
    virtual void UpdateCoinText(float duration) = 0;
};
