#pragma once
// Scroll views: a content rectangle dragged inside a viewport, horizontally and/or
// vertically, with inertia after release and an elastic pull back inside the bounds
// (or hard clamping, or no limits). Runs on real time, so lists scroll while the game is
// paused. Other components on the same object receive the same drag events (pagers). The
// wheel scrolls it too (never past its ends), and a control inside it that takes the focus
// of keys or a pad is scrolled into view.
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Selectable.h"

class ScrollRect : public Component,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    bool Horizontal = true;
    bool Vertical = true;
    MovementType Movement = MovementType::Elastic;
    float Elasticity = 0.1f;
    bool Inertia = true;
    float DecelerationRate = 0.135f; // share of the speed left after one second
    float ScrollSensitivity = 40.0f; // units per wheel notch; 0 leaves the wheel alone
    // Whether a focused control inside is scrolled into view (a pager turns its own pages).
    bool NavigateIntoView = true;
    UIEvent<glm::vec2> OnValueChanged;

    RectTransform* Content() const { return _content.Get(); }
    void SetContent(RectTransform* content) { _content = Ref<RectTransform>(content); }
    // The viewport (default: the scroll view's own rectangle).
    RectTransform* Viewport() const;
    void SetViewport(RectTransform* viewport) { _viewport = Ref<RectTransform>(viewport); }

    glm::vec2 Velocity() const { return _velocity; }
    void SetVelocity(glm::vec2 v) { _velocity = v; }
    void StopMovement() { _velocity = {0.0f, 0.0f}; }
    bool Dragging() const { return _dragging; }
    // 0 = content at its left / bottom end, 1 = at its right / top end.
    glm::vec2 NormalizedPosition() const;
    void SetNormalizedPosition(glm::vec2 p);

    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;
    void LateUpdate() override;
    // Scrolls the least that shows the whole of `child` (a rectangle inside the content),
    // within the content's ends; a child taller or wider than the view shows its start.
    void Reveal(const RectTransform& child);

    // The rubber-band displacement for a drag `overStretching` past the edge of a view
    // `viewSize` long.
    static float RubberDelta(float overStretching, float viewSize);

private:
    // Content bounds in the viewport's space from the current layout.
    void Bounds(glm::vec2& viewMin, glm::vec2& viewMax, glm::vec2& contentMin, glm::vec2& contentMax) const;
    glm::vec2 CalculateOffset(glm::vec2 delta) const;
    void SetContentPosition(glm::vec2 p);

    Ref<RectTransform> _content;
    Ref<RectTransform> _viewport;
    glm::vec2 _velocity{0.0f};
    bool _dragging = false;
    glm::vec2 _pointerStart{0.0f};
    glm::vec2 _contentStart{0.0f};
    glm::vec2 _prevPosition{0.0f};
};
