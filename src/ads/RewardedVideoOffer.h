#pragma once
// The rewarded-video coins control ("Free"): offered only while a video can be shown, that
// is while the ads service has one loaded and the device is online. Otherwise it stays in
// its place, greyed out and not tappable, so the player is never asked about an ad that
// would only end in "try again later". The ad controller's info boxes remain for the
// moment between the question and the video.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/Selectable.h"

class RewardedVideoOffer : public Component {
public:
    explicit RewardedVideoOffer(Button* button) : _button(button) {}
    void Update() override;

private:
    Ref<Button> _button;
};
