/*
 * Changes, marks and queries UI rectangles. The setters here end in a dirty mark; Mark flags the
 * rectangle and then climbs its parents, so the next canvas layout can find the way down to it. On
 * that climb it asks each ancestor's enabled layout controllers whether they depend on their
 * children, using a component cache rebuilt only when the object's components change. The screen
 * queries only read the rectangle, map and canvas left by the last layout, so a change made since
 * then does not show in them yet.
 */
#include "platform/ui/RectTransform.h"

#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

// Returns false with `out` untouched when the determinant is near zero or not finite; NaN passes
// the first test, so isfinite has to catch it. `out` must be another object than this map, whose
// fields are still read after out.X is written. A scale of 0.5 with T = (10, 0) gives a scale of 2
// with T = (-20, 0).
bool Affine2::Inverse(Affine2& out) const {
    float det = X.x * Y.y - Y.x * X.y;
    if (std::fabs(det) < 1e-12f || !std::isfinite(det)) {
        return false;
    }
    float inv = 1.0f / det;
    out.X = {Y.y * inv, -X.y * inv};
    out.Y = {-Y.x * inv, X.x * inv};
    out.T = -(out.X * T.x + out.Y * T.y);
    return true;
}

RectTransform* RectTransform::Create(std::string name, SceneObject* parent, glm::vec2 anchorMin,
                                     glm::vec2 anchorMax, glm::vec2 anchoredPosition, glm::vec2 sizeDelta,
                                     glm::vec2 pivot) {
    SceneObject* object = SceneObject::Create(std::move(name), parent);
    auto* rect = object->AddComponent<RectTransform>();
    // Written without the setters: a new rectangle starts with its own layout and structure flags
    // set.
    rect->_anchorMin = anchorMin;
    rect->_anchorMax = anchorMax;
    rect->_pivot = pivot;
    rect->_sizeDelta = sizeDelta;
    rect->SetAnchoredPosition(anchoredPosition);
    return rect;
}

RectTransform* RectTransform::CreateStretched(std::string name, SceneObject* parent) {
    return Create(std::move(name), parent, {0, 0}, {1, 1}, {0, 0}, {0, 0});
}

glm::vec2 RectTransform::AnchoredPosition() const {
    const glm::vec3& p = GetTransform().LocalPosition();
    return {p.x, p.y};
}

void RectTransform::SetAnchoredPosition(glm::vec2 p) {
    glm::vec3 local = GetTransform().LocalPosition();
    GetTransform().SetLocalPosition({p.x, p.y, local.z});
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    RectTransform* parent = ParentRect();
    // Solves the size formula for sizeDelta, with the parent's size from the last layout (0
    // without a parent rectangle). Anchors 0 and 1 in a parent of 200 with a wanted size of 150
    // store -50; equal anchors store the size itself.
    float parentSize = parent ? parent->_rect.Size()[axis] : 0.0f;
    glm::vec2 v = _sizeDelta;
    v[axis] = size - (_anchorMax[axis] - _anchorMin[axis]) * parentSize;
    Set(_sizeDelta, v);
}

void RectTransform::MarkStructureDirty() {
    Mark(true);
}

void RectTransform::MarkLayoutDirty() {
    Mark(false);
}

void RectTransform::Mark(bool structure) {
    // While a canvas lays out, controllers set rectangles that are being placed anyway; a
    // change of structure is kept even then (a controller that switches children changes
    // what is drawn).
    const bool layout = !_inLayout;
    if (!layout && !structure) {
        return;
    }
    _layoutDirty = _layoutDirty || layout;
    _structureDirty = _structureDirty || structure;
    // Ancestors lead the canvas to this rectangle, up to the root whose flags the canvas
    // reads; those with layout controllers that depend on their children's sizes and
    // activity (groups, fitters) are laid out again.
    for (SceneObject* o = GetSceneObject().Parent(); o; o = o->Parent()) {
        RectTransform* r = RectOf(o);
        // A parent without a rectangle ends the climb; nothing above it is marked.
        if (!r) {
            break;
        }
        r->_structureDirty = r->_structureDirty || structure;
        if (!layout) {
            continue;
        }
        r->_subtreeDirty = true;
        ILayoutController* controllers[MaxControllers];
        const int n = r->LayoutControllers(controllers, MaxControllers);
        // Stops at the first controller that depends on its children, since one is enough to lay
        // the ancestor out again.
        for (int i = 0; i < n && !r->_layoutDirty; ++i) {
            r->_layoutDirty = controllers[i]->DependsOnChildren();
        }
    }
}

void RectTransform::RefreshComponentCache() {
    const SceneObject& o = GetSceneObject();
    if (_cacheValid && _cacheVersion == o.ComponentsVersion()) {
        return;
    }
    // Only when the components change: the per-frame path does no type tests.
    _cacheValid = true;
    _cacheVersion = o.ComponentsVersion();
    _hasMask = false;
    _controllerCount = 0;
    for (const auto& c : o.Components()) {
        if (c->IsDestroyPending()) {
            continue;
        }
        if (dynamic_cast<RectMask*>(c.get())) {
            _hasMask = true;
        }
        // Controllers beyond MaxControllers are ignored.
        if (auto* lc = dynamic_cast<ILayoutController*>(c.get()); lc && _controllerCount < MaxControllers) {
            _controllerSlots[_controllerCount++] = {c.get(), lc};
        }
    }
    // Fitters first; a stable insertion sort of a handful (std::stable_sort may allocate).
    for (int i = 1; i < _controllerCount; ++i) {
        ControllerSlot slot = _controllerSlots[i];
        int j = i;
        // The strict comparison keeps equal priorities in component order: 1, 0, 1 becomes 0, 1, 1
        // with the two ones unswapped.
        for (; j > 0 &&
               _controllerSlots[j - 1].Controller->LayoutPriority() > slot.Controller->LayoutPriority();
             --j) {
            _controllerSlots[j] = _controllerSlots[j - 1];
        }
        _controllerSlots[j] = slot;
    }
}

bool RectTransform::HasMask() {
    RefreshComponentCache();
    return _hasMask;
}

int RectTransform::LayoutControllers(ILayoutController* out[], int capacity) {
    RefreshComponentCache();
    int n = 0;
    for (int i = 0; i < _controllerCount && n < capacity; ++i) {
        // Enabled is read on each call and not cached, so switching a controller on or off needs
        // no rebuild.
        if (_controllerSlots[i].Owner->Enabled()) {
            out[n++] = _controllerSlots[i].Controller;
        }
    }
    return n;
}

void RectTransform::GetScreenCorners(glm::vec2 out[4]) const {
    const glm::vec2 local[4] = {
        {_rect.X, _rect.Y}, {_rect.X, _rect.Y + _rect.Height}, _rect.Max(), {_rect.X + _rect.Width, _rect.Y}};
    for (int i = 0; i < 4; ++i) {
        glm::vec2 c = _toCanvas.Apply(local[i]);
        // Before the first layout there is no canvas, and the corners stay in canvas units.
        out[i] = _canvas ? _canvas->CanvasToScreen(c) : c;
    }
}

bool RectTransform::ScreenPointToLocal(glm::vec2 screen, glm::vec2& local) const {
    if (!_canvas) {
        return false;
    }
    glm::vec2 canvasPoint;
    Affine2 inverse;
    // Goes from screen to canvas, then back through this rectangle's own map. `local` is written
    // only when both steps succeed.
    if (!_canvas->ScreenToCanvas(screen, canvasPoint) || !_toCanvas.Inverse(inverse)) {
        return false;
    }
    local = inverse.Apply(canvasPoint);
    return true;
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screen) const {
    glm::vec2 local;
    // Testing in the rectangle's own space keeps the answer right under rotation and scale. Points
    // on the edges count as inside.
    return ScreenPointToLocal(screen, local) && _rect.Contains(local);
}

RectTransform* RectTransform::ParentRect() const {
    SceneObject* parent = GetSceneObject().Parent();
    return parent ? RectOf(parent) : nullptr;
}
