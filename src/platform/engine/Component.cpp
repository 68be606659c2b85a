/*
 * Implements what a component can do to itself: switch on and off, leave the frame walks, run
 * routines and schedule delayed calls. The component holds only flags, while routines and invoke
 * entries belong to the current Engine. Most methods therefore check local state first and then
 * hand over to the engine or edit the entries whose owner is this component.
 */
#include "platform/engine/Component.h"

#include "platform/device/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"

#include <cxxabi.h>
#include <typeinfo>

Component::~Component() = default;

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) {
        return;
    }
    // Stored before the notification, because a placement listener is called at once and must read
    // the new value.
    _enabled = enabled;
    // A graphic, mask or layout controller switched on or off changes what the canvas lays
    // out and draws.
    _sceneObject->NotifyPlacementChanged();
    if (!_sceneObject->ActiveInHierarchy() || IsDestroyPending()) {
        return;
    }
    Engine& engine = Engine::Current();
    if (enabled) {
        engine.ActivateComponent(*this);
    } else if (_enabledCalled) {
        // Disabling a component pauses its callbacks; unlike deactivating its object it
        // leaves its routines running.
        _enabledCalled = false;
        engine.RefreshFrameLists(*this);
        // The flag and the frame lists are updated first, so an OnDisable that switches the
        // component again starts from settled state.
        engine.SafeCall(*this, "OnDisable", [this] { OnDisable(); });
    }
}

void Component::SetFrameWalksPaused(bool paused) {
    if (_frameWalksPaused == paused) {
        return;
    }
    _frameWalksPaused = paused;
    Engine::Current().RefreshFrameLists(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!routine.Valid()) {
        return {};
    }
    if (IsDestroyPending() || !_sceneObject->ActiveInHierarchy()) {
        Application::RaiseLogMessage("Routine couldn't be started because the object '" +
                                         _sceneObject->Name() + "' is inactive",
                                     TypeName(), LogKind::Warning);
        return {};
    }
    return Engine::Current().StartRoutine(*this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& handle) {
    // A handle whose routine is gone, or whose routine belongs to another component, is ignored.
    if (auto state = handle.Lock(); state && state->Owner == this) {
        Engine::Current().StopRoutine(*state);
    }
}

void Component::StopAllRoutines() {
    Engine::Current().StopRoutinesOf(*this);
}

void Component::Invoke(std::string name, float seconds, std::function<void()> callback) {
    InvokeRepeating(std::move(name), seconds, -1.0f, std::move(callback));
}

void Component::InvokeRepeating(std::string name, float seconds, float repeatRate,
                                std::function<void()> callback) {
    if (IsDestroyPending() || !callback) {
        return;
    }
    Engine& engine = Engine::Current();
    // The due time is absolute: at game time 12, a delay of 0.5 is stored as 12.5. While the
    // engine walks its invokes, the entry goes to the pending list, since growing the walked
    // vector could move its elements mid-walk.
    Engine::InvokeEntry entry{this, std::move(name), Time::GameTime() + seconds, repeatRate,
                              std::move(callback)};
    (engine._walkingInvokes ? engine._pendingInvokes : engine._invokes).push_back(std::move(entry));
}

void Component::CancelInvoke(std::string_view name) {
    Engine& engine = Engine::Current();
    for (auto* list : {&engine._invokes, &engine._pendingInvokes}) {
        // Entries are marked, not erased, so a callback can cancel during the walk without
        // shifting the list. The pending list is searched too, or a call scheduled earlier in the
        // same walk would survive. Every entry sharing the name is cancelled.
        for (auto& e : *list) {
            if (e.Owner == this && e.Name == name) {
                e.Cancelled = true;
            }
        }
    }
}

void Component::CancelInvoke() {
    Engine& engine = Engine::Current();
    for (auto* list : {&engine._invokes, &engine._pendingInvokes}) {
        for (auto& e : *list) {
            if (e.Owner == this) {
                e.Cancelled = true;
            }
        }
    }
}

bool Component::IsInvoking(std::string_view name) const {
    const Engine& engine = Engine::Current();
    for (const auto* list : {&engine._invokes, &engine._pendingInvokes}) {
        for (const auto& e : *list) {
            // Cancelled entries can still sit in the lists, so the flag has to be checked as well.
            if (e.Owner == this && e.Name == name && !e.Cancelled) {
                return true;
            }
        }
    }
    return false;
}

std::string Component::TypeName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    // The demangler returns a malloc'd buffer, which is copied into the string before being freed.
    // On failure the mangled name is used.
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : mangled;
    std::free(demangled);
    return name;
}
