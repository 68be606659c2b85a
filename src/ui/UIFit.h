#pragma once
// Two layout helpers that keep every screen whole on any phone shape.
//
// UIPanelFit sits on a screen's card (the panel's visible body, stretched inside the
// panel that the transitions move and scale). While the room it has (the safe area above
// it, or the whole canvas) is smaller than the card plus a margin on each side, it scales
// the card down about its centre so that the card, and everything drawn inside it, fits
// that room; it never scales up. The panel's own scale stays the transitions' to animate.
//
// UITextFit sits on a label and shrinks its font below the designed size until the text
// fits its rectangle: one line across the width for a label that does not wrap (titles),
// or the wrapped block within the height for one that does. It measures again only when
// the text, the rectangle or the designed size changes.
#include "platform/ui/Canvas.h"

#include <string>

class Text;

class UIPanelFit : public Component, public ILayoutController {
public:
    // Canvas units kept free between the card and each edge of the canvas.
    float Margin = 12.0f;
    // A corner at the top right (width, height in units) that the card must not reach
    // under: where it would, it shrinks until it stands below that corner's height.
    glm::vec2 ClearCorner{0.0f, 0.0f};
    void SetLayout(RectTransform& self) override;
    bool DependsOnChildren() const override { return false; }
    // The scale of the last layout (1 when the card fits as designed).
    float FitScale() const { return _scale; }

private:
    float _scale = 1.0f;
};

class UITextFit : public Component, public ILayoutController {
public:
    // The size the label is designed at; 0 takes the label's size at the first layout.
    float DesignSize = 0.0f;
    void SetLayout(RectTransform& self) override;
    bool DependsOnChildren() const override { return false; }

private:
    std::string _fittedText;
    float _fittedWidth = -1.0f;
    float _fittedHeight = -1.0f;
    float _fittedDesign = -1.0f;
};
