#pragma once
// One event system for mouse, touch, the wheel, the keyboard and gamepads.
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
// does nothing. The wheel scrolls the nearest scroll handler under the mouse.
//
// Focus, for players without a pointer: one control is focused (Selected), and the arrow
// keys, a gamepad's D-pad or left stick move the focus to the nearest control in that
// direction; Tab and Shift+Tab (a gamepad's right and left shoulder) go through the
// controls in reading order; Enter, Space or A activate the focused one (a button's click,
// a toggle's flip...). A control may take a direction itself (a slider moves its value
// left and right; a pager turns its pages). Holding a direction repeats it.
//  - Only controls a player could tap are focused: interactable, on screen, not covered by
//    anything (the topmost target at their centre is theirs), inside the focus scope the
//    game sets (the active screen) and not switched out of navigation. A control in a
//    scroll list that has scrolled out of view counts too: focusing it scrolls it in.
//  - When the focus is lost (its control hidden, a new screen), the game's default control
//    takes it (FocusDefault), else the one nearest to where it was, else the first in
//    reading order. A control chosen a moment ago that is still coming in (a screen's show
//    animation, a page gliding in) is waited for, FocusGrace seconds at most.
//  - The focus mark, an object the game gives (SetFocusMark), is laid over the focused
//    control while keys or a pad are in use; a tap, a click or the wheel hide it until the
//    next key. The first direction or Tab after that only shows it where it is.
#include "platform/engine/Component.h"

#include <functional>
#include <glm/vec2.hpp>
#include <vector>

class Graphic;
class RectTransform;
class Selectable;

struct PointerEventData {
    long long PointerId = 0; // -1: mouse
    glm::vec2 Position{0.0f};
    glm::vec2 Delta{0.0f};
    glm::vec2 PressPosition{0.0f};
    Ref<SceneObject> PointerEnter; // raycast hit at down
    Ref<SceneObject> PointerPress;
    Ref<SceneObject> PointerDrag;
    Ref<SceneObject> ClickHandler; // what a release over it would click
    glm::vec2 ScrollDelta{0.0f};   // wheel notches: x to the right, y away from the player
    bool Dragging = false;
    bool EligibleForClick = false;
    bool Active = false;
};

enum class MoveDirection { Left, Right, Up, Down };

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
// The wheel over the object (or one of its children).
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& e) = 0;
};
// A focus move from the focused control or one of its children; true when it was used
// (the focus then stays where it is).
class IMoveHandler {
public:
    virtual ~IMoveHandler() = default;
    virtual bool OnMove(MoveDirection direction) = 0;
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

    // --- focus navigation ---
    // Full: directions, Tab and activation. TabOnly: Tab and activation (the directions
    // steer something else, a creature in a run). Off: none, the mark hides.
    enum class NavigationMode { Full, TabOnly, Off };
    void SetNavigationMode(NavigationMode mode) { _mode = mode; }
    NavigationMode Navigation() const { return _mode; }
    // The game's control to focus when the focus is lost (null: none of its own).
    std::function<SceneObject*()> FocusDefault;
    // Whether an object may take the focus at all (null: any object may).
    std::function<bool(const SceneObject&)> FocusScope;
    // While set, only objects under this root take the focus (an open drop-down's list).
    void SetModalRoot(SceneObject* root) { _modalRoot = Ref<SceneObject>(root); }
    SceneObject* ModalRoot() const { return _modalRoot.Get(); }
    // The mark laid over the focused control, `padding` units wider on each side. It is
    // moved onto the focused control's canvas, above everything there; OnFocusMarkMoved
    // hears each new control it marks, and of a new scale of its canvas (to shape the mark).
    void SetFocusMark(RectTransform* mark, float padding = 4.0f);
    std::function<void(RectTransform& mark, const Selectable& target)> OnFocusMarkMoved;
    bool FocusMarkShown() const;
    // Focuses a control as a key would: a text field starts taking typing, a scroll list
    // scrolls it into view.
    void Focus(SceneObject* object);
    // A new screen: the focus goes, and for FocusGrace seconds only the default takes it.
    void ResetFocus();
    // Whether the object's control could take the focus now (see the top of the file).
    bool IsNavigable(const SceneObject* object) const;
    static constexpr float FocusGrace = 0.4f;
    static constexpr float RepeatDelay = 0.45f;    // a held direction repeats after this...
    static constexpr float RepeatInterval = 0.12f; // ... and then this often

    // The nearest object, `start` first then its parents, with an enabled component of
    // handler type H; null when none.
    template <typename H> static SceneObject* FindHandler(SceneObject* start);
    // Calls `f` on every enabled handler of type H on `object`; false when there was none.
    template <typename H, typename F> static bool Execute(SceneObject* object, F&& f);

private:
    void Scroll(glm::vec2 position, glm::vec2 notches);
    void Navigate();
    bool ReadDirection(MoveDirection& out);
    SceneObject* ResolveFocus(bool& placed);
    SceneObject* FindInDirection(SceneObject* from, MoveDirection direction);
    SceneObject* NextInOrder(SceneObject* from, bool backwards);
    SceneObject* NearestTo(glm::vec2 point);
    void CollectNavigable();
    bool InScope(const SceneObject& object) const;
    bool Hit(const SceneObject& object) const;
    void SelectByNavigation(SceneObject* object);
    void PlaceFocusMark();
    void PointerDown(PointerEventData& p, glm::vec2 position);
    void PointerMove(PointerEventData& p, glm::vec2 position);
    void PointerUp(PointerEventData& p, glm::vec2 position);
    PointerEventData* Pointer(long long id);

    static inline EventSystem* _current = nullptr;
    std::vector<PointerEventData> _pointers; // kept between frames; no steady allocation
    Ref<SceneObject> _selected;

    NavigationMode _mode = NavigationMode::Full;
    Ref<SceneObject> _modalRoot;
    Ref<RectTransform> _mark;
    float _markPadding = 4.0f;
    Ref<SceneObject> _markTarget; // the control the mark was last shaped for...
    float _markScale = 0.0f;      // ... on its canvas at this scale
    bool _markVisible = false;    // keys or a pad in use
    double _selectedAt = -1.0e9;  // real time of the last focus choice
    double _resetAt = -1.0e9;     // real time of the last new screen
    double _nextSearch = 0.0;     // real time before which no fallback is looked for
    bool _hadFocus = false;
    glm::vec2 _lastFocusCentre{0.0f};
    int _heldDirection = -1; // the direction being held, for the repeat
    double _nextRepeat = 0.0;
    bool _stickOut[4] = {};               // the left stick is pushed out that way (with hysteresis)
    std::vector<Selectable*> _candidates; // reused: no allocation once grown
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
