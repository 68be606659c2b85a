#pragma once
// Components: the behaviour attached to scene objects.
//
// Callback order, as the engine guarantees it:
//  - Awake: once, when the object is first active in a live scene (after the whole tree
//    of a clone or a loaded scene exists, in tree order).
//  - OnEnable / OnDisable: each time the component becomes enabled and active in the
//    scene, or stops being so.
//  - Start: once, before the component's first FixedUpdate or Update.
//  - FixedUpdate (50 Hz of game time, after the physics step and its trigger callbacks),
//    Update, LateUpdate: each frame while enabled and active.
//  - OnDestroy: when the object or component is freed at the end of the frame, for
//    components that were awoken.
// Exceptions thrown from a callback are caught by the engine and reported through the
// platform's log-message event as kind Exception; the frame goes on.
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneObject.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

class Collider2D;
class Component;

// Which of the per-frame callbacks a component type overrides. The engine walks only the
// enabled, started components that override a callback, so the hundreds of colliders,
// renderers and pooled objects cost nothing per frame. Found from the type when the
// component is added: a member inherited unchanged from Component names Component as its
// class. A type whose callback cannot be named from outside (overloaded, or private where
// the compiler will not look) counts as overriding it.
enum FrameCallback : std::uint8_t {
    FrameCallbackFixedUpdate = 1,
    FrameCallbackUpdate = 2,
    FrameCallbackLateUpdate = 4,
    FrameCallbackAll = 7,
};
template <typename T> constexpr std::uint8_t FrameCallbacksOf() {
    std::uint8_t mask = 0;
    if constexpr (requires { &T::FixedUpdate; }) {
        mask |=
            std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()> ? 0 : FrameCallbackFixedUpdate;
    } else {
        mask |= FrameCallbackFixedUpdate;
    }
    if constexpr (requires { &T::Update; }) {
        mask |= std::is_same_v<decltype(&T::Update), void (Component::*)()> ? 0 : FrameCallbackUpdate;
    } else {
        mask |= FrameCallbackUpdate;
    }
    if constexpr (requires { &T::LateUpdate; }) {
        mask |= std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()> ? 0 : FrameCallbackLateUpdate;
    } else {
        mask |= FrameCallbackLateUpdate;
    }
    return mask;
}

class Component : public Object {
public:
    ~Component() override;

    SceneObject& GetSceneObject() const { return *_sceneObject; }
    Transform& GetTransform() const { return _sceneObject->GetTransform(); }

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const { return _enabled && _sceneObject->ActiveInHierarchy() && _awoken; }

    // Starts a routine owned by this component. Refused (log line, empty handle) when the
    // object is not active in the scene.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    // Calls `callback` after `seconds` of game time; the name is for CancelInvoke and
    // IsInvoking. Invokes survive deactivation and end with the component.
    void Invoke(std::string name, float seconds, std::function<void()> callback);
    void InvokeRepeating(std::string name, float seconds, float repeatRate, std::function<void()> callback);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;

    // The component's type, for log lines ("PlayerController").
    std::string TypeName() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void OnTriggerStay2D(Collider2D& /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D& /*other*/) {}
    // Focus and background changes of the app (window focus on desktop).
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    // Placement changes of the object, for a component that set itself up as its object's
    // placement listener (ListenToPlacement): its transform, its parent, the order of its
    // children, its components or one of their enabled flags changed. The engine knows no
    // more of the listener than this call; the UI module's rectangles use it to lay out
    // only what changed. Called at once, as often as things change: keep it cheap.
    virtual void OnPlacementChanged() {}
    // The part of those changes that alters what hangs below the object rather than where
    // it is: its children or their order, its components or their enabled flags, its own
    // activity or its parent. Told instead of OnPlacementChanged; by default the same.
    virtual void OnStructureChanged() { OnPlacementChanged(); }

protected:
    Component() = default;
    // Takes the component out of the frame walks (FixedUpdate, Update, LateUpdate) while it
    // has nothing to do, without the OnDisable/OnEnable of switching it off: an idle effect
    // waiting in a pool. Its callbacks run again from the walk after the call that resumes it.
    void SetFrameWalksPaused(bool paused);
    // Asks for OnPlacementChanged; called from the constructor. The first such component
    // added to an object is its listener, the object's others are not told. Reserved for
    // the UI module's RectTransform: RectOf reads an object's listener as its rectangle.
    void ListenToPlacement() { _listensToPlacement = true; }

private:
    friend class SceneObject;
    friend class Engine;
    SceneObject* _sceneObject = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _startQueued = false;
    bool _enabledCalled = false;                     // OnEnable ran without a matching OnDisable yet
    std::uint8_t _frameCallbacks = FrameCallbackAll; // FrameCallback bits this type overrides
    bool _inFrameLists = false;                      // in the engine's walks (enabled and started)
    bool _frameWalksPaused = false;
    bool _listensToPlacement = false;
    std::uint64_t _sequence = 0; // creation order, which the walks keep
};

// Marks a scene object to survive scene changes (shorthand used by the controllers).
inline void DontDestroyOnLoad(Component& c) {
    SceneObject::DontDestroyOnLoad(&c.GetSceneObject());
}

// --- SceneObject component access ---------------------------------------------------

template <typename T, typename... Args> T* SceneObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    static_cast<Component*>(raw)->_frameCallbacks = FrameCallbacksOf<T>();
    Attach(std::move(component));
    return raw;
}
template <typename T> T* SceneObject::GetComponent() const {
    for (const auto& c : _components) {
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyPending()) {
            return t;
        }
    }
    return nullptr;
}
template <typename T> void SceneObject::GetComponents(std::vector<T*>& out) const {
    for (const auto& c : _components) {
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyPending()) {
            out.push_back(t);
        }
    }
}
template <typename T> T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !_activeInHierarchy) {
        return nullptr;
    }
    if (T* t = GetComponent<T>()) {
        return t;
    }
    for (SceneObject* child : _children) {
        if (T* t = child->GetComponentInChildren<T>(includeInactive)) {
            return t;
        }
    }
    return nullptr;
}
template <typename T>
void SceneObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !_activeInHierarchy) {
        return;
    }
    GetComponents(out);
    for (SceneObject* child : _children) {
        child->GetComponentsInChildren(out, includeInactive);
    }
}
template <typename T> T* SceneObject::GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->_parent) {
        if (T* t = o->GetComponent<T>()) {
            return t;
        }
    }
    return nullptr;
}
