/*
 * Places objects in a tree and manages that tree: world poses are computed on demand by walking up
 * the parents, and objects are built from templates, moved, searched, switched on and off and
 * marked for destruction. The tree links and the cached active and scene values live in the
 * objects, while the engine holds the queues and the build depth that decide when components wake.
 * Code that changes a link must therefore also refresh the cached values below it, as SetParent
 * does: links first, then the placement shortcut, scene, pose and at last the active state.
 */
#include "platform/engine/SceneObject.h"

#include "platform/device/Application.h"
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

// --- Transform -------------------------------------------------------------------------

glm::vec3 Transform::LocalEulerAngles() const {
    // The angles are worked out from the quaternion, so they can differ from those that were set:
    // a turn of 270 degrees about z reads back as about -90.
    return glm::degrees(glm::eulerAngles(_localRotation));
}

void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    _localRotation = glm::quat(glm::radians(degrees));
    Touch();
}

// Without the shortcut, the result is the highest stamp among this transform and its ancestors, so
// a newer stamp on a parent shows here too: own 5 and parent 9 give 9.
std::uint64_t Transform::HierarchyVersion() const {
    if (_worldIsLocal) {
        // Parents at the origin, unturned and unscaled, place nothing: only a change of
        // this transform, or of that state of the chain (stamped below), moves it.
        return _version;
    }
    std::uint64_t newest = 0;
    for (const SceneObject* o = _owner; o; o = o->Parent()) {
        newest = std::max(newest, o->GetTransform()._version);
    }
    return newest;
}

// The flag holds for a root, and for a child whose parent has the flag and an identity local pose.
// The walk goes further down only where the flag flips, because the children's flags depend on it.
// A transform's own _identity does not enter its own flag, just those of its children.
void Transform::RefreshWorldIsLocal() {
    const SceneObject* parent = _owner ? _owner->Parent() : nullptr;
    const bool worldIsLocal =
        !parent || (parent->GetTransform()._worldIsLocal && parent->GetTransform()._identity);
    if (worldIsLocal != _worldIsLocal) {
        _worldIsLocal = worldIsLocal;
        _version = ++_stampCounter; // the world placement may have changed with the chain
        RefreshWorldIsLocalBelow();
    }
}

void Transform::RefreshWorldIsLocalBelow() {
    if (_owner) {
        for (SceneObject* child : _owner->Children()) {
            child->GetTransform().RefreshWorldIsLocal();
        }
    }
}

// Null means that the local values already are the world values. The recursive world getters end
// here, so an identity chain above costs no walk.
const SceneObject* Transform::ParentForWorld() const {
    return _worldIsLocal || !_owner ? nullptr : _owner->Parent();
}

glm::vec3 Transform::Position() const {
    const SceneObject* parent = ParentForWorld();
    if (!parent) {
        return _localPosition;
    }
    return parent->GetTransform().TransformPoint(_localPosition);
}

// Stores the position that the parent chain maps onto the given world point. Under an unturned
// root at x = 10 with scale 2, world x = 14 becomes local x = 2.
void Transform::SetPosition(const glm::vec3& world) {
    const SceneObject* parent = ParentForWorld();
    _localPosition = parent ? parent->GetTransform().InverseTransformPoint(world) : world;
    Touch();
}

glm::quat Transform::Rotation() const {
    const SceneObject* parent = ParentForWorld();
    if (!parent) {
        return _localRotation;
    }
    glm::quat above = parent->GetTransform().Rotation();
    return _rotationIdentity ? above : above * _localRotation;
}

void Transform::SetRotation(const glm::quat& world) {
    const SceneObject* parent = ParentForWorld();
    // The inverse of the parent's rotation goes on the left, so that parent * local gives the
    // requested world rotation again: 90 degrees about z under a parent turned by 30 stores 60.
    _localRotation = parent ? glm::inverse(parent->GetTransform().Rotation()) * world : world;
    Touch();
}

glm::vec3 Transform::EulerAngles() const {
    return glm::degrees(glm::eulerAngles(Rotation()));
}

void Transform::SetEulerAngles(const glm::vec3& degrees) {
    SetRotation(glm::quat(glm::radians(degrees)));
}

// Multiplies the scales axis by axis and ignores the rotations between them, so the result is not
// exact for a turned child under a parent with unequal axis scales.
glm::vec3 Transform::LossyScale() const {
    const SceneObject* parent = ParentForWorld();
    if (!parent) {
        return _localScale;
    }
    glm::vec3 above = parent->GetTransform().LossyScale();
    return _scaleOne ? above : above * _localScale;
}

// The order is scale, rotate, move, then the same in the parent. With scale 2, a quarter turn
// about z and position (5, 0, 0), the point (1, 0, 0) goes to (2, 0, 0), (0, 2, 0) and (5, 2, 0).
glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    glm::vec3 p = _scaleOne ? local : _localScale * local;
    if (!_rotationIdentity) {
        p = _localRotation * p;
    }
    p += _localPosition;
    const SceneObject* parent = ParentForWorld();
    return parent ? parent->GetTransform().TransformPoint(p) : p;
}

// Undoes TransformPoint in the opposite order: the ancestors come off first, from the root down,
// then this position, rotation and scale. Changing one of the two methods means changing the
// other.
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    const SceneObject* parent = ParentForWorld();
    glm::vec3 p = parent ? parent->GetTransform().InverseTransformPoint(world) : world;
    p -= _localPosition;
    if (!_rotationIdentity) {
        p = glm::inverse(_localRotation) * p;
    }
    if (_scaleOne) {
        return p;
    }
    // A zero scale axis cannot be inverted; keep that axis at 0 rather than producing NaN.
    for (int i = 0; i < 3; ++i) {
        p[i] = _localScale[i] != 0.0f ? p[i] / _localScale[i] : 0.0f;
    }
    return p;
}

bool Transform::ChainHasDrawOffset() const {
    for (const SceneObject* o = _owner; o; o = o->Parent()) {
        const Transform& t = o->GetTransform();
        if (t._hasDrawOffset || t._hasDrawTurn) {
            return true;
        }
    }
    return false;
}

// Keeps the offset and the turn about z apart from the local pose, together with the pose they
// were set against. The local pose is not written and Touch is not called, so Position and
// Rotation stay as they were. A zero offset or turn clears its flag, which lets the draw getters
// take the plain path again.
void Transform::SetDrawOffset(const glm::vec3& offset, float turnRadians) {
    _drawOffset = offset;
    _drawBasePosition = _localPosition;
    _hasDrawOffset = offset != glm::vec3(0.0f);
    _drawTurn = glm::angleAxis(turnRadians, glm::vec3(0.0f, 0.0f, 1.0f));
    _drawBaseRotation = _localRotation;
    _hasDrawTurn = turnRadians != 0.0f;
}

glm::vec3 Transform::DrawPosition() const {
    if (!ChainHasDrawOffset()) {
        return Position();
    }
    // The real parent is needed here, not ParentForWorld: that one skips ancestors with an
    // identity pose, and such an ancestor may still carry a draw offset.
    const SceneObject* parent = _owner ? _owner->Parent() : nullptr;
    glm::vec3 local = DrawLocalPosition();
    return parent ? parent->GetTransform().DrawTransformPoint(local) : local;
}

glm::quat Transform::DrawRotation() const {
    if (!ChainHasDrawOffset()) {
        return Rotation();
    }
    const SceneObject* parent = _owner ? _owner->Parent() : nullptr;
    glm::quat local = DrawLocalRotation();
    return parent ? parent->GetTransform().DrawRotation() * local : local;
}

// Keeps the scale, rotate, move order of TransformPoint but uses the draw pose at each level, so
// an offset on a parent also carries its children.
glm::vec3 Transform::DrawTransformPoint(const glm::vec3& local) const {
    glm::vec3 p = DrawLocalRotation() * (_localScale * local) + DrawLocalPosition();
    const SceneObject* parent = _owner ? _owner->Parent() : nullptr;
    return parent ? parent->GetTransform().DrawTransformPoint(p) : p;
}

// --- Templates -------------------------------------------------------------------------

TemplatePtr MakeTemplate(std::string name, std::function<void(SceneObject& root)> build) {
    return std::make_shared<const Template>(Template{std::move(name), std::move(build)});
}

// --- SceneObject -----------------------------------------------------------------------

SceneObject::SceneObject(std::string name, Scene* scene) : _name(std::move(name)), _scene(scene) {
    _transform._owner = this;
}

SceneObject::~SceneObject() = default;

SceneObject* SceneObject::Create(std::string name, SceneObject* parent) {
    return Engine::Current().NewObject(std::move(name), parent);
}

// Runs the template's Build on a fresh root. A missing template or a parent being destroyed is
// logged and gives null, so callers must check the result.
SceneObject* SceneObject::Instantiate(const TemplatePtr& source, SceneObject* parent, std::string name) {
    if (!source || !source->Build) {
        Application::RaiseLogMessage("Instantiate - the template to clone is missing", "", LogKind::Error);
        return nullptr;
    }
    if (parent && parent->IsDestroyPending()) {
        Application::RaiseLogMessage("Instantiate - the parent of '" + name + "' is destroyed", "",
                                     LogKind::Error);
        return nullptr;
    }
    Engine& engine = Engine::Current();
    // The whole tree is built before any of its components wakes up, so Awake can rely on
    // its siblings and children being there.
    ++engine._buildDepth;
    SceneObject* root = engine.NewObject(std::move(name), parent);
    root->_template = source;
    try {
        source->Build(*root);
    } catch (const std::exception& e) {
        // The depth has to come down on this path too, or later objects would be taken as still
        // being built and not wake. The half-built root goes to Destroy and the caller gets null.
        --engine._buildDepth;
        Engine::ReportException(e, "Template '" + source->Name + "'");
        Destroy(root);
        return nullptr;
    }
    --engine._buildDepth;
    // In a nested Instantiate the depth goes 1, 2, 1, so the inner call wakes nothing and the
    // outer one, back at 0, wakes the tree. A root in a scene that is not live stays asleep here.
    if (engine._buildDepth == 0 && root->_scene && root->_scene->_live) {
        engine.Awaken(*root);
    }
    return root;
}

// Builds a new object from the source's template instead of copying the source, so changes made to
// the source since it was built are not carried over. Instantiate sets _template on the root it
// creates, which is what makes that root cloneable.
SceneObject* SceneObject::Clone(SceneObject* source, SceneObject* parent, std::string name) {
    if (!source || source->IsDestroyPending()) {
        Application::RaiseLogMessage("Clone - the object to clone has been destroyed", "", LogKind::Error);
        return nullptr;
    }
    if (!source->_template) {
        Application::RaiseLogMessage("Clone - '" + source->_name + "' was not made from a template", "",
                                     LogKind::Error);
        return nullptr;
    }
    return Instantiate(source->_template, parent, std::move(name));
}

// Null and repeated calls are ignored, so an object already being destroyed is not queued a second
// time.
void SceneObject::Destroy(SceneObject* object) {
    if (!object || object->IsDestroyPending()) {
        return;
    }
    Engine::Current().QueueDestroy(object);
}

void SceneObject::Destroy(Component* component) {
    if (!component || component->IsDestroyPending()) {
        return;
    }
    Engine::Current().QueueDestroy(component);
}

// Moves the whole tree that holds the object to the persistent scene, even when called on a deep
// child. A tree that is already there is left alone, which keeps its root from being listed twice.
void SceneObject::DontDestroyOnLoad(SceneObject* object) {
    if (!object || object->IsDestroyPending()) {
        return;
    }
    // Only whole trees move between scenes: take the root.
    SceneObject* root = object;
    while (root->_parent) {
        root = root->_parent;
    }
    Engine& engine = Engine::Current();
    Scene* persistent = engine._persistentScene.get();
    if (root->_scene == persistent) {
        return;
    }
    if (root->_scene) {
        std::erase(root->_scene->_roots, root);
    }
    persistent->_roots.push_back(root);
    // Each object stores its own scene pointer, so the descendants have to be updated one by one;
    // the scene's list holds just the root.
    std::vector<SceneObject*> stack{root};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->_scene = persistent;
        stack.insert(stack.end(), o->_children.begin(), o->_children.end());
    }
}

namespace {
// Searches depth first: an object is tested before its children, and its whole subtree before the
// next sibling. An inactive or pending object is skipped together with everything below it.
SceneObject* FindIn(const std::vector<SceneObject*>& objects, std::string_view name) {
    for (SceneObject* o : objects) {
        if (!o->ActiveInHierarchy() || o->IsDestroyPending()) {
            continue;
        }
        if (o->Name() == name) {
            return o;
        }
        if (SceneObject* found = FindIn(o->Children(), name)) {
            return found;
        }
    }
    return nullptr;
}
} // namespace

// The active scene is searched first, so its object wins when the persistent scene has one of the
// same name.
SceneObject* SceneObject::Find(std::string_view name) {
    Engine& engine = Engine::Current();
    if (engine.ActiveScene()) {
        if (SceneObject* o = FindIn(engine.ActiveScene()->Roots(), name)) {
            return o;
        }
    }
    return FindIn(engine.PersistentScene()->Roots(), name);
}

void SceneObject::SetActive(bool active) {
    if (_activeSelf == active) {
        return;
    }
    _activeSelf = active;
    // An object being destroyed can still be switched off but not on again; _activeSelf has
    // already taken the new value by then.
    if (IsDestroyPending() && active) {
        return;
    }
    // A root has no parent to ask, so its scene being live stands in for an active parent.
    bool parentActive = _parent ? _parent->_activeInHierarchy : (_scene && _scene->_live);
    RefreshActive(parentActive);
}

void SceneObject::RefreshActive(bool parentActive) {
    // The last term keeps a pending object that is off from waking, while one that is still on may
    // stay on until it is switched off.
    bool now = parentActive && _activeSelf && !(IsDestroyPending() && !_activeInHierarchy);
    Engine& engine = Engine::Current();
    if (engine._buildDepth > 0 && now && !_activeInHierarchy) {
        // Still being built: Awaken will switch the tree on when the build ends.
        return;
    }
    if (now == _activeInHierarchy) {
        // Own state unchanged, but children may differ only if we changed: nothing to do.
        return;
    }
    // Set before the components are told, so code they run sees the new state, and a nested
    // SetActive starts from it.
    _activeInHierarchy = now;
    if (now) {
        // Components first, then children, so a parent wakes before its children.
        for (std::size_t i = 0; i < _components.size(); ++i) {
            // The loops go by index and read the size again each time, because code run on
            // activation may attach components or add children and so move the vector's storage.
            engine.ActivateComponent(*_components[i]);
        }
        for (std::size_t i = 0; i < _children.size(); ++i) {
            _children[i]->RefreshActive(true);
        }
    } else {
        // Switching off runs the other way round: the children go first, while this object's own
        // components have not been deactivated yet.
        for (std::size_t i = 0; i < _children.size(); ++i) {
            _children[i]->RefreshActive(false);
        }
        for (std::size_t i = 0; i < _components.size(); ++i) {
            engine.DeactivateComponent(*_components[i]);
        }
    }
}

void SceneObject::SetParent(SceneObject* parent, bool worldPositionStays) {
    if (parent == _parent) {
        return;
    }
    // Starts at the new parent itself, so parenting an object to itself is refused as well. A
    // cycle would leave the walks up the parents without an end.
    for (SceneObject* p = parent; p; p = p->_parent) {
        if (p == this) {
            Application::RaiseLogMessage("SetParent - '" + _name + "' cannot become a child of its own child",
                                         "", LogKind::Error);
            return;
        }
    }
    // The world pose must be read while the old parent is still linked; after the relink the same
    // calls would answer for the new chain.
    glm::vec3 worldPos = _transform.Position();
    glm::quat worldRot = _transform.Rotation();
    glm::vec3 worldScale = _transform.LossyScale();
    // The old parent's layout loses a child; this rectangle is placed in its new parent.
    if (_parent) {
        _parent->NotifyPlacementChanged();
    }

    if (_parent) {
        _parent->RemoveChild(this);
    } else if (_scene) {
        std::erase(_scene->_roots, this);
    }
    _parent = parent;
    // Must come after the new link and before SetPosition, which trusts this flag: a stale true
    // would store the world position as the local one.
    _transform.RefreshWorldIsLocal();
    // Without a parent the object joins the active scene, not the one it was in, so a child
    // detached from a persistent tree leaves the persistent scene.
    Scene* newScene = parent ? parent->_scene : Engine::Current().ActiveScene();
    if (parent) {
        parent->_children.push_back(this);
    } else if (newScene) {
        newScene->_roots.push_back(this);
    }
    if (newScene != _scene) {
        std::vector<SceneObject*> stack{this};
        while (!stack.empty()) {
            SceneObject* o = stack.back();
            stack.pop_back();
            o->_scene = newScene;
            stack.insert(stack.end(), o->_children.begin(), o->_children.end());
        }
    }
    if (worldPositionStays) {
        _transform.SetPosition(worldPos);
        _transform.SetRotation(worldRot);
        // Divides by the new parent's scale to keep the size: world scale 3 under a parent of
        // scale 2 stores 1.5. On an axis where the parent's scale is 0, the world value is stored
        // as it is.
        glm::vec3 parentScale = parent ? parent->_transform.LossyScale() : glm::vec3(1.0f);
        for (int i = 0; i < 3; ++i) {
            _transform._localScale[i] =
                parentScale[i] != 0.0f ? worldScale[i] / parentScale[i] : worldScale[i];
        }
    }
    // Needed in both cases: the scale above was written directly, and without worldPositionStays
    // the local values are unchanged although the new chain may place them elsewhere.
    _transform.Touch();
    // The new parent's list of children has one more.
    NotifyPlacementChanged();
    // Done last, so components that wake or go to sleep here find the links, scene and pose
    // already in their new state.
    bool parentActive = parent ? parent->_activeInHierarchy : (newScene && newScene->_live);
    RefreshActive(parentActive);
}

// Takes the child out of the list but leaves its _parent as it is; SetParent assigns that right
// afterwards. Nothing is freed, as the engine owns the objects.
void SceneObject::RemoveChild(SceneObject* child) {
    std::erase(_children, child);
}

SceneObject* SceneObject::GetChild(std::size_t index) const {
    if (index >= _children.size()) {
        Application::RaiseLogMessage("GetChild - index " + std::to_string(index) + " out of range on '" +
                                         _name + "'",
                                     "", LogKind::Error);
        return nullptr;
    }
    return _children[index];
}

int SceneObject::SiblingIndex() const {
    const std::vector<SceneObject*>* list =
        _parent ? &_parent->_children : (_scene ? &_scene->_roots : nullptr);
    if (!list) {
        return 0;
    }
    auto it = std::find(list->begin(), list->end(), this);
    return static_cast<int>(it - list->begin());
}

void SceneObject::SetSiblingIndex(int index) {
    std::vector<SceneObject*>* list = _parent ? &_parent->_children : (_scene ? &_scene->_roots : nullptr);
    if (!list || list->empty()) {
        return;
    }
    int count = static_cast<int>(list->size());
    // The index is the final position, clamped to the list. Moving A in [A, B, C] to 2 first
    // leaves [B, C] and then gives [B, C, A]; an index of 9 does the same.
    index = std::clamp(index, 0, count - 1);
    auto it = std::find(list->begin(), list->end(), this);
    int current = static_cast<int>(it - list->begin());
    if (current == index) {
        return;
    }
    list->erase(it);
    list->insert(list->begin() + index, this);
    // Drawing order (and a layout group's order) follows the children's order.
    NotifyPlacementChanged();
}

SceneObject* SceneObject::FindChild(std::string_view name) const {
    for (SceneObject* c : _children) {
        if (c->_name == name) {
            return c;
        }
    }
    return nullptr;
}

// Searches the whole subtree depth first, without this object itself. Unlike Find, it also returns
// inactive objects and those being destroyed.
SceneObject* SceneObject::FindInChildren(std::string_view name) const {
    for (SceneObject* c : _children) {
        if (c->_name == name) {
            return c;
        }
        if (SceneObject* found = c->FindInChildren(name)) {
            return found;
        }
    }
    return nullptr;
}

// True for an ancestor at any height, but not for the object itself; null gives false.
bool SceneObject::IsChildOf(const SceneObject* ancestor) const {
    for (const SceneObject* p = _parent; p; p = p->_parent) {
        if (p == ancestor) {
            return true;
        }
    }
    return false;
}

// Takes ownership of the component. Its object pointer is set before anything else can call it,
// and it is registered before it is activated. On an inactive object or during a build it stays
// asleep until the tree is switched on.
void SceneObject::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->_sceneObject = this;
    // The first component that listens keeps the slot; one attached later does not replace it.
    if (!_transform._placementListener && c->_listensToPlacement) {
        // Once per component, not per frame: the listener is then found without a search.
        _transform._placementListener = c;
    }
    _components.push_back(std::move(component));
    ComponentsChanged(nullptr);
    Engine& engine = Engine::Current();
    engine.RegisterComponent(c);
    if (_activeInHierarchy && engine._buildDepth == 0) {
        engine.ActivateComponent(*c);
    }
}

Component* SceneObject::PlacementListener() const {
    Component* c = _transform._placementListener;
    return c && !c->IsDestroyPending() ? c : nullptr;
}

void SceneObject::NotifyPlacementChanged() const {
    if (Component* c = PlacementListener()) {
        c->OnStructureChanged();
    }
}

// Requires a listener to be set: the pointer is used without a check.
void Transform::NotifyPlacementListener() {
    _placementListener->OnPlacementChanged();
}

void SceneObject::ComponentsChanged(Component* removed) {
    ++_componentsVersion;
    // The slot is cleared before the notice below, so a listener that is being removed is not
    // called any more.
    if (removed && removed == _transform._placementListener) {
        _transform._placementListener = nullptr;
    }
    if (Component* c = _transform._placementListener) {
        c->OnStructureChanged();
    }
}

// Sets flags from the top down and runs no callbacks. From here on a Ref to the object, its
// components or its descendants reads as null, though the memory is still there.
void SceneObject::MarkTreeDestroyPending() {
    MarkDestroyPending();
    for (auto& c : _components) {
        c->MarkDestroyPending();
    }
    for (SceneObject* child : _children) {
        child->MarkTreeDestroyPending();
    }
}
