#include "platform/engine/Routine.h"

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"

#include <algorithm>
#include <new>
#include <vector>

bool RoutineHandle::IsRunning() const {
    auto state = _state.lock();
    return state && !state->Done;
}

namespace {
// Free blocks by size class (multiples of 64 bytes up to 4 KiB); larger ones are not kept.
constexpr std::size_t ClassBytes = 64;
constexpr std::size_t Classes = 64;
std::vector<void*>& FreeList(std::size_t cls) {
    // Never destroyed: routines of static objects may still end after main returns, and the
    // blocks stay reachable (not leaks) until the process ends.
    static auto* lists = new std::vector<void*>[Classes];
    return lists[cls];
}
std::size_t ClassOf(std::size_t bytes) {
    return (bytes + ClassBytes - 1) / ClassBytes - 1;
}
} // namespace

void* RoutineMemory::Allocate(std::size_t bytes) {
    std::size_t cls = ClassOf(std::max<std::size_t>(bytes, 1));
    if (cls >= Classes) {
        return ::operator new(bytes);
    }
    std::vector<void*>& list = FreeList(cls);
    if (!list.empty()) {
        void* p = list.back();
        list.pop_back();
        return p;
    }
    return ::operator new((cls + 1) * ClassBytes);
}

void RoutineMemory::Free(void* p, std::size_t bytes) noexcept {
    if (!p) {
        return;
    }
    std::size_t cls = ClassOf(std::max<std::size_t>(bytes, 1));
    if (cls >= Classes) {
        ::operator delete(p);
        return;
    }
    std::vector<void*>& list = FreeList(cls);
    // Keep a bounded number of blocks per class: a burst of routines does not pin memory.
    if (list.size() < 256) {
        try {
            list.push_back(p);
            return;
        } catch (...) {
        }
    }
    ::operator delete(p);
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
        return {true};
    }
    RoutineHandle handle = State->Owner->StartRoutine(std::move(child));
    return await_transform(handle);
}
