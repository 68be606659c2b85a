/*
 * Taps, keys and calls from code meet in Press, SetIsOn and SetValue, so a control reacts the same
 * way whatever the source. Toggle and Slider update their state and look before they call
 * listeners, which therefore see the finished change. User input is checked with IsInteractable,
 * while SetIsOn and SetValue do not check it, so code can still change a disabled toggle or
 * slider.
 */
#include "platform/ui/Selectable.h"

#include <algorithm>
#include <cmath>

void Selectable::Awake() {
    if (!_target) {
        _target = Ref<Graphic>(GetSceneObject().GetComponent<Graphic>());
    }
    ApplyTint();
}

void Selectable::SetInteractable(bool on) {
    _interactable = on;
    if (!on) {
        // Otherwise a control disabled while held would show as pressed when enabled again.
        _pressed = false;
    }
    ApplyTint();
}

void Selectable::SetTargetGraphic(Graphic* g) {
    _target = Ref<Graphic>(g);
    ApplyTint();
}

void Selectable::ApplyTint() {
    if (Graphic* g = _target.Get()) {
        g->SetTint(!_interactable ? Colors.Disabled : _pressed ? Colors.Pressed : Colors.Normal);
    }
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (IsInteractable()) {
        _pressed = true;
        ApplyTint();
    }
}

void Selectable::OnPointerUp(PointerEventData&) {
    // Not tied to IsInteractable, so a control disabled during the press still lets go of it.
    _pressed = false;
    ApplyTint();
}

void Button::OnPointerClick(PointerEventData&) {
    Press();
}

void Button::Press() {
    if (IsInteractable()) {
        OnClick.Invoke();
    }
}

void Toggle::SetIsOn(bool on, bool notify) {
    // Stopping here also ends the loop when a listener sets the same state again.
    if (on == _isOn) {
        return;
    }
    _isOn = on;
    ShowMark();
    if (notify) {
        OnValueChanged.Invoke(_isOn);
    }
}

void Toggle::SetGraphic(Graphic* mark) {
    _mark = Ref<Graphic>(mark);
    ShowMark();
}

void Toggle::ShowMark() {
    if (Graphic* m = _mark.Get()) {
        m->SetAlpha(_isOn ? 1.0f : 0.0f);
    }
}

void Toggle::OnPointerClick(PointerEventData&) {
    OnSubmit();
}

void Toggle::OnSubmit() {
    if (IsInteractable()) {
        SetIsOn(!_isOn);
    }
}

float Slider::NormalizedValue() const {
    return MaxValue > MinValue ? (_value - MinValue) / (MaxValue - MinValue) : 0.0f;
}

void Slider::SetNormalizedValue(float t) {
    SetValue(MinValue + (MaxValue - MinValue) * t);
}

void Slider::SetValue(float v, bool notify) {
    if (!std::isfinite(v)) {
        return;
    }
    // std::clamp needs its limits in order, and the two fields may be set either way round.
    float lo = std::min(MinValue, MaxValue), hi = std::max(MinValue, MaxValue);
    v = std::clamp(v, lo, hi);
    if (WholeNumbers) {
        v = std::round(v);
    }
    if (v == _value) {
        // The limits are public fields, so the same value may now belong at another place on the
        // bar.
        UpdateVisuals();
        return;
    }
    _value = v;
    UpdateVisuals();
    if (notify) {
        OnValueChanged.Invoke(_value);
    }
}

void Slider::UpdateVisuals() {
    float t = std::clamp(NormalizedValue(), 0.0f, 1.0f);
    if (RectTransform* f = _fill.Get()) {
        f->SetAnchorMin({0.0f, 0.0f});
        f->SetAnchorMax({t, 1.0f});
    }
    if (RectTransform* h = _handle.Get()) {
        h->SetAnchorMin({t, 0.0f});
        h->SetAnchorMax({t, 1.0f});
    }
}

void Slider::SetFromPointer(const PointerEventData& e) {
    RectTransform* rect = RectOf(&GetSceneObject());
    glm::vec2 local;
    if (!rect || !rect->ScreenPointToLocal(e.Position, local) || rect->Rect().Width <= 0.0f) {
        return;
    }
    // With a rectangle starting at x = -100 and 200 wide, a pointer at 50 gives 150 / 200 = 0.75.
    SetNormalizedValue(std::clamp((local.x - rect->Rect().X) / rect->Rect().Width, 0.0f, 1.0f));
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) {
        SetFromPointer(e);
    }
}

void Slider::OnDrag(PointerEventData& e) {
    if (IsInteractable()) {
        SetFromPointer(e);
    }
}

// Left and right are reported as used even at the end of the range or while disabled; up and down
// are left to the caller.
bool Slider::OnMove(MoveDirection direction) {
    if (direction != MoveDirection::Left && direction != MoveDirection::Right) {
        return false;
    }
    if (IsInteractable()) {
        const float step = WholeNumbers ? 1.0f : (MaxValue - MinValue) * 0.1f;
        float v = _value + (direction == MoveDirection::Right ? step : -step);
        if (step != 0.0f) {
            // From 0.33 on a range of 0 to 1, a step right gives 0.43, which lands on 0.4.
            // SetValue then keeps the result within the limits.
            v = MinValue + std::round((v - MinValue) / step) * step; // on the steps, without drift
        }
        SetValue(v);
    }
    return true;
}
