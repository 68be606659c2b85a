/*
 * Scatters pooled props around this object's position and tracks them in two independent lists,
 * one for rocks and one for bushes. Both kinds go through Spawn, which acts only on an empty list.
 * Update drops props that are gone or inactive, and that is what lets a later trigger exit fill
 * the list again.
 */
#include "world/PropSpawnController.h"

#include "core/WorldController.h"
#include "platform/engine/Random.h"
#include "platform/physics/Physics2D.h"
#include "pool/PoolController.h"
#include "world/PlayerController.h"

void PropSpawnController::Start() {
    if (_s.SpawnOnStart) {
        SpawnRocks();
        SpawnBushes();
    }
}

void PropSpawnController::SpawnRocks() {
    Spawn(_currentRockList, _s.RandomRockCount, static_cast<int>(PoolController::PoolType::Rock));
}

void PropSpawnController::SpawnBushes() {
    Spawn(_currentBushList, _s.RandomBushCount, static_cast<int>(PoolController::PoolType::Bush));
}

void PropSpawnController::Spawn(std::vector<Ref<SceneObject>>& list, glm::ivec2 range, int poolType) {
    if (!list.empty()) {
        return;
    }
    WorldController* world = WorldController::Instance.Get();
    PoolController* pools = PoolController::Instance.Get();
    if (!world || !pools) {
        return;
    }
    // The integer range leaves out its upper end, so {1, 3} gives 1 or 2 props. An equal pair
    // gives exactly that number, and a reversed pair gives none.
    int count = range.y > range.x ? Random::Range(range.x, range.y) : (range.y == range.x ? range.x : 0);
    glm::vec3 centre = GetTransform().Position();
    for (int i = 0; i < count; ++i) {
        glm::vec2 spot(centre.x, centre.y);
        // Makes up to MaxTrialCount + 1 tries. If every one overlaps, the last spot is used
        // anyway, so the prop is not skipped.
        for (int trial = 0; trial <= WorldController::MaxTrialCount; ++trial) {
            spot = glm::vec2(centre.x, centre.y) + Random::InsideUnitCircle() * _s.SpawnRadius;
            if (!world->DidObjectOverlap({spot, 0.0f}, 0.4f, world->PropLayer())) {
                break;
            }
        }
        SceneObject* prop = pools->GetPooledObject(static_cast<PoolController::PoolType>(poolType));
        // Ends the whole round; props already placed stay listed and block a refill until they are
        // gone.
        if (!prop) {
            return;
        }
        prop->SetParent(world->EnvironmentContainer());
        prop->GetTransform().SetPosition({spot, centre.z});
        prop->SetActive(true);
        list.emplace_back(prop);
    }
}

void PropSpawnController::Update() {
    for (auto* list : {&_currentRockList, &_currentBushList}) {
        // Walking backwards means an erase never shifts an entry still to be visited.
        for (std::size_t i = list->size(); i-- > 0;) {
            SceneObject* o = (*list)[i].Get();
            if (!o || !o->ActiveInHierarchy()) {
                list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
    }
}

void PropSpawnController::OnTriggerExit2D(Collider2D& other) {
    PlayerController* player = PlayerController::Instance.Get();
    if (player && &other.GetSceneObject() == &player->GetSceneObject()) {
        SpawnRocks();
        SpawnBushes();
    }
}
