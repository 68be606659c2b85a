/*
 * Turns touches, mouse, keys and pad into calls on the handlers of UI objects, and keeps one
 * selected object as the focus. Update lays out the canvases first, because raycasts and screen
 * bounds read that layout, then feeds the pointers, then the navigation, and places the focus mark
 * last so that it follows the final selection. Each pointer keeps its press and drag state in
 * _pointers from down to up. Navigation asks ResolveFocus for a usable focus and moves it by
 * direction or reading order, with IsNavigable as the common test. Using a pointer hides the mark;
 * navigating shows it again.
 */
#include "platform/ui/EventSystem.h"

#include "platform/device/Input.h"
#include "platform/engine/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>

namespace {
// An object counts as under itself. A null object or a null root gives false.
bool IsUnder(const SceneObject* object, const SceneObject* root) {
    for (const SceneObject* o = object; o; o = o->Parent()) {
        if (o == root) {
            return true;
        }
    }
    return false;
}

// The screen bounds (pixels, y up) of an object's rectangle after the last layout; false
// when it has none or it is collapsed (a screen shrunk to nothing).
bool ScreenBounds(const SceneObject& object, glm::vec2& min, glm::vec2& max) {
    RectTransform* r = RectOf(&object);
    if (!r || !r->LaidOutBy()) {
        return false;
    }
    glm::vec2 c[4];
    r->GetScreenCorners(c);
    min = max = c[0];
    for (const glm::vec2& p : c) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    // Both sides must exceed half a pixel. A collapsed rectangle still has its corners written to
    // min and max, which CentreOf makes use of.
    return max.x - min.x > 0.5f && max.y - min.y > 0.5f;
}

// Gives (0, 0) for an object without a laid-out rectangle, since the result of ScreenBounds is not
// looked at.
glm::vec2 CentreOf(const SceneObject& object) {
    glm::vec2 min{0.0f}, max{0.0f};
    ScreenBounds(object, min, max);
    return (min + max) * 0.5f;
}

constexpr glm::vec2 DirectionVectors[4] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}}; // as MoveDirection

// The scroll list that brings the object into view when it takes the focus, if any.
ScrollRect* RevealingList(const SceneObject& object) {
    for (SceneObject* o = object.Parent(); o; o = o->Parent()) {
        ScrollRect* list = o->GetComponent<ScrollRect>();
        // The object must be inside the list's content: a control that is merely a child of the
        // list beside the content does not scroll with it.
        if (list && list->NavigateIntoView && list->IsActiveAndEnabled() && list->Content() &&
            IsUnder(&object, &list->Content()->GetSceneObject())) {
            return list;
        }
    }
    return nullptr;
}
} // namespace

void EventSystem::Awake() {
    // The first one awake becomes the current one; later ones leave it in place.
    if (!_current) {
        _current = this;
    }
    // Pointer hands out addresses into this vector, and they hold only until it grows. Room for
    // eleven entries is made before the first is added.
    _pointers.reserve(11);
}

void EventSystem::OnDestroy() {
    if (_current == this) {
        _current = nullptr;
    }
}

// The first canvas with a hit wins, so the order of Canvas::All decides between overlapping
// canvases.
Graphic* EventSystem::RaycastGraphic(glm::vec2 screen) const {
    for (Canvas* canvas : Canvas::All()) {
        if (Graphic* g = canvas->Raycast(screen)) {
            return g;
        }
    }
    return nullptr;
}

SceneObject* EventSystem::RaycastObject(glm::vec2 screen) const {
    Graphic* g = RaycastGraphic(screen);
    return g ? &g->GetSceneObject() : nullptr;
}

void EventSystem::SetSelected(SceneObject* object) {
    SceneObject* old = _selected.Get();
    if (old == object) {
        return;
    }
    // Stored before the old object is told, so an OnDeselect handler that asks for the selection
    // sees the new one. The new object gets no call from here.
    _selected = Ref<SceneObject>(object);
    if (old) {
        Execute<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
    }
}

// Finds the entry for this id or adds an empty one. Entries are never removed: PointerUp clears
// them and the next press with the same id uses them again.
PointerEventData* EventSystem::Pointer(long long id) {
    for (auto& p : _pointers) {
        if (p.PointerId == id) {
            return &p;
        }
    }
    PointerEventData p;
    p.PointerId = id;
    _pointers.push_back(p);
    return &_pointers.back();
}

void EventSystem::Update() {
    for (Canvas* canvas : Canvas::All()) {
        canvas->UpdateLayout(Input::ScreenWidth(), Input::ScreenHeight());
    }
    // A finger, a click or the wheel: the pointer is in use, and the focus mark hides.
    bool pointerUsed = Input::GetMouseButtonDown(0) || Input::GetMouseButtonDown(1) ||
                       Input::GetMouseButtonDown(2) || Input::MouseWheel() != glm::vec2(0.0f);
    for (const Touch& t : Input::Touches()) {
        pointerUsed = pointerUsed || t.Phase == TouchPhase::Began;
    }
    if (pointerUsed) {
        _markVisible = false;
    }
    // Touches by finger id.
    for (const Touch& t : Input::Touches()) {
        PointerEventData& p = *Pointer(t.FingerId);
        switch (t.Phase) {
        case TouchPhase::Began:
            PointerDown(p, t.Position);
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            // A touch that began outside every element was never made active, so the rest of it is
            // ignored.
            if (p.Active) {
                PointerMove(p, t.Position);
            }
            break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            if (p.Active) {
                // The last stretch of movement is delivered first, so a drag gets its final OnDrag
                // before OnEndDrag.
                PointerMove(p, t.Position);
                PointerUp(p, t.Position);
            }
            break;
        }
    }
    // The left mouse button.
    glm::vec2 mouse = Input::MousePosition();
    PointerEventData& m = *Pointer(-1);
    if (Input::GetMouseButtonDown(0)) {
        PointerDown(m, mouse);
    }
    // Separate tests rather than else branches: a press and release within one frame still goes
    // through down, move and up in that order.
    if (m.Active) {
        PointerMove(m, mouse);
    }
    if (Input::GetMouseButtonUp(0) && m.Active) {
        PointerUp(m, mouse);
    }
    if (Input::MouseWheel() != glm::vec2(0.0f)) {
        Scroll(mouse, Input::MouseWheel());
    }
    Navigate();
    PlaceFocusMark();
}

void EventSystem::Scroll(glm::vec2 position, glm::vec2 notches) {
    SceneObject* hit = RaycastObject(position);
    SceneObject* target = hit ? FindHandler<IScrollHandler>(hit) : nullptr;
    if (!target) {
        return;
    }
    // A fresh event, not the mouse's own entry, so turning the wheel leaves a press or drag in
    // progress as it was.
    PointerEventData e;
    e.PointerId = -1;
    e.Position = position;
    e.ScrollDelta = notches;
    Execute<IScrollHandler>(target, [&](IScrollHandler& h) { h.OnScroll(e); });
}

// --- focus ------------------------------------------------------------------------------

void EventSystem::SetFocusMark(RectTransform* mark, float padding) {
    _mark = Ref<RectTransform>(mark);
    _markPadding = padding;
    // Forgetting the target makes the next placement call OnFocusMarkMoved for the new mark, even
    // over the same control.
    _markTarget.Reset();
    if (mark) {
        // With both anchors at the bottom left and the pivot in the middle, the anchored position
        // is the mark's centre in canvas units, as PlaceFocusMark sets it.
        mark->SetAnchorMin({0.0f, 0.0f});
        mark->SetAnchorMax({0.0f, 0.0f});
        mark->SetPivot({0.5f, 0.5f});
        if (Graphic* g = mark->GetGraphic()) {
            g->RaycastTarget = false; // it marks, it never takes a tap
        }
        mark->GetSceneObject().SetActive(false);
    }
}

bool EventSystem::FocusMarkShown() const {
    RectTransform* mark = _mark.Get();
    return mark && mark->GetSceneObject().ActiveSelf();
}

// Drops the focus and starts a wait of FocusGrace before a search may pick a new one. Clearing
// _hadFocus makes that search begin at the first control in reading order instead of near the old
// place, and clearing the held direction stops a key still down from repeating.
void EventSystem::ResetFocus() {
    SetSelected(nullptr);
    _resetAt = Time::RealTime();
    _hadFocus = false;
    _heldDirection = -1;
}

// Takes the object without asking IsNavigable, so a control created in this frame and not laid out
// yet can be given the focus; ResolveFocus leaves it alone for FocusGrace. Null changes nothing.
void EventSystem::Focus(SceneObject* object) {
    if (object) {
        SelectByNavigation(object);
    }
}

// A modal root replaces FocusScope entirely while it exists. With neither set, everything is in
// scope.
bool EventSystem::InScope(const SceneObject& object) const {
    if (SceneObject* modal = _modalRoot.Get()) {
        return IsUnder(&object, modal);
    }
    return !FocusScope || FocusScope(object);
}

// Looks at the centre only: it must be on the screen, and the graphic hit there must be the object
// itself or something under it. A control covered at its centre by something else therefore fails.
bool EventSystem::Hit(const SceneObject& object) const {
    glm::vec2 min, max;
    if (!ScreenBounds(object, min, max)) {
        return false;
    }
    const glm::vec2 centre = (min + max) * 0.5f;
    if (centre.x < 0.0f || centre.y < 0.0f || centre.x > static_cast<float>(Input::ScreenWidth()) ||
        centre.y > static_cast<float>(Input::ScreenHeight())) {
        return false;
    }
    Graphic* g = RaycastGraphic(centre);
    return g && IsUnder(&g->GetSceneObject(), &object);
}

bool EventSystem::IsNavigable(const SceneObject* object) const {
    if (!object || !object->ActiveInHierarchy()) {
        return false;
    }
    Selectable* s = object->GetComponent<Selectable>();
    if (!s || !s->IsInteractable() || s->Navigation == Selectable::NavigationMode::None ||
        !InScope(*object)) {
        return false;
    }
    if (Hit(*object)) {
        return true;
    }
    // Scrolled out of its list's view: reachable while the list itself can be seen.
    glm::vec2 min, max;
    ScrollRect* list = RevealingList(*object);
    RectTransform* view = list ? list->Viewport() : nullptr;
    // The viewport must pass the same centre test, so a list hidden behind a pop-up does not make
    // its scrolled-out controls reachable.
    return view && ScreenBounds(*object, min, max) && Hit(view->GetSceneObject());
}

// Refills the shared _candidates. NearestTo reads whatever is there and needs this call first;
// FindInDirection and NextInOrder make it themselves.
void EventSystem::CollectNavigable() {
    _candidates.clear();
    for (Canvas* canvas : Canvas::All()) {
        canvas->GetSceneObject().GetComponentsInChildren(_candidates);
    }
    std::erase_if(_candidates, [this](Selectable* s) { return !IsNavigable(&s->GetSceneObject()); });
}

void EventSystem::SelectByNavigation(SceneObject* object) {
    SetSelected(object);
    // This time starts the grace period in ResolveFocus, so a control that is still moving into
    // place is not given up at once.
    _selectedAt = Time::RealTime();
    // Goes on past the first list found, so with one list inside another both scroll until the
    // object shows.
    for (SceneObject* o = object->Parent(); o; o = o->Parent()) {
        ScrollRect* list = o->GetComponent<ScrollRect>();
        RectTransform* rect = RectOf(object);
        if (list && rect && list->NavigateIntoView && list->Content() &&
            IsUnder(object, &list->Content()->GetSceneObject())) {
            list->Reveal(*rect);
        }
    }
    if (Selectable* s = object->GetComponent<Selectable>()) {
        s->OnFocusedByNavigation();
    }
}

// Compares centres in screen pixels. The first candidate wins a tie, and an empty list gives null.
SceneObject* EventSystem::NearestTo(glm::vec2 point) {
    SceneObject* best = nullptr;
    float bestDistance = 0.0f;
    for (Selectable* s : _candidates) {
        const float d = glm::length(CentreOf(s->GetSceneObject()) - point);
        if (!best || d < bestDistance) {
            best = &s->GetSceneObject();
            bestDistance = d;
        }
    }
    return best;
}

SceneObject* EventSystem::FindInDirection(SceneObject* from, MoveDirection direction) {
    glm::vec2 min, max;
    if (!ScreenBounds(*from, min, max)) {
        return nullptr;
    }
    CollectNavigable();
    // Measured along the way (axis a, sign) and across it (axis b), from edge to edge: the
    // nearest control ahead whose side overlaps this one's wins, one off to the side pays
    // twice its gap; on a tie the one to the left (or the top) of the other.
    const int a = direction == MoveDirection::Left || direction == MoveDirection::Right ? 0 : 1;
    const int b = 1 - a;
    const float sign = direction == MoveDirection::Right || direction == MoveDirection::Up ? 1.0f : -1.0f;
    const glm::vec2 centre = (min + max) * 0.5f;
    const float edge = sign > 0.0f ? max[a] : min[a];
    SceneObject* best = nullptr;
    float bestCost = 0.0f;
    for (Selectable* s : _candidates) {
        SceneObject* o = &s->GetSceneObject();
        glm::vec2 cmin, cmax;
        if (o == from || !ScreenBounds(*o, cmin, cmax)) {
            continue;
        }
        const glm::vec2 c = (cmin + cmax) * 0.5f;
        // The edge that faces this control: its left side when moving right, its top when moving
        // down.
        const float near = sign > 0.0f ? cmin[a] : cmax[a];
        const float along = (near - edge) * sign;
        // Ahead: its middle beyond this one's, and it does not reach far back over it.
        const float tolerance = 0.25f * std::min(max[a] - min[a], cmax[a] - cmin[a]);
        if ((c[a] - centre[a]) * sign <= 0.0f || along < -tolerance) {
            continue;
        }
        // Zero when the sides overlap. For spans 0 to 40 and 60 to 100 it is 60 - 40 = 20.
        const float gap = std::max(0.0f, std::max(cmin[b], min[b]) - std::min(cmax[b], max[b]));
        // Moving right from x 0 to 100, y 0 to 40: a control at x 120, y 0 to 40 costs about 20,
        // while one at x 110, y 60 to 100 costs about 10 + 2 * 20 = 50, so the first wins although
        // it starts farther away. The two small weights matter only when the main costs are nearly
        // equal.
        const float cost = std::max(0.0f, along) + 2.0f * gap + 0.001f * std::fabs(c[b] - centre[b]) +
                           0.0001f * (b == 0 ? c[b] : -c[b]);
        if (!best || cost < bestCost) {
            best = o;
            bestCost = cost;
        }
    }
    return best;
}

// Steps through the navigable controls in reading order and wraps at both ends. It can return the
// starting control itself when that is the only one, which the caller has to check.
SceneObject* EventSystem::NextInOrder(SceneObject* from, bool backwards) {
    CollectNavigable();
    if (_candidates.empty()) {
        return nullptr;
    }
    // Reading order: rows from the top, each row from the left. A control joins the row of
    // the one above it in the list when their middles are within half its height.
    auto centre = [](Selectable* s) { return CentreOf(s->GetSceneObject()); };
    std::sort(_candidates.begin(), _candidates.end(), [&](Selectable* a, Selectable* b) {
        const glm::vec2 ca = centre(a), cb = centre(b);
        return ca.y != cb.y ? ca.y > cb.y : ca.x < cb.x;
    });
    for (std::size_t start = 0; start < _candidates.size();) {
        glm::vec2 min, max;
        ScreenBounds(_candidates[start]->GetSceneObject(), min, max);
        const float rowY = (min.y + max.y) * 0.5f;
        const float tolerance = (max.y - min.y) * 0.5f;
        std::size_t end = start + 1;
        // Measured from the row's topmost control, not from the previous one, so a row cannot
        // creep downwards. With a middle at 500 and a height of 40 it takes middles down to 480;
        // one at 479 starts the next row.
        while (end < _candidates.size() && rowY - centre(_candidates[end]).y <= tolerance) {
            ++end;
        }
        std::sort(_candidates.begin() + static_cast<std::ptrdiff_t>(start),
                  _candidates.begin() + static_cast<std::ptrdiff_t>(end),
                  [&](Selectable* a, Selectable* b) { return centre(a).x < centre(b).x; });
        start = end;
    }
    const auto n = static_cast<std::ptrdiff_t>(_candidates.size());
    std::ptrdiff_t at = -1;
    for (std::ptrdiff_t i = 0; i < n; ++i) {
        if (&_candidates[static_cast<std::size_t>(i)]->GetSceneObject() == from) {
            at = i;
        }
    }
    // An unknown or null start gives the first control, or the last when going backwards. Stepping
    // back adds n - 1 to stay clear of a negative remainder: from 0 of 4 it is (0 + 3) % 4 = 3.
    std::ptrdiff_t next = at < 0 ? (backwards ? n - 1 : 0) : (at + (backwards ? n - 1 : 1)) % n;
    return &_candidates[static_cast<std::size_t>(next)]->GetSceneObject();
}

// Returns the control that holds the focus, choosing another when the present one cannot be used:
// first FocusDefault, then a search. placed is true only if the focus was set in this call, and
// null means that nothing can take it for now.
SceneObject* EventSystem::ResolveFocus(bool& placed) {
    placed = false;
    SceneObject* current = _selected.Get();
    if (IsNavigable(current)) {
        return current;
    }
    const double now = Time::RealTime();
    if (current && now - _selectedAt < FocusGrace) {
        return nullptr; // chosen a moment ago, still coming in
    }
    // Asked on every call that gets here; only the search below is limited in how often it runs.
    SceneObject* next = FocusDefault ? FocusDefault() : nullptr;
    if (!IsNavigable(next)) {
        next = nullptr;
        // Looked for again ten times a second at most while nothing can take it (a
        // full-screen ad before its close button shows).
        if (now - _resetAt >= FocusGrace && now >= _nextSearch) {
            CollectNavigable();
            // After a lost focus the nearest control to its last place is taken; with no focus
            // before, the first in reading order.
            next = _hadFocus ? NearestTo(_lastFocusCentre) : NextInOrder(nullptr, false);
            _nextSearch = next ? 0.0 : now + 0.1;
        }
    }
    if (next) {
        SelectByNavigation(next);
        placed = true;
    }
    return next;
}

// Reports a direction on a fresh press and then on each repeat while it is held. out is written
// only when the result is true. The arrays follow the order of MoveDirection, since their index is
// cast to it.
bool EventSystem::ReadDirection(MoveDirection& out) {
    const KeyCode keys[4] = {KeyCode::Left, KeyCode::Right, KeyCode::Up, KeyCode::Down};
    const GamepadButton pads[4] = {GamepadButton::DpadLeft, GamepadButton::DpadRight, GamepadButton::DpadUp,
                                   GamepadButton::DpadDown};
    const glm::vec2 stick{Input::GetGamepadAxis(GamepadAxis::LeftX),
                          Input::GetGamepadAxis(GamepadAxis::LeftY)};
    bool stickPressed[4] = {};
    for (int d = 0; d < 4; ++d) {
        const float along = glm::dot(stick, DirectionVectors[d]);
        // Swapping the components turns the direction by a right angle, apart from the sign, which
        // fabs removes.
        const float across =
            std::fabs(glm::dot(stick, glm::vec2(DirectionVectors[d].y, DirectionVectors[d].x)));
        // Out past half way (and more that way than across) counts; back under a third lets go.
        const bool out = _stickOut[d] ? along >= 0.35f : along > 0.5f && along >= across;
        stickPressed[d] = out && !_stickOut[d];
        _stickOut[d] = out;
    }
    const double now = Time::RealTime();
    for (int d = 0; d < 4; ++d) {
        // Of several pressed in the same frame the first in the order left, right, up, down wins.
        // A new press also takes over from the direction held before.
        if (Input::GetKeyDown(keys[d]) || Input::GetGamepadButtonDown(pads[d]) || stickPressed[d]) {
            _heldDirection = d;
            _nextRepeat = now + RepeatDelay;
            out = static_cast<MoveDirection>(d);
            return true;
        }
    }
    const int h = _heldDirection;
    if (h >= 0 && (Input::GetKey(keys[h]) || Input::GetGamepadButton(pads[h]) || _stickOut[h])) {
        if (now + 1e-6 >= _nextRepeat) {
            // On the beat, whatever the frame rate (a frame late makes the next one early).
            _nextRepeat = std::max(_nextRepeat + RepeatInterval, now);
            out = static_cast<MoveDirection>(h);
            return true;
        }
        return false;
    }
    _heldDirection = -1;
    return false;
}

void EventSystem::Navigate() {
    MoveDirection direction = MoveDirection::Up;
    // Read before the mode is looked at, so the stick and held-key state stay current even when
    // moves are not used, and a stick already out is no new press when the mode changes.
    const bool moved = ReadDirection(direction) && _mode == NavigationMode::Full;
    if (_mode == NavigationMode::Off) {
        return;
    }
    const bool submit = Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::Space) ||
                        Input::GetGamepadButtonDown(GamepadButton::A);
    const bool tab = Input::GetKeyDown(KeyCode::Tab);
    const bool forward =
        (tab && !Input::GetKey(KeyCode::Shift)) || Input::GetGamepadButtonDown(GamepadButton::RightShoulder);
    const bool backward =
        (tab && Input::GetKey(KeyCode::Shift)) || Input::GetGamepadButtonDown(GamepadButton::LeftShoulder);
    const bool any = submit || forward || backward || moved;
    if (!any && !_markVisible) {
        return; // nobody navigates: nothing to look at
    }
    const bool wasShown = _markVisible;
    _markVisible = _markVisible || any;
    // Must be read before ResolveFocus, which may move the selection.
    const bool hadFocus = IsNavigable(_selected.Get());
    bool placed = false;
    SceneObject* current = ResolveFocus(placed);
    if (current) {
        _hadFocus = true;
        // Noted on idle frames too while the mark shows, so there is a recent place to search from
        // if the control goes away.
        _lastFocusCentre = CentreOf(*current);
    }
    if (!current || !any) {
        return;
    }
    if (submit) {
        // A control the focus kept, or the screen's own choice, acts at once; one the focus
        // fell back on (a neighbour of a control that went away) is only shown first.
        const bool chosen = hadFocus || (placed && FocusDefault && current == FocusDefault());
        if (Selectable* s = current->GetComponent<Selectable>(); s && chosen) {
            s->OnSubmit();
        }
        return;
    }
    if (!wasShown || placed) {
        return; // the first key shows where the focus is
    }
    if (forward || backward) {
        if (SceneObject* next = NextInOrder(current, backward); next && next != current) {
            SelectByNavigation(next);
        }
        return;
    }
    // A move is offered to the control first, then to each parent in turn, and changes the focus
    // only if none of them used it.
    if (Selectable* s = current->GetComponent<Selectable>(); s && s->OnMove(direction)) {
        return;
    }
    for (SceneObject* o = current->Parent(); o; o = o->Parent()) {
        bool used = false;
        // The call stands left of the ||, so a handler runs even if an earlier one on the same
        // object used the move.
        Execute<IMoveHandler>(o, [&](IMoveHandler& h) { used = h.OnMove(direction) || used; });
        if (used) {
            return;
        }
    }
    if (SceneObject* next = FindInDirection(current, direction)) {
        SelectByNavigation(next);
    }
}

void EventSystem::PlaceFocusMark() {
    RectTransform* mark = _mark.Get();
    if (!mark) {
        return;
    }
    SceneObject* target = _selected.Get();
    Selectable* control = target ? target->GetComponent<Selectable>() : nullptr;
    RectTransform* rect = target ? RectOf(target) : nullptr;
    Canvas* canvas = rect ? rect->LaidOutBy() : nullptr;
    glm::vec2 min, max;
    // Hit is asked as well because IsNavigable also accepts a control scrolled out of view, where
    // the mark would float over nothing. ScreenBounds comes last and fills min and max, which are
    // read only when show is true.
    const bool show = _markVisible && _mode != NavigationMode::Off && control && canvas &&
                      IsNavigable(target) && Hit(*target) && ScreenBounds(*target, min, max);
    SceneObject& markObject = mark->GetSceneObject();
    if (!show) {
        if (markObject.ActiveSelf()) {
            markObject.SetActive(false);
        }
        return;
    }
    // Over everything on the control's canvas.
    SceneObject* root = &canvas->GetSceneObject();
    if (markObject.Parent() != root) {
        markObject.SetParent(root, false);
    }
    // The mark is a child of root by now, so back() has an element. Moving it only when needed
    // avoids reordering the children each frame.
    if (root->Children().back() != &markObject) {
        markObject.SetAsLastSibling();
    }
    glm::vec2 a, b;
    if (!canvas->ScreenToCanvas(min, a) || !canvas->ScreenToCanvas(max, b)) {
        return;
    }
    const glm::vec2 centre = (a + b) * 0.5f;
    // The padding goes on both sides: a control of 100 by 40 with a padding of 6 gets a mark of
    // 112 by 52.
    const glm::vec2 size = glm::abs(b - a) + glm::vec2(2.0f * _markPadding);
    auto differs = [](glm::vec2 p, glm::vec2 q) { return glm::length(p - q) > 0.01f; };
    if (differs(mark->AnchoredPosition(), centre)) {
        mark->SetAnchoredPosition(centre);
    }
    if (differs(mark->SizeDelta(), size)) {
        mark->SetSizeDelta(size);
    }
    // Following the same control as it scrolls does not count as a move; a new target or a new
    // scale does.
    if (_markTarget.Get() != target || _markScale != canvas->ScaleFactor()) {
        _markTarget = Ref<SceneObject>(target);
        _markScale = canvas->ScaleFactor(); // a new size of window: the mark is drawn anew
        if (OnFocusMarkMoved) {
            OnFocusMarkMoved(*mark, *control);
        }
    }
    // Shown only after it has been placed, so it does not appear at its old position.
    if (!markObject.ActiveSelf()) {
        markObject.SetActive(true);
    }
}

void EventSystem::PointerDown(PointerEventData& p, glm::vec2 position) {
    if (p.Active) {
        PointerUp(p, p.Position); // a lost release: finish the old press first
    }
    long long id = p.PointerId;
    p = PointerEventData{};
    p.PointerId = id;
    p.Position = position;
    p.PressPosition = position;
    SceneObject* hit = RaycastObject(position);
    if (!hit) {
        // A press on nothing drops the focus and leaves Active false, so its later moves and
        // release are ignored.
        SetSelected(nullptr);
        return; // outside every element: nothing happens
    }
    p.Active = true;
    p.PointerEnter = Ref<SceneObject>(hit);
    SceneObject* press = FindHandler<IPointerDownHandler>(hit);
    SceneObject* click = FindHandler<IPointerClickHandler>(hit);
    // Without a handler for the press itself, the click handler stands in, so pressing the
    // selected control keeps it selected.
    if (!press) {
        press = click;
    }
    SceneObject* selected = _selected.Get();
    if (selected && selected != press) {
        SetSelected(nullptr);
    }
    p.PointerPress = Ref<SceneObject>(press);
    p.ClickHandler = Ref<SceneObject>(click);
    p.EligibleForClick = true;
    p.PointerDrag = Ref<SceneObject>(FindHandler<IDragHandler>(hit));
    if (press) {
        Execute<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(p); });
    }
}

void EventSystem::PointerMove(PointerEventData& p, glm::vec2 position) {
    p.Delta = position - p.Position;
    p.Position = position;
    SceneObject* drag = p.PointerDrag.Get();
    // With nothing to drag, only the position is kept and the press stays eligible for a click
    // however far it wanders.
    if (!drag) {
        return;
    }
    if (!p.Dragging) {
        if (glm::length(position - p.PressPosition) < DragThreshold) {
            return;
        }
        p.Dragging = true;
        Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(p); });
        SceneObject* press = p.PointerPress.Get();
        // The pressed control gets its release now, since the drag has taken over. If it is also
        // the one dragged, it keeps the press until the pointer goes up.
        if (press && press != drag) {
            Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(p); });
            p.PointerPress.Reset();
        }
        p.EligibleForClick = false;
        // The move that crossed the threshold is a drag movement of its own.
        p.Delta = position - p.PressPosition;
        // Read again, because the handlers just called may have removed the object.
        if ((drag = p.PointerDrag.Get())) {
            Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(p); });
        }
        return;
    }
    // The mouse comes through here on every frame while held, so a pointer at rest sends no
    // OnDrag.
    if (p.Delta.x != 0.0f || p.Delta.y != 0.0f) {
        Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(p); });
    }
}

void EventSystem::PointerUp(PointerEventData& p, glm::vec2 position) {
    p.Position = position;
    SceneObject* press = p.PointerPress.Get();
    if (press) {
        Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(p); });
    }
    SceneObject* hit = RaycastObject(position);
    SceneObject* clickUnder = hit ? FindHandler<IPointerClickHandler>(hit) : nullptr;
    SceneObject* click = p.ClickHandler.Get();
    // A click needs the release to land on the same click handler as the press, with no drag in
    // between. It comes after OnPointerUp and, like it, before the entry is cleared.
    if (p.EligibleForClick && click && clickUnder == click) {
        Execute<IPointerClickHandler>(click, [&](IPointerClickHandler& h) { h.OnPointerClick(p); });
    }
    if (p.Dragging) {
        if (SceneObject* drag = p.PointerDrag.Get()) {
            Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(p); });
        }
    }
    long long id = p.PointerId;
    // Clears Active with everything else, which ends the press; the id is put back so that Pointer
    // still finds this entry.
    p = PointerEventData{};
    p.PointerId = id;
}
