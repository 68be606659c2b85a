#pragma once
// Resumable routines: C++20 coroutines owned by a component.
//
//   Routine Blink() {
//       for (;;) {
//           Show(!IsShown());
//           co_await Seconds{0.5f};      // game seconds (stops while paused)
//       }
//   }
//   StartRoutine(Blink());
//
// A routine runs at once up to its first wait, then is resumed by the frame loop after
// Update. Awaitables: NextFrame{}, Seconds{t} (game time), RealSeconds{t} (real time), a
// RoutineHandle (resumes when that routine has ended or was stopped) and a Routine value
// (started as a child of the same owner, like waiting on StartRoutine of it).
// Stopping a routine destroys its frame; deactivating or destroying the owner's scene
// object stops all of its routines.
#include "platform/engine/Coroutine.h"
#include <cstddef>
#include <exception>
#include <memory>
#include <string>

class Component;
struct RoutineState;

// Memory for routine frames and their book-keeping, recycled: a routine started every
// second (a counter's animation) allocates only the first time. Main thread only.
class RoutineMemory {
public:
    static void* Allocate(std::size_t bytes);
    static void Free(void* p, std::size_t bytes) noexcept;
};

// An allocator over RoutineMemory, for the shared book-keeping of started routines.
template <typename T> struct RoutineAllocator {
    using value_type = T;
    RoutineAllocator() = default;
    template <typename U> RoutineAllocator(const RoutineAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(RoutineMemory::Allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { RoutineMemory::Free(p, n * sizeof(T)); }
    template <typename U> bool operator==(const RoutineAllocator<U>&) const { return true; }
    template <typename U> bool operator!=(const RoutineAllocator<U>&) const { return false; }
};

struct NextFrame {};
struct Seconds {
    float Value = 0.0f;
};
struct RealSeconds {
    float Value = 0.0f;
};

// A handle to a started routine; safe to keep after the routine ended.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> state) : _state(std::move(state)) {}
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }
    std::shared_ptr<RoutineState> Lock() const { return _state.lock(); }

private:
    std::weak_ptr<RoutineState> _state;
};

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    enum class WaitKind { None, Frame, GameSeconds, RealSeconds, Other };

    struct promise_type {
        RoutineState* State = nullptr; // set when the routine is started
        std::exception_ptr Error;

        static void* operator new(std::size_t bytes) { return RoutineMemory::Allocate(bytes); }
        static void operator delete(void* p, std::size_t bytes) noexcept { RoutineMemory::Free(p, bytes); }

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { Error = std::current_exception(); }

        struct Awaiter {
            bool Ready = false;
            bool await_ready() const noexcept { return Ready; }
            void await_suspend(std::coroutine_handle<>) noexcept {}
            void await_resume() const noexcept {}
        };
        Awaiter await_transform(NextFrame);
        Awaiter await_transform(Seconds s);
        Awaiter await_transform(RealSeconds s);
        Awaiter await_transform(const RoutineHandle& other);
        Awaiter await_transform(Routine child);
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : _handle(other._handle) { other._handle = nullptr; }
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (_handle) {
                _handle.destroy();
            }
            _handle = other._handle;
            other._handle = nullptr;
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (_handle) {
            _handle.destroy();
        }
    }

    Handle Release() {
        Handle h = _handle;
        _handle = nullptr;
        return h;
    }
    bool Valid() const { return static_cast<bool>(_handle); }

private:
    explicit Routine(Handle h) : _handle(h) {}
    Handle _handle = nullptr;
};

// Book-keeping of one started routine, owned by the scheduler.
struct RoutineState {
    Routine::Handle Coroutine = nullptr;
    Component* Owner = nullptr;
    std::weak_ptr<void> OwnerLife;
    Routine::WaitKind Wait = Routine::WaitKind::None;
    double WakeTime = 0.0;
    std::uint64_t SuspendFrame = 0;
    std::weak_ptr<RoutineState> WaitingOn;
    bool Running = false; // inside resume() right now
    bool Done = false;    // finished or stopped
    bool StopRequested = false;
    std::string OwnerName; // for the log line of an exception inside the routine

    ~RoutineState();
};
