/*
 * Runs one pooled enemy as a state machine that advances from Update. A spawn calls
 * SetRandomPosition for the place and Move for the first phase; StepMovement then carries the
 * enemy through wandering, chasing or jumping, with waits in between that share _timer and
 * _afterRest. Walkers move by body velocity, while jumpers have their position set directly and
 * use z as height: 0 is the ground and negative values are up in the air. The trigger handlers
 * decide when contact hurts the player or ends the enemy, gated by _isGrounded. Destroy hands the
 * object back to its pool, and OnDisable clears what must not leak into the next life.
 */
#include "world/Enemy.h"

#include "core/WorldController.h"
#include "diagnostics/Debug.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "world/PlayerController.h"
#include "world/Tree.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace {
WorldController* World() {
    return WorldController::Instance.Get();
}
// Gives exactly zero for vectors of length 1e-5 or less, which avoids a division by zero and lets
// callers test for "no direction" with a plain comparison.
glm::vec2 Normalised(const glm::vec2& v) {
    float len = glm::length(v);
    return len > 1e-5f ? v / len : glm::vec2(0.0f);
}
// Where the creature stands, for the enemies drawn to it; false without one.
bool PlayerSpot(glm::vec2& spot) {
    PlayerController* player = PlayerController::Instance.Get();
    if (!player) {
        return false;
    }
    glm::vec3 p = player->GetTransform().Position();
    spot = {p.x, p.y};
    // A non-finite position counts as no player, but `spot` has been written by then, so callers
    // must go by the return value.
    return std::isfinite(spot.x) && std::isfinite(spot.y);
}
// A point kept `inset` inside the world's edges (the middle of a world too small for it).
glm::vec2 InsideWorld(const WorldController& world, glm::vec2 p, float inset) {
    // Both vectors are (low edge, high edge) pairs, not sizes. With edges -10 and 10 and an inset
    // of 1, 12 becomes 9; with edges 0 and 1 the inset leaves no room, so the result is 0.5. That
    // test also keeps std::clamp from getting a low bound above its high bound, which is
    // undefined.
    const glm::vec2 w = world.WorldWidth();
    const glm::vec2 h = world.WorldHeight();
    auto keep = [inset](float v, float lo, float hi) {
        return lo + inset <= hi - inset ? std::clamp(v, lo + inset, hi - inset) : 0.5f * (lo + hi);
    };
    return {keep(p.x, w.x, w.y), keep(p.y, h.x, h.y)};
}
} // namespace

Enemy::Enemy(Settings s)
    : _movementSpeed(s.MovementSpeed), _rotationSpeed(s.RotationSpeed), _nextActionDelay(s.NextActionDelay),
      _canJump(s.CanJump), _canFly(s.CanFly), _canFollow(s.CanFollow),
      _ignoreHiddenPlayer(s.IgnoreHiddenPlayer), _jumpSpeed(s.JumpSpeed), _jumpDistance(s.JumpDistance),
      _sleepEffectObject(s.SleepEffectObject), _indicatorObject(s.IndicatorObject) {}

void Enemy::Awake() {
    _animator = GetSceneObject().GetComponentInChildren<Animator>(true);
    std::vector<SpriteRenderer*> renderers;
    GetSceneObject().GetComponentsInChildren(renderers, true);
    _spriteRenderers.Capture(std::move(renderers));
    _rigidbody = GetSceneObject().GetComponent<Rigidbody2D>();
}

void Enemy::Start() {
    EnsureSetup();
}

// Runs Setup at most once per object, however often it is reused. SetRandomPosition and Move call
// this too, so they do not depend on Start having run. The flag is set before the call, so a
// nested call does not run Setup again.
void Enemy::EnsureSetup() {
    if (!_setupDone) {
        _setupDone = true;
        Setup();
    }
}

void Enemy::Setup() {
    _destroyPoolParticleType = PoolController::PoolParticleType::EnemyDestroy;
    _destroySoundEffectType = AudioController::SoundEffectType::EnemyDestroy;
}

glm::vec2 Enemy::Position2() const {
    glm::vec3 p = GetTransform().Position();
    return {p.x, p.y};
}

// Jumpers get a free spot and start in the air; the others appear at a random spawn point on the
// ground. Without a world, or without a usable spawn point, the position stays as it was.
void Enemy::SetRandomPosition() {
    WorldController* world = World();
    if (!world) {
        return;
    }
    EnsureSetup();
    if (_canJump) {
        // Falls in from above at a free spot away from the trees (bounded search: after
        // MaxTrialCount tries the last spot is taken).
        glm::vec2 spot(0.0f);
        // _drawnToPlayer has to be set before this call to affect the placement, since OnDisable
        // clears it. If there is no player to be drawn to, the ordinary search below takes over.
        if (_drawnToPlayer && DrawnFallInSpot(spot)) {
            GetTransform().SetPosition({spot, -10.0f});
            return;
        }
        for (int trial = 0; trial <= WorldController::MaxTrialCount; ++trial) {
            if (!world->RandomPointInWorld(1.0f, spot)) {
                // No random point was available, so the middle of the world is used: the mean of
                // the low and high edge on each axis.
                spot = {0.5f * (world->WorldWidth().x + world->WorldWidth().y),
                        0.5f * (world->WorldHeight().x + world->WorldHeight().y)};
                break;
            }
            if (!world->DidObjectOverlap({spot, 0.0f}, 1.5f, world->TreeLayer())) {
                break;
            }
        }
        // Height 10 is where the fall begins. FallIn brings z up to 0 at _jumpSpeed, so a speed of
        // 20 takes about half a second.
        GetTransform().SetPosition({spot, -10.0f});
        return;
    }
    const auto& points = world->EnemySpawnPoints();
    if (points.empty()) {
        return; // reported once by the world
    }
    SceneObject* point =
        points[static_cast<std::size_t>(Random::Range(0, static_cast<int>(points.size())))].Get();
    if (!point) {
        if (!_loggedNoSpawnPoint) {
            _loggedNoSpawnPoint = true;
            Debug::LogWarning("Enemy: a spawn point of the world is gone; the enemy appears where it was");
        }
        return;
    }
    glm::vec3 p = point->GetTransform().Position();
    GetTransform().SetPosition({p.x, p.y, 0.0f});
}

// Starts a life by choosing the first phase, and clears any velocity still on the body. Jumping
// takes precedence over following, and an enemy with neither ability wanders.
void Enemy::Move() {
    EnsureSetup();
    _jumpActive = false;
    SetVelocity({0.0f, 0.0f});
    if (_canJump) {
        // Falling in: in the air until it lands (a reused jumper kept the grounded flag of
        // its last life, which would let a falling jumper hurt or be hurt).
        _isGrounded = false;
        SpawnShadow();
        if (_animator) {
            _animator->SetBool("Airborne", true);
        }
        _phase = Phase::FallIn;
    } else if (_canFollow) {
        _phase = Phase::FollowChase;
    } else {
        _phase = Phase::WanderPick;
    }
}

void Enemy::SetIndicatorActive(bool active) {
    if (SceneObject* indicator = _indicatorObject.Get()) {
        indicator->SetActive(active);
    }
}

// Fails only without a world or a player position. When each try overlaps a tree, the last spot is
// still accepted and the result is true.
bool Enemy::DrawnFallInSpot(glm::vec2& spot) const {
    WorldController* world = World();
    glm::vec2 me;
    if (!world || !PlayerSpot(me)) {
        return false;
    }
    // In a ring around the creature: in view, yet not on top of it.
    for (int trial = 0; trial <= WorldController::MaxTrialCount; ++trial) {
        glm::vec2 direction = Normalised(Random::InsideUnitCircle());
        // A zero direction would put the spot right on the player, so straight up stands in for
        // it.
        if (direction == glm::vec2(0.0f)) {
            direction = {0.0f, 1.0f};
        }
        spot = InsideWorld(*world, me + direction * Random::Range(DrawnFallInMin, DrawnFallInMax), 1.0f);
        if (!world->DidObjectOverlap({spot, 0.0f}, 1.5f, world->TreeLayer())) {
            break;
        }
    }
    return true;
}

// Idle stops Update from stepping a pooled enemy. The shadow reference is only dropped here;
// Destroy gives the shadow itself back beforehand.
void Enemy::OnDisable() {
    _phase = Phase::Idle;
    _drawnToPlayer = false;
    _jumpActive = false;
    _shadowObject.Reset();
    SetIndicatorActive(false);
    SetAlpha(1.0f);
}

void Enemy::SetVelocity(const glm::vec2& v) {
    if (_rigidbody) {
        _rigidbody->SetVelocity(v);
    }
}

void Enemy::SetAlpha(float alpha) {
    _spriteRenderers.Set(alpha);
}

void Enemy::PlayEffect(PoolController::PoolParticleType type, const glm::vec3& at) const {
    if (PoolController* pools = PoolController::Instance.Get()) {
        pools->PlayParticleSystemAtLocation(type, at);
    }
}

void Enemy::PlaySound(AudioController::SoundEffectType type) const {
    if (AudioController* audio = AudioController::Instance()) {
        audio->PlaySoundEffect(type);
    }
}

// Rotates part of the way so that the local up axis points along `direction`. Up is (0, 1) at
// angle 0, hence atan2(-x, y): a direction of (1, 0) gives -90 degrees, a clockwise quarter turn.
void Enemy::TurnToward(const glm::vec2& direction, float dt) {
    if (direction.x == 0.0f && direction.y == 0.0f) {
        return;
    }
    glm::quat target = glm::angleAxis(std::atan2(-direction.x, direction.y), glm::vec3(0, 0, 1));
    // The share of the remaining turn made this frame: speed 5 and dt 0.1 turn half of what is
    // left. The limit of 1 keeps a long frame from turning past the target.
    float t = std::clamp(_rotationSpeed * dt, 0.0f, 1.0f);
    glm::quat next = glm::slerp(GetTransform().Rotation(), target, t);
    if (std::isfinite(next.w) && std::isfinite(next.z)) {
        GetTransform().SetRotation(glm::normalize(next));
    }
}

// Velocity follows the heading after the turn, not the straight line to `point`, so the path
// curves while the enemy is still turning.
void Enemy::SteerToward(const glm::vec2& point, float dt) {
    TurnToward(Normalised(point - Position2()), dt);
    glm::vec3 up = GetTransform().Up();
    SetVelocity(glm::vec2(up.x, up.y) * _movementSpeed);
}

// Picks a random destination at least `minDistance` away; if no try gets that far, the last one is
// kept. Without a world or a random point the destination is the current position, which the
// moving phases treat as reached at once.
void Enemy::PickWanderPoint(float minDistance) {
    if (_drawnToPlayer && PickDrawnWanderPoint(minDistance)) {
        return;
    }
    WorldController* world = World();
    glm::vec2 from = Position2();
    glm::vec2 spot = from;
    if (world) {
        for (int trial = 0; trial <= WorldController::MaxTrialCount; ++trial) {
            if (!world->RandomPointInWorld(0.0f, spot)) {
                spot = from;
                break;
            }
            if (glm::length(spot - from) >= minDistance) {
                break;
            }
        }
    }
    _destination = spot;
}

bool Enemy::PickDrawnWanderPoint(float minDistance) {
    WorldController* world = World();
    glm::vec2 me;
    if (!world || !PlayerSpot(me)) {
        return false;
    }
    // Close around the creature, still at least `minDistance` from here when one such point
    // can be found (an enemy already at the creature's side takes the last one tried).
    const glm::vec2 from = Position2();
    glm::vec2 spot = me;
    for (int trial = 0; trial <= WorldController::MaxTrialCount; ++trial) {
        spot = InsideWorld(*world, me + Random::InsideUnitCircle() * DrawnWanderRadius, 0.0f);
        if (glm::length(spot - from) >= minDistance) {
            break;
        }
    }
    _destination = spot;
    return true;
}

void Enemy::SpawnShadow() {
    // Gives back any earlier shadow first, so the enemy holds at most one.
    RemoveShadow();
    if (!_hasShadowPool) {
        return;
    }
    PoolController* pools = PoolController::Instance.Get();
    WorldController* world = World();
    SceneObject* shadow = pools ? pools->GetPooledObject(_shadowPoolType) : nullptr;
    if (!shadow) {
        return;
    }
    shadow->SetParent(world ? world->EnemyContainer() : nullptr);
    glm::vec3 p = GetTransform().Position();
    PlaceShadow({p.x, p.y, 0.0f});
    shadow->SetActive(true);
    _shadowObject = Ref<SceneObject>(shadow);
    // PlaceShadow works through _shadowObject, so it takes effect only after the assignment above.
    PlaceShadow({p.x, p.y, 0.0f});
}

void Enemy::PlaceShadow(const glm::vec3& at) {
    if (SceneObject* shadow = _shadowObject.Get()) {
        shadow->GetTransform().SetPosition(at);
        shadow->GetTransform().SetRotation(GetTransform().Rotation());
        // Smaller while the creature is high above it.
        float h = std::clamp(-GetTransform().Position().z / 10.0f, 0.0f, 1.0f);
        // Scale runs from 1 on the ground to 0.5 at height 10 or more; at z = -5, h is 0.5 and the
        // scale 0.75.
        float s = 1.0f - 0.5f * h;
        shadow->GetTransform().SetLocalScale({s, s, 1.0f});
    }
}

void Enemy::RemoveShadow() {
    SceneObject* shadow = _shadowObject.Get();
    // A shadow that is already inactive is not returned again; the reference is dropped in either
    // case.
    if (shadow && shadow->ActiveInHierarchy()) {
        if (PoolController* pools = PoolController::Instance.Get()) {
            pools->ReturnPooledObject(_shadowPoolType, shadow);
        }
    }
    _shadowObject.Reset();
}

// Being grounded is what lets the trigger handlers act on contact with the player. The sleep
// effect stays on until the rest before the next jump ends.
void Enemy::OnJumpLanded() {
    _isGrounded = true;
    if (SceneObject* sleep = _sleepEffectObject.Get()) {
        sleep->SetActive(true);
    }
}

void Enemy::Land(const glm::vec3& at) {
    RemoveShadow();
    GetTransform().SetPosition(at);
    if (_animator) {
        _animator->SetBool("Airborne", false);
    }
    OnJumpLanded();
    // Going on would overwrite the Idle phase set by OnDisable and leave a pooled enemy with a
    // pending jump.
    if (!GetSceneObject().ActiveInHierarchy()) {
        return; // the landing ended it
    }
    _jumpActive = false;
    // The full wait before the next jump is this delay plus the 0.5 seconds that Rest sets for
    // JumpPause: a delay of 2 gives about 2.5 seconds.
    _timer = _nextActionDelay;
    _phase = Phase::Rest;
    _afterRest = Phase::JumpPause;
}

// Aims a hop at the player; on false, ChooseJump falls back to random directions. The hop stops
// 0.3 short of the player, within limits: with _jumpDistance 3, a distance of 5 gives 3, 2 gives
// 1.7 and 0.5 gives 0.8. `length` is written only on success, so the fallback keeps the full jump
// distance.
bool Enemy::ChooseDrawnJump(glm::vec2& direction, float& length) const {
    WorldController* world = World();
    glm::vec2 me;
    if (!PlayerSpot(me)) {
        return false;
    }
    const glm::vec2 from = Position2();
    const float distance = glm::length(me - from);
    const glm::vec2 toward = Normalised(me - from);
    if (toward == glm::vec2(0.0f)) {
        return false;
    }
    // A hop up to the creature (no further), give or take 20 degrees, where the world's
    // edge allows: a player who stands still is still reached.
    const float hop = std::clamp(distance - 0.3f, std::min(0.8f, _jumpDistance), _jumpDistance);
    for (int trial = 0; trial < 8; ++trial) {
        const float turn = glm::radians(Random::Range(-20.0f, 20.0f));
        const float c = std::cos(turn);
        const float s = std::sin(turn);
        direction = {toward.x * c - toward.y * s, toward.x * s + toward.y * c};
        // The ray reaches 0.5 beyond the hop, so the landing point keeps some room before the
        // edge.
        if (!world || !Physics2D::Raycast(from, direction, hop + 0.5f, world->BlackBoxLayer())) {
            length = hop;
            return true;
        }
    }
    return false;
}

// Sets _destination from the first option that works: a hop at the player, a random clear
// direction, or the world's middle. The last is not tested for obstacles, so a destination is set
// in any case and the result is always true.
bool Enemy::ChooseJump() {
    WorldController* world = World();
    glm::vec2 from = Position2();
    glm::vec2 direction(0.0f);
    float length = _jumpDistance;
    bool found = _drawnToPlayer && ChooseDrawnJump(direction, length);
    for (int trial = 0; !found && trial < WorldController::MaxTrialCount; ++trial) {
        direction = Normalised(Random::InsideUnitCircle());
        if (direction.x == 0.0f && direction.y == 0.0f) {
            continue;
        }
        if (!world || !Physics2D::Raycast(from, direction, _jumpDistance + 0.5f, world->BlackBoxLayer())) {
            found = true;
            break;
        }
    }
    if (!found) {
        // Hemmed in on every side: hop toward the middle of the world instead.
        glm::vec2 centre(0.0f);
        if (world) {
            centre = {0.5f * (world->WorldWidth().x + world->WorldWidth().y),
                      0.5f * (world->WorldHeight().x + world->WorldHeight().y)};
        }
        direction = Normalised(centre - from);
        // Already standing at the middle leaves no direction, so the hop goes straight up the map.
        if (direction.x == 0.0f && direction.y == 0.0f) {
            direction = {0.0f, 1.0f};
        }
    }
    _destination = from + direction * length;
    return true;
}

void Enemy::Update() {
    float dt = Time::DeltaTime();
    // A stopped clock freezes the phases and their timers.
    if (dt <= 0.0f || _phase == Phase::Idle) {
        return;
    }
    StepMovement(dt);
}

void Enemy::StepMovement(float dt) {
    WorldController* world = World();
    PlayerController* player = PlayerController::Instance.Get();
    switch (_phase) {
    case Phase::Idle:
        return;
    case Phase::WanderPick:
        PickWanderPoint(3.0f);
        _phase = Phase::WanderMove;
        [[fallthrough]];
    case Phase::WanderMove:
        // Arrival means within 1 unit, because a curving path may never hit the exact point.
        if (glm::length(_destination - Position2()) > 1.0f) {
            SteerToward(_destination, dt);
            return;
        }
        OnWanderEndBegin();
        _phase = Phase::WanderEnd;
        return; // the base routine waits one frame
    case Phase::WanderEnd:
        // The end step runs once per frame for as long as it returns true; only then does the rest
        // begin.
        if (OnWanderEndStep(dt)) {
            return;
        }
        // The end step may have sent the enemy back to its pool, and its Idle phase must then
        // stay.
        if (!GetSceneObject().ActiveInHierarchy()) {
            return;
        }
        _timer = _nextActionDelay;
        _phase = Phase::Rest;
        _afterRest = Phase::WanderPick;
        return;
    case Phase::Rest:
        // The velocity is left as it was: a wanderer drifts unless its body damps it.
        _timer -= dt;
        if (_timer > 0.0f) {
            return;
        }
        // A jumper wakes here: the sleep effect goes off and the timer is loaded again for the
        // short pause before take-off.
        if (_afterRest == Phase::JumpPause) {
            if (SceneObject* sleep = _sleepEffectObject.Get()) {
                sleep->SetActive(false);
            }
            _timer = 0.5f;
        }
        _phase = _afterRest;
        return;
    case Phase::FollowChase: {
        // Without a player the enemy becomes a wanderer. The wander phases lead only to each
        // other, so the chase does not resume by itself when a player appears.
        if (!player) {
            _phase = Phase::WanderPick;
            return;
        }
        glm::vec3 pp = player->GetTransform().Position();
        glm::vec2 target(pp.x, pp.y);
        float distance = glm::length(target - Position2());
        if (distance > 1.0f) {
            SteerToward(target, dt);
            distance = glm::length(target - Position2());
        }
        // Gives up the chase on reaching the player, or already at 2.5 units if the player is
        // hidden. It then heads for a point preferably 8 or more units away and chases again after
        // arriving.
        if ((distance <= 2.5f && player->IsHidden()) || distance <= 1.0f) {
            PickWanderPoint(8.0f);
            _phase = Phase::FollowAway;
        }
        return;
    }
    case Phase::FollowAway:
        if (glm::length(_destination - Position2()) > 1.0f) {
            SteerToward(_destination, dt);
            return;
        }
        _phase = Phase::FollowChase;
        return;
    case Phase::FallIn: {
        glm::vec3 p = GetTransform().Position();
        // Landing happens in the same frame that z reaches 0. With _jumpSpeed 20 and dt 0.1, z
        // goes from -10 to -8 in one step.
        if (p.z < 0.0f) {
            p.z = std::min(0.0f, p.z + _jumpSpeed * dt);
            GetTransform().SetPosition(p);
            PlaceShadow({p.x, p.y, 0.0f});
            if (p.z < 0.0f) {
                return;
            }
        }
        Land({p.x, p.y, 0.0f});
        return;
    }
    case Phase::JumpPause:
        _timer -= dt;
        if (_timer > 0.0f) {
            return;
        }
        ChooseJump();
        SpawnShadow();
        if (_animator) {
            _animator->SetTrigger("Jump");
            _animator->SetBool("Airborne", true);
        }
        // In the air the enemy neither hurts the player nor is hurt; Land turns this back on.
        _isGrounded = false;
        _jumpActive = true;
        {
            glm::vec3 p = GetTransform().Position();
            GetTransform().SetPosition({p.x, p.y, 0.0f});
        }
        _phase = Phase::JumpMove;
        return;
    case Phase::JumpMove: {
        glm::vec3 p = GetTransform().Position();
        glm::vec2 xy(p.x, p.y);
        glm::vec2 to = _destination - xy;
        float distance = glm::length(to);
        if (distance <= 0.01f) {
            Land({_destination, 0.0f});
            return;
        }
        float stepLength = _movementSpeed * dt;
        // The last step snaps to the destination instead of overshooting, so the next frame
        // measures a distance of 0 and lands.
        xy = distance <= stepLength ? _destination : xy + to / distance * stepLength;
        float height = p.z;
        // Adding to z means coming down. With _jumpDistance 4 the jumper rises until less than 2
        // units remain, then descends; the turning point depends on the full jump distance, not on
        // the length of this hop.
        if (glm::length(_destination - xy) < 0.5f * _jumpDistance) {
            height += _jumpSpeed * dt;
        } else {
            height -= _jumpSpeed * dt;
        }
        // Keeps the jumper from sinking below the ground or rising above height 10.
        height = std::clamp(height, -10.0f, 0.0f);
        GetTransform().SetPosition({xy, height});
        TurnToward(Normalised(to), dt);
        PlaceShadow({xy, 0.0f});
        return;
    }
    }
    (void)world;
}

bool Enemy::IsPlayerCollider(const Collider2D& other) const {
    PlayerController* player = PlayerController::Instance.Get();
    return player && &other.GetSceneObject() == &player->GetSceneObject();
}

void Enemy::OnTriggerEnter2D(Collider2D& other) {
    SceneObject& o = other.GetSceneObject();
    // Trees come before the grounded test, so a jumper in mid-air turns half transparent too;
    // flyers are left out.
    if (!_canFly && o.GetComponent<Tree>()) {
        SetAlpha(0.5f);
        return;
    }
    if (!_isGrounded) {
        return;
    }
    // Touching the head ends the enemy without damage to the player, while the shell costs 1
    // damage and ends the enemy as well.
    if (o.CompareTag("Head")) {
        Destroy();
        return;
    }
    if (o.CompareTag("Shell")) {
        PlayerController* player = PlayerController::Instance.Get();
        // A hidden player is passed over and the enemy lives on, unless _ignoreHiddenPlayer is
        // set, in which case hiding gives no protection.
        if (!_ignoreHiddenPlayer && player && player->IsHidden()) {
            return;
        }
        if (player) {
            player->TakeDamage(1, PlayerController::DamageCause::EnemyTouch);
        }
        Destroy();
    }
}

// Catches a jumper that comes down on the player: its enter event arrived while it was airborne
// and was ignored, so contact is checked again once it is grounded. Hiding makes no difference
// here.
void Enemy::OnTriggerStay2D(Collider2D& other) {
    if (!_canJump || !_isGrounded || !IsPlayerCollider(other)) {
        return;
    }
    if (PlayerController* player = PlayerController::Instance.Get()) {
        player->TakeDamage(1, PlayerController::DamageCause::JumperLanding);
    }
    Destroy();
}

void Enemy::OnTriggerExit2D(Collider2D& other) {
    if (!_canFly && other.GetSceneObject().GetComponent<Tree>()) {
        SetAlpha(1.0f);
    }
}

// The active check makes a second call in the same life harmless once the object is back in its
// pool, so effects and counts are not applied twice.
void Enemy::Destroy() {
    if (!GetSceneObject().ActiveInHierarchy()) {
        return; // already back in its pool
    }
    glm::vec3 at = GetTransform().Position();
    PlayEffect(_destroyPoolParticleType, at);
    PlaySound(_destroySoundEffectType);
    // Must come before the enemy is returned, since OnDisable drops the reference needed to give
    // the shadow back.
    RemoveShadow();
    if (PoolController* pools = PoolController::Instance.Get()) {
        pools->ReturnPooledObject(_poolType, &GetSceneObject());
    }
    if (WorldController* world = World()) {
        world->RemoveEnemyCount();
        // Frogs are counted twice over, in the total and in their own count, so both go down.
        if (_poolType == PoolController::PoolType::Frog) {
            world->RemoveFrogCount();
        }
        if (world->IsRunningTutorial() &&
            world->CurrentTutorialState() == WorldController::TutorialStateType::TutorialAttack) {
            world->ChangeTutorialMissionCount(-1);
        }
    }
}
