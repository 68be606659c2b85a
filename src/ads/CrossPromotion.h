#pragma once
// On each of the cross-promotion buttons: gives the marketing controller the button's
// icon image. It does nothing else.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/Image.h"

class CrossPromotion : public Component {
public:
    CrossPromotion() = default;
    explicit CrossPromotion(Image* iconImage) : _iconImage(iconImage) {}
    Image* IconImage() const { return _iconImage.Get(); }

private:
    Ref<Image> _iconImage;
};
