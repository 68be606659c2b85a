#pragma once
// platform/physics — 2D physics over Box2D, this one header.
// Uses engine, storage, device and codec; used by the game only (render and audio are its
// peers and do not include it, nor it them).
//
// 2D physics over Box2D 2.4: rigid bodies moved by velocity, circle and box colliders,
// triggers, layers with a collision matrix, overlap tests and ray casts.
//
// Units are world units, one to a metre (Box2D caps a body's travel at 2 units per step, so
// keep speeds below 100 units per second at 50 Hz). The world has no gravity.
//
// Bodies and transforms: before each step a body whose object was moved by game code
// (position or turn about the view axis) is put there; after the step the positions of
// dynamic and kinematic bodies are written back to their objects (x and y only: the
// height z is the game's). A collider without a rigid body in its parents gets a static
// body of its own that follows its object the same way.
//
// Interpolation: physics steps at 50 Hz, so on a 60 Hz display a body drawn where the
// simulation has it repeats a position every sixth frame, and at 144 Hz most frames show
// no motion. A body with RigidbodyInterpolation2D::Interpolate is drawn (and followed by
// the camera) at its pose blended between the last two steps by how far the frame is
// toward the next one: a step behind the simulation, but moving every frame. Only the
// drawn pose moves (Transform::DrawPosition); the object's transform keeps the simulated
// pose for gameplay and physics. A move by game code (a teleport) is drawn at once.
//
// Triggers: a contact in which a sensor takes part raises OnTriggerEnter2D when it begins,
// OnTriggerStay2D on every later step while it lasts and OnTriggerExit2D when it ends.
// They are collected during the step and delivered after it (PhysicsWorld::DispatchTriggers),
// never from inside Box2D, to the components of each collider's object and of its rigid
// body's object (when that is another object), each with the other collider. Events of one
// step are delivered in the order Box2D raised them, then the stays. Disabling a collider
// (its object deactivated, pooled or destroyed) ends its contacts at once: the other side
// hears Exit at the next delivery; the disabled side hears nothing more. A destroyed
// collider's exits are delivered when it is freed at the end of the frame, while the other
// side can still be told which collider it was.
//
// Timing: shapes placed overlapping (an object taken from a pool onto another) meet in the
// next step; shapes that come to overlap by moving meet one step later, because Box2D finds
// new pairs at the end of a step and first tests them in the following one.
//
// Box2D facts that shape this: contacts only arise when a dynamic body takes part, so a
// Kinematic rigid body is a Box2D dynamic body whose velocity we restore before each step
// and whose solid contacts are switched off (it moves as told and still meets static
// colliders and other kinematic bodies). Bodies never sleep, so resting sensors keep
// reporting. Categories are 16 bits: layers 0-15 take part in physics.
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"

#include <box2d/box2d.h>
#include <cstdint>
#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Collider2D;
class Rigidbody2D;

// Physics layers: 16 named layers; a mask has bit (1 << layer) for each layer it covers.
class LayerMask {
public:
    static constexpr int LayerCount = 16;
    // -1 when no layer has this name.
    static int NameToLayer(std::string_view name);
    static const std::string& LayerToName(int layer);
    // Authoring: give a layer its name ("Tree", "Prop", ...).
    static void SetLayerName(int layer, std::string name);
    static std::uint32_t GetMask(std::initializer_list<std::string_view> names);
    static constexpr std::uint32_t Everything = 0xffffffffu;
};

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
enum class RigidbodyInterpolation2D { None, Interpolate };

class Rigidbody2D : public Component {
public:
    explicit Rigidbody2D(RigidbodyType2D type = RigidbodyType2D::Dynamic) : _type(type) {}
    ~Rigidbody2D() override;

    RigidbodyType2D BodyType() const { return _type; }
    glm::vec2 Velocity() const;
    // NaN or infinite values are refused (logged once); the body keeps its velocity.
    void SetVelocity(const glm::vec2& velocity);
    float LinearDamping() const { return _linearDamping; }
    void SetLinearDamping(float damping);
    // True (the default) keeps the body from turning through contacts; the object's
    // rotation is then the game's alone.
    bool FreezeRotation() const { return _freezeRotation; }
    void SetFreezeRotation(bool freeze);
    glm::vec2 Position() const;
    // Whether the body is drawn between its last two steps (see the header's note).
    RigidbodyInterpolation2D Interpolation() const { return _interpolation; }
    void SetInterpolation(RigidbodyInterpolation2D interpolation);

    b2Body* Body() const { return _body; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    friend class Collider2D;
    b2Body* EnsureBody();
    RigidbodyType2D _type;
    b2Body* _body = nullptr;
    glm::vec2 _velocity{0.0f}; // what the game asked for (kinematic bodies hold it)
    float _linearDamping = 0.0f;
    bool _freezeRotation = true;
    glm::vec2 _syncedPosition{0.0f};
    float _syncedAngle = 0.0f;
    std::uint64_t _syncedVersion = ~std::uint64_t{0}; // transform version last mirrored
    std::size_t _listIndex = static_cast<std::size_t>(-1);
    std::size_t _simulatedIndex = static_cast<std::size_t>(-1);
    RigidbodyInterpolation2D _interpolation = RigidbodyInterpolation2D::None;
    // The pose before and after the last step, for interpolation; `_stepped` is false until
    // a step has run since the body was enabled or moved by game code.
    glm::vec2 _previousPosition{0.0f};
    glm::vec2 _currentPosition{0.0f};
    float _previousAngle = 0.0f;
    float _currentAngle = 0.0f;
    bool _stepped = false;
};

// Base of the shapes. Settings are read when the collider is enabled; call Refresh after
// changing them on an enabled collider.
class Collider2D : public Component {
public:
    ~Collider2D() override;

    bool IsTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool trigger);
    const glm::vec2& Offset() const { return _offset; }
    void SetOffset(const glm::vec2& offset);
    // The rigid body the collider moves with, or null for a static collider.
    Rigidbody2D* AttachedRigidbody() const { return _rigidbody; }
    // True while the collider takes part in the simulation.
    bool IsSimulated() const { return _fixture != nullptr; }
    // Rebuilds the fixture from the current settings, layer and transform scale.
    void Refresh();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    Collider2D() = default;
    // Fills `shape` centred at `center` (body space) turned by `angle`, scaled by `scale`.
    virtual void MakeShape(b2Shape*& shape, b2CircleShape& circle, b2PolygonShape& box,
                           const glm::vec2& center, float angle, const glm::vec2& scale) const = 0;

private:
    friend class PhysicsWorld;
    friend class Rigidbody2D;
    void CreateFixture();
    void DestroyFixture();
    bool _isTrigger = false;
    glm::vec2 _offset{0.0f};
    Rigidbody2D* _rigidbody = nullptr;
    b2Body* _ownBody = nullptr; // static body of a collider without a rigid body
    b2Fixture* _fixture = nullptr;
    glm::vec2 _syncedPosition{0.0f};
    float _syncedAngle = 0.0f;
    std::uint64_t _syncedVersion = ~std::uint64_t{0}; // transform version last mirrored
    std::size_t _listIndex = static_cast<std::size_t>(-1);
    std::size_t _simulatedIndex = static_cast<std::size_t>(-1);
};

class CircleCollider2D : public Collider2D {
public:
    explicit CircleCollider2D(float radius = 0.5f) : _radius(radius) {}
    float Radius() const { return _radius; }
    void SetRadius(float radius);

protected:
    void MakeShape(b2Shape*& shape, b2CircleShape& circle, b2PolygonShape& box, const glm::vec2& center,
                   float angle, const glm::vec2& scale) const override;

private:
    float _radius;
};

class BoxCollider2D : public Collider2D {
public:
    explicit BoxCollider2D(glm::vec2 size = {1.0f, 1.0f}) : _size(size) {}
    const glm::vec2& Size() const { return _size; }
    void SetSize(const glm::vec2& size);

protected:
    void MakeShape(b2Shape*& shape, b2CircleShape& circle, b2PolygonShape& box, const glm::vec2& center,
                   float angle, const glm::vec2& scale) const override;

private:
    glm::vec2 _size;
};

struct RaycastHit2D {
    Collider2D* Collider = nullptr;
    glm::vec2 Point{0.0f};
    glm::vec2 Normal{0.0f};
    float Distance = 0.0f;
    float Fraction = 0.0f;
    explicit operator bool() const { return Collider != nullptr; }
};

// Queries against the live colliders (those enabled now, wherever the last step left them).
class Physics2D {
public:
    // The first collider on `layerMask` that overlaps the circle, or null. Triggers count.
    static Collider2D* OverlapCircle(const glm::vec2& point, float radius,
                                     std::uint32_t layerMask = LayerMask::Everything);
    // Every such collider, appended to `out`; returns how many were found.
    static int OverlapCircleAll(const glm::vec2& point, float radius, std::uint32_t layerMask,
                                std::vector<Collider2D*>& out);
    // The nearest collider on `layerMask` along the ray. Box2D reports sensors too: they
    // are skipped unless `hitTriggers`.
    static RaycastHit2D Raycast(const glm::vec2& origin, const glm::vec2& direction, float distance,
                                std::uint32_t layerMask = LayerMask::Everything, bool hitTriggers = false);
};

// The simulation, owned by the engine (Engine::System<PhysicsWorld>()).
class PhysicsWorld : public EngineSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    // The world of the running engine.
    static PhysicsWorld& Get();

    // The collision matrix: layers a and b meet unless ignored (all meet by default).
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    bool GetIgnoreLayerCollision(int a, int b) const;

    b2World& World() { return _world; }
    // Trigger contacts touching now (for tests and diagnostics).
    std::size_t TouchingTriggerCount() const { return _pairs.size(); }

    void PhysicsStep(float fixedDt) override;
    void DispatchTriggers() override;
    // Places the drawn poses of interpolated bodies for this frame.
    void AfterFixedSteps(float stepFraction) override;
    // Delivers the queued enters and exits now (a collider being freed).
    void DeliverEvents();

private:
    friend class Rigidbody2D;
    friend class Collider2D;
    friend class Physics2D;
    class Listener;

    enum class EventKind : std::uint8_t { Enter, Exit };
    struct Event {
        EventKind Kind;
        Ref<Collider2D> A;
        Ref<Collider2D> B;
    };
    struct Pair {
        Collider2D* A;
        Collider2D* B;
        bool Fresh; // began in the step being delivered: no stay yet
    };

    std::uint16_t MaskFor(int layer) const;
    void RefilterAll();
    void Register(Rigidbody2D& body);
    void Unregister(Rigidbody2D& body);
    void Register(Collider2D& collider);
    void Unregister(Collider2D& collider);
    // Whether a body (or a collider's own static body) is in the lists the steps walk: only
    // enabled ones are, so pooled and switched-off objects cost nothing per step.
    void SetSimulated(Rigidbody2D& body, bool simulated);
    void SetSimulated(Collider2D& collider, bool simulated);
    void OnBegin(b2Fixture* a, b2Fixture* b);
    void OnEnd(b2Fixture* a, b2Fixture* b);
    void Deliver(EventKind kind, Collider2D& self, Collider2D& other);
    void DeliverStay(Collider2D& self, Collider2D& other);

    b2World _world;
    std::unique_ptr<Listener> _listener;
    std::uint16_t _masks[LayerMask::LayerCount];
    std::vector<Rigidbody2D*> _bodies;
    std::vector<Collider2D*> _staticColliders;          // colliders with a body of their own
    std::vector<Rigidbody2D*> _simulatedBodies;         // of _bodies, the enabled ones
    std::vector<Collider2D*> _simulatedStaticColliders; // of _staticColliders, the enabled ones
    std::vector<Event> _events;
    std::vector<Pair> _pairs;
    std::vector<Pair> _stayScratch;
    bool _dispatching = false;
    bool _loggedBadTransform = false;
};
