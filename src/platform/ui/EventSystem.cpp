#include "platform/ui/EventSystem.h"

#include "platform/device/Input.h"
#include "platform/ui/Canvas.h"

#include <glm/geometric.hpp>

void EventSystem::Awake() {
    if (!_current) {
        _current = this;
    }
    _pointers.reserve(11);
}

void EventSystem::OnDestroy() {
    if (_current == this) {
        _current = nullptr;
    }
}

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
    _selected = Ref<SceneObject>(object);
    if (old) {
        Execute<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
    }
}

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
    // Touches by finger id.
    for (const Touch& t : Input::Touches()) {
        PointerEventData& p = *Pointer(t.FingerId);
        switch (t.Phase) {
        case TouchPhase::Began:
            PointerDown(p, t.Position);
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            if (p.Active) {
                PointerMove(p, t.Position);
            }
            break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            if (p.Active) {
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
    if (m.Active) {
        PointerMove(m, mouse);
    }
    if (Input::GetMouseButtonUp(0) && m.Active) {
        PointerUp(m, mouse);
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
        SetSelected(nullptr);
        return; // outside every element: nothing happens
    }
    p.Active = true;
    p.PointerEnter = Ref<SceneObject>(hit);
    SceneObject* press = FindHandler<IPointerDownHandler>(hit);
    SceneObject* click = FindHandler<IPointerClickHandler>(hit);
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
        if (press && press != drag) {
            Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(p); });
            p.PointerPress.Reset();
        }
        p.EligibleForClick = false;
        // The move that crossed the threshold is a drag movement of its own.
        p.Delta = position - p.PressPosition;
        if ((drag = p.PointerDrag.Get())) {
            Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(p); });
        }
        return;
    }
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
    if (p.EligibleForClick && click && clickUnder == click) {
        Execute<IPointerClickHandler>(click, [&](IPointerClickHandler& h) { h.OnPointerClick(p); });
    }
    if (p.Dragging) {
        if (SceneObject* drag = p.PointerDrag.Get()) {
            Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(p); });
        }
    }
    long long id = p.PointerId;
    p = PointerEventData{};
    p.PointerId = id;
}
