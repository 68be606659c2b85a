#pragma once
// The object and particle pools of everything spawned during play, so that nothing is
// created or destroyed in play once the pools are warm (they grow when one runs dry).
//
// Object pools: an object is free exactly while it is a child of its pool's container.
// Taking does not move it: the caller re-parents it into the world and activates it.
// Returning moves it back to the end of the container and deactivates it, so objects are
// reused in rotation (the next take is child 0).
//
// Particle pools: every effect stays active and idle in its container; a request plays the
// first effect that is not playing. When all are busy the pool grows by one idle effect,
// which serves the next request: the request that made it grow shows nothing.
//
// Both dictionaries are walked in their authored order. A type without an entry is an
// authoring error: logged once per type, and the caller gets nothing.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/SceneObject.h"

#include <glm/vec3.hpp>
#include <string>
#include <utility>
#include <vector>

class ParticleSystem;

// A pooled pop-up whose animation must stop before a return-all puts it back (the world
// pop-up animators implement this).
class PooledPopUpAnimator {
public:
    virtual ~PooledPopUpAnimator() = default;
    // Stop the running animation and return to the pool.
    virtual void StopAnimationAndPool() = 0;
};

class PoolController : public Component {
public:
    enum class PoolType {
        UIMissionCoin = 0,
        WorldUIProgressBar = 1,
        WorldUIImageAndText = 2,
        WorldUIObject = 3,
        Grass = 4,
        Flower = 5,
        Tree = 6,
        Rock = 7,
        Bush = 8,
        Ant = 9,
        Bee = 10,
        Butterfly = 11,
        Grasshopper = 12,
        Frog = 13,
        AntShadow = 14,
        GrasshopperShadow = 15,
        FrogShadow = 16,
        Puddle = 17,
        Sting = 18,
        Leaf = 19,
        LeafShadow = 20,
        Coin = 21,
    };
    enum class PoolParticleType {
        BushDestroy = 0,
        RockDestroy = 1,
        LeafDestroy = 2,
        EnemyDestroy = 3,
        PlayerHit = 4,
        PlayerDestroy = 5,
        PuddleSpawn = 6,
        Land = 7,
        CoinDestroy = 8,
        FrogDestroy = 9,
    };
    static const char* PoolTypeName(PoolType type);
    static const char* PoolParticleTypeName(PoolParticleType type);

    struct PoolData {
        TemplatePtr ObjectTemplate;
        int Amount = 1;
        bool CanGrow = true;
        Ref<SceneObject> ContainerTransform;            // set at start-up
        std::vector<Ref<SceneObject>> PooledObjectList; // every clone ever made, in order
    };
    struct PoolParticleData {
        TemplatePtr ObjectTemplate;
        int Amount = 0;
        bool CanGrow = true; // not consulted: particle pools always grow
        Ref<SceneObject> ContainerTransform;
        std::vector<Ref<ParticleSystem>> ParticleSystemList;
        std::vector<Ref<SceneObject>> ParticleTransformList;
    };
    // Editor-set values; the dictionaries keep their authored order.
    struct Settings {
        std::vector<std::pair<PoolType, PoolData>> PoolDictionary;
        std::vector<std::pair<PoolParticleType, PoolParticleData>> PoolParticleDictionary;
        bool ExcludeObjectsFromReturnAllPoolMethod = false;
        std::vector<PoolType> ExcludedObjectsFromPoolList;
    };

    static inline Ref<PoolController> Instance;

    PoolController() = default;
    explicit PoolController(Settings settings);

    void Awake() override;

    // The container's first child, or a new clone when the container is empty and the
    // pool may grow; null otherwise.
    SceneObject* GetPooledObject(PoolType poolType);
    void ReturnPooledObject(PoolType poolType, SceneObject* tempObject);
    void PlayParticleSystemAtLocation(PoolParticleType poolParticleType, const glm::vec3& targetPosition);
    // Every object of the pool that is active in the scene back into its container.
    virtual void ReturnAllPooledObjects(PoolType poolType);
    // The same for every pool but the excluded ones.
    virtual void ReturnAllPooledObjects();
    void ReturnAllPooledParticleSystems(PoolParticleType poolParticleType);
    // Stops every pooled particle effect and clears its particles.
    virtual void ReturnAllPooledParticleSystems();
    void ReturnEverything() {
        ReturnAllPooledObjects();
        ReturnAllPooledParticleSystems();
    }

    const PoolData* Pool(PoolType type) const;
    const PoolParticleData* ParticlePool(PoolParticleType type) const;
    // Clones made after start-up (a pool that ran dry); zero in a well-sized run.
    int GrowthCount() const { return _growthCount; }

private:
    PoolData* Find(PoolType type);
    PoolParticleData* Find(PoolParticleType type);
    SceneObject* CloneInto(PoolType type, PoolData& pool, int index);
    void CloneParticle(PoolParticleType type, PoolParticleData& pool, int index);
    void LogMissing(int key, bool particle, const char* name);

    std::vector<std::pair<PoolType, PoolData>> _poolDictionary;
    std::vector<std::pair<PoolParticleType, PoolParticleData>> _poolParticleDictionary;
    bool _excludeObjectsFromReturnAllPoolMethod = false;
    std::vector<PoolType> _excludedObjectsFromPoolList;
    std::vector<int> _loggedMissing;
    int _growthCount = 0;
};
