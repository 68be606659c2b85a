// The world part of WorldController: the meadow's lay-out and the spawning of enemies,
// leaves and coins.
//
// Every placement runs one loop: pick a spot in the kind's area; with a trial limit, take
// the first spot that does not overlap the kind's layer within its radius, and after
// MaxTrialCount overlapping picks take one more untested spot and log the kind's word. The
// flowers, which the design leaves without a limit, are bounded the same way (silently), so
// a crowded meadow can never hold a frame.
//
// Bad authoring values are reported once, when the world starts, naming the setting and
// where it came from; each is then handled without a crash: a count range whose end lies
// below its start places nothing, an area inset past the world's size places nothing, an
// empty list of spawn points spawns no walkers or fliers, and a pool that gives no object
// spawns nothing.
#include "core/GameController.h"
#include "core/WorldController.h"
#include "diagnostics/Debug.h"
#include "platform/engine/Random.h"
#include "platform/physics/Physics2D.h"
#include "util/RandomExtension.h"
#include "world/Enemy.h"
#include "world/Item.h"
#include "world/Leaf.h"
#include "world/Tree.h"

#include <array>
#include <cmath>
#include <string>

using PT = PoolController::PoolType;

// One placement recipe. The lay-out methods and DropLeaf fill it by position in braces, so
// reordering the fields would silently swap values such as the insets and the radius.
struct WorldController::Kind {
    const char* Name; // for reports about bad values
    const char* Word; // logged when no free spot was found; null: silent
    float InsetX;     // < 0: the whole width
    float InsetY;
    // Free distance around a picked spot: the pick is rejected when a collider on Mask lies within
    // this radius.
    float Radius;
    std::uint32_t Mask;
    PT Pool;
    // PlaceKind hangs the placed objects here. DropLeaf passes null because it only picks a spot
    // with the recipe and leaves the parenting to DropLeafAtSpot.
    SceneObject* Parent;
};

namespace {
// Relative weights indexed by the numeric value of EnemyType: EnemySpawnLogic casts the chosen
// index straight back to the enum, so the order and length here must follow it.
constexpr std::array<float, 5> EnemyWeights = {1.0f, 0.6f, 0.8f, 1.0f, 0.7f};
// The chosen index plus one is the number of leaves dropped, so the middle weight makes two leaves
// the likeliest outcome.
constexpr std::array<float, 3> LeafWeights = {0.8f, 1.0f, 0.8f};

// Needed beside the low-to-high test because a comparison with NaN is false, so a NaN bound would
// pass as correctly ordered.
bool Finite2(const glm::vec2& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}
std::string RangeText(const glm::ivec2& r) {
    std::string text(1, '(');
    text.append(std::to_string(r.x)).append(", ").append(std::to_string(r.y)).push_back(')');
    return text;
}
} // namespace

// Maps by name, so the two enums need not share their numbering. A value outside the five kinds
// falls back to the ant pool.
PoolController::PoolType WorldController::EnemyTypeToPoolType(EnemyType type) {
    switch (type) {
    case EnemyType::Ant:
        return PT::Ant;
    case EnemyType::Butterfly:
        return PT::Butterfly;
    case EnemyType::Bee:
        return PT::Bee;
    case EnemyType::Grasshopper:
        return PT::Grasshopper;
    case EnemyType::Frog:
        return PT::Frog;
    default:
        return PT::Ant;
    }
}

// One container is enough to count as a world; ValidateWorld then warns about those that are
// missing.
bool WorldController::HasWorld() const {
    return _world.EnvironmentContainer || _world.TreeContainer || _world.EnemyContainer;
}

// Checks the authored settings once and reports each problem with its source. Only the world's
// extents are corrected here; the other bad values stay as they are and are handled where they are
// used, in CountOf, PickSpot and SpawnEnemyOfType.
void WorldController::ValidateWorld() {
    if (_worldValidated || !HasWorld()) {
        return;
    }
    // Set only after the HasWorld test, so a call made before the world exists does not use up the
    // single validation.
    _worldValidated = true;
    const std::string where = " (" + _world.Source + ")";
    auto warn = [&](const std::string& text) { Debug::LogWarning("WorldController: " + text + where); };
    if (!Finite2(_world.WorldWidth) || !Finite2(_world.WorldHeight) ||
        _world.WorldWidth.y < _world.WorldWidth.x || _world.WorldHeight.y < _world.WorldHeight.x) {
        warn("_worldWidth and _worldHeight must run from low to high: the world is empty and nothing is "
             "placed");
        // With both extents at zero, a positive inset leaves no area: an inset of 1 gives a low
        // edge of 1 and a high edge of -1, which PickSpot refuses.
        _world.WorldWidth = {0.0f, 0.0f};
        _world.WorldHeight = {0.0f, 0.0f};
    }
    if (_world.EnemySpawnPoints.empty()) {
        warn("_enemySpawnPoints is empty: no walking or flying enemy is spawned");
    }
    const std::pair<const char*, glm::ivec2*> ranges[] = {
        {"_randomFlowerCount", &_world.RandomFlowerCount}, {"_randomGrassCount", &_world.RandomGrassCount},
        {"_randomTreeCount", &_world.RandomTreeCount},     {"_randomRockCount", &_world.RandomRockCount},
        {"_randomBushCount", &_world.RandomBushCount},
    };
    for (const auto& [name, range] : ranges) {
        if (range->y < range->x) {
            warn(std::string(name) + " " + RangeText(*range) + " ends below its start: none are placed");
        } else if (range->x < 0) {
            warn(std::string(name) + " " + RangeText(*range) + " starts below 0: counted from 0");
        }
    }
    // These insets repeat the literals in the LayOut methods. Change them together, or the warning
    // will describe a different area from the one used.
    const std::pair<const char*, float> areas[] = {{"grass, rocks and bushes (inset 1)", 1.0f},
                                                   {"trees (inset 2)", 2.0f}};
    glm::vec2 spot;
    for (const auto& [name, inset] : areas) {
        // Only the return value matters here; the point itself is discarded.
        if (!RandomPointInWorld(inset, spot)) {
            warn(std::string("the area of ") + name + " is empty in a world of " +
                 std::to_string(_world.WorldWidth.y - _world.WorldWidth.x) + " x " +
                 std::to_string(_world.WorldHeight.y - _world.WorldHeight.x) + ": none are placed");
        }
    }
    const std::pair<const char*, const Ref<SceneObject>*> containers[] = {
        {"_environmentContainer", &_world.EnvironmentContainer},
        {"_treeContainer", &_world.TreeContainer},
        {"_enemyContainer", &_world.EnemyContainer},
    };
    for (const auto& [name, container] : containers) {
        if (!*container) {
            warn(std::string(name) + " is not set: its objects stay at the scene's root");
        }
    }
}

// Shrinks the world by the inset on all four sides and draws a point from what is left. A width of
// -10 to 10 with inset 2 gives -8 to 8; a width of 0 to 3 gives 2 to 1, so it returns false and
// leaves the point untouched.
bool WorldController::RandomPointInWorld(float inset, glm::vec2& point) const {
    float x0 = _world.WorldWidth.x + inset;
    float x1 = _world.WorldWidth.y - inset;
    float y0 = _world.WorldHeight.x + inset;
    float y1 = _world.WorldHeight.y - inset;
    // Written as a negated test so that a NaN edge also counts as empty.
    if (!(x0 <= x1) || !(y0 <= y1)) {
        return false;
    }
    point = {Random::Range(x0, x1), Random::Range(y0, y1)};
    return true;
}

// The test is flat: z is ignored, and one collider on the masked layers is enough.
bool WorldController::DidObjectOverlap(const glm::vec3& position, float radius,
                                       std::uint32_t layerMask) const {
    return Physics2D::OverlapCircle({position.x, position.y}, radius, layerMask) != nullptr;
}

int WorldController::CountOf(const glm::ivec2& range) const {
    if (range.y < range.x) {
        return 0; // reported when the world started
    }
    // A range may start below zero, and a negative draw becomes none: with (-3, 5), a draw of -2
    // places nothing.
    return std::max(0, Random::Range(range.x, range.y));
}

// Returns false only when the area is empty. A crowded area still returns true, so callers must
// not take the spot as proof of free space.
bool WorldController::PickSpot(const Kind& kind, glm::vec2& spot) const {
    float x0 = kind.InsetX < 0.0f ? _world.WorldWidth.x : _world.WorldWidth.x + kind.InsetX;
    float x1 = kind.InsetX < 0.0f ? _world.WorldWidth.y : _world.WorldWidth.y - kind.InsetX;
    float y0 = kind.InsetY < 0.0f ? _world.WorldHeight.x : _world.WorldHeight.x + kind.InsetY;
    float y1 = kind.InsetY < 0.0f ? _world.WorldHeight.y : _world.WorldHeight.y - kind.InsetY;
    if (!(x0 <= x1) || !(y0 <= y1)) {
        return false; // reported when the world started
    }
    for (int trial = 0; trial < MaxTrialCount; ++trial) {
        spot = {Random::Range(x0, x1), Random::Range(y0, y1)};
        if (!DidObjectOverlap({spot, 0.0f}, kind.Radius, kind.Mask)) {
            return true;
        }
    }
    // This extra draw is not tested, so the object may overlap another. The work stays bounded at
    // MaxTrialCount tests per spot.
    spot = {Random::Range(x0, x1), Random::Range(y0, y1)};
    if (kind.Word) {
        Debug::Log(kind.Word);
    }
    return true;
}

void WorldController::PlaceKind(const Kind& kind, glm::ivec2 countRange, bool withIndicator) {
    PoolController* pools = PoolController::Instance.Get();
    if (!pools) {
        return;
    }
    int count = CountOf(countRange);
    for (int i = 0; i < count; ++i) {
        glm::vec2 spot;
        // The spot is picked before the pool is asked, so an empty area requests no object. The
        // area is the same for each pass, so the whole loop ends here.
        if (!PickSpot(kind, spot)) {
            return;
        }
        SceneObject* object = pools->GetPooledObject(kind.Pool);
        if (!object) {
            return; // the pool reported itself
        }
        // Parent and position are set before activation, so the object does not become active at
        // the place of its previous use.
        object->SetParent(kind.Parent);
        object->GetTransform().SetPosition({spot, 0.0f});
        object->SetActive(true);
        if (withIndicator) {
            if (Tree* tree = object->GetComponent<Tree>()) {
                tree->SetIndicatorActive(true);
            }
        }
    }
}

void WorldController::LayOutFlowers() {
    PlaceKind({"flowers", nullptr, -1.0f, -1.0f, 0.15f, _world.FlowerLayer, PT::Flower,
               _world.EnvironmentContainer.Get()},
              _world.RandomFlowerCount, false);
}

void WorldController::LayOutGrass() {
    PlaceKind({"grass", "GRASS", 1.0f, 1.0f, 3.0f, _world.EnvironmentLayer, PT::Grass,
               _world.EnvironmentContainer.Get()},
              _world.RandomGrassCount, false);
}

void WorldController::LayOutTrees() {
    PlaceKind({"trees", "TREE", 2.0f, 2.0f, 2.5f, _world.TreeLayer, PT::Tree, _world.TreeContainer.Get()},
              _world.RandomTreeCount, false);
}

// Rocks and bushes test the same PropLayer, so each kind also avoids props of the other kind on
// that layer.
void WorldController::LayOutRocks() {
    PlaceKind(
        {"rocks", "ROCK", 1.0f, 1.0f, 0.2f, _world.PropLayer, PT::Rock, _world.EnvironmentContainer.Get()},
        _world.RandomRockCount, false);
}

void WorldController::LayOutBushes() {
    PlaceKind(
        {"bushes", "BUSH", 1.0f, 1.0f, 0.2f, _world.PropLayer, PT::Bush, _world.EnvironmentContainer.Get()},
        _world.RandomBushCount, false);
}

// Draws on the same pool and count range as LayOutTrees, but with a radius of 2.0 instead of 2.5,
// so trees may stand closer together.
void WorldController::LayOutTreesWithIndicator() {
    PlaceKind(
        {"trees", "TREE INDICATOR", 2.0f, 2.0f, 2.0f, _world.TreeLayer, PT::Tree, _world.TreeContainer.Get()},
        _world.RandomTreeCount, true);
}

// Spawns at most one enemy per call, and none once _maxEnemyCount is reached. The counters rise
// only after a successful spawn, so a failed one does not use up a place.
void WorldController::EnemySpawnLogic() {
    if (_enemyCount >= _maxEnemyCount) {
        return;
    }
    // Copied because the frog's weight may be set to zero for this draw alone; the shared table
    // stays unchanged.
    std::array<float, 5> weights = EnemyWeights;
    if (_frogCount >= _maxFrogCount) {
        weights[static_cast<std::size_t>(EnemyType::Frog)] = 0.0f;
    }
    auto type = static_cast<EnemyType>(RandomExtension::FitnessProportionateSelection(weights));
    if (!SpawnEnemyOfType(type, false)) {
        return;
    }
    ++_enemyCount;
    if (type == EnemyType::Frog) {
        ++_frogCount;
    }
}

// Does not touch _enemyCount or _frogCount; such an enemy enters them when CountLiveEnemies
// recounts.
Enemy* WorldController::SpawnEnemy(EnemyType type) {
    return SpawnEnemyOfType(type, false);
}

Enemy* WorldController::SpawnTutorialEnemy(EnemyType type) {
    return SpawnEnemyOfType(type, true);
}

// Shared path of normal and tutorial spawns. Null means that nothing was activated; the checks
// come before the first change to the object, so a refused one is left as the pool gave it.
Enemy* WorldController::SpawnEnemyOfType(EnemyType type, bool tutorial) {
    PoolController* pools = PoolController::Instance.Get();
    if (!pools) {
        return nullptr;
    }
    PT pool = EnemyTypeToPoolType(type);
    SceneObject* object = pools->GetPooledObject(pool);
    if (!object) {
        return nullptr;
    }
    Enemy* enemy = object->GetComponent<Enemy>();
    if (!enemy) {
        // One flag serves all the kinds, so only the first faulty pool met is named in the log.
        static bool logged = false;
        if (!logged) {
            logged = true;
            Debug::LogWarning(std::string("WorldController: the pool ") + PoolController::PoolTypeName(pool) +
                              " holds objects without an enemy: none is spawned");
        }
        return nullptr;
    }
    // Enemies that can jump pass without spawn points; the others need at least one in the list.
    if (!enemy->CanJump() && _world.EnemySpawnPoints.empty()) {
        return nullptr; // reported when the world started; the object stays in its pool
    }
    object->SetParent(_world.EnemyContainer.Get());
    // A tutorial bug stays near the creature: the attack step must be finishable by a new
    // player who chases only what is on screen.
    enemy->SetDrawnToPlayer(tutorial);
    enemy->SetRandomPosition();
    object->SetActive(true);
    enemy->Move();
    // Counts spawns by kind, tutorial ones included; a type beyond the array is left uncounted.
    if (auto i = static_cast<std::size_t>(type); i < _spawnedByKind.size()) {
        ++_spawnedByKind[i];
    }
    if (tutorial) {
        enemy->SetIndicatorActive(true);
    }
    return enemy;
}

// Rebuilds both counters from the pools instead of adjusting them, so enemies spawned outside
// EnemySpawnLogic are included. Without a PoolController both stay at zero.
void WorldController::CountLiveEnemies() {
    _enemyCount = 0;
    _frogCount = 0;
    PoolController* pools = PoolController::Instance.Get();
    if (!pools) {
        return;
    }
    for (EnemyType type :
         {EnemyType::Ant, EnemyType::Butterfly, EnemyType::Bee, EnemyType::Grasshopper, EnemyType::Frog}) {
        const PoolController::PoolData* pool = pools->Pool(EnemyTypeToPoolType(type));
        if (!pool) {
            continue;
        }
        for (const Ref<SceneObject>& object : pool->PooledObjectList) {
            // An enemy under an inactive parent does not count, even if its own active flag is
            // set.
            if (object && object->ActiveInHierarchy()) {
                ++_enemyCount;
                _frogCount += type == EnemyType::Frog ? 1 : 0;
            }
        }
    }
}

void WorldController::LeafSpawnLogic() {
    int index = RandomExtension::FitnessProportionateSelection(LeafWeights);
    // The bound is inclusive: index 0 drops one leaf and index 2 drops three.
    for (int i = 0; i <= index; ++i) {
        DropLeaf();
    }
}

void WorldController::DropLeaf() {
    glm::vec2 spot;
    // Leaves keep 1 unit from the left and right edges but may use the full height, since the
    // second inset is negative.
    if (!PickSpot({"leaves", "LEAF", 1.0f, -1.0f, 3.0f, _world.LeafLayer, PT::Leaf, nullptr}, spot)) {
        return;
    }
    DropLeafAtSpot(spot);
}

// Takes the position as given, without the area and overlap checks of DropLeaf; the tutorial uses
// it to drop leaves around the player.
void WorldController::DropLeafAt(const glm::vec2& position) {
    DropLeafAtSpot(position);
}

void WorldController::DropLeafAtSpot(const glm::vec2& spot) {
    PoolController* pools = PoolController::Instance.Get();
    SceneObject* object = pools ? pools->GetPooledObject(PT::Leaf) : nullptr;
    if (!object) {
        return;
    }
    object->SetParent(_world.EnemyContainer.Get());
    // Leaves start at z -10, while PlaceKind puts its objects at z 0.
    object->GetTransform().SetPosition({spot, -10.0f});
    object->GetTransform().SetEulerAngles({0.0f, 0.0f, static_cast<float>(Random::Range(0, 360))});
    object->SetActive(true);
    if (Leaf* leaf = object->GetComponent<Leaf>()) {
        leaf->Drop();
    }
}

// The chance is 1 during the tutorial's coins step and 0.35 otherwise. A successful roll can still
// give no coin, because SpawnCoin may refuse the landing spot.
void WorldController::SpawnCoinLogic(const glm::vec3& position) {
    float chance =
        _isRunningTutorial && _currentTutorialState == TutorialStateType::TutorialCurrency ? 1.0f : 0.35f;
    if (RandomExtension::WeightedBool(chance)) {
        SpawnCoin(position);
    }
}

// The coin appears at the given position and moves to a target within 1 unit of it: from (4, 2),
// an offset of (0.5, -0.5) leads to (4.5, 1.5). Only the target is tested for overlap, and there
// is no second try.
void WorldController::SpawnCoin(const glm::vec3& position) {
    glm::vec2 offset = Random::InsideUnitCircle();
    glm::vec3 target = position + glm::vec3(offset, 0.0f);
    if (DidObjectOverlap(target, 0.3f, _world.ItemLayer)) {
        return;
    }
    PoolController* pools = PoolController::Instance.Get();
    SceneObject* object = pools ? pools->GetPooledObject(PT::Coin) : nullptr;
    if (!object) {
        return;
    }
    object->SetParent(_world.EnvironmentContainer.Get());
    object->GetTransform().SetPosition(position);
    object->SetActive(true);
    if (Item* item = object->GetComponent<Item>()) {
        item->Move(target);
    }
}
