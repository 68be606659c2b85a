#pragma once
// The object and particle pools of everything spawned during play.
//
// Declared so far: the pool kinds and the returns the state machine makes. The pools
// helper completes this class (pools, GetPooledObject, particles, registration by pattern
// A) in place of the pure virtuals.
#include "platform/Component.h"
#include "platform/Object.h"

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

    static inline Ref<PoolController> Instance;

    // Every in-use object of one pool back into its container.
    virtual void ReturnAllPooledObjects(PoolType poolType) = 0;
    // The same for every pool but the excluded ones.
    virtual void ReturnAllPooledObjects() = 0;
    // Stops every pooled particle effect and clears its particles.
    virtual void ReturnAllPooledParticleSystems() = 0;
    void ReturnEverything() {
        ReturnAllPooledObjects();
        ReturnAllPooledParticleSystems();
    }
};
