#pragma once
// Interactive controls: the shared pressed / disabled tint (Selectable), buttons, toggles
// and sliders. Listeners are plain callbacks; a listener may change the scene. Each control
// can take the focus of keys and gamepads (EventSystem.h): activating it does what a tap
// does, and a slider takes left and right.
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"

#include <functional>
#include <vector>

// A list of callbacks, called in the order they were added.
template <typename... Args> class UIEvent {
public:
    int AddListener(std::function<void(Args...)> f) {
        _listeners.push_back({_nextId, std::move(f)});
        return _nextId++;
    }
    void RemoveListener(int id) {
        std::erase_if(_listeners, [id](const auto& l) { return l.Id == id; });
    }
    void RemoveAllListeners() { _listeners.clear(); }
    std::size_t ListenerCount() const { return _listeners.size(); }
    void Invoke(Args... args) {
        // A copy: listeners may add or remove listeners.
        auto listeners = _listeners;
        for (auto& l : listeners) {
            if (l.Fn) {
                l.Fn(args...);
            }
        }
    }

private:
    struct Listener {
        int Id;
        std::function<void(Args...)> Fn;
    };
    std::vector<Listener> _listeners;
    int _nextId = 1;
};

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    struct ColorBlock {
        Color Normal = Color::White();
        Color Pressed{0.78f, 0.78f, 0.78f, 1.0f};
        Color Disabled{0.78f, 0.78f, 0.78f, 0.5f};
    };

    void Awake() override;
    void OnEnable() override { ApplyTint(); }
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool on);
    // The graphic the state tints (default: the graphic on the same object).
    Graphic* TargetGraphic() const { return _target.Get(); }
    void SetTargetGraphic(Graphic* g);
    ColorBlock Colors;
    bool IsPressed() const { return _pressed; }
    bool IsInteractable() const { return _interactable && IsActiveAndEnabled(); }

    // Whether keys and pads may focus it (a full-screen blocker is a button no one aims at).
    enum class NavigationMode { Automatic, None };
    NavigationMode Navigation = NavigationMode::Automatic;
    // The focus mark's corners, as a share of its shorter side (0.5: a pill).
    float FocusRoundness = 0.5f;
    // Enter, Space or A while focused.
    virtual void OnSubmit() {}
    // A focus move while focused; true when the control used it.
    virtual bool OnMove(MoveDirection) { return false; }
    // The focus came here by a key or a pad.
    virtual void OnFocusedByNavigation() {}

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;

protected:
    void ApplyTint();
    bool _interactable = true;
    bool _pressed = false;
    Ref<Graphic> _target;
};

class Button : public Selectable, public IPointerClickHandler {
public:
    UIEvent<> OnClick;
    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit() override { Press(); }
    // What a click does, for code that presses the button itself.
    void Press();
};

class Toggle : public Selectable, public IPointerClickHandler {
public:
    UIEvent<bool> OnValueChanged;
    bool IsOn() const { return _isOn; }
    // Sets the state; listeners hear only about a change (unless `notify` is false).
    void SetIsOn(bool on, bool notify = true);
    // The mark shown while on (its alpha follows the state).
    void SetGraphic(Graphic* mark);
    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit() override;

private:
    void ShowMark();
    bool _isOn = false;
    Ref<Graphic> _mark;
};

class Slider : public Selectable, public IDragHandler {
public:
    UIEvent<float> OnValueChanged;
    float MinValue = 0.0f;
    float MaxValue = 1.0f;
    bool WholeNumbers = false;
    float Value() const { return _value; }
    void SetValue(float v, bool notify = true);
    float NormalizedValue() const;
    void SetNormalizedValue(float t);
    // The fill (its right edge follows the value) and the handle (centred on the value),
    // both children of areas that span the slider; either may be absent.
    void SetFillRect(RectTransform* fill) {
        _fill = Ref<RectTransform>(fill);
        UpdateVisuals();
    }
    void SetHandleRect(RectTransform* handle) {
        _handle = Ref<RectTransform>(handle);
        UpdateVisuals();
    }

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    // Left and right move the value a tenth of the range (one, for whole numbers).
    bool OnMove(MoveDirection direction) override;

private:
    void SetFromPointer(const PointerEventData& e);
    void UpdateVisuals();
    float _value = 0.0f;
    Ref<RectTransform> _fill;
    Ref<RectTransform> _handle;
};
