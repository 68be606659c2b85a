#pragma once
// Sizes a centred panel to its preferred size, shrunk where the parent is smaller (less a
// margin on every side), so a tall list fits a landscape phone and a wide one a narrow
// upright one. A layout controller: it runs when its rectangle is laid out.
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>

class UIFitInParent : public Component, public ILayoutController {
public:
    UIFitInParent(glm::vec2 preferredSize, float margin) : _preferredSize(preferredSize), _margin(margin) {}
    void SetLayout(RectTransform& self) override {
        RectTransform* parent = self.ParentRect();
        if (!parent) {
            return;
        }
        const glm::vec2 room = parent->Rect().Size() - glm::vec2(2.0f * _margin);
        self.SetSizeDelta({std::max(0.0f, std::min(_preferredSize.x, room.x)),
                           std::max(0.0f, std::min(_preferredSize.y, room.y))});
    }

private:
    glm::vec2 _preferredSize;
    float _margin;
};
