#pragma once
// Scene objects: named nodes of the scene tree with a transform and components.
//
// An object is active in the scene when its own active flag and those of all its
// parents are set. Children keep their order (sibling index): pools take child 0 and
// screens reorder themselves. Objects and components are owned by the engine; they are
// created through SceneObject::Create / Instantiate and freed at the end of the frame
// in which SceneObject::Destroy was called.
#include "platform/engine/Object.h"

#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class Component;
class SceneObject;
class Scene;

// Local and world placement of a scene object. World values are derived from the parent
// chain on demand (no cached matrices to keep in step).
class Transform {
public:
    const glm::vec3& LocalPosition() const { return _localPosition; }
    void SetLocalPosition(const glm::vec3& p) {
        _localPosition = p;
        Touch();
    }
    const glm::quat& LocalRotation() const { return _localRotation; }
    void SetLocalRotation(const glm::quat& q) {
        _localRotation = q;
        Touch();
    }
    const glm::vec3& LocalScale() const { return _localScale; }
    void SetLocalScale(const glm::vec3& s) {
        _localScale = s;
        Touch();
    }
    // Euler angles in degrees (x, y, z), applied z, then x, then y like most engines.
    glm::vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);

    glm::vec3 Position() const;
    void SetPosition(const glm::vec3& world);
    glm::quat Rotation() const;
    void SetRotation(const glm::quat& world);
    glm::vec3 EulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    glm::vec3 LossyScale() const;

    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    // The object's facing directions in world space.
    glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }

    SceneObject& Owner() const { return *_owner; }

    // Changes whenever this transform or any parent's changes, or the object is
    // re-parented: systems that mirror world placement (physics) compare it to skip
    // objects that did not move, without computing world values. (Parents that sit at the
    // origin unturned and unscaled place nothing: a change that keeps them so is none.)
    std::uint64_t HierarchyVersion() const;
    // The stamp of this transform's own last change; right after a change it equals
    // HierarchyVersion (every change takes the newest stamp).
    std::uint64_t OwnVersion() const { return _version; }

    // The drawn pose. Between two fixed steps an interpolated rigid body is drawn a little
    // apart from where the simulation has it (Rigidbody2D::Interpolation): renderers and
    // the camera read these, gameplay and physics read Position and Rotation. Children are
    // drawn with their parents' drawn poses. Without a draw offset in the parent chain they
    // equal Position and Rotation.
    glm::vec3 DrawPosition() const;
    glm::quat DrawRotation() const;
    glm::vec3 DrawTransformPoint(const glm::vec3& local) const;
    // Draws the object `offset` (local space) away from its local position and turned by
    // `turn` (about the view axis), until that local position (or, for the turn, the local
    // rotation) is set anew: a move by game code shows at once, never an old offset.
    // Setting an offset is no change of the transform (HierarchyVersion stays).
    void SetDrawOffset(const glm::vec3& offset, float turnRadians = 0.0f);
    void ClearDrawOffset() { _hasDrawOffset = _hasDrawTurn = false; }

private:
    friend class SceneObject;
    friend class Engine;
    SceneObject* _owner = nullptr;
    glm::vec3 _localPosition{0.0f};
    glm::quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _localScale{1.0f};
    // Every change takes a fresh stamp from one counter, so the newest stamp along the
    // parent chain grows whenever any link of it changes.
    void Touch() {
        _version = ++_stampCounter;
        _rotationIdentity = _localRotation == glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        _scaleOne = _localScale == glm::vec3(1.0f);
        if (bool identity = _rotationIdentity && _scaleOne && _localPosition == glm::vec3(0.0f);
            identity != _identity) {
            _identity = identity;
            RefreshWorldIsLocalBelow();
        }
        if (_placementListener) {
            NotifyPlacementListener();
        }
    }
    void NotifyPlacementListener();
    static inline std::uint64_t _stampCounter = 0;
    std::uint64_t _version = 0;
    // Most transforms (containers, sprites on their object) neither turn nor scale: the world
    // maths skips those steps for them (the results are the same, only cheaper).
    bool _rotationIdentity = true;
    bool _scaleOne = true;
    // Containers sit at the origin, unturned and unscaled: below a chain of those (roots
    // too) the world values are the local ones, without walking the parents.
    bool _identity = true;     // no offset, turn or scale of its own
    bool _worldIsLocal = true; // every parent up the chain is an identity
    // Sets _worldIsLocal from the parent, then for the whole subtree below.
    void RefreshWorldIsLocal();
    void RefreshWorldIsLocalBelow();
    // The parent whose world values this transform's world values build on, or null when
    // they are its local ones.
    const SceneObject* ParentForWorld() const;
    // The component told of every change of this transform (see Component::OnPlacementChanged).
    Component* _placementListener = nullptr;
    glm::vec3 DrawLocalPosition() const {
        return _hasDrawOffset && _drawBasePosition == _localPosition ? _localPosition + _drawOffset
                                                                     : _localPosition;
    }
    glm::quat DrawLocalRotation() const {
        return _hasDrawTurn && _drawBaseRotation == _localRotation ? _drawTurn * _localRotation
                                                                   : _localRotation;
    }
    bool ChainHasDrawOffset() const;
    glm::vec3 _drawOffset{0.0f};
    glm::vec3 _drawBasePosition{0.0f};
    glm::quat _drawTurn{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat _drawBaseRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool _hasDrawOffset = false;
    bool _hasDrawTurn = false;
};

// A stored object description: a function that builds an object tree with its editor-set
// values. Cloning runs it again on a fresh root; the clone remembers its template.
struct Template {
    std::string Name;
    std::function<void(SceneObject& root)> Build;
};
using TemplatePtr = std::shared_ptr<const Template>;
TemplatePtr MakeTemplate(std::string name, std::function<void(SceneObject& root)> build);

class SceneObject final : public Object {
public:
    ~SceneObject() override;

    // Creates an object under `parent` (or as a root of the active scene).
    static SceneObject* Create(std::string name, SceneObject* parent = nullptr);
    // Clones a template under `parent`, named as the caller says. Returns null (with a
    // log line) for a missing template.
    static SceneObject* Instantiate(const TemplatePtr& source, SceneObject* parent, std::string name);
    // Clones the template that `source` was made from; null with a log line when the
    // source is destroyed or was not made from a template.
    static SceneObject* Clone(SceneObject* source, SceneObject* parent, std::string name);
    // Deferred to the end of the frame; a second call is a no-op.
    static void Destroy(SceneObject* object);
    // Removes one component at the end of the frame.
    static void Destroy(Component* component);
    // Keep this root object (and its tree) alive across scene loads.
    static void DontDestroyOnLoad(SceneObject* object);
    // The first active object with this name anywhere in the live scenes, or null.
    static SceneObject* Find(std::string_view name);

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }
    int Layer() const { return _layer; }
    void SetLayer(int layer) { _layer = layer; }

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);

    SceneObject* Parent() const { return _parent; }
    // Re-parents, keeping the world placement when `worldPositionStays` (the default), or
    // the local values otherwise. The object goes to the end of the new parent's children.
    void SetParent(SceneObject* parent, bool worldPositionStays = true);
    std::size_t ChildCount() const { return _children.size(); }
    SceneObject* GetChild(std::size_t index) const;
    const std::vector<SceneObject*>& Children() const { return _children; }
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    // The index is clamped to the last place among the siblings.
    void SetAsLastSibling() { SetSiblingIndex(std::numeric_limits<int>::max()); }
    SceneObject* FindChild(std::string_view name) const;
    // The first object of this name below this one, depth first (children before their
    // children's siblings), inactive ones included.
    SceneObject* FindInChildren(std::string_view name) const;
    bool IsChildOf(const SceneObject* ancestor) const;

    Transform& GetTransform() { return _transform; }
    const Transform& GetTransform() const { return _transform; }

    // Component access; defined in Component.h, where Component is complete.
    template <typename T, typename... Args> T* AddComponent(Args&&... args);
    template <typename T> T* GetComponent() const;
    template <typename T> void GetComponents(std::vector<T*>& out) const;
    // Depth first, this object first; `includeInactive` also searches inactive objects.
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <typename T> T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }
    // Changes whenever a component is added, removed or destroyed: caches of component
    // lookups compare it instead of searching every frame.
    std::uint32_t ComponentsVersion() const { return _componentsVersion; }
    // The component that hears of the object's placement changes (Component::
    // OnPlacementChanged), found without a search: null when there is none, or it is
    // destroyed. The UI module's rectangles are those listeners (RectOf reads them).
    Component* PlacementListener() const;
    // Tells the listener, if any, that the object's children, components or place in the
    // tree changed (Component::OnStructureChanged).
    void NotifyPlacementChanged() const;

    const TemplatePtr& SourceTemplate() const { return _template; }
    Scene* OwnerScene() const { return _scene; }
    std::uint64_t Id() const { return _id; }

private:
    friend class Engine;
    friend class Scene;
    friend class Component;
    SceneObject(std::string name, Scene* scene);
    void Attach(std::unique_ptr<Component> component);
    void RefreshActive(bool parentActive);
    void MarkTreeDestroyPending();
    void RemoveChild(SceneObject* child);
    void ComponentsChanged(Component* removed);

    std::string _name;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = false;
    SceneObject* _parent = nullptr;
    std::vector<SceneObject*> _children; // owned by the scene
    std::vector<std::unique_ptr<Component>> _components;
    Transform _transform;
    TemplatePtr _template;
    Scene* _scene = nullptr;
    std::uint64_t _id = 0;
    std::uint32_t _componentsVersion = 0;
};

// Component completes the templates above.
#include "platform/engine/Component.h"
