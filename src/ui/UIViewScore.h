#pragma once
// The score counter label ("{0:n0} m"). Declared so far: the update the game controller
// calls after every score change. The screen helper completes it.
#include "platform/Component.h"

class UIViewScore : public Component {
public:
    // Counts the label to the stored SaveGameData::Score over `duration` seconds.
    virtual void UpdateScoreText(float duration) = 0;
};
