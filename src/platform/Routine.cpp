/*
 * Turns what a routine awaits into a wait recorded on its RoutineState. The await_transform
 * overloads store the kind of wait, the wake time and the current frame there, and their result
 * says whether the coroutine carries on at once. A routine awaited by value is started first and
 * then waited for through its handle.
 */
#include "platform/Routine.h"

#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/Time.h"

bool RoutineHandle::IsRunning() const {
    auto state = _state.lock();
    return state && !state->Done;
}

RoutineState::~RoutineState() {
    if (Coroutine) {
        Coroutine.destroy();
    }
}

namespace {
Routine::promise_type::Awaiter Suspend(RoutineState* state, Routine::WaitKind kind, double wake) {
    state->Wait = kind;
    state->WakeTime = wake;
    state->SuspendFrame = Time::FrameCount();
    return {false};
}
} // namespace

Routine::promise_type::Awaiter Routine::promise_type::await_transform(NextFrame) {
    return Suspend(State, WaitKind::Frame, 0.0);
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(Seconds s) {
    return Suspend(State, WaitKind::GameSeconds, Time::GameTime() + static_cast<double>(s.Value));
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(RealSeconds s) {
    return Suspend(State, WaitKind::RealSeconds, Time::RealTime() + static_cast<double>(s.Value));
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(const RoutineHandle& other) {
    auto target = other.Lock();
    // A routine that is gone or done leaves nothing to wait for, and one waiting on itself would
    // never wake, so the caller carries on at once.
    if (!target || target->Done || target.get() == State) {
        return {true};
    }
    Suspend(State, WaitKind::Other, 0.0);
    State->WaitingOn = target;
    return {false};
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(Routine child) {
    // Waiting on a routine value starts it as a child of the same owner, like waiting on
    // StartRoutine(child). A child that ends in its first run does not suspend the parent.
    if (!State || !State->Owner) {
        // Without an owner to start it on, the child does not run.
        return {true};
    }
    RoutineHandle handle = State->Owner->StartRoutine(std::move(child));
    return await_transform(handle);
}
