#pragma once
// Hides an object that is meant only for iOS: at creation, on every other platform, it
// deactivates its own scene object.
#include "platform/engine/Component.h"

class ObjectDisabledNotOnIOS : public Component {
public:
    void Awake() override;
};
