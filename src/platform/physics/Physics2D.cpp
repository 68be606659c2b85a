#include "platform/physics/Physics2D.h"

#include "platform/device/Application.h"
#include "platform/engine/Engine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#ifndef __EMSCRIPTEN__
// Box2D times every step, island and time-of-impact search with b2Timer for its b2Profile
// (two clock reads each, a tenth of a meadow frame), and nothing here reads the profile.
// Debian's shared libbox2d calls the timer through its procedure linkage table, so these
// definitions take the place of the library's own: a timer that costs nothing and reads 0.
// (The browser build compiles Box2D itself, whose timer is this one already.) Building
// Box2D from Debian's source package without its timer would do the same at the price
// of a second copy of the library to fetch and build on every machine; the profile is
// all these three functions change.
b2Timer::b2Timer() = default;
void b2Timer::Reset() {}
float b2Timer::GetMilliseconds() const {
    return 0.0f;
}
#endif

namespace {

std::array<std::string, LayerMask::LayerCount>& LayerNames() {
    static std::array<std::string, LayerMask::LayerCount> names = {
        "Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", "", "", "", "", "", "", "", "",
        ""};
    return names;
}

void LogWarning(const std::string& text) {
    Application::RaiseLogMessage(text, "", LogKind::Warning);
}

bool Finite(const glm::vec2& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// The turn of a transform about the view axis, in radians.
float AngleOf(const Transform& t) {
    glm::vec3 right = t.Rotation() * glm::vec3(1, 0, 0);
    if (std::abs(right.x) < 1e-12f && std::abs(right.y) < 1e-12f) {
        return 0.0f;
    }
    return std::atan2(right.y, right.x);
}

// True when turning the body moves none of its shapes: all are circles about its centre.
bool TurnMovesNoShape(const b2Body& body) {
    for (const b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext()) {
        const b2Shape* shape = f->GetShape();
        if (shape->GetType() != b2Shape::e_circle) {
            return false;
        }
        const b2Vec2& centre = static_cast<const b2CircleShape*>(shape)->m_p;
        if (centre.x != 0.0f || centre.y != 0.0f) {
            return false;
        }
    }
    return true;
}

std::uint16_t CategoryOf(int layer) {
    if (layer < 0 || layer >= LayerMask::LayerCount) {
        return 0;
    }
    return static_cast<std::uint16_t>(1u << layer);
}

Collider2D* ColliderOf(b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
}

} // namespace

// --- layers ------------------------------------------------------------------------------

int LayerMask::NameToLayer(std::string_view name) {
    auto& names = LayerNames();
    for (int i = 0; i < LayerCount; ++i) {
        if (!names[static_cast<std::size_t>(i)].empty() && names[static_cast<std::size_t>(i)] == name) {
            return i;
        }
    }
    return -1;
}

const std::string& LayerMask::LayerToName(int layer) {
    static const std::string none;
    if (layer < 0 || layer >= LayerCount) {
        return none;
    }
    return LayerNames()[static_cast<std::size_t>(layer)];
}

void LayerMask::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer >= LayerCount) {
        LogWarning("LayerMask: layer " + std::to_string(layer) + " is outside 0-15; name ignored");
        return;
    }
    LayerNames()[static_cast<std::size_t>(layer)] = std::move(name);
}

std::uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    std::uint32_t mask = 0;
    for (auto n : names) {
        int layer = NameToLayer(n);
        if (layer >= 0) {
            mask |= 1u << layer;
        }
    }
    return mask;
}

// --- contact listener ----------------------------------------------------------------------

class PhysicsWorld::Listener : public b2ContactListener {
public:
    explicit Listener(PhysicsWorld& world) : _owner(world) {}
    void BeginContact(b2Contact* contact) override {
        _owner.OnBegin(contact->GetFixtureA(), contact->GetFixtureB());
    }
    void EndContact(b2Contact* contact) override {
        _owner.OnEnd(contact->GetFixtureA(), contact->GetFixtureB());
    }
    // Kinematic bodies are dynamic bodies to Box2D (so that they meet static colliders);
    // they must not be pushed, nor push, through solid contacts.
    void PreSolve(b2Contact* contact, const b2Manifold*) override {
        auto kinematic = [](b2Fixture* f) {
            auto* c = ColliderOf(f);
            return c && c->AttachedRigidbody() &&
                   c->AttachedRigidbody()->BodyType() == RigidbodyType2D::Kinematic;
        };
        if (kinematic(contact->GetFixtureA()) || kinematic(contact->GetFixtureB())) {
            contact->SetEnabled(false);
        }
    }

private:
    PhysicsWorld& _owner;
};

// --- world ---------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : _world(b2Vec2(0.0f, 0.0f)), _listener(std::make_unique<Listener>(*this)) {
    _world.SetContactListener(_listener.get());
    _world.SetAllowSleeping(false);
    std::fill(std::begin(_masks), std::end(_masks), static_cast<std::uint16_t>(0xffff));
    _bodies.reserve(256);
    _staticColliders.reserve(1024);
    _simulatedBodies.reserve(256);
    _simulatedStaticColliders.reserve(1024);
    _events.reserve(256);
    _pairs.reserve(512);
    _stayScratch.reserve(512);
}

PhysicsWorld::~PhysicsWorld() {
    // Bodies and fixtures still alive belong to components that outlive the world only
    // at process exit; forget them so nothing calls back into a dead world.
    for (Rigidbody2D* b : _bodies) {
        b->_body = nullptr;
    }
    for (Collider2D* c : _staticColliders) {
        c->_ownBody = nullptr;
        c->_fixture = nullptr;
    }
    _world.SetContactListener(nullptr);
}

PhysicsWorld& PhysicsWorld::Get() {
    return Engine::Current().System<PhysicsWorld>();
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || b < 0 || a >= LayerMask::LayerCount || b >= LayerMask::LayerCount) {
        LogWarning("PhysicsWorld: IgnoreLayerCollision needs layers 0-15");
        return;
    }
    auto set = [ignore](std::uint16_t& mask, int bit) {
        if (ignore) {
            mask = static_cast<std::uint16_t>(mask & ~(1u << bit));
        } else {
            mask = static_cast<std::uint16_t>(mask | (1u << bit));
        }
    };
    set(_masks[a], b);
    set(_masks[b], a);
    RefilterAll();
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || b < 0 || a >= LayerMask::LayerCount || b >= LayerMask::LayerCount) {
        return false;
    }
    return (_masks[a] & (1u << b)) == 0;
}

std::uint16_t PhysicsWorld::MaskFor(int layer) const {
    if (layer < 0 || layer >= LayerMask::LayerCount) {
        return 0;
    }
    return _masks[layer];
}

void PhysicsWorld::RefilterAll() {
    for (b2Body* b = _world.GetBodyList(); b; b = b->GetNext()) {
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            if (auto* c = ColliderOf(f)) {
                b2Filter filter;
                filter.categoryBits = CategoryOf(c->GetSceneObject().Layer());
                filter.maskBits = MaskFor(c->GetSceneObject().Layer());
                f->SetFilterData(filter);
            }
        }
    }
}

void PhysicsWorld::Register(Rigidbody2D& body) {
    if (body._listIndex != static_cast<std::size_t>(-1)) {
        return;
    }
    body._listIndex = _bodies.size();
    _bodies.push_back(&body);
}

void PhysicsWorld::Unregister(Rigidbody2D& body) {
    std::size_t i = body._listIndex;
    if (i == static_cast<std::size_t>(-1) || i >= _bodies.size()) {
        return;
    }
    _bodies[i] = _bodies.back();
    _bodies[i]->_listIndex = i;
    _bodies.pop_back();
    body._listIndex = static_cast<std::size_t>(-1);
}

void PhysicsWorld::Register(Collider2D& collider) {
    if (collider._listIndex != static_cast<std::size_t>(-1)) {
        return;
    }
    collider._listIndex = _staticColliders.size();
    _staticColliders.push_back(&collider);
}

void PhysicsWorld::Unregister(Collider2D& collider) {
    std::size_t i = collider._listIndex;
    if (i == static_cast<std::size_t>(-1) || i >= _staticColliders.size()) {
        return;
    }
    _staticColliders[i] = _staticColliders.back();
    _staticColliders[i]->_listIndex = i;
    _staticColliders.pop_back();
    collider._listIndex = static_cast<std::size_t>(-1);
}

namespace {
// Adds to or removes from a list whose items keep their own index in it (removal moves the
// last item into the gap).
template <typename T> void SetListed(std::vector<T*>& list, T& item, std::size_t T::*index, bool listed) {
    std::size_t& i = item.*index;
    const std::size_t none = static_cast<std::size_t>(-1);
    if (listed) {
        if (i == none) {
            i = list.size();
            list.push_back(&item);
        }
        return;
    }
    if (i == none || i >= list.size()) {
        return;
    }
    list[i] = list.back();
    list[i]->*index = i;
    list.pop_back();
    i = none;
}
} // namespace

void PhysicsWorld::SetSimulated(Rigidbody2D& body, bool simulated) {
    SetListed(_simulatedBodies, body, &Rigidbody2D::_simulatedIndex, simulated);
}

void PhysicsWorld::SetSimulated(Collider2D& collider, bool simulated) {
    SetListed(_simulatedStaticColliders, collider, &Collider2D::_simulatedIndex, simulated);
}

void PhysicsWorld::OnBegin(b2Fixture* fa, b2Fixture* fb) {
    if (!fa->IsSensor() && !fb->IsSensor()) {
        return;
    }
    Collider2D* a = ColliderOf(fa);
    Collider2D* b = ColliderOf(fb);
    if (!a || !b) {
        return;
    }
    _pairs.push_back({a, b, true});
    _events.push_back({EventKind::Enter, Ref<Collider2D>(a), Ref<Collider2D>(b)});
}

void PhysicsWorld::OnEnd(b2Fixture* fa, b2Fixture* fb) {
    if (!fa->IsSensor() && !fb->IsSensor()) {
        return;
    }
    Collider2D* a = ColliderOf(fa);
    Collider2D* b = ColliderOf(fb);
    if (!a || !b) {
        return;
    }
    for (std::size_t i = 0; i < _pairs.size(); ++i) {
        if ((_pairs[i].A == a && _pairs[i].B == b) || (_pairs[i].A == b && _pairs[i].B == a)) {
            _pairs.erase(_pairs.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    _events.push_back({EventKind::Exit, Ref<Collider2D>(a), Ref<Collider2D>(b)});
}

void PhysicsWorld::PhysicsStep(float fixedDt) {
    // Objects moved by game code since the last step: put their bodies there.
    for (Rigidbody2D* rb : _simulatedBodies) {
        b2Body* body = rb->_body;
        if (!body || !body->IsEnabled()) {
            continue;
        }
        const Transform& t = rb->GetTransform();
        std::uint64_t version = t.HierarchyVersion();
        if (version != rb->_syncedVersion) {
            rb->_syncedVersion = version;
            glm::vec3 p = t.Position();
            glm::vec2 p2(p.x, p.y);
            // A creature that faces where it walks turns a little every step. When the
            // body never turns itself and the turn moves none of its shapes, placing the
            // body anew would only redo its shapes' bounds and the broad phase's search
            // for new pairs: its angle is left behind (it is only read when the body
            // turns freely) and set with its next move. _syncedAngle stays the body's.
            const bool turnMoves = !(rb->_freezeRotation && TurnMovesNoShape(*body));
            if (p2 != rb->_syncedPosition || turnMoves) {
                float angle = AngleOf(t);
                if (!Finite(p2) || !std::isfinite(angle)) {
                    if (!_loggedBadTransform) {
                        _loggedBadTransform = true;
                        LogWarning("PhysicsWorld: '" + rb->GetSceneObject().Name() +
                                   "' has a position that is not a number; its body stays where it was");
                    }
                    continue;
                }
                if (p2 != rb->_syncedPosition || (turnMoves && angle != rb->_syncedAngle)) {
                    body->SetTransform(b2Vec2(p2.x, p2.y), angle);
                    rb->_syncedPosition = p2;
                    rb->_syncedAngle = angle;
                }
            }
        }
        if (rb->_type == RigidbodyType2D::Kinematic) {
            body->SetLinearVelocity(b2Vec2(rb->_velocity.x, rb->_velocity.y));
            body->SetAngularVelocity(0.0f);
        }
    }
    for (Collider2D* c : _simulatedStaticColliders) {
        b2Body* body = c->_ownBody;
        if (!body) {
            continue;
        }
        const Transform& t = c->GetTransform();
        // Static scenery rarely moves: skip the world maths unless its transform changed.
        std::uint64_t version = t.HierarchyVersion();
        if (version == c->_syncedVersion) {
            continue;
        }
        c->_syncedVersion = version;
        glm::vec3 p = t.Position();
        glm::vec2 p2(p.x, p.y);
        if (!Finite(p2)) {
            continue;
        }
        float angle = AngleOf(t);
        if (p2 != c->_syncedPosition || angle != c->_syncedAngle) {
            body->SetTransform(b2Vec2(p2.x, p2.y), std::isfinite(angle) ? angle : 0.0f);
            c->_syncedPosition = p2;
            c->_syncedAngle = angle;
        }
    }

    for (Rigidbody2D* rb : _simulatedBodies) {
        if (b2Body* body = rb->_body; body && body->IsEnabled() && rb->_type != RigidbodyType2D::Static) {
            b2Vec2 bp = body->GetPosition();
            rb->_previousPosition = {bp.x, bp.y};
            rb->_previousAngle = body->GetAngle();
        }
    }

    _world.Step(fixedDt, 8, 3);

    // Moving bodies write their results back (x and y; z is the object's height).
    bool anyWrote = false;
    for (Rigidbody2D* rb : _simulatedBodies) {
        b2Body* body = rb->_body;
        if (!body || !body->IsEnabled() || rb->_type == RigidbodyType2D::Static) {
            continue;
        }
        b2Vec2 bp = body->GetPosition();
        glm::vec2 p2(bp.x, bp.y);
        Transform& t = rb->GetTransform();
        bool wrote = false;
        if (p2 != rb->_syncedPosition) {
            glm::vec3 world = t.Position();
            t.SetPosition({p2.x, p2.y, world.z});
            rb->_syncedPosition = p2;
            wrote = true;
        }
        if (!rb->_freezeRotation) {
            float angle = body->GetAngle();
            if (angle != rb->_syncedAngle) {
                t.SetRotation(glm::angleAxis(angle, glm::vec3(0, 0, 1)));
                rb->_syncedAngle = angle;
                wrote = true;
            }
        }
        if (rb->_type == RigidbodyType2D::Dynamic) {
            b2Vec2 v = body->GetLinearVelocity();
            rb->_velocity = {v.x, v.y};
        }
        rb->_currentPosition = p2;
        rb->_currentAngle = body->GetAngle();
        rb->_stepped = true;
        // Our own write-back is no move of the game's: the body already is there. A fresh
        // write holds the newest stamp; without one the version is still the one the sync
        // before the step took, unless a write-back above changed a parent.
        if (wrote) {
            rb->_syncedVersion = t.OwnVersion();
            anyWrote = true;
        } else if (anyWrote) {
            rb->_syncedVersion = t.HierarchyVersion();
        }
    }
}

void PhysicsWorld::AfterFixedSteps(float stepFraction) {
    for (Rigidbody2D* rb : _simulatedBodies) {
        if (rb->_interpolation != RigidbodyInterpolation2D::Interpolate) {
            continue;
        }
        Transform& t = rb->GetTransform();
        b2Body* body = rb->_body;
        if (!body || !body->IsEnabled() || rb->_type == RigidbodyType2D::Static || !rb->_stepped) {
            t.ClearDrawOffset();
            continue;
        }
        glm::vec3 world = t.Position();
        glm::vec2 simulated(world.x, world.y);
        // Moved by game code since the step (a teleport, a pooled object placed): drawn
        // there at once, and blended again from the next step on.
        if (glm::length(simulated - rb->_currentPosition) > 1e-4f) {
            rb->_stepped = false;
            t.ClearDrawOffset();
            continue;
        }
        glm::vec2 drawn =
            rb->_previousPosition + (rb->_currentPosition - rb->_previousPosition) * stepFraction;
        glm::vec3 offset(drawn - rb->_currentPosition, 0.0f);
        if (const SceneObject* parent = t.Owner().Parent()) {
            // The offset is kept in the parent's space, like the local position it adds to.
            const Transform& pt = parent->GetTransform();
            glm::vec3 scale = pt.LossyScale();
            offset = glm::inverse(pt.Rotation()) * offset;
            for (int i = 0; i < 3; ++i) {
                offset[i] = scale[i] != 0.0f ? offset[i] / scale[i] : 0.0f;
            }
        }
        float turn = 0.0f;
        if (!rb->_freezeRotation) {
            // The shorter way round from the last angle to the current one.
            float delta = std::remainder(rb->_currentAngle - rb->_previousAngle, 6.2831853f);
            turn = -delta * (1.0f - stepFraction);
        }
        if (!Finite(glm::vec2(offset)) || !std::isfinite(turn)) {
            t.ClearDrawOffset();
            continue;
        }
        t.SetDrawOffset(offset, turn);
    }
}

void PhysicsWorld::Deliver(EventKind kind, Collider2D& self, Collider2D& other) {
    SceneObject* targets[2] = {&self.GetSceneObject(), nullptr};
    if (Rigidbody2D* rb = self._rigidbody; rb && &rb->GetSceneObject() != targets[0]) {
        targets[1] = &rb->GetSceneObject();
    }
    for (SceneObject* o : targets) {
        if (!o) {
            continue;
        }
        // Index walk: a callback may add components to this object.
        for (std::size_t i = 0; i < o->Components().size(); ++i) {
            Component* c = o->Components()[i].get();
            if (!c->IsActiveAndEnabled() || c->IsDestroyPending()) {
                continue;
            }
            try {
                if (kind == EventKind::Enter) {
                    c->OnTriggerEnter2D(other);
                } else {
                    c->OnTriggerExit2D(other);
                }
            } catch (const std::exception& e) {
                Engine::ReportException(e,
                                        c->TypeName() + (kind == EventKind::Enter ? ".OnTriggerEnter2D ()"
                                                                                  : ".OnTriggerExit2D ()"));
            }
        }
    }
}

void PhysicsWorld::DeliverStay(Collider2D& self, Collider2D& other) {
    SceneObject* targets[2] = {&self.GetSceneObject(), nullptr};
    if (Rigidbody2D* rb = self._rigidbody; rb && &rb->GetSceneObject() != targets[0]) {
        targets[1] = &rb->GetSceneObject();
    }
    for (SceneObject* o : targets) {
        if (!o) {
            continue;
        }
        for (std::size_t i = 0; i < o->Components().size(); ++i) {
            Component* c = o->Components()[i].get();
            if (!c->IsActiveAndEnabled() || c->IsDestroyPending()) {
                continue;
            }
            try {
                c->OnTriggerStay2D(other);
            } catch (const std::exception& e) {
                Engine::ReportException(e, c->TypeName() + ".OnTriggerStay2D ()");
            }
        }
    }
}

void PhysicsWorld::DeliverEvents() {
    if (_dispatching) {
        return; // the running pass picks up what is queued now
    }
    _dispatching = true;
    // Events raised by the callbacks themselves (an object pooled from OnTriggerEnter2D
    // ends its contacts) join the end of the queue and are delivered in this same pass.
    for (std::size_t i = 0; i < _events.size(); ++i) {
        EventKind kind = _events[i].Kind;
        // A destroyed collider's memory lives until the end of its frame; past that the
        // other side cannot be told which collider it was, so the event is dropped.
        Collider2D* a = _events[i].A.GetEvenIfPending();
        Collider2D* b = _events[i].B.GetEvenIfPending();
        if (!a || !b) {
            continue;
        }
        Deliver(kind, *a, *b);
        // The first delivery may have ended the second collider (its memory stays).
        a = _events[i].A.GetEvenIfPending();
        b = _events[i].B.GetEvenIfPending();
        if (a && b) {
            Deliver(kind, *b, *a);
        }
    }
    _events.clear();
    _dispatching = false;
}

void PhysicsWorld::DispatchTriggers() {
    if (_dispatching) {
        return;
    }
    DeliverEvents();
    _dispatching = true;

    _stayScratch.assign(_pairs.begin(), _pairs.end());
    for (Pair& p : _pairs) {
        p.Fresh = false;
    }
    for (const Pair& p : _stayScratch) {
        if (p.Fresh || !p.A->IsSimulated() || !p.B->IsSimulated()) {
            continue;
        }
        DeliverStay(*p.A, *p.B);
        if (p.A->IsSimulated() && p.B->IsSimulated()) {
            DeliverStay(*p.B, *p.A);
        }
    }
    _stayScratch.clear();
    // Exits raised by stay callbacks wait for the next step's delivery.
    _dispatching = false;
}

// --- rigid body --------------------------------------------------------------------------

Rigidbody2D::~Rigidbody2D() = default;

b2Body* Rigidbody2D::EnsureBody() {
    if (_body) {
        return _body;
    }
    PhysicsWorld& world = PhysicsWorld::Get();
    b2BodyDef def;
    def.type = _type == RigidbodyType2D::Static ? b2_staticBody : b2_dynamicBody;
    glm::vec3 p = GetTransform().Position();
    glm::vec2 p2 = Finite(glm::vec2(p.x, p.y)) ? glm::vec2(p.x, p.y) : glm::vec2(0.0f);
    float angle = AngleOf(GetTransform());
    if (!std::isfinite(angle)) {
        angle = 0.0f;
    }
    def.position.Set(p2.x, p2.y);
    def.angle = angle;
    def.allowSleep = false; // sensors on resting bodies must keep reporting
    def.fixedRotation = _freezeRotation;
    def.linearDamping = _linearDamping;
    def.gravityScale = 0.0f;
    def.enabled = false;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(this);
    _body = world._world.CreateBody(&def);
    _syncedPosition = p2;
    _syncedAngle = angle;
    world.Register(*this);
    return _body;
}

void Rigidbody2D::OnEnable() {
    b2Body* body = EnsureBody();
    glm::vec3 p = GetTransform().Position();
    glm::vec2 p2(p.x, p.y);
    if (Finite(p2)) {
        float angle = AngleOf(GetTransform());
        body->SetTransform(b2Vec2(p2.x, p2.y), std::isfinite(angle) ? angle : 0.0f);
        _syncedPosition = p2;
        _syncedAngle = std::isfinite(angle) ? angle : 0.0f;
    }
    body->SetLinearVelocity(b2Vec2(_velocity.x, _velocity.y));
    body->SetEnabled(true);
    PhysicsWorld::Get().SetSimulated(*this, true);
    _stepped = false; // no blend from where the body was before it was disabled
    GetTransform().ClearDrawOffset();
}

void Rigidbody2D::SetInterpolation(RigidbodyInterpolation2D interpolation) {
    _interpolation = interpolation;
    if (interpolation == RigidbodyInterpolation2D::None) {
        GetTransform().ClearDrawOffset();
    }
}

void Rigidbody2D::OnDisable() {
    // Disabling the body destroys its contacts; their EndContact calls queue the exits.
    if (_body) {
        _body->SetEnabled(false);
        PhysicsWorld::Get().SetSimulated(*this, false);
    }
    // Off the steps' lists, nothing blends it any more: drawn where it is.
    GetTransform().ClearDrawOffset();
}

void Rigidbody2D::OnDestroy() {
    if (!_body) {
        return;
    }
    PhysicsWorld& world = PhysicsWorld::Get();
    for (b2Fixture* f = _body->GetFixtureList(); f; f = f->GetNext()) {
        if (auto* c = ColliderOf(f)) {
            c->_fixture = nullptr;
            c->_rigidbody = nullptr;
        }
    }
    world.SetSimulated(*this, false);
    world.Unregister(*this);
    world._world.DestroyBody(_body);
    _body = nullptr;
    world.DeliverEvents();
}

glm::vec2 Rigidbody2D::Velocity() const {
    if (_body && _type == RigidbodyType2D::Dynamic) {
        b2Vec2 v = _body->GetLinearVelocity();
        return {v.x, v.y};
    }
    return _velocity;
}

void Rigidbody2D::SetVelocity(const glm::vec2& velocity) {
    if (!Finite(velocity)) {
        static bool logged = false;
        if (!logged) {
            logged = true;
            LogWarning("Rigidbody2D: a velocity that is not a number was refused ('" +
                       GetSceneObject().Name() + "')");
        }
        return;
    }
    _velocity = velocity;
    if (_body && _type != RigidbodyType2D::Static) {
        _body->SetLinearVelocity(b2Vec2(velocity.x, velocity.y));
    }
}

void Rigidbody2D::SetLinearDamping(float damping) {
    _linearDamping = std::max(0.0f, std::isfinite(damping) ? damping : 0.0f);
    if (_body) {
        _body->SetLinearDamping(_linearDamping);
    }
}

void Rigidbody2D::SetFreezeRotation(bool freeze) {
    _freezeRotation = freeze;
    if (_body) {
        _body->SetFixedRotation(freeze);
    }
    _syncedVersion = ~std::uint64_t{0}; // the body may have been left at an older angle
}

glm::vec2 Rigidbody2D::Position() const {
    if (_body) {
        b2Vec2 p = _body->GetPosition();
        return {p.x, p.y};
    }
    glm::vec3 p = GetTransform().Position();
    return {p.x, p.y};
}

// --- colliders -----------------------------------------------------------------------------

Collider2D::~Collider2D() = default;

void Collider2D::SetIsTrigger(bool trigger) {
    _isTrigger = trigger;
    Refresh();
}

void Collider2D::SetOffset(const glm::vec2& offset) {
    _offset = Finite(offset) ? offset : glm::vec2(0.0f);
    Refresh();
}

void Collider2D::Refresh() {
    if (_fixture) {
        DestroyFixture();
        CreateFixture();
    }
}

void Collider2D::OnEnable() {
    CreateFixture();
}

void Collider2D::OnDisable() {
    DestroyFixture();
}

void Collider2D::OnDestroy() {
    DestroyFixture();
    PhysicsWorld::Get().DeliverEvents();
}

void Collider2D::CreateFixture() {
    if (_fixture) {
        return;
    }
    PhysicsWorld& world = PhysicsWorld::Get();
    _rigidbody = GetSceneObject().GetComponentInParent<Rigidbody2D>();
    b2Body* body = nullptr;
    glm::vec2 center = _offset;
    float angle = 0.0f;
    glm::vec3 scale3 = GetTransform().LossyScale();
    glm::vec2 scale(std::abs(scale3.x), std::abs(scale3.y));
    if (!Finite(scale)) {
        scale = {1.0f, 1.0f};
    }
    if (_rigidbody) {
        body = _rigidbody->EnsureBody();
        if (&_rigidbody->GetSceneObject() != &GetSceneObject()) {
            // A collider on a child: place the shape where the child sits on the body.
            const Transform& bt = _rigidbody->GetTransform();
            glm::vec3 local =
                bt.InverseTransformPoint(GetTransform().TransformPoint(glm::vec3(_offset, 0.0f)));
            glm::vec3 bs = bt.LossyScale();
            center = {local.x * bs.x, local.y * bs.y};
            angle = AngleOf(GetTransform()) - AngleOf(bt);
        } else {
            center = _offset * scale;
        }
    } else {
        if (!_ownBody) {
            b2BodyDef def;
            def.type = b2_staticBody;
            glm::vec3 p = GetTransform().Position();
            glm::vec2 p2 = Finite(glm::vec2(p.x, p.y)) ? glm::vec2(p.x, p.y) : glm::vec2(0.0f);
            float a = AngleOf(GetTransform());
            def.position.Set(p2.x, p2.y);
            def.angle = std::isfinite(a) ? a : 0.0f;
            _ownBody = world._world.CreateBody(&def);
            _syncedPosition = p2;
            _syncedAngle = def.angle;
            world.Register(*this);
            world.SetSimulated(*this, true);
        } else {
            glm::vec3 p = GetTransform().Position();
            glm::vec2 p2(p.x, p.y);
            float a = AngleOf(GetTransform());
            if (Finite(p2) && std::isfinite(a)) {
                _ownBody->SetTransform(b2Vec2(p2.x, p2.y), a);
                _syncedPosition = p2;
                _syncedAngle = a;
            }
            _ownBody->SetEnabled(true);
            world.SetSimulated(*this, true);
        }
        body = _ownBody;
        center = _offset * scale;
    }
    b2CircleShape circle;
    b2PolygonShape box;
    b2Shape* shape = nullptr;
    MakeShape(shape, circle, box, center, angle, scale);
    if (!shape) {
        return;
    }
    b2FixtureDef def;
    def.shape = shape;
    def.isSensor = _isTrigger;
    def.density = 1.0f;
    def.friction = 0.0f;
    def.filter.categoryBits = CategoryOf(GetSceneObject().Layer());
    def.filter.maskBits = world.MaskFor(GetSceneObject().Layer());
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(this);
    _fixture = body->CreateFixture(&def);
    if (_rigidbody) {
        // A shape that turns with the body: the body takes its object's angle at the next
        // step even if that object did not move (see PhysicsStep).
        _rigidbody->_syncedVersion = ~std::uint64_t{0};
    }
}

void Collider2D::DestroyFixture() {
    if (!_fixture) {
        if (_ownBody) {
            PhysicsWorld::Get().SetSimulated(*this, false);
            PhysicsWorld::Get().Unregister(*this);
            PhysicsWorld::Get()._world.DestroyBody(_ownBody);
            _ownBody = nullptr;
        }
        return;
    }
    b2Fixture* f = _fixture;
    _fixture = nullptr; // so IsSimulated is false while the exits are queued
    if (_ownBody) {
        // The fixture goes first, ending the contacts through EndContact; then the static
        // body: a switched-off body would still cost every step, since Box2D walks all of
        // its bodies several times a step. (Box2D keeps freed bodies in its own block
        // allocator, so pools that take and return objects allocate nothing.)
        _ownBody->DestroyFixture(f);
        PhysicsWorld& world = PhysicsWorld::Get();
        world.SetSimulated(*this, false);
        world.Unregister(*this);
        world._world.DestroyBody(_ownBody);
        _ownBody = nullptr;
    } else if (b2Body* body = f->GetBody()) {
        body->DestroyFixture(f);
    }
}

void CircleCollider2D::SetRadius(float radius) {
    _radius = std::isfinite(radius) ? std::max(0.0f, radius) : 0.0f;
    Refresh();
}

void CircleCollider2D::MakeShape(b2Shape*& shape, b2CircleShape& circle, b2PolygonShape&,
                                 const glm::vec2& center, float, const glm::vec2& scale) const {
    float r = _radius * std::max(scale.x, scale.y);
    circle.m_radius = std::max(r, 0.001f);
    circle.m_p.Set(center.x, center.y);
    shape = &circle;
}

void BoxCollider2D::SetSize(const glm::vec2& size) {
    _size = Finite(size) ? glm::max(size, glm::vec2(0.0f)) : glm::vec2(0.0f);
    Refresh();
}

void BoxCollider2D::MakeShape(b2Shape*& shape, b2CircleShape&, b2PolygonShape& box, const glm::vec2& center,
                              float angle, const glm::vec2& scale) const {
    glm::vec2 half = glm::max(_size * scale * 0.5f, glm::vec2(0.001f));
    box.SetAsBox(half.x, half.y, b2Vec2(center.x, center.y), angle);
    shape = &box;
}

// --- queries -------------------------------------------------------------------------------

namespace {

struct OverlapQuery : b2QueryCallback {
    b2CircleShape Circle;
    b2Transform Identity;
    std::uint32_t Mask = 0;
    bool FirstOnly = true;
    Collider2D* First = nullptr;
    std::vector<Collider2D*>* Out = nullptr;
    int Count = 0;
    bool ReportFixture(b2Fixture* fixture) override {
        Collider2D* c = ColliderOf(fixture);
        if (!c || !fixture->GetBody()->IsEnabled()) {
            return true;
        }
        if ((Mask & fixture->GetFilterData().categoryBits) == 0) {
            return true;
        }
        if (!b2TestOverlap(&Circle, 0, fixture->GetShape(), 0, Identity,
                           fixture->GetBody()->GetTransform())) {
            return true;
        }
        ++Count;
        if (FirstOnly) {
            First = c;
            return false;
        }
        if (Out) {
            Out->push_back(c);
        }
        return true;
    }
};

struct RayQuery : b2RayCastCallback {
    std::uint32_t Mask = 0;
    bool HitTriggers = false;
    RaycastHit2D Hit;
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal,
                        float fraction) override {
        Collider2D* c = ColliderOf(fixture);
        if (!c || (Mask & fixture->GetFilterData().categoryBits) == 0 ||
            (fixture->IsSensor() && !HitTriggers)) {
            return -1.0f; // ignore this fixture and go on
        }
        Hit.Collider = c;
        Hit.Point = {point.x, point.y};
        Hit.Normal = {normal.x, normal.y};
        Hit.Fraction = fraction;
        return fraction; // clip the ray: only nearer hits follow
    }
};

} // namespace

Collider2D* Physics2D::OverlapCircle(const glm::vec2& point, float radius, std::uint32_t layerMask) {
    if (!Finite(point) || !std::isfinite(radius) || radius < 0.0f) {
        return nullptr;
    }
    OverlapQuery q;
    q.Circle.m_radius = radius;
    q.Circle.m_p.Set(point.x, point.y);
    q.Identity.SetIdentity();
    q.Mask = layerMask;
    b2AABB box;
    box.lowerBound.Set(point.x - radius, point.y - radius);
    box.upperBound.Set(point.x + radius, point.y + radius);
    PhysicsWorld::Get().World().QueryAABB(&q, box);
    return q.First;
}

int Physics2D::OverlapCircleAll(const glm::vec2& point, float radius, std::uint32_t layerMask,
                                std::vector<Collider2D*>& out) {
    if (!Finite(point) || !std::isfinite(radius) || radius < 0.0f) {
        return 0;
    }
    OverlapQuery q;
    q.Circle.m_radius = radius;
    q.Circle.m_p.Set(point.x, point.y);
    q.Identity.SetIdentity();
    q.Mask = layerMask;
    q.FirstOnly = false;
    q.Out = &out;
    b2AABB box;
    box.lowerBound.Set(point.x - radius, point.y - radius);
    box.upperBound.Set(point.x + radius, point.y + radius);
    PhysicsWorld::Get().World().QueryAABB(&q, box);
    return q.Count;
}

RaycastHit2D Physics2D::Raycast(const glm::vec2& origin, const glm::vec2& direction, float distance,
                                std::uint32_t layerMask, bool hitTriggers) {
    float len = glm::length(direction);
    if (!Finite(origin) || !Finite(direction) || !std::isfinite(distance) || len < 1e-6f ||
        distance <= 0.0f) {
        return {};
    }
    glm::vec2 end = origin + direction / len * distance;
    RayQuery q;
    q.Mask = layerMask;
    q.HitTriggers = hitTriggers;
    PhysicsWorld::Get().World().RayCast(&q, b2Vec2(origin.x, origin.y), b2Vec2(end.x, end.y));
    if (q.Hit.Collider) {
        q.Hit.Distance = q.Hit.Fraction * distance;
    }
    return q.Hit;
}
