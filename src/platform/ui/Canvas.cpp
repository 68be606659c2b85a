/*
 * Lays out trees of UI rectangles, gathers their graphics and mask clips in draw order, and sends
 * them to a draw list. An enabled canvas registers a render pass that calls Draw; this runs
 * UpdateLayout, which places dirty rectangles from the root down and then refreshes _graphics and
 * _clips as needed. Raycast walks the same _graphics backwards, so it answers for the last
 * gathered state. A point goes from a rectangle's space through _toCanvas to canvas space, then
 * through the scale factor, or the world placement and projection, to screen pixels.
 */
#include "platform/ui/Canvas.h"

#include "platform/device/Input.h"

#include <algorithm>
#include <cmath>

namespace {
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> canvases;
    return canvases;
}
std::function<glm::vec2(const glm::vec3&)>& WorldProjection() {
    static std::function<glm::vec2(const glm::vec3&)> projection;
    return projection;
}

// Rotation and scale of a transform as the two columns of a 2D map.
Affine2 LocalMap(const Transform& t, glm::vec2 translation) {
    // The columns are the rotated unit axes with z dropped, each times its scale. A quarter turn
    // about z with scale (2, 3) gives (0, 2) and (-3, 0).
    const glm::quat& q = t.LocalRotation();
    glm::vec3 s = t.LocalScale();
    glm::vec3 x = q * glm::vec3(1.0f, 0.0f, 0.0f);
    glm::vec3 y = q * glm::vec3(0.0f, 1.0f, 0.0f);
    return {glm::vec2(x.x, x.y) * s.x, glm::vec2(y.x, y.y) * s.y, translation};
}
} // namespace

float CanvasScaler::ComputeScaleFactor(int screenWidth, int screenHeight) const {
    if (UiScaleMode == ScaleMode::ConstantPixelSize) {
        return ConstantScaleFactor > 0.0f ? ConstantScaleFactor : 1.0f;
    }
    // Keeps zero and negative sizes away from the divisions and logarithms below.
    if (screenWidth <= 0 || screenHeight <= 0 || ReferenceResolution.x <= 0.0f ||
        ReferenceResolution.y <= 0.0f) {
        return 1.0f;
    }
    // Blending logarithms makes doubling and halving cancel out. For a 480x320 reference, a
    // 960x320 screen gives logW 1 and logH 0; match 0.5 yields 2^0.5, about 1.41, while match 0
    // yields 2 and match 1 yields 1.
    float logW = std::log2(static_cast<float>(screenWidth) / ReferenceResolution.x);
    float logH = std::log2(static_cast<float>(screenHeight) / ReferenceResolution.y);
    float match = std::clamp(MatchWidthOrHeight, 0.0f, 1.0f);
    return std::exp2(logW + (logH - logW) * match);
}

// --- Canvas ---------------------------------------------------------------------------

void Canvas::Awake() {
    _root = RectOf(&GetSceneObject());
    if (!_root) {
        _root = GetSceneObject().AddComponent<RectTransform>();
    }
}

float Canvas::ScaleFactorFor(int screenWidth, int screenHeight) const {
    if (_mode != RenderMode::ScreenSpaceOverlay) {
        return 1.0f;
    }
    const CanvasScaler* scaler = Scaler();
    float factor = scaler ? scaler->ComputeScaleFactor(screenWidth, screenHeight) : 1.0f;
    // UpdateLayout divides the screen size by this factor, so zero, negative, infinite and NaN
    // results all fall back to 1.
    return factor > 0.0f && std::isfinite(factor) ? factor : 1.0f;
}

void Canvas::OnEnable() {
    Registry().push_back(this);
    SortCanvases();
    int order = (_mode == RenderMode::WorldSpace ? 100 : 1000) + _sortOrder;
    _pass = RenderSystem::Get().AddPass(order, [this](DrawList& list, int w, int h) { Draw(list, w, h); });
}

void Canvas::Configure(RenderMode mode, int sortOrder) {
    _mode = mode;
    _sortOrder = sortOrder;
    // A nonzero _pass means the canvas is registered. Its pass order and its place in the registry
    // were fixed by OnEnable, so both have to be made again; before that, storing the two values
    // is enough.
    if (_pass) {
        OnDisable();
        OnEnable();
    }
}

void Canvas::OnDisable() {
    std::erase(Registry(), this);
    RenderSystem::Get().RemovePass(_pass);
    _pass = 0;
}

void Canvas::OnDestroy() {
    // Covers a canvas destroyed while still registered. After OnDisable the erase finds nothing
    // and _pass is 0, so nothing is removed twice.
    std::erase(Registry(), this);
    if (_pass) {
        RenderSystem::Get().RemovePass(_pass);
        _pass = 0;
    }
}

const std::vector<Canvas*>& Canvas::All() {
    return Registry();
}

void Canvas::SortCanvases() {
    // OnEnable appends before sorting and the sort is stable, so among equal sort orders the
    // canvas enabled first stays first.
    std::stable_sort(Registry().begin(), Registry().end(),
                     [](const Canvas* a, const Canvas* b) { return a->_sortOrder > b->_sortOrder; });
}

void Canvas::SetWorldProjection(std::function<glm::vec2(const glm::vec3&)> projection) {
    WorldProjection() = std::move(projection);
}

glm::vec2 Canvas::CanvasToScreen(glm::vec2 p) const {
    if (_mode == RenderMode::ScreenSpaceOverlay) {
        return p * _scaleFactor;
    }
    glm::vec2 w = _worldRoot.Apply(p);
    const auto& projection = WorldProjection();
    return projection ? projection({w.x, w.y, _worldZ}) : w;
}

bool Canvas::ScreenToCanvas(glm::vec2 screen, glm::vec2& p) const {
    if (_mode == RenderMode::ScreenSpaceOverlay) {
        if (_scaleFactor <= 0.0f) {
            return false;
        }
        p = screen / _scaleFactor;
        return true;
    }
    // World canvases map back through the projection's local linear form, taken from
    // three projected points (exact for the camera's affine top-down view).
    glm::vec2 o = CanvasToScreen({0, 0});
    // Each column is how far the screen point moves for one canvas unit. If (0, 0) lands on (100,
    // 50) and (1, 0) on (110, 50), the first column is (10, 0), and screen point (130, 50) maps
    // back to (3, 0).
    Affine2 map{CanvasToScreen({1, 0}) - o, CanvasToScreen({0, 1}) - o, o};
    Affine2 inverse;
    // Without an inverse, p keeps the value the caller gave it.
    if (!map.Inverse(inverse)) {
        return false;
    }
    p = inverse.Apply(screen);
    return true;
}

CanvasScaler* Canvas::Scaler() const {
    const SceneObject& o = GetSceneObject();
    // _scalerChecked tells "looked and found none" from "never looked", so a canvas without a
    // scaler does not repeat the search either.
    if (!_scalerChecked || _scalerVersion != o.ComponentsVersion()) {
        _scalerChecked = true;
        _scalerVersion = o.ComponentsVersion();
        _scaler = o.GetComponent<CanvasScaler>();
    }
    return _scaler;
}

void Canvas::ForceFullLayout(int screenWidth, int screenHeight) {
    // Makes UpdateLayout treat the next pass as the first one, which forces all active rectangles
    // and a new Collect.
    _laidOnce = false;
    UpdateLayout(screenWidth, screenHeight);
}

void Canvas::UpdateLayout(int screenWidth, int screenHeight) {
    if (!_root) {
        return;
    }
    RectTransform& root = *_root;
    root._canvas = this;
    float scale = 1.0f;
    if (_mode == RenderMode::ScreenSpaceOverlay) {
        scale = ScaleFactorFor(screenWidth, screenHeight);
    } else {
        // Root space is the rectangle's own space; the object's world placement maps it (it
        // may move every frame without anything below it changing).
        glm::vec3 position = root.GetTransform().Position();
        _worldRoot = LocalMap(root.GetTransform(), {position.x, position.y});
        _worldZ = position.z;
    }
    // The scale is compared as well as the size, so an edit to the scaler's settings that changes
    // the factor causes a full layout without any rectangle being marked dirty.
    bool full =
        !_laidOnce || screenWidth != _screenWidth || screenHeight != _screenHeight || scale != _laidScale;
    if (!full && !root.LayoutDirty() && !root._structureDirty) {
        // Nothing in this tree changed since the last layout: its results stand. A world
        // canvas's mask clips are in screen pixels and follow the camera.
        if (_mode == RenderMode::WorldSpace && !_clips.empty()) {
            PlaceClips();
        }
        return;
    }
    if (full || root.LayoutDirty()) {
        _laidOnce = true;
        _screenWidth = screenWidth;
        _screenHeight = screenHeight;
        _laidScale = scale;
        _scaleFactor = scale;
        ++_layoutCount;
        if (_mode == RenderMode::ScreenSpaceOverlay) {
            glm::vec2 size{static_cast<float>(screenWidth) / _scaleFactor,
                           static_cast<float>(screenHeight) / _scaleFactor};
            // Rectangles are stored relative to their pivot. A 960x640 screen at scale 2 with
            // pivot (0.5, 0.5) gives a size of 480x320 starting at (-240, -160); _toCanvas then
            // shifts by (240, 160), which puts the canvas origin at the bottom-left corner.
            root._rect = {-size.x * root._pivot.x, -size.y * root._pivot.y, size.x, size.y};
            root._toCanvas = Affine2{{1, 0}, {0, 1}, size * root._pivot};
            _worldRoot = Affine2{};
        } else {
            glm::vec2 size = root._sizeDelta;
            root._rect = {-size.x * root._pivot.x, -size.y * root._pivot.y, size.x, size.y};
            // Canvas space is the root's own space here, with its origin at the pivot; _worldRoot
            // carries the placement in the world.
            root._toCanvas = Affine2{};
        }
        bool forced = full || root._layoutDirty;
        root._layoutDirty = false;
        RectTransform::SetInLayout(true);
        if (forced || root._subtreeDirty) {
            LayoutChildren(root, forced);
        }
        root._subtreeDirty = false;
        RectTransform::SetInLayout(false);
    }
    // What is drawn is gathered again only when the tree's structure changed; after a
    // move only the mask clips follow their rectangles.
    if (full || root._structureDirty) {
        Collect();
    } else if (!_clips.empty()) {
        PlaceClips();
    }
}

void Canvas::Collect() {
    RectTransform& root = *_root;
    root._structureDirty = false;
    ++_collectCount;
    _graphics.clear();
    _clips.clear();
    // CollectChildren adds only graphics below the rectangle it is given, so the root's own goes
    // in here, first and unclipped; a mask on the root clips it right afterwards.
    if (Graphic* g = root._graphic; g && g->IsActiveAndEnabled()) {
        _graphics.push_back({g, -1});
    }
    CollectChildren(root, -1);
}

void Canvas::PlaceClip(Clip& c) const {
    glm::vec2 corners[4];
    c.Mask->GetScreenCorners(corners);
    // The clip is the upright box around the four corners, so a rotated mask clips to its bounding
    // box, not to its slanted edges.
    c.Min = c.Max = corners[0];
    for (const auto& p : corners) {
        c.Min = glm::min(c.Min, p);
        c.Max = glm::max(c.Max, p);
    }
    if (c.Parent >= 0) {
        const Clip& outer = _clips[static_cast<std::size_t>(c.Parent)];
        // Intersects with the outer clip, which must already be placed. With no overlap the result
        // is empty and not inverted: 0..100 inside 150..200 gives Min 150 and Max 150.
        c.Min = glm::max(c.Min, outer.Min);
        c.Max = glm::max(c.Min, glm::min(c.Max, outer.Max));
    }
}

void Canvas::PlaceClips() {
    // Outer clips come before the clips inside them.
    for (Clip& c : _clips) {
        PlaceClip(c);
    }
}

void Canvas::LayoutChildren(RectTransform& parent, bool forced) {
    SceneObject& object = parent.GetSceneObject();
    // Indexing: children may be re-laid by controllers, never added or removed here.
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        SceneObject* child = object.Children()[i];
        // An inactive child is passed over with everything below it and keeps its dirty flags.
        if (!child->ActiveInHierarchy()) {
            continue;
        }
        if (RectTransform* rect = RectOf(child)) {
            LayoutOne(*rect, parent, forced);
        }
    }
}

void Canvas::LayoutOne(RectTransform& rect, RectTransform& parent, bool forced) {
    // A rectangle that is placed again forces all active rectangles below it, since theirs derive
    // from its own. One with only _subtreeDirty set is left in place and merely passed through to
    // reach the dirty ones.
    bool self = forced || rect._layoutDirty;
    rect._layoutDirty = false;
    if (self) {
        auto place = [&] {
            const UIRect& pr = parent._rect;
            // Anchors are fractions of the parent's rectangle, and _sizeDelta is added to the span
            // between them. In a parent from -100 to 100, anchors 0 and 1 with a delta of -20 give
            // a width of 180; with equal anchors the span is zero and the delta is the whole size.
            glm::vec2 anchorMinPoint = pr.Min() + rect._anchorMin * pr.Size();
            glm::vec2 anchorMaxPoint = pr.Min() + rect._anchorMax * pr.Size();
            glm::vec2 size = anchorMaxPoint - anchorMinPoint + rect._sizeDelta;
            glm::vec2 pivotPoint =
                anchorMinPoint + (anchorMaxPoint - anchorMinPoint) * rect._pivot + rect.AnchoredPosition();
            rect._rect = {-size.x * rect._pivot.x, -size.y * rect._pivot.y, size.x, size.y};
            // The rectangle is relative to its pivot and the map puts the pivot at pivotPoint, so
            // rotation and scale act around the pivot.
            rect._toCanvas = parent._toCanvas * LocalMap(rect.GetTransform(), pivotPoint);
        };
        rect._canvas = this;
        rect._layoutFrame = _layoutCount;
        place();
        // Layout controllers of this object (fitters first) may change its own size or its
        // children's rectangles.
        ILayoutController* list[4];
        int n = rect.LayoutControllers(list, 4);
        for (int i = 0; i < n; ++i) {
            list[i]->SetLayout(rect);
            // Placed again after each controller, so that the next controller and then the
            // children work from the size the last one left.
            place();
        }
    }
    if (self || rect._subtreeDirty) {
        LayoutChildren(rect, self);
    }
    rect._subtreeDirty = false;
}

// Goes depth first, a parent before its children, which gives the draw order. A child without a
// RectTransform ends its branch: nothing below it is gathered.
void Canvas::CollectChildren(RectTransform& parent, int clip) {
    if (parent.HasMask()) {
        Clip c{{}, {}, &parent, clip};
        PlaceClip(c);
        _clips.push_back(c);
        // Only this call's copy of the index changes, so the new clip holds for this subtree and
        // not for the mask's siblings. The clip was stored before descending, which is why a
        // parent's index is lower than those of the clips inside it.
        clip = static_cast<int>(_clips.size()) - 1;
        // The mask's own graphic was already added unclipped: clip it too.
        if (!_graphics.empty() && _graphics.back().G == parent._graphic) {
            _graphics.back().Clip = clip;
        }
    }
    for (SceneObject* child : parent.GetSceneObject().Children()) {
        if (!child->ActiveInHierarchy()) {
            continue;
        }
        RectTransform* rect = RectOf(child);
        if (!rect) {
            continue;
        }
        if (Graphic* g = rect->_graphic; g && g->IsActiveAndEnabled()) {
            _graphics.push_back({g, clip});
        }
        CollectChildren(*rect, clip);
    }
}

void Canvas::Draw(DrawList& list, int pixelWidth, int pixelHeight) {
    UpdateLayout(pixelWidth, pixelHeight);
    int current = -1;
    for (const Drawn& d : _graphics) {
        // Neighbours with the same clip share one push. At most one clip of this canvas is pushed
        // at a time, because PlaceClip has already cut each one to its parents.
        if (d.Clip != current) {
            if (current >= 0) {
                list.PopClip();
            }
            current = d.Clip;
            if (current >= 0) {
                const Clip& c = _clips[static_cast<std::size_t>(current)];
                // Flips to a top-left origin and rounds outwards so that partly covered pixels
                // stay visible. At pixelHeight 100, a clip from y 20.3 to 60.7 gets top 39 and
                // bottom 80, so a height of 41.
                int x = static_cast<int>(std::floor(c.Min.x));
                int top = static_cast<int>(std::floor(static_cast<float>(pixelHeight) - c.Max.y));
                int w = static_cast<int>(std::ceil(c.Max.x)) - x;
                int h = static_cast<int>(std::ceil(static_cast<float>(pixelHeight) - c.Min.y)) - top;
                list.PushClip(x, top, std::max(0, w), std::max(0, h));
            }
        }
        d.G->Populate(list, *this, current);
    }
    // Leaves the list's clip stack as Draw found it.
    if (current >= 0) {
        list.PopClip();
    }
}

bool Canvas::OffScreen(const glm::vec2 corners[4]) const {
    glm::vec2 lo = corners[0], hi = corners[0];
    for (int i = 1; i < 4; ++i) {
        lo = glm::min(lo, corners[i]);
        hi = glm::max(hi, corners[i]);
    }
    // Tests the bounding box against the size of the last layout. A quad that just touches an edge
    // counts as visible, and so may a rotated one whose box overlaps the screen while the quad
    // itself does not.
    return hi.x < 0.0f || hi.y < 0.0f || lo.x > static_cast<float>(_screenWidth) ||
           lo.y > static_cast<float>(_screenHeight);
}

Graphic* Canvas::Raycast(glm::vec2 screenPoint) const {
    for (auto it = _graphics.rbegin(); it != _graphics.rend(); ++it) {
        Graphic* g = it->G;
        // The list is kept between frames, so a graphic may have been disabled or marked for
        // destruction since it was gathered; its state is checked again here.
        if (!g->RaycastTarget || g->IsDestroyPending() || !g->IsActiveAndEnabled()) {
            continue;
        }
        if (it->Clip >= 0) {
            const Clip& c = _clips[static_cast<std::size_t>(it->Clip)];
            if (screenPoint.x < c.Min.x || screenPoint.x > c.Max.x || screenPoint.y < c.Min.y ||
                screenPoint.y > c.Max.y) {
                continue;
            }
        }
        glm::vec2 local;
        if (g->Rect() && g->Rect()->ScreenPointToLocal(screenPoint, local) && g->Hit(local)) {
            return g;
        }
    }
    return nullptr;
}

// --- Graphic --------------------------------------------------------------------------

void Graphic::Awake() {
    _rect = RectOf(&GetSceneObject());
    if (!_rect) {
        _rect = GetSceneObject().AddComponent<RectTransform>();
    }
    _rect->_graphic = this;
}

void Graphic::OnDestroy() {
    // If another graphic has since woken on the same rectangle, the link is that one's and must
    // survive.
    if (_rect && _rect->_graphic == this) {
        _rect->_graphic = nullptr;
    }
}

bool Graphic::Hit(glm::vec2 local) const {
    return _rect && _rect->Rect().Contains(local);
}

glm::vec2 Graphic::ToPixels(const Canvas& canvas, glm::vec2 local) const {
    glm::vec2 s = canvas.CanvasToScreen(_rect->ToCanvas().Apply(local));
    // Turns the bottom-left origin into the draw list's top-left one: at screen height 600, y 150
    // becomes 450. Needs _rect, which Awake sets, and uses the height of the canvas's last layout.
    return {s.x, static_cast<float>(canvas.ScreenHeight()) - s.y};
}
