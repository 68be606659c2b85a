#pragma once
// platform/engine — the scene runtime: scene objects and components (SceneObject.h,
// Component.h, Object.h for safe references), the frame loop below, routines (Routine.h over
// Coroutine.h), delayed calls, tweens with their easings and curves (Tween.h, Easing.h,
// Curve.h), game and real time (Time.h), the shared random generator (Random.h), colours.
// Uses device (the log, threads), storage (the frame loop hands over the save writer's
// results) and codec; never render, physics, audio, ui, net or services, which build on it.
// UI rectangles hear of placement changes through Component::OnPlacementChanged, so the
// engine needs to know nothing of them.
//
// The engine: owns the scenes, their objects and components, and runs the frame loop.
//
// One frame, in this order (nothing else decides the order of work):
//   1. scene activation of a finished background load
//   2. input of the frame (the shell or a test fed it before Step), and the results of
//      work finished on other threads (StorageWriter's writes)
//   3. Start of components that became enabled
//   4. fixed steps of 0.02 game seconds while the accumulator allows (at most
//      MaxFixedStepsPerFrame): physics, then trigger callbacks, then FixedUpdate;
//      then the systems learn how far the frame is between two steps (interpolation)
//   5. Update
//   6. routines and delayed calls (Invoke)
//   7. tweens (game time and real time)
//   8. LateUpdate
//   9. deferred destroys
// The shell renders after Step. While a list is walked, additions go to a pending list
// and are merged after the walk. The FixedUpdate, Update and LateUpdate walks visit, in
// creation order, the enabled and started components whose type overrides the callback.
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneObject.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

class Scene {
public:
    const std::string& Name() const { return _name; }
    const std::vector<SceneObject*>& Roots() const { return _roots; }
    bool IsLoaded() const { return _live; }

private:
    friend class Engine;
    friend class SceneObject;
    std::string _name;
    std::vector<SceneObject*> _roots;
    bool _live = false;
    bool _persistent = false;
};

// A background scene load. Progress reaches 0.9 when the scene is ready; it activates
// (progress 1, IsDone) at the start of the first frame in which AllowSceneActivation is set.
class AsyncOperation {
public:
    float Progress() const { return _progress; }
    bool IsDone() const { return _done; }
    bool AllowSceneActivation = true;

private:
    friend class Engine;
    std::string _sceneName;
    float _progress = 0.0f;
    double _loadSecondsLeft = 0.0;
    bool _done = false;
    // Built while activation is held back (its objects exist, asleep and inactive); woken
    // when it activates.
    std::unique_ptr<Scene> _prepared;
};

// Engine-level work that runs at fixed points of the frame (physics, audio, rendering).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    // Before the trigger callbacks of one fixed step.
    virtual void PhysicsStep(float /*fixedDt*/) {}
    // After the physics step: deliver the trigger callbacks collected during it.
    virtual void DispatchTriggers() {}
    // Every frame after its fixed steps (also when it had none), with how far game time
    // has gone from the last step toward the next one, in [0, 1).
    virtual void AfterFixedSteps(float /*stepFraction*/) {}
    // Once per frame after LateUpdate, before deferred destroys.
    virtual void EndOfFrame() {}
    // A scene object leaves the scene for good (its memory is about to be freed).
    virtual void ObjectFreed(SceneObject& /*object*/) {}
};

class Engine {
public:
    static constexpr int MaxFixedStepsPerFrame = 8;
    using SceneBuilder = std::function<void(Scene&)>;

    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The running engine (exactly one at a time).
    static Engine& Current();
    static bool HasCurrent();

    // --- scenes -----------------------------------------------------------------------
    void RegisterScene(std::string name, SceneBuilder builder);
    // Loads a scene at once, replacing the active scene (its surviving objects stay).
    void LoadScene(const std::string& name);
    // Starts a background load. Tests can make loads take a number of real seconds.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    void SetSimulatedLoadSeconds(double seconds) { _simulatedLoadSeconds = seconds; }
    Scene* ActiveScene() const { return _activeScene; }
    Scene* PersistentScene() const { return _persistentScene.get(); }

    // --- frame ------------------------------------------------------------------------
    // Runs one frame of `realDt` seconds (game dt = realDt * time scale, capped).
    void Step(float realDt);
    // True while a frame's list walk runs (additions then go to pending lists).
    bool InFrame() const { return _inFrame; }

    void AddSystem(EngineSystem* system);
    void RemoveSystem(EngineSystem* system);
    // A system of type T owned by this engine, made and added on first use. Owned systems
    // outlive every scene object (they are freed after Clear in the destructor), so
    // components may reach them from OnDisable and OnDestroy.
    template <typename T> T& System() {
        for (const auto& s : _ownedSystems) {
            if (auto* t = dynamic_cast<T*>(s.get())) {
                return *t;
            }
        }
        auto owned = std::make_unique<T>();
        T& ref = *owned;
        _ownedSystems.push_back(std::move(owned));
        AddSystem(&ref);
        return ref;
    }

    // Components in creation order (live and pending).
    std::size_t ComponentCount() const { return _components.size(); }
    std::size_t ObjectCount() const { return _objects.size(); }
    std::size_t RunningRoutineCount() const;

    // Finds the first live component of type T, in creation order.
    template <typename T> T* FindObjectOfType(bool includeInactive = false) const {
        for (Component* c : _components) {
            if (auto* t = dynamic_cast<T*>(c);
                t && !c->IsDestroyPending() && (includeInactive || c->GetSceneObject().ActiveInHierarchy())) {
                return t;
            }
        }
        return nullptr;
    }

    // Reports an exception of a frame callback through the log-message event.
    static void ReportException(const std::exception& e, const std::string& where);
    // Runs work that is not a component's callback but reaches the game's (what the shell
    // drives between frames: the autoplayer, the screens it opens) under the same guard:
    // an exception ends that work only and is reported as a callback's would be.
    template <typename F> static void RunGuarded(const char* where, F&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            ReportException(e, where);
        } catch (...) {
            ReportException(std::runtime_error("unknown exception"), where);
        }
    }

    // Delivers app focus and pause changes to every live component.
    void SendApplicationFocus(bool focused);
    void SendApplicationPause(bool paused);

    // Destroys every object of every scene now (used at shutdown and by tests).
    void Clear();

private:
    friend class SceneObject;
    friend class Component;

    SceneObject* NewObject(std::string name, SceneObject* parent);
    void RegisterComponent(Component* c);
    // Puts a component in or takes it out of the walks' lists as it is (enabled and
    // started) or is not.
    void RefreshFrameLists(Component& c);
    void InsertInFrameList(std::vector<Component*>& list, Component& c);
    void RemoveFromFrameList(std::vector<Component*>& list, Component& c);
    template <typename Pred> void EraseFromComponentLists(Pred gone);
    template <typename F> void WalkFrameList(std::vector<Component*>& list, const char* what, F call);
    void Awaken(SceneObject& root);
    void ActivateComponent(Component& c);
    void DeactivateComponent(Component& c);
    void QueueStart(Component& c);
    void RunPendingStarts();
    void FlushPendingComponents();
    void QueueDestroy(SceneObject* object);
    void QueueDestroy(Component* component);
    void FlushDestroys();
    void FreeObjectTree(SceneObject* object);
    void ActivateLoadedScene(const std::string& name, std::unique_ptr<Scene> prepared = nullptr);
    // Builds a scene without waking it: its objects are created inactive in a scene that is
    // not live yet.
    std::unique_ptr<Scene> PrepareScene(const std::string& name);
    void DestroyPreparedScene(Scene& scene);
    void UnloadScene(Scene* scene);
    void RunRoutines();
    void RunInvokes();
    RoutineHandle StartRoutine(Component& owner, Routine routine);
    std::shared_ptr<RoutineState> StartRoutineState(Component& owner, Routine::Handle handle);
    void ResumeRoutine(const std::shared_ptr<RoutineState>& state);
    void FinishRoutine(RoutineState& state);
    void StopRoutine(RoutineState& state);
    void StopRoutinesOf(const Component& owner);
    // Runs one callback of a component; an exception ends that callback only.
    template <typename F> void SafeCall(Component& c, const char* what, F&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            ReportException(e, c.TypeName() + "." + what + " ()");
        } catch (...) {
            ReportException(std::runtime_error("unknown exception"), c.TypeName() + "." + what + " ()");
        }
    }

    struct InvokeEntry {
        Component* Owner;
        std::string Name;
        double Due;
        float Repeat; // < 0: once
        std::function<void()> Callback;
        bool Cancelled = false;
    };

    std::unordered_map<SceneObject*, std::unique_ptr<SceneObject>> _objects;
    std::vector<std::unique_ptr<Scene>> _scenes;
    std::unique_ptr<Scene> _persistentScene;
    Scene* _activeScene = nullptr;
    std::unordered_map<std::string, SceneBuilder> _builders;
    std::vector<std::shared_ptr<AsyncOperation>> _loads;
    double _simulatedLoadSeconds = 0.0;

    std::vector<Component*> _components;
    // The enabled, started components whose type overrides FixedUpdate, Update or
    // LateUpdate, each in creation order: the per-frame walks visit only these. A
    // component that joins or leaves a list while it is walked moves the walk's cursor, so
    // the walk still reaches exactly the components it reached over the full list: those
    // ahead of it that are switched on by then, in creation order.
    std::vector<Component*> _fixedUpdaters;
    std::vector<Component*> _updaters;
    std::vector<Component*> _lateUpdaters;
    const std::vector<Component*>* _walkedList = nullptr;
    std::ptrdiff_t _walkCursor = 0;
    std::uint64_t _nextComponentSequence = 1;
    std::vector<Component*> _pendingComponents;
    std::vector<Component*> _startQueue;
    std::vector<SceneObject*> _destroyQueue;
    std::vector<Component*> _componentDestroyQueue;
    std::vector<std::shared_ptr<RoutineState>> _routines;
    std::vector<std::shared_ptr<RoutineState>> _routinesWoken;
    std::vector<InvokeEntry> _invokes;
    std::vector<InvokeEntry> _pendingInvokes;
    std::vector<EngineSystem*> _systems;
    std::vector<std::unique_ptr<EngineSystem>> _ownedSystems;
    double _fixedAccumulator = 0.0;
    bool _inFrame = false;
    bool _walkingComponents = false;
    bool _walkingInvokes = false;
    int _buildDepth = 0; // > 0 while a template or scene is being built: no Awake yet
    std::uint64_t _nextObjectId = 1;
    bool _clearing = false;
};
