#pragma once
// Automatic layout: a vertical layout group stacks its active children top to bottom;
// a content size fitter sizes its own rectangle to its preferred size (the text's, or the
// layout group's); a layout element overrides the preferred size of its object.
//
// Their fields are editor-set: the canvas lays a group out again when its rectangle, its
// children, their texts or their activity change. Code that changes a field (spacing,
// padding, a preferred size) after the first layout calls MarkLayoutDirty on the rectangle.
#include "platform/ui/Canvas.h"

struct RectOffset {
    float Left = 0.0f, Right = 0.0f, Top = 0.0f, Bottom = 0.0f;
};

class LayoutElement : public Component, public ILayoutElement {
public:
    float PreferredWidth = -1.0f; // negative: none
    float PreferredHeight = -1.0f;
    bool IgnoreLayout = false;
    float PreferredSize(int axis, float) override { return axis == 0 ? PreferredWidth : PreferredHeight; }
    int LayoutElementPriority() const override { return 1; }
};

// The preferred size of an object along an axis (layout element, then text or group,
// then its current size).
float PreferredSizeOf(RectTransform& rect, int axis, float width);

class VerticalLayoutGroup : public Component, public ILayoutController, public ILayoutElement {
public:
    RectOffset Padding;
    float Spacing = 0.0f;
    // Horizontal placement of children that do not fill the width: 0 left, 0.5 centre, 1 right.
    float ChildAlignmentX = 0.5f;
    bool ChildControlWidth = true;  // children get the group's inner width
    bool ChildControlHeight = true; // children get their preferred height
    bool ChildForceExpandHeight = false;

    void SetLayout(RectTransform& self) override;
    float PreferredSize(int axis, float width) override;
};

class ContentSizeFitter : public Component, public ILayoutController {
public:
    enum class FitMode { Unconstrained, PreferredSize };
    FitMode HorizontalFit = FitMode::Unconstrained;
    FitMode VerticalFit = FitMode::PreferredSize;
    void SetLayout(RectTransform& self) override;
    int LayoutPriority() const override { return 0; }
};
