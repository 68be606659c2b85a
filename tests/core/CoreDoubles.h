/*
 * Stands in for the screens, the player, the object pools, the world layout and the two number
 * views, so the core can run without any of them. Overridden methods do no real work: they count
 * the call or append it to a vector, and a test reads those public fields afterwards. A few small
 * setters go the other way and put inherited state where a test wants it. The records are not
 * cleared here, so a test that looks at one phase compares with a value it took before.
 */
#pragma once
// Test doubles of the collaborators the game core reaches through their controllers.
// Each registers itself as the Instance in Awake, like the real ones will.
#include "pool/PoolController.h"
#include "support/Harness.h"
#include "ui/UIController.h"
#include "ui/UIGame.h"
#include "ui/UIPause.h"
#include "ui/UITutorial.h"
#include "ui/UIViewCoin.h"
#include "ui/UIViewScore.h"
#include "world/PlayerController.h"
#include "world/WorldLayout.h"

struct PauseDouble : UIPause {};

struct TutorialDouble : UITutorial {
    using UITutorial::UITutorial;
    void SetInProgress(bool on) { SetTutorialInProgress(on); }
};

struct HudDouble : UIGame {
    int Updates = 0;
    int Flairs = 0;
    void UpdateMissionInfo() override { ++Updates; }
    void FlairMissionInfo() override { ++Flairs; }
};

// Pause, Tutorial and Hud stay null until Awake has added them to this object, and the accessors
// return them as they are. The return types need the leading :: because inside this class the
// accessor names hide the types of the same name.
struct ScreensDouble : UIController {
    PauseDouble* Pause = nullptr;
    TutorialDouble* Tutorial = nullptr;
    HudDouble* Hud = nullptr;
    int GameOverShown = 0;
    void Awake() override {
        Instance = Ref<UIController>(this);
        Pause = GetSceneObject().AddComponent<PauseDouble>();
        Tutorial = GetSceneObject().AddComponent<TutorialDouble>();
        Hud = GetSceneObject().AddComponent<HudDouble>();
    }
    void SetActiveUI(UIType type) { _activeUI = type; }
    void DisplayUIGameOver() override { ++GameOverShown; }
    ::UIGame* UIGame() const override { return Hud; }
    ::UIPause* UIPause() const override { return Pause; }
    ::UITutorial* UITutorial() const override { return Tutorial; }
};

struct PlayerDouble : PlayerController {
    int Setups = 0;
    void Awake() override { Instance = Ref<PlayerController>(this); }
    void Setup() override { ++Setups; }
    // The inherited flag has the opposite sense, so SetMoving(true) stores false.
    void SetMoving(bool moving) { _didStop = !moving; }
};

struct PoolsDouble : PoolController {
    int ReturnAll = 0;
    int ParticlesStopped = 0;
    std::vector<PoolType> ReturnedPools;
    void Awake() override { Instance = Ref<PoolController>(this); }
    void ReturnAllPooledObjects(PoolType poolType) override { ReturnedPools.push_back(poolType); }
    void ReturnAllPooledObjects() override { ++ReturnAll; }
    void ReturnAllPooledParticleSystems() override { ++ParticlesStopped; }
};

struct LayoutDouble : WorldLayout {
    std::vector<std::string> Calls;
    // Matches whole names: "Tutorial" does not count an entry such as "TutorialEnemy1".
    int Count(const std::string& name) const {
        return static_cast<int>(std::count(Calls.begin(), Calls.end(), name));
    }
    void LayOutFlowers() override { Calls.push_back("Flowers"); }
    void LayOutGrass() override { Calls.push_back("Grass"); }
    void LayOutTrees() override { Calls.push_back("Trees"); }
    void LayOutRocks() override { Calls.push_back("Rocks"); }
    void LayOutBushes() override { Calls.push_back("Bushes"); }
    void EnemySpawnLogic() override { Calls.push_back("Enemy"); }
    void LeafSpawnLogic() override { Calls.push_back("Leaf"); }
    void RunTutorial() override { Calls.push_back("Tutorial"); }
    void SpawnTutorialEnemy(int enemyType) override {
        // The type becomes part of the name, so SpawnTutorialEnemy(2) is recorded as
        // "TutorialEnemy2".
        Calls.push_back("TutorialEnemy" + std::to_string(enemyType));
    }
    void LayOutTreesWithIndicator() override { Calls.push_back("TreesWithIndicator"); }
    void DropLeafAt(glm::vec2 at) override {
        // Name and position are added together, so LeafSpots has one entry per "LeafAt" in the
        // same order.
        Calls.push_back("LeafAt");
        LeafSpots.push_back(at);
    }
    std::vector<glm::vec2> LeafSpots;
};

struct CoinViewDouble : UIViewCoin {
    // One entry per update: the size is the number of updates and back() is the latest duration.
    std::vector<float> Durations;
    void UpdateCoinText(float duration, bool /*ticking*/) override { Durations.push_back(duration); }
};
struct ScoreViewDouble : UIViewScore {
    std::vector<float> Durations;
    void UpdateScoreText(float duration) override { Durations.push_back(duration); }
};
