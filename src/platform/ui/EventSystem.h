#pragma once
// One event system for mouse and touch.
//
// Each pointer (the left mouse button, each finger by its id) is followed from down to up:
//  - down: the topmost raycast target of every canvas (highest sort order first) is hit;
//    the nearest object on it or above it with a pointer-down handler gets OnPointerDown
//    (or, without one, the nearest click handler is remembered as pressed); the nearest
//    drag handler is remembered for a drag.
//  - move: once the pointer has moved DragThreshold pixels from where it went down, the
//    drag begins (OnBeginDrag, then OnDrag each move, OnEndDrag at the end) on the drag
//    object; when that is not the pressed object, the press is given up (OnPointerUp,
//    no click), so a drag on a button inside a scroll view scrolls instead of clicking.
//  - up: OnPointerUp on the pressed object; OnPointerClick when the pointer is released
//    over the same click handler it pressed; OnEndDrag when dragging.
// Every handler of the event's kind on the receiving object gets the event, so a scroll
// view and a pager on the same object both see its drags. A tap outside every element
// does nothing.
#include "platform/engine/Component.h"

#include <glm/vec2.hpp>
#include <vector>

class Graphic;

struct PointerEventData {
    long long PointerId = 0; // -1: mouse
    glm::vec2 Position{0.0f};
    glm::vec2 Delta{0.0f};
    glm::vec2 PressPosition{0.0f};
    Ref<SceneObject> PointerEnter; // raycast hit at down
    Ref<SceneObject> PointerPress;
    Ref<SceneObject> PointerDrag;
    Ref<SceneObject> ClickHandler; // what a release over it would click
    bool Dragging = false;
    bool EligibleForClick = false;
    bool Active = false;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
// The selected object (a text field with focus) hears when the selection moves away.
class IDeselectHandler {
public:
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect() = 0;
};

class EventSystem : public Component {
public:
    static EventSystem* Current() { return _current; }

    // Pixels a pointer must travel before a drag begins.
    float DragThreshold = 10.0f;

    void Awake() override;
    void OnDestroy() override;
    // Lays out the canvases for the screen and handles the pointers of the frame.
    void Update() override;

    // The object under a screen point (the topmost raycast target's), or null.
    SceneObject* RaycastObject(glm::vec2 screen) const;
    Graphic* RaycastGraphic(glm::vec2 screen) const;

    SceneObject* Selected() const { return _selected.Get(); }
    void SetSelected(SceneObject* object);

    // The nearest object, `start` first then its parents, with an enabled component of
    // handler type H; null when none.
    template <typename H> static SceneObject* FindHandler(SceneObject* start);
    // Calls `f` on every enabled handler of type H on `object`; false when there was none.
    template <typename H, typename F> static bool Execute(SceneObject* object, F&& f);

private:
    void PointerDown(PointerEventData& p, glm::vec2 position);
    void PointerMove(PointerEventData& p, glm::vec2 position);
    void PointerUp(PointerEventData& p, glm::vec2 position);
    PointerEventData* Pointer(long long id);

    static inline EventSystem* _current = nullptr;
    std::vector<PointerEventData> _pointers; // kept between frames; no steady allocation
    Ref<SceneObject> _selected;
};

template <typename H> SceneObject* EventSystem::FindHandler(SceneObject* start) {
    for (SceneObject* o = start; o; o = o->Parent()) {
        for (const auto& c : o->Components()) {
            if (dynamic_cast<H*>(c.get()) && c->IsActiveAndEnabled()) {
                return o;
            }
        }
    }
    return nullptr;
}

template <typename H, typename F> bool EventSystem::Execute(SceneObject* object, F&& f) {
    if (!object) {
        return false;
    }
    // Collect first: a handler may add components or change the scene.
    constexpr int Max = 8;
    Ref<Component> found[Max];
    int n = 0;
    for (const auto& c : object->Components()) {
        if (n < Max && dynamic_cast<H*>(c.get()) && c->IsActiveAndEnabled()) {
            found[n++] = Ref<Component>(c.get());
        }
    }
    for (int i = 0; i < n; ++i) {
        if (Component* c = found[i].Get(); c && c->IsActiveAndEnabled()) {
            f(*dynamic_cast<H*>(c));
        }
    }
    return n > 0;
}
