#pragma once
// platform/ui — the UI toolkit: canvases and graphics (this file), rectangles
// (RectTransform.h), images, rich text and fonts (Image.h, Text.h, RichText.h, Font.h), the
// event system and the controls built on it (EventSystem.h, Selectable.h, ScrollRect.h,
// Dropdown.h, InputField.h), layout groups and fitters (Layout.h).
// Uses render, engine, storage, device and codec; used by services and the game, never by
// net (its peer). The engine tells rectangles of placement changes (OnPlacementChanged).
//
// Canvases, their scaler, and the graphics they draw.
//
// A Canvas sits on the root object of a UI tree (with a RectTransform). Once per frame
// it lays out the active rectangles below it that changed (RectTransform.h), in hierarchy
// order, and it draws every
// graphic in that order: later siblings and children are drawn over earlier ones, and
// the hit test takes the topmost raycast target. A canvas whose tree saw no change does
// nothing; the list of graphics it draws is kept from frame to frame and gathered again
// only when the tree's structure changed (a move only re-places rectangles).
//
// Screen canvas (ScreenSpaceOverlay): the root rectangle covers the screen; its size in
// units is the screen size in pixels divided by the scale factor. With a CanvasScaler in
// ScaleWithScreenSize mode the factor is
//   2 ^ lerp(log2(screenW / refW), log2(screenH / refH), match)
// so with match 0.5 it is sqrt(screen area / reference area).
// World canvas (WorldSpace): the root rectangle is the canvas object's own rectangle in
// world units at the object's position; screen positions come from the projection set by
// the camera (SetWorldProjection), pixels = identity until a camera sets one.
//
// Rendering: each enabled canvas adds a render pass (screen canvases at order
// 1000 + sortOrder, world canvases at 100 + sortOrder). Without a texture cache (tests)
// the draw list is still built, with flat quads for textured parts.
#include "platform/engine/Color.h"
#include "platform/render/Render.h"
#include "platform/ui/RectTransform.h"

#include <functional>
#include <vector>

class Graphic;
class RectMask;

enum class RenderMode { ScreenSpaceOverlay, WorldSpace };

// Something that sets rectangles of its own object or its children before they are laid
// out (layout groups, size fitters).
class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    // Called with the object's own rectangle already laid out from its parent.
    virtual void SetLayout(RectTransform& self) = 0;
    // Size fitters run before layout groups on the same object.
    virtual int LayoutPriority() const { return 1; }
    // Whether the result reads the children (their sizes, activity or order), so that a
    // change below must run the controller again. Those that place their own rectangle
    // from it or from its parent say no, and a child's change leaves them be.
    virtual bool DependsOnChildren() const { return true; }
};

// Supplies preferred sizes to layout groups and fitters (texts, layout elements, groups).
class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    // Preferred size along axis 0 (width) or 1 (height); `width` is the width the
    // element will get (for wrapped text heights). Negative: no preference.
    virtual float PreferredSize(int axis, float width) = 0;
    virtual int LayoutElementPriority() const { return 0; }
};

class CanvasScaler : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    ScaleMode UiScaleMode = ScaleMode::ScaleWithScreenSize;
    glm::vec2 ReferenceResolution{480.0f, 320.0f};
    float MatchWidthOrHeight = 0.5f;
    float ConstantScaleFactor = 1.0f;

    float ComputeScaleFactor(int screenWidth, int screenHeight) const;
};

class Canvas : public Component {
public:
    // Render mode and sort order; set them right after adding the canvas (a change
    // re-registers the render pass).
    void Configure(RenderMode mode, int sortOrder);
    RenderMode Mode() const { return _mode; }
    int SortOrder() const { return _sortOrder; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Pixels per unit of the last layout (1 for world canvases).
    float ScaleFactor() const { return _scaleFactor; }
    // Pixels per unit a screen canvas has on a screen of this size (its scaler's factor, or
    // 1 without one), computed without a layout; 1 for world canvases.
    float ScaleFactorFor(int screenWidth, int screenHeight) const;
    RectTransform* Root() const { return _root; }

    // Lays out every active rectangle for a screen of the given size in pixels.
    void UpdateLayout(int screenWidth, int screenHeight);
    // Lays out (for that size) and appends the canvas's graphics to the list.
    void Draw(DrawList& list, int pixelWidth, int pixelHeight);
    // The topmost raycast target under a screen point (pixels, bottom-left origin) from
    // the last layout, or null.
    Graphic* Raycast(glm::vec2 screenPoint) const;
    // Canvas root space (units) to screen pixels (bottom-left origin).
    glm::vec2 CanvasToScreen(glm::vec2 p) const;
    bool ScreenToCanvas(glm::vec2 screen, glm::vec2& p) const;
    int ScreenHeight() const { return _screenHeight; }
    int ScreenWidth() const { return _screenWidth; }
    // Whether a quad (draw-list pixels, top-left origin) lies wholly outside the output:
    // parked screens are neither drawn nor rasterised.
    bool OffScreen(const glm::vec2 corners[4]) const;
    // Number of graphics drawn by the last layout.
    std::size_t GraphicCount() const { return _graphics.size(); }
    // How many times this canvas has actually laid anything out (a frame in which nothing
    // changed does not count).
    std::uint64_t LayoutCount() const { return _layoutCount; }
    // How many times it has gathered its graphics from the tree.
    std::uint64_t CollectCount() const { return _collectCount; }
    // Lays out every rectangle below the root again, dirty or not (tests compare the two).
    void ForceFullLayout(int screenWidth, int screenHeight);

    // Every enabled canvas, highest sort order first (the hit-test order).
    static const std::vector<Canvas*>& All();
    // World point -> screen pixels (bottom-left origin), set by the camera.
    static void SetWorldProjection(std::function<glm::vec2(const glm::vec3&)> projection);

private:
    struct Drawn {
        Graphic* G;
        int Clip; // index into _clips, -1 none
    };
    struct Clip {
        glm::vec2 Min, Max; // screen pixels, bottom-left origin
        RectTransform* Mask;
        int Parent; // the clip it lies in, -1 none
    };
    // Places the dirty rectangles below `parent` (all of them when `forced`).
    void LayoutChildren(RectTransform& parent, bool forced);
    void LayoutOne(RectTransform& rect, RectTransform& parent, bool forced);
    // The draw order and mask clips of the active graphics of the whole tree.
    void Collect();
    void CollectChildren(RectTransform& parent, int clip);
    // The mask clips' screen bounds from the masks' current layout.
    void PlaceClips();
    void PlaceClip(Clip& c) const;
    CanvasScaler* Scaler() const;
    static void SortCanvases();

    RenderMode _mode = RenderMode::ScreenSpaceOverlay;
    int _sortOrder = 0;
    RectTransform* _root = nullptr;
    float _scaleFactor = 1.0f;
    int _screenWidth = 0;
    int _screenHeight = 0;
    Affine2 _worldRoot; // world canvases: root space -> world xy
    float _worldZ = 0.0f;
    int _pass = 0;
    std::vector<Drawn> _graphics; // draw order
    std::vector<Clip> _clips;
    std::uint64_t _layoutCount = 0;
    std::uint64_t _collectCount = 0;
    // What the last layout was made for: nothing changed means nothing to do.
    float _laidScale = 0.0f;
    bool _laidOnce = false;
    // The scaler on the canvas's object, looked up again only when its components change.
    mutable CanvasScaler* _scaler = nullptr;
    mutable std::uint32_t _scalerVersion = 0;
    mutable bool _scalerChecked = false;
};

// Anything the canvas draws. One graphic per object. Colour is the graphic's own colour;
// the tint is set by selectables (button states) and multiplies it.
class Graphic : public Component {
public:
    void Awake() override;
    void OnDestroy() override;

    const Color& GetColor() const { return _color; }
    virtual void SetColor(const Color& c) { _color = c; }
    float Alpha() const { return _color.a; }
    void SetAlpha(float a) { _color.a = a; }
    const Color& Tint() const { return _tint; }
    void SetTint(const Color& c) { _tint = c; }
    bool RaycastTarget = true;

    RectTransform* Rect() const { return _rect; }
    // Appends this graphic's triangles (called by the canvas in draw order).
    virtual void Populate(DrawList& list, const Canvas& canvas, int clipPixelsIndex) = 0;
    // Hit test in the graphic's own space (default: its rectangle).
    virtual bool Hit(glm::vec2 local) const;

protected:
    // Maps a point of the graphic's own space to draw-list pixels (top-left origin).
    glm::vec2 ToPixels(const Canvas& canvas, glm::vec2 local) const;
    Color FinalColor() const { return _color * _tint; }
    Color _color = Color::White();
    Color _tint = Color::White();
    RectTransform* _rect = nullptr;
};

// Clips the graphics of its children (and of its own object) to its rectangle's screen
// bounds, in drawing and in the hit test (scroll-view viewports).
class RectMask : public Component {};
