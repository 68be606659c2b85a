#include "ui/UIFit.h"

#include "platform/ui/SafeArea.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

void UIPanelFit::SetLayout(RectTransform& self) {
    Canvas* canvas = self.LaidOutBy();
    RectTransform* root = canvas ? canvas->Root() : nullptr;
    if (!root) {
        return;
    }
    // The card fits the safe area it is laid out in (already placed: parents come first),
    // or the whole canvas where there is none.
    for (SceneObject* o = GetSceneObject().Parent(); o; o = o->Parent()) {
        if (o->GetComponent<SafeAreaRect>()) {
            root = RectOf(o) ? RectOf(o) : root;
            break;
        }
    }
    const glm::vec2 room = root->Rect().Size() - glm::vec2(2.0f * Margin);
    const glm::vec2 design = self.Rect().Size();
    float s = 1.0f;
    if (design.x > 0.0f && design.y > 0.0f) {
        s = std::min({1.0f, room.x / design.x, room.y / design.y});
    }
    if (ClearCorner.x > 0.0f && ClearCorner.y > 0.0f && design.y > 0.0f) {
        const glm::vec2 full = root->Rect().Size();
        const float right = full.x * 0.5f + self.AnchoredPosition().x + design.x * s * 0.5f;
        const float top = (full.y - design.y * s) * 0.5f;
        if (right > full.x - ClearCorner.x && top < ClearCorner.y) {
            s = std::min(s, (full.y - 2.0f * ClearCorner.y) / design.y);
        }
    }
    // A canvas smaller than the margins still shows a (tiny) card rather than none.
    s = std::isfinite(s) ? std::max(s, 0.05f) : 1.0f;
    if (s != _scale || self.LocalScale().x != s) {
        _scale = s;
        self.SetLocalScale({s, s, 1.0f});
    }
}

void UITextFit::SetLayout(RectTransform& self) {
    Text* text = GetSceneObject().GetComponent<Text>();
    if (!text) {
        return;
    }
    if (DesignSize <= 0.0f) {
        DesignSize = text->FontSize();
    }
    const UIRect& r = self.Rect();
    if (text->GetText() == _fittedText && r.Width == _fittedWidth && r.Height == _fittedHeight &&
        DesignSize == _fittedDesign) {
        return;
    }
    _fittedText = text->GetText();
    _fittedWidth = r.Width;
    _fittedHeight = r.Height;
    _fittedDesign = DesignSize;
    text->SetFontSize(DesignSize);
    if (r.Width <= 0.0f || r.Height <= 0.0f || _fittedText.empty()) {
        return;
    }
    // Glyph advances grow with the size about linearly; a little slack covers rounding to
    // whole pixels on screen.
    constexpr float Slack = 0.96f;
    float size = DesignSize;
    if (!text->Wrap()) {
        float width = text->PreferredSize(0, 0.0f);
        float height = text->PreferredSize(1, r.Width);
        float k = 1.0f;
        if (width > r.Width * Slack) {
            k = std::min(k, r.Width * Slack / width);
        }
        if (height > r.Height) {
            k = std::min(k, r.Height / height);
        }
        size = DesignSize * k;
    }
    // Glyphs are sized in whole pixels, so the first guess may still be a little too
    // large: shrink in small steps until the text fits.
    auto fits = [&] {
        if (text->Wrap()) {
            return text->PreferredSize(1, r.Width * Slack) <= r.Height;
        }
        return text->PreferredSize(0, 0.0f) <= r.Width * Slack && text->PreferredSize(1, r.Width) <= r.Height;
    };
    text->SetFontSize(size);
    for (int i = 0; i < 16 && !fits(); ++i) {
        size *= 0.94f;
        text->SetFontSize(size);
    }
}
