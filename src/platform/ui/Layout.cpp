/*
 * Measures UI objects and places them from the sizes found. PreferredSizeOf asks an object's
 * layout elements for a size; a vertical group is itself such an element, so nested groups measure
 * recursively. Placing writes anchors, size delta and anchored position on the children, while the
 * fitter writes only its own size delta. Both read Rect(), so the rectangle passed in must already
 * have been laid out.
 */
#include "platform/ui/Layout.h"

#include <algorithm>

float PreferredSizeOf(RectTransform& rect, int axis, float width) {
    ILayoutElement* best = nullptr;
    for (const auto& c : rect.GetSceneObject().Components()) {
        auto* e = dynamic_cast<ILayoutElement*>(c.get());
        if (!e || !c->Enabled()) {
            continue;
        }
        // A negative answer means no preference on this axis, so a LayoutElement with only its
        // height set leaves the width to another component.
        if (e->PreferredSize(axis, width) < 0.0f) {
            continue;
        }
        // The strict comparison lets the first component win when priorities are equal.
        if (!best || e->LayoutElementPriority() > best->LayoutElementPriority()) {
            best = e;
        }
    }
    if (best) {
        return best->PreferredSize(axis, width);
    }
    return rect.Rect().Size()[axis];
}

namespace {
bool Ignored(SceneObject& child) {
    auto* e = child.GetComponent<LayoutElement>();
    return e && e->IgnoreLayout;
}
} // namespace

float VerticalLayoutGroup::PreferredSize(int axis, float width) {
    SceneObject& self = GetSceneObject();
    float inner = width - Padding.Left - Padding.Right;
    float total = 0.0f;
    int count = 0;
    for (SceneObject* child : self.Children()) {
        RectTransform* r = child->ActiveInHierarchy() && !Ignored(*child) ? RectOf(child) : nullptr;
        if (!r) {
            continue;
        }
        float v = PreferredSizeOf(*r, axis, inner);
        // Stacked children need the widest width but the sum of their heights.
        total = axis == 0 ? std::max(total, v) : total + v;
        ++count;
    }
    if (axis == 0) {
        return total + Padding.Left + Padding.Right;
    }
    // Gaps lie only between children: heights 20, 20 and 20 with spacing 5 and padding 10 above
    // and below give 60 + 20 + 10 = 90.
    return total + Padding.Top + Padding.Bottom + Spacing * static_cast<float>(std::max(0, count - 1));
}

void VerticalLayoutGroup::SetLayout(RectTransform& self) {
    const UIRect& r = self.Rect();
    float inner = r.Width - Padding.Left - Padding.Right;
    float y = r.Height - Padding.Top; // from the bottom of the rectangle
    int count = 0;
    float used = 0.0f;
    for (SceneObject* child : GetSceneObject().Children()) {
        RectTransform* c = child->ActiveInHierarchy() && !Ignored(*child) ? RectOf(child) : nullptr;
        if (c) {
            used += ChildControlHeight ? PreferredSizeOf(*c, 1, inner) : c->SizeDelta().y;
            ++count;
        }
    }
    float extra = 0.0f;
    if (ChildForceExpandHeight && count > 0) {
        // Height 200, padding 10 + 10, spacing 10 and two children of 50 leave 70 free, so each
        // gets 35 more. An overfull group gives a negative value, which is clamped so that
        // children never shrink.
        float free = r.Height - Padding.Top - Padding.Bottom - Spacing * static_cast<float>(count - 1) - used;
        extra = std::max(0.0f, free) / static_cast<float>(count);
    }
    for (SceneObject* child : GetSceneObject().Children()) {
        RectTransform* c = child->ActiveInHierarchy() && !Ignored(*child) ? RectOf(child) : nullptr;
        if (!c) {
            continue;
        }
        float h = (ChildControlHeight ? PreferredSizeOf(*c, 1, inner) : c->SizeDelta().y) + extra;
        float w = ChildControlWidth ? inner : c->SizeDelta().x;
        c->SetAnchorMin({0.0f, 1.0f});
        c->SetAnchorMax({0.0f, 1.0f});
        c->SetSizeDelta({w, h});
        float x = Padding.Left + (inner - w) * ChildAlignmentX;
        // Anchored at the parent's top-left corner: y counts down from the top.
        float top = y - r.Height;
        // The pivot is what gets positioned, so the offset depends on it: with top at -10, height
        // 40 and pivot y 0.5, the child's y is -10 - 20 = -30.
        c->SetAnchoredPosition({x + w * c->Pivot().x, top - h * (1.0f - c->Pivot().y)});
        y -= h + Spacing;
    }
}

void ContentSizeFitter::SetLayout(RectTransform& self) {
    if (HorizontalFit == FitMode::PreferredSize) {
        self.SetSizeWithCurrentAnchors(0, PreferredSizeOf(self, 0, 0.0f));
    }
    if (VerticalFit == FitMode::PreferredSize) {
        // Height can depend on width, as with wrapped text. Setting the width above changes only
        // the size delta, not the stored rectangle read here.
        self.SetSizeWithCurrentAnchors(1, PreferredSizeOf(self, 1, self.Rect().Width));
    }
}
