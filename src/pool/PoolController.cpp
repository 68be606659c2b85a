/*
 * Builds the object and particle pools from the authored settings at start-up, then serves takes,
 * plays and returns from them. Awake must have run first, because it creates the containers every
 * clone goes under. An object's place in the hierarchy is its only free or taken mark: takes read
 * the container's children, while return-alls walk the list of clones to reach those that were
 * moved elsewhere. Particle effects stay in their containers, and whether they are playing decides
 * if they can be used. Both kinds grow through the same clone helpers that fill them at start-up.
 */
#include "pool/PoolController.h"
#include "diagnostics/Debug.h"

#include "core/Registration.h"
#include "platform/device/Application.h"
#include "platform/render/ParticleSystem.h"

#include <algorithm>

namespace {
// Indexed by the value of PoolType, so the names must stay in the enum's order, from 0 for
// UIMissionCoin to 21 for Coin. They end up in container names, clone names and log messages.
constexpr const char* PoolNames[] = {"UIMissionCoin",
                                     "WorldUIProgressBar",
                                     "WorldUIImageAndText",
                                     "WorldUIObject",
                                     "Grass",
                                     "Flower",
                                     "Tree",
                                     "Rock",
                                     "Bush",
                                     "Ant",
                                     "Bee",
                                     "Butterfly",
                                     "Grasshopper",
                                     "Frog",
                                     "AntShadow",
                                     "GrasshopperShadow",
                                     "FrogShadow",
                                     "Puddle",
                                     "Sting",
                                     "Leaf",
                                     "LeafShadow",
                                     "Coin"};
// Indexed by the value of PoolParticleType in the same way, from 0 to 9.
constexpr const char* ParticleNames[] = {"BushDestroy", "RockDestroy",   "LeafDestroy", "EnemyDestroy",
                                         "PlayerHit",   "PlayerDestroy", "PuddleSpawn", "Land",
                                         "CoinDestroy", "FrogDestroy"};
} // namespace

// The cast to an unsigned index lets one comparison catch both bad ends: 22 is past the table, and
// a negative value turns into a huge one, so both give "Unknown".
const char* PoolController::PoolTypeName(PoolType type) {
    auto i = static_cast<std::size_t>(type);
    return i < std::size(PoolNames) ? PoolNames[i] : "Unknown";
}

const char* PoolController::PoolParticleTypeName(PoolParticleType type) {
    auto i = static_cast<std::size_t>(type);
    return i < std::size(ParticleNames) ? ParticleNames[i] : "Unknown";
}

PoolController::PoolController(Settings settings)
    : _poolDictionary(std::move(settings.PoolDictionary)),
      _poolParticleDictionary(std::move(settings.PoolParticleDictionary)),
      _excludeObjectsFromReturnAllPoolMethod(settings.ExcludeObjectsFromReturnAllPoolMethod),
      _excludedObjectsFromPoolList(std::move(settings.ExcludedObjectsFromPoolList)) {}

// When registration returns false nothing is built: the container references stay unset, and later
// takes from this controller give null.
void PoolController::Awake() {
    if (!Registration::RegisterAndSurvive(Instance, *this)) {
        return;
    }
    for (auto& [type, pool] : _poolDictionary) {
        SceneObject* container =
            SceneObject::Create(std::string(PoolTypeName(type)) + " Container", &GetSceneObject());
        // Set before the clones are made, since CloneInto reads the container from the pool and
        // makes nothing without it. The list is emptied too, so it holds just the clones made from
        // here on.
        pool.ContainerTransform = Ref<SceneObject>(container);
        pool.PooledObjectList.clear();
        for (int k = 0; k < pool.Amount; ++k) {
            CloneInto(type, pool, k);
        }
    }
    for (auto& [type, pool] : _poolParticleDictionary) {
        SceneObject* container = SceneObject::Create(
            std::string(PoolParticleTypeName(type)) + " Particle Container", &GetSceneObject());
        pool.ContainerTransform = Ref<SceneObject>(container);
        pool.ParticleSystemList = {};
        pool.ParticleTransformList = {};
        for (int i = 0; i < pool.Amount; ++i) {
            CloneParticle(type, pool, i);
        }
    }
}

// A linear search in authored order, so with two entries of one type the first is used. The
// pointer leads into the dictionary's own vector and stays valid because no method adds or removes
// entries after construction.
PoolController::PoolData* PoolController::Find(PoolType type) {
    for (auto& [t, pool] : _poolDictionary) {
        if (t == type) {
            return &pool;
        }
    }
    LogMissing(static_cast<int>(type), false, PoolTypeName(type));
    return nullptr;
}

PoolController::PoolParticleData* PoolController::Find(PoolParticleType type) {
    for (auto& [t, pool] : _poolParticleDictionary) {
        if (t == type) {
            return &pool;
        }
    }
    LogMissing(static_cast<int>(type), true, PoolParticleTypeName(type));
    return nullptr;
}

// The read-only lookup reports nothing when the type has no entry, unlike Find, so it can be used
// to ask whether a pool exists.
const PoolController::PoolData* PoolController::Pool(PoolType type) const {
    for (const auto& [t, pool] : _poolDictionary) {
        if (t == type) {
            return &pool;
        }
    }
    return nullptr;
}

const PoolController::PoolParticleData* PoolController::ParticlePool(PoolParticleType type) const {
    for (const auto& [t, pool] : _poolParticleDictionary) {
        if (t == type) {
            return &pool;
        }
    }
    return nullptr;
}

void PoolController::LogMissing(int key, bool particle, const char* name) {
    // Both kinds share one list of logged codes, so particle keys are shifted by 1000: Tree is 6
    // and stays 6, PuddleSpawn is also 6 but becomes 1006. This holds as long as PoolType values
    // stay below 1000.
    int code = particle ? 1000 + key : key;
    if (std::find(_loggedMissing.begin(), _loggedMissing.end(), code) != _loggedMissing.end()) {
        return;
    }
    _loggedMissing.push_back(code);
    Debug::LogError(std::string("PoolController: ") + (particle ? "particle pool " : "pool ") + name +
                    " has no entry; nothing is taken from it");
}

// The new clone starts as an inactive child of the container, which makes it free at once. The
// index is used just for the name. Null means the container is gone or the template gave no
// object, and then nothing is added to the list.
SceneObject* PoolController::CloneInto(PoolType type, PoolData& pool, int index) {
    SceneObject* container = pool.ContainerTransform.Get();
    if (!container) {
        return nullptr;
    }
    std::string name = std::string("Pool ") + PoolTypeName(type) + " (" + std::to_string(index) + ")";
    SceneObject* clone = SceneObject::Instantiate(pool.ObjectTemplate, container, std::move(name));
    if (!clone) {
        return nullptr;
    }
    clone->SetActive(false);
    pool.PooledObjectList.emplace_back(clone);
    return clone;
}

void PoolController::CloneParticle(PoolParticleType type, PoolParticleData& pool, int index) {
    SceneObject* container = pool.ContainerTransform.Get();
    if (!container) {
        return;
    }
    std::string name = std::string("Pool Particle System ") + PoolParticleTypeName(type) + " (" +
                       std::to_string(index) + ")";
    SceneObject* clone = SceneObject::Instantiate(pool.ObjectTemplate, nullptr, std::move(name));
    if (!clone) {
        return;
    }
    clone->SetParent(container);
    ParticleSystem* effect = clone->GetComponentInChildren<ParticleSystem>(true);
    // The child effects too: a pooled effect waits idle, as a whole, until it is played.
    std::vector<ParticleSystem*> all;
    clone->GetComponentsInChildren(all, true);
    for (ParticleSystem* p : all) {
        // Switched off before the clone is activated below, so that activation does not start the
        // effect by itself.
        p->SetPlayOnAwake(false);
    }
    clone->SetActive(true);
    // The two lists are filled together, so one index gives an effect and its node;
    // PlayParticleSystemAtLocation relies on that. A clone without a particle system still takes a
    // slot, which the search there passes over.
    pool.ParticleSystemList.emplace_back(effect);
    pool.ParticleTransformList.emplace_back(clone);
}

SceneObject* PoolController::GetPooledObject(PoolType poolType) {
    PoolData* pool = Find(poolType);
    if (!pool) {
        return nullptr;
    }
    SceneObject* container = pool->ContainerTransform.Get();
    if (!container) {
        return nullptr;
    }
    // The child stays where it is, so a second call before the caller re-parents it returns the
    // same object again.
    if (container->ChildCount() > 0) {
        return container->GetChild(0);
    }
    if (!pool->CanGrow) {
        return nullptr;
    }
    ++_growthCount;
    // The list size is the next free number: a pool started with 3 clones, (0) to (2), grows by
    // one named (3). The caller receives it inactive and still inside the container, just like a
    // reused one.
    return CloneInto(poolType, *pool, static_cast<int>(pool->PooledObjectList.size()));
}

// Null objects and those already due for destruction are ignored. The caller must name the pool
// the object was taken from, because it goes into the container of whichever type is given.
void PoolController::ReturnPooledObject(PoolType poolType, SceneObject* tempObject) {
    if (!tempObject || tempObject->IsDestroyPending()) {
        return;
    }
    PoolData* pool = Find(poolType);
    if (!pool || !pool->ContainerTransform) {
        return;
    }
    SceneObject* container = pool->ContainerTransform.Get();
    // An object still in its container only changes its place in the queue: with children A, B, C,
    // returning A leaves B, C, A, and B is taken next.
    if (tempObject->Parent() == container) {
        tempObject->SetAsLastSibling();
    } else {
        tempObject->SetParent(container);
    }
    tempObject->SetActive(false);
}

void PoolController::PlayParticleSystemAtLocation(PoolParticleType poolParticleType,
                                                  const glm::vec3& targetPosition) {
    PoolParticleData* pool = Find(poolParticleType);
    if (!pool) {
        return;
    }
    for (std::size_t i = 0; i < pool->ParticleSystemList.size(); ++i) {
        ParticleSystem* effect = pool->ParticleSystemList[i].Get();
        SceneObject* node = pool->ParticleTransformList[i].Get();
        // Slots whose effect or node no longer exists are passed over along with busy ones. The
        // search starts at slot 0 each time, so low slots are reused first.
        if (!effect || !node || effect->IsPlaying()) {
            continue;
        }
        node->GetTransform().SetPosition(targetPosition);
        effect->Play(true);
        return;
    }
    ++_growthCount;
    // With two effects both playing, this request adds slot 2 and leaves it idle; the next request
    // finds it there.
    CloneParticle(poolParticleType, *pool, static_cast<int>(pool->ParticleSystemList.size()));
}

void PoolController::ReturnAllPooledObjects(PoolType poolType) {
    PoolData* pool = Find(poolType);
    if (!pool) {
        return;
    }
    // Index walk over a copy-free list: returning never adds to it.
    for (std::size_t i = 0; i < pool->PooledObjectList.size(); ++i) {
        SceneObject* o = pool->PooledObjectList[i].Get();
        // Free objects are inactive and drop out here. So does a taken object that is inactive
        // itself or sits under an inactive parent; it stays where it is.
        if (!o || !o->ActiveInHierarchy()) {
            continue;
        }
        if (poolType == PoolType::WorldUIObject || poolType == PoolType::WorldUIImageAndText) {
            for (const auto& c : o->Components()) {
                if (auto* popUp = dynamic_cast<PooledPopUpAnimator*>(c.get())) {
                    popUp->StopAnimationAndPool();
                    break;
                }
            }
        }
        // Needed after the pop-up's own stop as well, because that one does nothing if its
        // animation never started. If it did return the object, this second return merely puts it
        // last and deactivates it again.
        ReturnPooledObject(poolType, o);
    }
}

void PoolController::ReturnAllPooledObjects() {
    for (std::size_t i = 0; i < _poolDictionary.size(); ++i) {
        PoolType type = _poolDictionary[i].first;
        // The exclusion list counts only while the flag is set: with the flag on and Coin listed,
        // coins stay in the world; with it off they are returned too.
        if (_excludeObjectsFromReturnAllPoolMethod &&
            std::find(_excludedObjectsFromPoolList.begin(), _excludedObjectsFromPoolList.end(), type) !=
                _excludedObjectsFromPoolList.end()) {
            continue;
        }
        ReturnAllPooledObjects(type);
    }
}

// Nothing is moved or deactivated here, since effects never leave their container; stopping them
// is what makes them available again.
void PoolController::ReturnAllPooledParticleSystems(PoolParticleType poolParticleType) {
    PoolParticleData* pool = Find(poolParticleType);
    if (!pool) {
        return;
    }
    for (const auto& ref : pool->ParticleSystemList) {
        if (ParticleSystem* effect = ref.Get()) {
            effect->Stop(true, ParticleSystem::StopBehavior::StopEmittingAndClear);
        }
    }
}

// The exclusion list of the object pools has no say here; every particle pool with an entry is
// stopped.
void PoolController::ReturnAllPooledParticleSystems() {
    for (std::size_t i = 0; i < _poolParticleDictionary.size(); ++i) {
        ReturnAllPooledParticleSystems(_poolParticleDictionary[i].first);
    }
}
