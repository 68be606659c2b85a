#pragma once
// The diagnostics overlay's frame: six corner and edge groups on a canvas of their own, into
// which the panels (DebugFPS, DebugScreen) dock themselves.
//
// The controller sits on the overlay's scene object; the canvas is one of its children and
// the root rectangle fills that canvas. At creation it registers (pattern A), makes the root
// fill the canvas and builds one group per anchor type under it: a vertically stacking
// rectangle that sizes itself to its panels, with a dark background. A group is active only
// while it holds a panel. On the desktop F1 shows and hides the whole overlay.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

#include <array>
#include <functional>
#include <glm/vec2.hpp>
#include <string>

class Canvas;
class Image;
class RectTransform;

class DebugController : public Component {
public:
    enum class AnchorType {
        TopLeft = 0,
        TopCenter = 1,
        TopRight = 2,
        BottomLeft = 3,
        BottomCenter = 4,
        BottomRight = 5
    };
    static constexpr int AnchorTypeCount = 6;

    struct Settings {
        bool DisplayBackgrounds = true;
        float BackgroundAlpha = 0.35f;
        // The rectangle that fills the overlay canvas; found as the canvas's first child
        // with a rectangle when not set.
        Ref<RectTransform> Root;
        // Whether the overlay is on screen at start (F1 flips it on the desktop).
        bool Shown = true;
        // The least height of a panel, in canvas units: a panel is a button, and a one-line
        // panel should still take a thumb's press. 0: as tall as its text.
        float MinimumPanelHeight = 0.0f;
    };

    static inline Ref<DebugController> Instance;

    DebugController() = default;
    explicit DebugController(Settings settings) : _s(std::move(settings)) {}

    void Awake() override;
    void Update() override;

    // Docks a panel: activates the group of `anchor`, makes `rect` its last child (the
    // rectangle's own layout, not its world position, is kept) and deactivates every group
    // left without children. The three-argument form also aligns the label as the group
    // wants. An anchor outside the table only tidies the groups.
    void SetAnchorPosition(AnchorType anchor, RectTransform& rect);
    void SetAnchorPosition(AnchorType anchor, RectTransform& rect, Text& label);

    // A panel as both panels make theirs: an object named `name` under the root with a
    // rich-text label (the font asset when one is set, no wrapping, `fontSize`) and a button
    // whose click calls `onClick`, docked at `anchor`. Null before the root exists.
    struct Panel {
        RectTransform* Rect = nullptr;
        Text* Label = nullptr;
        Button* Tap = nullptr;
    };
    Panel CreatePanel(const std::string& name, AnchorType anchor, const std::string& fontAsset,
                      float fontSize, std::function<void()> onClick);

    // The group object of an anchor type (null before creation or outside the table).
    SceneObject* Group(AnchorType anchor) const;
    Image* GroupBackground(AnchorType anchor) const;
    RectTransform* Root() const { return _root.Get(); }
    Canvas* OverlayCanvas() const { return _canvas.Get(); }

    bool Shown() const;
    void SetShown(bool shown);

    // The table of anchor types.
    static const char* GroupName(AnchorType anchor);
    static glm::vec2 GroupAnchor(AnchorType anchor);
    static TextAnchor PanelAlignment(AnchorType anchor);
    static bool IsBottom(AnchorType anchor) {
        return anchor == AnchorType::BottomLeft || anchor == AnchorType::BottomCenter ||
               anchor == AnchorType::BottomRight;
    }

private:
    static bool InTable(AnchorType anchor) {
        return static_cast<int>(anchor) >= 0 && static_cast<int>(anchor) < AnchorTypeCount;
    }
    void DeactivateEmptyGroups();

    Settings _s;
    Ref<Canvas> _canvas;
    Ref<RectTransform> _root;
    std::array<Ref<SceneObject>, AnchorTypeCount> _groups;
    std::array<Ref<Image>, AnchorTypeCount> _backgrounds;
};
