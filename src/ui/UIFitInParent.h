#pragma once
// Sizes a centred panel to its preferred size, shrunk where the parent is smaller (less a
// margin on every side), so a tall list fits a landscape phone and a wide one a narrow
// upright one. A panel that would reach under the parent's top-right corner (where the
// rewarded-video control sits over the menus) keeps that corner's height free above and
// below it instead. A layout controller: it runs when its rectangle is laid out.
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>

class UIFitInParent : public Component, public ILayoutController {
public:
    UIFitInParent(glm::vec2 preferredSize, float margin, glm::vec2 clearCorner = {0.0f, 0.0f})
        : _preferredSize(preferredSize), _margin(margin), _clearCorner(clearCorner) {}
    void SetLayout(RectTransform& self) override {
        RectTransform* parent = self.ParentRect();
        if (!parent) {
            return;
        }
        const glm::vec2 room = parent->Rect().Size();
        const float width = std::max(0.0f, std::min(_preferredSize.x, room.x - 2.0f * _margin));
        const bool underCorner = (room.x + width) * 0.5f > room.x - _clearCorner.x;
        const float vertical = underCorner ? std::max(_margin, _clearCorner.y) : _margin;
        self.SetSizeDelta({width, std::max(0.0f, std::min(_preferredSize.y, room.y - 2.0f * vertical))});
    }
    bool DependsOnChildren() const override { return false; }

private:
    glm::vec2 _preferredSize;
    float _margin;
    glm::vec2 _clearCorner;
};
