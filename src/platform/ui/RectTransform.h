#pragma once
// UI rectangles: a rectangle placed inside its parent's rectangle by anchors, a pivot, an
// anchored position and a size, then scaled and rotated about its pivot by the object's
// transform.
//
//   size          = (anchorMax - anchorMin) * parentSize + sizeDelta
//   pivot point   = lerp(parent point at anchorMin, parent point at anchorMax, pivot)
//                   + anchoredPosition
//
// The anchored position is the transform's local position (x, y; z is kept), so tweens
// and helpers that move the local position move the rectangle. Scale and rotation are the
// transform's local scale and rotation (about z). Units are canvas units: on a screen
// canvas one unit is ScaleFactor pixels; on a world canvas one unit is one world unit.
//
// The canvas lays rectangles out once per frame (Canvas::UpdateLayout), and only those
// that changed: anything that changes a rectangle's size, anchors, pivot, position, scale,
// rotation, parent, children, components, text or active state marks it dirty, and the
// canvas re-places dirty rectangles with everything below them (and re-runs the layout
// controllers above them). A mark reaches only the canvas whose tree holds the rectangle.
// Changes of what is drawn, not only where (children, their order or activity,
// components, enabled flags) also mark the tree's structure: only then does the canvas
// gather its graphics again. The results below (Rect, corners, screen mapping) are those
// of the last layout.
#include "platform/engine/Component.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

class Canvas;
class Graphic;

// A 2D affine map: p -> X * p.x + Y * p.y + T.
struct Affine2 {
    glm::vec2 X{1.0f, 0.0f};
    glm::vec2 Y{0.0f, 1.0f};
    glm::vec2 T{0.0f, 0.0f};
    glm::vec2 Apply(glm::vec2 p) const { return X * p.x + Y * p.y + T; }
    Affine2 operator*(const Affine2& inner) const {
        return {X * inner.X.x + Y * inner.X.y, X * inner.Y.x + Y * inner.Y.y, Apply(inner.T)};
    }
    // False when the map is singular (a zero scale): nothing maps back.
    bool Inverse(Affine2& out) const;
};

struct UIRect {
    float X = 0.0f; // left, relative to the pivot
    float Y = 0.0f; // bottom, relative to the pivot
    float Width = 0.0f;
    float Height = 0.0f;
    glm::vec2 Min() const { return {X, Y}; }
    glm::vec2 Max() const { return {X + Width, Y + Height}; }
    glm::vec2 Size() const { return {Width, Height}; }
    glm::vec2 Center() const { return {X + Width * 0.5f, Y + Height * 0.5f}; }
    bool Contains(glm::vec2 p) const { return p.x >= X && p.x <= X + Width && p.y >= Y && p.y <= Y + Height; }
};

class RectTransform : public Component {
public:
    RectTransform() { ListenToPlacement(); }
    // Creates an object with a rectangle under `parent` (a UI object or a canvas).
    static RectTransform* Create(std::string name, SceneObject* parent, glm::vec2 anchorMin = {0.5f, 0.5f},
                                 glm::vec2 anchorMax = {0.5f, 0.5f}, glm::vec2 anchoredPosition = {0, 0},
                                 glm::vec2 sizeDelta = {100, 100}, glm::vec2 pivot = {0.5f, 0.5f});
    // A rectangle that fills its parent (anchors 0..1, no size delta).
    static RectTransform* CreateStretched(std::string name, SceneObject* parent);

    glm::vec2 AnchorMin() const { return _anchorMin; }
    void SetAnchorMin(glm::vec2 v) { Set(_anchorMin, v); }
    glm::vec2 AnchorMax() const { return _anchorMax; }
    void SetAnchorMax(glm::vec2 v) { Set(_anchorMax, v); }
    glm::vec2 Pivot() const { return _pivot; }
    void SetPivot(glm::vec2 v) { Set(_pivot, v); }
    glm::vec2 SizeDelta() const { return _sizeDelta; }
    void SetSizeDelta(glm::vec2 v) { Set(_sizeDelta, v); }
    glm::vec2 AnchoredPosition() const;
    void SetAnchoredPosition(glm::vec2 p);
    glm::vec3 AnchoredPosition3D() const { return GetTransform().LocalPosition(); }
    void SetAnchoredPosition3D(const glm::vec3& p) { GetTransform().SetLocalPosition(p); }
    glm::vec3 LocalScale() const { return GetTransform().LocalScale(); }
    void SetLocalScale(const glm::vec3& s) { GetTransform().SetLocalScale(s); }
    // Rotation about the z axis in degrees.
    float RotationZ() const { return GetTransform().LocalEulerAngles().z; }
    void SetRotationZ(float degrees) { GetTransform().SetLocalEulerAngles({0.0f, 0.0f, degrees}); }
    // Sets the size along one axis (0 = x, 1 = y) whatever the anchors are.
    void SetSizeWithCurrentAnchors(int axis, float size);

    // --- results of the last layout ---
    // The rectangle in its own space, relative to the pivot.
    const UIRect& Rect() const { return _rect; }
    // Own space (pivot-relative units) to the canvas's root space (units, origin at the
    // canvas's bottom-left corner, y up).
    const Affine2& ToCanvas() const { return _toCanvas; }
    // The four corners in screen pixels (origin bottom-left, y up): bottom-left,
    // top-left, top-right, bottom-right.
    void GetScreenCorners(glm::vec2 out[4]) const;
    // A screen point (pixels, bottom-left origin) in this rectangle's own space; false
    // when the rectangle is collapsed or not laid out.
    bool ScreenPointToLocal(glm::vec2 screen, glm::vec2& local) const;
    bool ContainsScreenPoint(glm::vec2 screen) const;
    // The canvas that laid this rectangle out last (null before the first layout).
    Canvas* LaidOutBy() const { return _canvas; }
    // The graphic on the same object, if any (one per object).
    Graphic* GetGraphic() const { return _graphic; }
    // Parent rectangle (null at a canvas root).
    RectTransform* ParentRect() const;

    // --- dirty-flag layout ---
    // Marks this rectangle for layout at the next canvas layout (see the top of the file).
    void MarkLayoutDirty();
    // Marks it for layout and its tree's structure as changed: the canvas gathers what
    // it draws again.
    void MarkStructureDirty();
    bool LayoutDirty() const { return _layoutDirty || _subtreeDirty; }
    bool StructureDirty() const { return _structureDirty; }
    // Whether the object has a mask, and its enabled layout controllers (fitters first),
    // cached until its components change.
    bool HasMask();
    int LayoutControllers(class ILayoutController* out[], int capacity);
    // While a canvas lays out, controllers set rectangles that are being placed anyway.
    static void SetInLayout(bool on) { _inLayout = on; }

    void OnEnable() override { MarkStructureDirty(); }
    void OnDisable() override { MarkStructureDirty(); }
    // The engine's change notifications: a move marks the rectangle for layout; a change
    // of the tree below it (or of its components) marks the structure too.
    void OnPlacementChanged() override { MarkLayoutDirty(); }
    void OnStructureChanged() override { MarkStructureDirty(); }

private:
    friend class Canvas;
    friend class Graphic;
    void Set(glm::vec2& field, glm::vec2 v) {
        if (field != v) {
            field = v;
            MarkLayoutDirty();
        }
    }
    void RefreshComponentCache();
    // Marks for layout (unless a canvas is laying out), and the structure when asked.
    void Mark(bool structure);
    struct ControllerSlot {
        Component* Owner;
        class ILayoutController* Controller;
    };
    static constexpr int MaxControllers = 4;
    ControllerSlot _controllerSlots[MaxControllers] = {};
    int _controllerCount = 0;
    bool _hasMask = false;
    bool _cacheValid = false;
    std::uint32_t _cacheVersion = 0;
    bool _layoutDirty = true;
    bool _subtreeDirty = false;
    bool _structureDirty = true;
    static inline bool _inLayout = false;
    glm::vec2 _anchorMin{0.5f, 0.5f};
    glm::vec2 _anchorMax{0.5f, 0.5f};
    glm::vec2 _pivot{0.5f, 0.5f};
    glm::vec2 _sizeDelta{100.0f, 100.0f};
    UIRect _rect;
    Affine2 _toCanvas;
    Canvas* _canvas = nullptr;
    Graphic* _graphic = nullptr;
    std::uint64_t _layoutFrame = 0;
};

// The rectangle of a scene object (null when it has none): its placement listener, which
// only a rectangle is among the engine's and the UI's components.
inline RectTransform* RectOf(const SceneObject* object) {
    return object ? static_cast<RectTransform*>(object->PlacementListener()) : nullptr;
}
