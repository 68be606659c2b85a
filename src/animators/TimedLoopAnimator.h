#pragma once
// The shape shared by the small animators that bring screens to life: a timed loop that
// animates one property of the object it sits on.
//
//   StartAnimation: nothing while a loop runs; otherwise the loop routine starts.
//   The loop: wait the start delay; then, cycle after cycle, kill the last cycle's
//   sequence, build a new one and wait the cycle's length; without `Repeat`, one cycle and
//   then the source value is put back.
//   StopAnimation: nothing if no loop was ever started; otherwise the routine stops and a
//   zero-length sequence puts the source value back at once (on the next tween update).
//
// The source value is read once, at creation. With `AnimateOnPause` the waits count real
// seconds and the sequences run on real time, so the animation goes on while the game is
// paused; otherwise it freezes with the game. Each member says what its cycle does, how
// long it lasts and how its value is put back; every tween is linked to the object, so a
// destroyed object takes its tweens with it.
#include "platform/engine/Component.h"
#include "platform/engine/Easing.h"
#include "platform/engine/Tween.h"

struct LoopSettings {
    Ease EaseType = Ease::OutSine;
    float StartDelay = 0.0f;
    float Duration = 0.4f;
    float NextAnimationDelay = 1.0f;
    bool Repeat = true;
    bool AnimateOnStart = false;
    bool AnimateOnPause = false;
};

class TimedLoopAnimator : public Component {
public:
    explicit TimedLoopAnimator(LoopSettings settings) : _settings(settings) {}

    void Awake() override { CaptureSource(); }
    void Start() override;

    void StartAnimation();
    void StopAnimation();

    bool Animating() const { return _animating; }
    const LoopSettings& Settings() const { return _settings; }
    LoopSettings& MutableSettings() { return _settings; }
    // The current cycle's sequence (tests read its state).
    const Sequence& AnimationSequence() const { return _animationSequence; }

protected:
    // Records the property's value at creation.
    virtual void CaptureSource() = 0;
    // Appends one cycle's tweens to `sequence` (real time and the kill are the base's).
    virtual void BuildCycle(Sequence& sequence) = 0;
    // Appends the tween that puts the source value back at once.
    virtual void BuildRestore(Sequence& sequence) = 0;
    // Seconds waited after a cycle is built: 2 × duration + next delay unless a member says.
    virtual float CycleLength() { return 2.0f * _settings.Duration + _settings.NextAnimationDelay; }
    // Whether the loop's waits count real seconds.
    virtual bool WaitsInRealTime() const { return _settings.AnimateOnPause; }
    // A tween set up with the loop's easing, link and time.
    template <typename T> T& Shape(T& tween) {
        tween.SetEase(_settings.EaseType).SetLink(GetSceneObject());
        return tween;
    }

    LoopSettings _settings;

private:
    Routine Loop();
    void Restore();

    bool _animating = false;
    bool _everStarted = false;
    RoutineHandle _animationRoutine;
    Sequence _animationSequence;
};
