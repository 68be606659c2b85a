#include "ui/UIViewCounter.h"

#include "platform/engine/Time.h"

#include <algorithm>

void UIViewCounter::Start() {
    _amount = Target();
    Show(_amount);
}

void UIViewCounter::CountTo(float duration) {
    StopRoutine(_animationRoutine);
    if (!GetSceneObject().ActiveInHierarchy()) {
        // A hidden counter cannot run its routine: show the target; it counts next time.
        _amount = Target();
        Show(_amount);
        return;
    }
    _animationRoutine = StartRoutine(Count(duration));
}

Routine UIViewCounter::Count(float duration) {
    const int start = _amount;
    float timer = 0.0f;
    for (;;) {
        const int target = Target();
        if (timer < duration) {
            float t = std::clamp(timer / duration, 0.0f, 1.0f);
            int v = static_cast<int>(static_cast<float>(start) + static_cast<float>(target - start) * t);
            if (v != _amount) {
                OnCountStep();
            }
            _amount = v;
            Show(v);
            co_await NextFrame{};
            timer += Time::DeltaTime();
        } else {
            _amount = target;
            Show(target);
            co_return;
        }
    }
}

void UIViewCounter::Show(int value) {
    // Only a changed number is formatted and set, so a steady label costs nothing.
    if (_labelSet && value == _labelValue) {
        return;
    }
    if (Text* label = _label.Get()) {
        label->SetText(Format(value));
        _labelValue = value;
        _labelSet = true;
    }
}
