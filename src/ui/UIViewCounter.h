#pragma once
// A label that counts to a stored number: shown at once before the first frame, then, on
// each update, counted from the shown value to the stored one over the given seconds of
// game time (truncated toward zero on the way; a duration of 0 shows the target at once).
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/Text.h"

class UIViewCounter : public Component {
public:
    void SetLabel(Text* label) { _label = Ref<Text>(label); }
    void Start() override;
    // The number shown now.
    int Shown() const { return _amount; }

protected:
    // The stored number to count to.
    virtual int Target() const = 0;
    // The label's text for a number.
    virtual std::string Format(int value) const = 0;
    // Called when a timed count shows a new number (not for jumps of duration 0).
    virtual void OnCountStep() {}
    void CountTo(float duration);

private:
    Routine Count(float duration);
    void Show(int value);
    Ref<Text> _label;
    RoutineHandle _animationRoutine;
    int _amount = 0;
    int _labelValue = -1;
    bool _labelSet = false;
};
