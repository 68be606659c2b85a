/*
 * Runs a component-based game loop: it owns the scene objects, wakes, starts and destroys their
 * components, switches scenes, and resumes coroutines and delayed calls. Step drives it all once
 * per frame in a fixed order, and most work asked for during a frame (Start, destruction, async
 * loads) is queued and handled at a set point of that order. _objects owns the objects and each
 * object owns its components; the other lists hold raw pointers, so a dying component must leave
 * them before it is freed. Callbacks can change the lists being walked, which is why the walks use
 * indices, a shared cursor or pending lists.
 */
#include "platform/engine/Engine.h"

#include "platform/device/Application.h"
#include "platform/engine/Time.h"
#include "platform/engine/Tween.h"
#include "platform/storage/StorageWriter.h"

#include <algorithm>
#include <cassert>

namespace {
// Set by the constructor and reset by the destructor; Current and HasCurrent read it.
Engine* current = nullptr;
}

// Also resets the static clock in Time, so an engine built after an earlier one was destroyed
// starts again from frame 0 and time 0.
Engine::Engine() {
    assert(current == nullptr && "only one engine runs at a time");
    current = this;
    _persistentScene = std::make_unique<Scene>();
    // Kept out of _scenes, so neither a scene switch nor the sweep of dead scenes at the end of
    // ActivateLoadedScene touches it. Clear has to empty it by name.
    _persistentScene->_name = "DontDestroyOnLoad";
    _persistentScene->_live = true;
    _persistentScene->_persistent = true;
    // An empty, live scene so objects can be created before any scene is loaded.
    auto scene = std::make_unique<Scene>();
    scene->_name = "Untitled";
    scene->_live = true;
    // The raw pointer stays valid after the move below: moving the unique_ptr does not move the
    // Scene.
    _activeScene = scene.get();
    _scenes.push_back(std::move(scene));
    Time::_deltaTime = 0.0f;
    Time::_unscaledDeltaTime = 0.0f;
    Time::_timeScale = 1.0f;
    Time::_gameTime = 0.0;
    Time::_realTime = 0.0;
    Time::_frameCount = 0;
    Time::_inFixedStep = false;
}

// Clear comes first because it runs OnDisable and OnDestroy, and those callbacks may still need
// Current() and the registered systems. `current` is reset last for the same reason.
Engine::~Engine() {
    Clear();
    for (auto& s : _ownedSystems) {
        // RemoveSystem edits _systems, not the list being looped over. The raw pointers must be
        // gone from there before the owned systems are freed.
        RemoveSystem(s.get());
    }
    _ownedSystems.clear();
    TweenManager::Get().Clear();
    current = nullptr;
}

Engine& Engine::Current() {
    assert(current && "no engine is running");
    return *current;
}

bool Engine::HasCurrent() {
    return current != nullptr;
}

// The exception text becomes the message and `where` takes the place of a stack trace.
void Engine::ReportException(const std::exception& e, const std::string& where) {
    Application::RaiseLogMessage(e.what(), where, LogKind::Exception);
}

// --- objects and components -------------------------------------------------------------

SceneObject* Engine::NewObject(std::string name, SceneObject* parent) {
    // A child of a dying parent would be freed along with it at the next flush, so the new object
    // becomes a root of the active scene instead.
    if (parent && parent->IsDestroyPending()) {
        Application::RaiseLogMessage("Create - the parent of '" + name + "' is destroyed; created as a root",
                                     "", LogKind::Warning);
        parent = nullptr;
    }
    Scene* scene = parent ? parent->_scene : _activeScene;
    auto owned = std::unique_ptr<SceneObject>(new SceneObject(std::move(name), scene));
    SceneObject* o = owned.get();
    o->_id = _nextObjectId++;
    // The raw pointer is the key and the map holds the ownership. Elsewhere `_objects.count(o)`
    // therefore tells whether an object still exists without dereferencing it.
    _objects.emplace(o, std::move(owned));
    if (parent) {
        o->_parent = parent;
        o->_transform.RefreshWorldIsLocal();
        parent->_children.push_back(o);
    } else if (scene) {
        scene->_roots.push_back(o);
    }
    bool parentActive = parent ? parent->_activeInHierarchy : (scene && scene->_live);
    // While a scene builder runs, _buildDepth is above 0 and everything is created inactive;
    // Awaken switches it on later. Outside a build the object takes over the state of its parent
    // or, as a root, of its scene.
    o->_activeInHierarchy = _buildDepth == 0 && parentActive;
    return o;
}

// Numbers the component in registration order, which is the order of the frame callbacks. During a
// walk it goes to the pending list, because growing _components would invalidate the iterators of
// the focus and pause loops.
void Engine::RegisterComponent(Component* c) {
    c->_sequence = _nextComponentSequence++;
    (_walkingComponents ? _pendingComponents : _components).push_back(c);
}

// Brings the three frame lists in line with the component's flags. Call it after each change of
// _enabledCalled, _started or _frameWalksPaused; _inFrameLists remembers the last result, so a
// call that changes nothing returns early and no component is inserted twice.
void Engine::RefreshFrameLists(Component& c) {
    const bool listed = c._enabledCalled && c._started && !c._frameWalksPaused;
    if (listed == c._inFrameLists) {
        return;
    }
    c._inFrameLists = listed;
    std::vector<Component*>* lists[] = {&_fixedUpdaters, &_updaters, &_lateUpdaters};
    const FrameCallback bits[] = {FrameCallbackFixedUpdate, FrameCallbackUpdate, FrameCallbackLateUpdate};
    for (int i = 0; i < 3; ++i) {
        if (c._frameCallbacks & bits[i]) {
            if (listed) {
                InsertInFrameList(*lists[i], c);
            } else {
                RemoveFromFrameList(*lists[i], c);
            }
        }
    }
}

// Keeps the list sorted by _sequence, so a component that is switched off and on again returns to
// its old place in the call order.
void Engine::InsertInFrameList(std::vector<Component*>& list, Component& c) {
    auto at = std::lower_bound(list.begin(), list.end(), &c, [](const Component* a, const Component* b) {
        return a->_sequence < b->_sequence;
    });
    const std::ptrdiff_t index = at - list.begin();
    list.insert(at, &c);
    // Example: the walk is at index 2 and a component joins at index 1. The one being called is
    // now at 3, so the cursor becomes 3 and the loop goes on with 4. Without this the current
    // component would be called twice.
    if (&list == _walkedList && index <= _walkCursor) {
        ++_walkCursor; // joined behind the walk: the one being called moved up
    }
}

void Engine::RemoveFromFrameList(std::vector<Component*>& list, Component& c) {
    auto at = std::lower_bound(list.begin(), list.end(), &c, [](const Component* a, const Component* b) {
        return a->_sequence < b->_sequence;
    });
    if (at == list.end() || *at != &c) {
        return;
    }
    const std::ptrdiff_t index = at - list.begin();
    list.erase(at);
    // Example: the component at index 2 disables itself while being called. The next one slides
    // down to 2, the cursor drops to 1 and the loop's increment brings it back to 2. Removing
    // index 0 during its own call leaves the cursor at -1 for a moment, hence the signed type.
    if (&list == _walkedList && index <= _walkCursor) {
        --_walkCursor; // left behind the walk (or is the one being called): the next one moved down
    }
}

// Bulk removal for dying components. `gone` is run more than once on the same element, so it must
// give the same answer each time and have no side effects.
template <typename Pred> void Engine::EraseFromComponentLists(Pred gone) {
    std::erase_if(_components, gone);
    for (auto* list : {&_fixedUpdaters, &_updaters, &_lateUpdaters}) {
        if (list == _walkedList) {
            // Freed during the walk (a scene unloaded from a callback): keep the cursor on
            // the components it had not reached yet.
            std::ptrdiff_t behind = 0;
            for (std::ptrdiff_t i = 0; i <= _walkCursor && i < static_cast<std::ptrdiff_t>(list->size());
                 ++i) {
                behind += gone((*list)[static_cast<std::size_t>(i)]) ? 1 : 0;
            }
            // Example: with the cursor at 4 and the elements at 1 and 4 gone, two are behind, so
            // the cursor becomes 2. The increment leads to 3, where the old element 5 now sits.
            _walkCursor -= behind;
        }
        std::erase_if(*list, gone);
    }
}

// Calls `call` on each component in the list while callbacks may add, remove or free entries. The
// size is read anew on each turn and the insert and remove helpers correct _walkCursor. A
// component that joins ahead of the cursor is still called in this walk, one that joins behind it
// waits for the next. There is one cursor, so walks must not be nested.
template <typename F> void Engine::WalkFrameList(std::vector<Component*>& list, const char* what, F call) {
    _walkingComponents = true;
    _walkedList = &list;
    for (_walkCursor = 0; _walkCursor < static_cast<std::ptrdiff_t>(list.size()); ++_walkCursor) {
        Component* c = list[static_cast<std::size_t>(_walkCursor)];
        // Destroying a component marks it but leaves it in the list until FlushDestroys, so the
        // mark has to be tested here. Nothing touches `c` after the call, since the callback may
        // have freed it by unloading its scene.
        if (c->_enabledCalled && c->_started && !c->IsDestroyPending()) {
            SafeCall(*c, what, [c, &call] { call(*c); });
        }
    }
    _walkedList = nullptr;
    _walkingComponents = false;
    FlushPendingComponents();
}

// Must run after _walkingComponents is cleared. Appending keeps the registration order.
void Engine::FlushPendingComponents() {
    if (!_pendingComponents.empty()) {
        _components.insert(_components.end(), _pendingComponents.begin(), _pendingComponents.end());
        _pendingComponents.clear();
    }
}

// Wakes a tree that was built while inactive. The flags are cleared from the root down so that
// RefreshActive finds a change on each object that should be active.
void Engine::Awaken(SceneObject& root) {
    bool parentActive = root._parent ? root._parent->_activeInHierarchy : (root._scene && root._scene->_live);
    root._activeInHierarchy = false;
    // Children were created inactive while building; mark the whole tree so that the
    // activation walk below visits it.
    std::vector<SceneObject*> stack(root._children.begin(), root._children.end());
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->_activeInHierarchy = false;
        stack.insert(stack.end(), o->_children.begin(), o->_children.end());
    }
    root.RefreshActive(parentActive);
}

// Brings a component to life: Awake once in its lifetime, OnEnable each time it becomes enabled on
// an active object, and Start queued for the next RunPendingStarts.
void Engine::ActivateComponent(Component& c) {
    if (c.IsDestroyPending()) {
        return;
    }
    SceneObject& o = *c._sceneObject;
    if (!c._awoken) {
        // Set before the call, so an Awake that switches its own object off and on does not run a
        // second time.
        c._awoken = true;
        SafeCall(c, "Awake", [&c] { c.Awake(); });
    }
    // Awake may have switched the object off or destroyed it.
    if (c._enabled && o._activeInHierarchy && !c._enabledCalled && !c.IsDestroyPending()) {
        c._enabledCalled = true;
        // A component that has not started yet is not listed by this; it joins in
        // RunPendingStarts. One that is enabled again has _started set and rejoins its lists at
        // once, before OnEnable runs.
        RefreshFrameLists(c);
        SafeCall(c, "OnEnable", [&c] { c.OnEnable(); });
        if (!c._started && !c._startQueued) {
            QueueStart(c);
        }
    }
}

void Engine::DeactivateComponent(Component& c) {
    // Deactivating the object stops the component's routines, whether enabled or not.
    StopRoutinesOf(c);
    if (c._enabledCalled) {
        // Cleared before OnDisable, so a deactivation triggered from inside that callback does not
        // send it again.
        c._enabledCalled = false;
        RefreshFrameLists(c);
        SafeCall(c, "OnDisable", [&c] { c.OnDisable(); });
    }
}

void Engine::QueueStart(Component& c) {
    c._startQueued = true;
    _startQueue.push_back(&c);
}

// Runs twice per frame from Step, before the fixed steps and before Update, so that Start comes
// ahead of the component's first frame callback.
void Engine::RunPendingStarts() {
    // Start may enable further components; they queue behind and start in this pass.
    for (std::size_t i = 0; i < _startQueue.size(); ++i) {
        // Indexed access, because Start may append to the queue and reallocate it.
        Component* c = _startQueue[i];
        // Cleared before the checks below: a component skipped for being inactive can then be
        // queued again by ActivateComponent.
        c->_startQueued = false;
        if (c->_started || c->IsDestroyPending()) {
            continue;
        }
        if (!c->_enabled || !c->_sceneObject->_activeInHierarchy) {
            continue; // queued again when it is next enabled
        }
        // Set before RefreshFrameLists, which lists started components only.
        c->_started = true;
        RefreshFrameLists(*c);
        SafeCall(*c, "Start", [c] { c->Start(); });
    }
    _startQueue.clear();
}

// --- destroy ----------------------------------------------------------------------------

void Engine::QueueDestroy(SceneObject* object) {
    // The whole tree counts as destroyed from now on, but its memory stays valid until
    // FlushDestroys. Queuing a child and its ancestor is fine: the flush skips what is no longer
    // in _objects.
    object->MarkTreeDestroyPending();
    _destroyQueue.push_back(object);
}

// A second request for the same component is ignored, so it is queued once.
void Engine::QueueDestroy(Component* component) {
    if (component->IsDestroyPending()) {
        return;
    }
    component->MarkDestroyPending();
    component->_sceneObject->ComponentsChanged(nullptr);
    _componentDestroyQueue.push_back(component);
}

// Frees what was queued, single components before whole objects. Each queue is moved to a local
// first, so a callback that destroys something fills the emptied member and is served by the next
// round of the loop.
void Engine::FlushDestroys() {
    // OnDestroy may destroy more: loop until nothing is left.
    while (!_destroyQueue.empty() || !_componentDestroyQueue.empty()) {
        auto components = std::move(_componentDestroyQueue);
        _componentDestroyQueue.clear();
        for (Component* c : components) {
            SceneObject* o = c->_sceneObject;
            if (o->IsDestroyPending() && _objects.count(o) == 0) {
                continue;
            }
            if (c->_enabledCalled) {
                c->_enabledCalled = false;
                RefreshFrameLists(*c);
                SafeCall(*c, "OnDisable", [c] { c->OnDisable(); });
            }
            StopRoutinesOf(*c);
            // A component that was never awake gets no OnDestroy, which keeps the two callbacks
            // paired.
            if (c->_awoken) {
                SafeCall(*c, "OnDestroy", [c] { c->OnDestroy(); });
            }
            // The lists hold raw pointers, so this has to come before the owning entry is erased
            // at the end of the loop body.
            EraseFromComponentLists([c](Component* x) { return x == c; });
            std::erase(_startQueue, c);
            for (auto& e : _invokes) {
                if (e.Owner == c) {
                    e.Cancelled = true;
                    e.Owner = nullptr;
                }
            }
            o->ComponentsChanged(c);
            auto& list = o->_components;
            // Drops the owning pointer and with it the component; `c` is dangling from here on.
            list.erase(std::remove_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }),
                       list.end());
        }
        auto objects = std::move(_destroyQueue);
        _destroyQueue.clear();
        for (SceneObject* o : objects) {
            if (_objects.count(o) == 0) {
                continue; // freed with an ancestor already
            }
            FreeObjectTree(o);
        }
    }
}

// Ends a tree in stages: callbacks first, then removal from the lists, then notice to the systems,
// and the memory last. Each stage relies on the objects still existing from the one before.
void Engine::FreeObjectTree(SceneObject* object) {
    // Switch the tree off first (OnDisable, routines stop), then OnDestroy child first.
    if (object->_activeInHierarchy) {
        object->_activeSelf = false;
        object->RefreshActive(false);
    }
    std::vector<SceneObject*> order;
    std::vector<SceneObject*> stack{object};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        order.push_back(o);
        stack.insert(stack.end(), o->_children.begin(), o->_children.end());
    }
    // Parents were collected before their children, so reversing puts children first. Example: A
    // with children B and C is collected as A, C, B and handled as B, C, A.
    std::reverse(order.begin(), order.end());
    std::vector<Component*> dying;
    for (SceneObject* o : order) {
        for (auto& c : o->_components) {
            dying.push_back(c.get());
            StopRoutinesOf(*c);
            if (c->_awoken) {
                Component* raw = c.get();
                SafeCall(*raw, "OnDestroy", [raw] { raw->OnDestroy(); });
            }
        }
    }
    if (!dying.empty()) {
        // Sorted so that each membership test is a binary search; the lists below are scanned in
        // full, and a big tree would make a linear test slow.
        std::sort(dying.begin(), dying.end());
        auto gone = [&dying](Component* c) { return std::binary_search(dying.begin(), dying.end(), c); };
        EraseFromComponentLists(gone);
        std::erase_if(_pendingComponents, gone);
        std::erase_if(_startQueue, gone);
        std::erase_if(_componentDestroyQueue, gone);
        for (auto* list : {&_invokes, &_pendingInvokes}) {
            for (auto& e : *list) {
                if (e.Owner && gone(e.Owner)) {
                    // Marked instead of erased, because RunInvokes may be walking _invokes by
                    // index at this moment. Clearing Owner keeps the entry from pointing at freed
                    // memory until it is swept.
                    e.Cancelled = true;
                    e.Owner = nullptr;
                }
            }
        }
    }
    if (object->_parent) {
        // The parent is looked up by address before it is used, since it may have been freed
        // already.
        if (_objects.count(object->_parent)) {
            object->_parent->RemoveChild(object);
        }
    } else if (object->_scene) {
        std::erase(object->_scene->_roots, object);
    }
    // A separate loop from the erase below, so that a system told about one object can still reach
    // the others of the tree.
    for (SceneObject* o : order) {
        for (EngineSystem* s : _systems) {
            s->ObjectFreed(*o);
        }
    }
    for (SceneObject* o : order) {
        _objects.erase(o);
    }
}

// --- scenes -----------------------------------------------------------------------------

void Engine::RegisterScene(std::string name, SceneBuilder builder) {
    // Registering a name again replaces its builder.
    _builders[std::move(name)] = std::move(builder);
}

void Engine::LoadScene(const std::string& name) {
    ActivateLoadedScene(name);
}

// Queues a load that Step counts down and completes. For an unknown name the returned operation is
// already done and is not queued, so code polling it does not wait forever.
std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    op->_sceneName = name;
    op->_loadSecondsLeft = _simulatedLoadSeconds;
    if (_builders.find(name) == _builders.end()) {
        Application::RaiseLogMessage("LoadSceneAsync - scene '" + name + "' is not registered", "",
                                     LogKind::Error);
        op->_done = true;
        return op;
    }
    _loads.push_back(op);
    return op;
}

// Frees the scene's objects at once instead of at the end of the frame. The flush covers the whole
// queue, so objects of other scenes that were waiting for destruction go as well.
void Engine::UnloadScene(Scene* scene) {
    // A copy, because FreeObjectTree removes each root from scene->_roots.
    auto roots = scene->_roots;
    for (SceneObject* r : roots) {
        SceneObject::Destroy(r);
    }
    FlushDestroys();
    // Lets the sweep at the end of ActivateLoadedScene drop the scene.
    scene->_live = false;
}

// Builds a scene ahead of its activation and returns it without adding it to _scenes; the caller
// holds it. Returns null for an unknown name. If the builder throws a std::exception, it is logged
// and the part built so far is returned.
std::unique_ptr<Scene> Engine::PrepareScene(const std::string& name) {
    auto it = _builders.find(name);
    if (it == _builders.end()) {
        return nullptr;
    }
    auto scene = std::make_unique<Scene>();
    scene->_name = name;
    // The builder creates its roots in the active scene: point that at the new one while it
    // runs. Nothing wakes: the scene is not live and the build depth holds Awake back.
    Scene* active = _activeScene;
    _activeScene = scene.get();
    ++_buildDepth;
    try {
        it->second(*scene);
    } catch (const std::exception& e) {
        ReportException(e, "Scene '" + name + "'");
    }
    --_buildDepth;
    _activeScene = active;
    return scene;
}

// Its components were not woken, so they are freed without OnDestroy.
void Engine::DestroyPreparedScene(Scene& scene) {
    auto roots = scene._roots;
    for (SceneObject* r : roots) {
        SceneObject::Destroy(r);
    }
    FlushDestroys();
}

// Replaces the active scene. The old one is unloaded before the new one wakes, so its OnDestroy
// callbacks run before any Awake of the new scene. Without a `prepared` scene the build happens
// here, between the two.
void Engine::ActivateLoadedScene(const std::string& name, std::unique_ptr<Scene> prepared) {
    auto it = _builders.find(name);
    if (it == _builders.end()) {
        Application::RaiseLogMessage("LoadScene - scene '" + name + "' is not registered", "",
                                     LogKind::Error);
        return;
    }
    Scene* old = _activeScene;
    if (prepared) {
        // Built during the load: the old scene goes, then the prepared one wakes.
        Scene* fresh = prepared.get();
        _scenes.push_back(std::move(prepared));
        if (old) {
            UnloadScene(old);
        }
        _activeScene = fresh;
    } else {
        auto scene = std::make_unique<Scene>();
        scene->_name = name;
        Scene* fresh = scene.get();
        _scenes.push_back(std::move(scene));
        if (old) {
            UnloadScene(old);
        }
        _activeScene = fresh;
        // Build the whole scene first, then wake it in creation order.
        ++_buildDepth;
        try {
            it->second(*fresh);
        } catch (const std::exception& e) {
            ReportException(e, "Scene '" + name + "'");
        }
        --_buildDepth;
    }
    Scene* fresh = _activeScene;
    // Must precede Awaken, which reads this flag to decide whether a root becomes active.
    fresh->_live = true;
    // A copy, because Awake may create more roots. Those are not in it and need not be: with the
    // scene live, NewObject makes them active directly.
    auto roots = fresh->_roots;
    for (SceneObject* r : roots) {
        if (!r->IsDestroyPending()) {
            Awaken(*r);
        }
    }
    std::erase_if(_scenes, [fresh](const auto& s) { return s.get() != fresh && !s->_live; });
}

// --- routines ---------------------------------------------------------------------------

RoutineHandle Engine::StartRoutine(Component& owner, Routine routine) {
    // Release hands the coroutine over to the shared state; FinishRoutine destroys it.
    auto state = StartRoutineState(owner, routine.Release());
    return RoutineHandle(state);
}

std::shared_ptr<RoutineState> Engine::StartRoutineState(Component& owner, Routine::Handle handle) {
    auto state = std::allocate_shared<RoutineState>(RoutineAllocator<RoutineState>{});
    state->Coroutine = handle;
    state->Owner = &owner;
    state->OwnerLife = owner.LifeBlock();
    handle.promise().State = state.get();
    // Listed before the first resume, so that StopRoutinesOf can find the routine if its first
    // step destroys or disables the owner.
    _routines.push_back(state);
    // A routine runs at once up to its first wait.
    ResumeRoutine(state);
    return state;
}

// Runs the coroutine to its next wait or its end. Finished routines and ones already running are
// skipped, since resuming a coroutine that is not suspended is undefined behaviour.
void Engine::ResumeRoutine(const std::shared_ptr<RoutineState>& keep) {
    RoutineState& s = *keep;
    if (s.Done || !s.Coroutine || s.Running) {
        return;
    }
    // Reset before resuming; the next wait the coroutine reaches sets it again.
    s.Wait = Routine::WaitKind::None;
    s.Running = true;
    s.Coroutine.resume();
    s.Running = false;
    auto& promise = s.Coroutine.promise();
    if (promise.Error) {
        // Copied out of the promise, which dies with the coroutine in FinishRoutine.
        std::exception_ptr error = promise.Error;
        promise.Error = nullptr;
        std::string where =
            (s.Owner && !s.OwnerLife.expired() ? s.Owner->TypeName() : std::string("Routine")) +
            ".Routine ()";
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            ReportException(e, where);
        } catch (...) {
            ReportException(std::runtime_error("unknown exception"), where);
        }
        FinishRoutine(s);
        return;
    }
    if (s.Coroutine.done() || s.StopRequested) {
        FinishRoutine(s);
    }
}

// Marks the routine as ended, destroys its coroutine and wakes its waiters. Done is set first,
// because destructors of the coroutine's locals may call back into the engine. The state itself
// stays in _routines until RunRoutines sweeps it, so indices held by callers stay valid.
void Engine::FinishRoutine(RoutineState& s) {
    if (s.Done) {
        return;
    }
    s.Done = true;
    if (s.Coroutine && !s.Running) {
        s.Coroutine.destroy();
        s.Coroutine = nullptr;
    }
    // Routines waiting on this one resume in this frame's routine pass.
    for (auto& other : _routines) {
        if (!other->Done && other->Wait == Routine::WaitKind::Other) {
            auto target = other->WaitingOn.lock();
            if (!target || target.get() == &s) {
                _routinesWoken.push_back(other);
            }
        }
    }
}

void Engine::StopRoutine(RoutineState& s) {
    if (s.Done) {
        return;
    }
    if (s.Running) {
        // Stopped from inside itself: it runs on to its next wait and ends there.
        s.StopRequested = true;
        return;
    }
    FinishRoutine(s);
}

// Compares the owner by address without dereferencing it.
void Engine::StopRoutinesOf(const Component& owner) {
    for (std::size_t i = 0; i < _routines.size(); ++i) {
        RoutineState& s = *_routines[i];
        if (s.Owner == &owner && !s.Done) {
            StopRoutine(s);
        }
    }
}

// Ended routines can stay listed until the next sweep, so the size of _routines would be too high.
std::size_t Engine::RunningRoutineCount() const {
    return static_cast<std::size_t>(
        std::count_if(_routines.begin(), _routines.end(), [](const auto& s) { return !s->Done; }));
}

// Resumes the routines whose wait is over, then those that were waiting for a routine that has
// just ended.
void Engine::RunRoutines() {
    const std::uint64_t frame = Time::FrameCount();
    // Allows for rounding in summed times: a routine due at 2.0 resumes at 1.9999995 instead of a
    // frame later.
    const double gameTime = Time::GameTime() + 1e-6;
    const double realTime = Time::RealTime() + 1e-6;
    // Routines started during this pass already ran their first step; they wait for
    // their own next frame, so only the ones present at the start are visited.
    std::size_t count = _routines.size();
    for (std::size_t i = 0; i < count; ++i) {
        // A copy of the shared_ptr, because a resumed routine may start others and reallocate
        // _routines.
        std::shared_ptr<RoutineState> s = _routines[i];
        if (s->Done || s->Running) {
            continue;
        }
        if (s->OwnerLife.expired()) {
            FinishRoutine(*s);
            continue;
        }
        bool ready = false;
        switch (s->Wait) {
        case Routine::WaitKind::None:
        case Routine::WaitKind::Frame:
            // Keeps a routine from resuming in the frame it suspended in: one started from Update
            // in frame 10 goes on in the pass of frame 11.
            ready = s->SuspendFrame < frame;
            break;
        case Routine::WaitKind::GameSeconds:
            ready = s->SuspendFrame < frame && gameTime >= s->WakeTime;
            break;
        case Routine::WaitKind::RealSeconds:
            ready = s->SuspendFrame < frame && realTime >= s->WakeTime;
            break;
        case Routine::WaitKind::Other: {
            auto target = s->WaitingOn.lock();
            ready = !target || target->Done;
            break;
        }
        }
        if (ready) {
            ResumeRoutine(s);
        }
    }
    // Waiters of routines that ended in this pass go on in the same frame.
    while (!_routinesWoken.empty()) {
        // Moved out because resuming a waiter can end it and wake its own waiters. The outer loop
        // repeats until none are left, so a chain of routines waiting on each other unwinds in one
        // frame.
        auto woken = std::move(_routinesWoken);
        _routinesWoken.clear();
        for (auto& s : woken) {
            if (!s->Done && s->Wait == Routine::WaitKind::Other) {
                ResumeRoutine(s);
            }
        }
    }
    std::erase_if(_routines, [](const auto& s) { return s->Done && !s->Running; });
}

// Runs the delayed calls that are due. Entries are marked while the loop runs and erased after it,
// and the pending ones are merged last, so those get their first chance in the next pass.
void Engine::RunInvokes() {
    const double now = Time::GameTime() + 1e-6;
    _walkingInvokes = true;
    for (std::size_t i = 0; i < _invokes.size(); ++i) {
        InvokeEntry& e = _invokes[i];
        if (e.Cancelled || !e.Owner || now < e.Due) {
            continue;
        }
        Component* owner = e.Owner;
        if (owner->IsDestroyPending()) {
            e.Cancelled = true;
            continue;
        }
        auto callback = e.Callback; // the entry may be cancelled from inside
        if (e.Repeat >= 0.0f) {
            // Counts from the previous due time, not from now, so late frames cause no drift.
            // Example: due at 1.0 with repeat 0.5 and now 1.7, it runs once and is next due at
            // 1.5; the following pass catches up with one more call. The minimum makes sure the
            // due time moves forward for a repeat of 0.
            e.Due += std::max(e.Repeat, 0.0001f);
        } else {
            // A negative Repeat means a single call. It is marked before the callback runs.
            e.Cancelled = true;
        }
        SafeCall(*owner, "Invoke", [&callback] { callback(); });
    }
    _walkingInvokes = false;
    std::erase_if(_invokes, [](const InvokeEntry& e) { return e.Cancelled; });
    for (auto& e : _pendingInvokes) {
        _invokes.push_back(std::move(e));
    }
    _pendingInvokes.clear();
}

// --- frame ------------------------------------------------------------------------------

void Engine::AddSystem(EngineSystem* system) {
    // A system added twice is still called once per stage. Systems are called in the order they
    // were added.
    if (std::find(_systems.begin(), _systems.end(), system) == _systems.end()) {
        _systems.push_back(system);
    }
}

void Engine::RemoveSystem(EngineSystem* system) {
    std::erase(_systems, system);
}

// Advances the engine by one frame. `realDt` is the unscaled time since the last frame in seconds.
void Engine::Step(float realDt) {
    // Written as a negated comparison because any comparison with NaN is false; `realDt < 0` would
    // let it through.
    if (!(realDt >= 0.0f)) {
        realDt = 0.0f; // NaN or negative from a broken clock
    }
    _inFrame = true;
    ++Time::_frameCount;
    Time::_unscaledDeltaTime = realDt;
    // Capped first, then scaled. With a cap of 0.1 and a time scale of 0.5, a stall of 2 s moves
    // game time by 0.05 s and real time by the full 2 s.
    float gameDt = std::min(realDt, Time::MaximumDeltaTime) * Time::_timeScale;
    Time::_deltaTime = gameDt;
    Time::_realTime += realDt;

    // 1. background loads
    for (std::size_t i = 0; i < _loads.size(); ++i) {
        // A copy of the shared_ptr, because activating a scene runs callbacks that may queue
        // another load and reallocate _loads.
        auto op = _loads[i];
        if (op->_done) {
            continue;
        }
        op->_loadSecondsLeft -= realDt;
        if (op->_loadSecondsLeft > 0.0 && _simulatedLoadSeconds > 0.0) {
            // Rises towards 0.9 and leaves the rest for activation. Example: with 0.5 s left of 2
            // s it is 0.9 * (1 - 0.25) = 0.675. The check above also rules out a division by zero.
            op->_progress = std::min(
                0.9f, static_cast<float>(0.9 * (1.0 - op->_loadSecondsLeft / _simulatedLoadSeconds)));
            continue;
        }
        op->_progress = 0.9f;
        if (op->AllowSceneActivation) {
            ActivateLoadedScene(op->_sceneName, std::move(op->_prepared));
            op->_progress = 1.0f;
            // Set after the scene has woken, so code that sees the operation done finds the new
            // scene active.
            op->_done = true;
        } else if (!op->_prepared) {
            // Ready but held back (a loading screen's minimum time): build it now, so the
            // frame that activates it only wakes it.
            op->_prepared = PrepareScene(op->_sceneName);
        }
    }
    std::erase_if(_loads, [](const auto& op) { return op->_done; });

    // 2. results of work done on other threads (finished file writes)
    StorageWriter::Shared().DeliverCompletions();

    // Components woken by a load get their Start before their first FixedUpdate.
    RunPendingStarts();

    // 4. fixed steps on game time
    _fixedAccumulator += gameDt;
    int steps = 0;
    const double gameTimeAtFrameStart = Time::_gameTime;
    // The small tolerance keeps rounding from putting off a step that is due. With a step of 0.02
    // and 0.05 accumulated, two steps run and 0.01 stays for the next frame.
    while (_fixedAccumulator + 1e-7 >= Time::FixedDeltaTime && steps < MaxFixedStepsPerFrame) {
        _fixedAccumulator -= Time::FixedDeltaTime;
        ++steps;
        Time::_inFixedStep = true;
        // Code running in a fixed step sees the step length as its delta time and a game time that
        // grows step by step. Both are set back to the frame's own values after the loop.
        Time::_deltaTime = Time::FixedDeltaTime;
        Time::_gameTime += Time::FixedDeltaTime;
        for (EngineSystem* s : _systems) {
            // Each system moves first, then triggers are dispatched, then FixedUpdate runs, so
            // triggers see the positions of all systems after the step.
            s->PhysicsStep(Time::FixedDeltaTime);
        }
        for (EngineSystem* s : _systems) {
            s->DispatchTriggers();
        }
        WalkFrameList(_fixedUpdaters, "FixedUpdate", [](Component& c) { c.FixedUpdate(); });
        Time::_inFixedStep = false;
    }
    if (steps == MaxFixedStepsPerFrame) {
        _fixedAccumulator = 0.0; // a long stall: drop the backlog instead of spiralling
    }
    // How far the frame lies between two fixed steps: 0.01 left over at a step of 0.02 gives 0.5.
    // After a dropped backlog it is 0.
    const float stepFraction =
        std::clamp(static_cast<float>(_fixedAccumulator / Time::FixedDeltaTime), 0.0f, 1.0f);
    for (EngineSystem* s : _systems) {
        s->AfterFixedSteps(stepFraction);
    }
    Time::_deltaTime = gameDt;
    // Computed from the frame's start, since the fixed steps may have added more or less than
    // gameDt.
    Time::_gameTime = gameTimeAtFrameStart + gameDt;

    // Picks up components that were enabled during the fixed steps, ahead of their first Update.
    RunPendingStarts();

    // 5. Update
    WalkFrameList(_updaters, "Update", [](Component& c) { c.Update(); });

    // 6. routines and delayed calls
    RunRoutines();
    RunInvokes();

    // 7. tweens
    TweenManager::Get().Update(gameDt, realDt);

    // 8. LateUpdate
    WalkFrameList(_lateUpdaters, "LateUpdate", [](Component& c) { c.LateUpdate(); });

    // Comes before the flush, so systems still find objects that were destroyed during this frame.
    for (EngineSystem* s : _systems) {
        s->EndOfFrame();
    }

    // 9. deferred destroys
    FlushDestroys();
    _inFrame = false;
}

// Reaches disabled components too, as long as they have been awake. The range loop relies on
// _walkingComponents, which diverts components registered by a callback to the pending list.
void Engine::SendApplicationFocus(bool focused) {
    _walkingComponents = true;
    for (Component* c : _components) {
        if (!c->IsDestroyPending() && c->_awoken) {
            SafeCall(*c, "OnApplicationFocus", [c, focused] { c->OnApplicationFocus(focused); });
        }
    }
    _walkingComponents = false;
    FlushPendingComponents();
}

void Engine::SendApplicationPause(bool paused) {
    _walkingComponents = true;
    for (Component* c : _components) {
        if (!c->IsDestroyPending() && c->_awoken) {
            SafeCall(*c, "OnApplicationPause", [c, paused] { c->OnApplicationPause(paused); });
        }
    }
    _walkingComponents = false;
    FlushPendingComponents();
}

// Destroys the objects of prepared, active and persistent scenes and drops queued work. The engine
// and its active scene remain, so new objects can be created afterwards. The flag stops an
// OnDestroy callback from entering it again.
void Engine::Clear() {
    if (_clearing) {
        return;
    }
    _clearing = true;
    for (auto& op : _loads) {
        if (op->_prepared) {
            DestroyPreparedScene(*op->_prepared);
            op->_prepared.reset();
        }
    }
    for (auto* scene : {_activeScene, _persistentScene.get()}) {
        if (!scene) {
            continue;
        }
        auto roots = scene->_roots;
        for (SceneObject* r : roots) {
            SceneObject::Destroy(r);
        }
    }
    FlushDestroys();
    // Comes after the flush, which still needs these lists to stop the routines and cancel the
    // calls of the dying components.
    _routines.clear();
    _invokes.clear();
    _pendingInvokes.clear();
    _loads.clear();
    _clearing = false;
}
