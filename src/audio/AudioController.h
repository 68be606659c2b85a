#pragma once
// The music playlist, the sound effects and the two master volumes.
//
// Declared so far: the sound-effect kinds and PlaySoundEffect, which the game controller
// calls when the rating page is opened. The audio helper completes this class (players,
// mixer, registration by pattern C) in place of the pure virtual.
#include "platform/Component.h"
#include "platform/Object.h"

class AudioController : public Component {
public:
    enum class SoundEffectType {
        ButtonClick = 0,
        MissionComplete = 1,
        MissionClaim = 2,
        BushDestroy = 3,
        RockDestroy = 4,
        EnemyDestroy = 5,
        FrogDestroy = 6,
        PuddleSpawn = 7,
        LeafDestroy = 8,
        StingDestroy = 9,
        PlayerHit = 10,
        PlayerDestroy = 11,
        CoinDestroy = 12,
    };

    static inline Ref<AudioController> Instance;

    virtual void PlaySoundEffect(SoundEffectType soundEffectType) = 0;
};
