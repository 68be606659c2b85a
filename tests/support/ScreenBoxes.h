#pragma once
// Where an object's rectangle lies on the screen after the last layout: its box in pixels,
// origin bottom left.
#include "camera/ViewArea.h"
#include "platform/ui/RectTransform.h"

inline ScreenBox ScreenBoxOf(const SceneObject* o) {
    glm::vec2 c[4];
    RectOf(o)->GetScreenCorners(c);
    ScreenBox b{c[0], c[0]};
    for (glm::vec2 p : c) {
        b.Min = glm::min(b.Min, p);
        b.Max = glm::max(b.Max, p);
    }
    return b;
}
