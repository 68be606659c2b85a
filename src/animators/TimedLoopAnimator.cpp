/*
 * Drives one property through timed cycles whose tweens subclasses supply in BuildCycle and
 * BuildRestore. StartAnimation launches the Loop coroutine, which sets the pace, while one shared
 * sequence holds either the running cycle or the restore tween. Restore is reached from
 * StopAnimation and from Loop's own end, and clears the running flag in both cases.
 */
#include "animators/TimedLoopAnimator.h"

void TimedLoopAnimator::Start() {
    if (_settings.AnimateOnStart) {
        StartAnimation();
    }
}

void TimedLoopAnimator::StartAnimation() {
    if (_animating) {
        return;
    }
    _animationRoutine = StartRoutine(Loop());
    if (!_animationRoutine.IsRunning()) {
        return; // refused: the object is not active in the scene
    }
    // Set only once the routine runs, so a refused start can be tried again later.
    _animating = true;
    _everStarted = true;
}

void TimedLoopAnimator::StopAnimation() {
    if (!_everStarted) {
        return;
    }
    StopRoutine(_animationRoutine);
    Restore();
}

void TimedLoopAnimator::Restore() {
    _animating = false;
    _animationSequence.Kill();
    _animationSequence = Sequence::Create();
    BuildRestore(_animationSequence);
    _animationSequence.SetEase(_settings.EaseType)
        .SetRealTime(_settings.AnimateOnPause)
        .SetLink(GetSceneObject());
}

Routine TimedLoopAnimator::Loop() {
    if (WaitsInRealTime()) {
        co_await RealSeconds{_settings.StartDelay};
    } else {
        co_await Seconds{_settings.StartDelay};
    }
    for (;;) {
        _animationSequence.Kill();
        _animationSequence = Sequence::Create();
        BuildCycle(_animationSequence);
        _animationSequence.SetRealTime(_settings.AnimateOnPause).SetLink(GetSceneObject());
        // With the default settings and no override this is 2 × 0.4 + 1.0 = 1.8 seconds.
        const float length = CycleLength();
        if (WaitsInRealTime()) {
            co_await RealSeconds{length};
        } else {
            co_await Seconds{length};
        }
        if (!_settings.Repeat) {
            // The routine ends here on its own; only the value goes back.
            Restore();
            co_return;
        }
    }
}
