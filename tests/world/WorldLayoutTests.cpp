// The meadow's lay-out and spawning through the real game scene: count ranges, what stays
// for the launch and what is new each run, the enemy cap and the frog cap, leaves, coins,
// the prop spawner, and bad authoring values.
#include "world/MeadowFixture.h"
#include "world/PropSpawnController.h"
#include "world/Tree.h"

#include <set>

namespace {

std::string Tuning(const std::string& trees, const std::string& extra = "") {
    return R"({"WorldWidth": [-12, 12], "WorldHeight": [-12, 12], "RandomTreeCount": )" + trees + extra + "}";
}

class LayoutTest : public MeadowTest {};

TEST_F(LayoutTest, CountRangesLeaveOutTheirEnd) {
    struct Case {
        const char* Range;
        int Low, High; // inclusive
    };
    for (const Case& c : {Case{"[3, 6]", 3, 5}, Case{"[4, 4]", 4, 4}}) {
        SCOPED_TRACE(c.Range);
        engine.Clear();
        Load(Tuning(c.Range));
        StartRun();
        std::set<int> seen;
        for (int run = 0; run < 16; ++run) {
            World().ClearGame();
            World().StartGame(); // each run lays out new trees
            int trees = CountActive(PT::Tree);
            EXPECT_GE(trees, c.Low);
            EXPECT_LE(trees, c.High);
            seen.insert(trees);
            Step(1, Dt);
        }
        EXPECT_EQ(static_cast<int>(seen.size()), c.High - c.Low + 1); // every count comes up
    }
}

TEST_F(LayoutTest, FlowersAndGrassStayForTheLaunchWhileTreesRocksAndBushesAreNewEachRun) {
    Load();
    auto positions = [&](PT type) {
        std::vector<glm::vec3> out;
        for (SceneObject* o : Active(type)) {
            out.push_back(o->GetTransform().Position());
        }
        return out;
    };
    auto flowers = positions(PT::Flower);
    auto grass = positions(PT::Grass);
    EXPECT_GE(flowers.size(), 40u);
    EXPECT_GE(grass.size(), 8u);
    StartRun();
    auto trees = positions(PT::Tree);
    EXPECT_GE(trees.size(), 5u);
    EXPECT_GE(CountActive(PT::Rock), 6);
    EXPECT_GE(CountActive(PT::Bush), 6);
    // Trees keep apart (2.5 around each tree's spot is free of other trees' colliders).
    if (!logs.Contains("TREE")) {
        for (std::size_t i = 0; i < trees.size(); ++i) {
            for (std::size_t j = i + 1; j < trees.size(); ++j) {
                EXPECT_GT(glm::length(glm::vec2(trees[i] - trees[j])), 2.5f);
            }
        }
    }
    World().StartGame();
    Step(1, Dt);
    EXPECT_EQ(positions(PT::Flower), flowers);
    EXPECT_EQ(positions(PT::Grass), grass);
    EXPECT_NE(positions(PT::Tree), trees);
}

TEST_F(LayoutTest, TheEnemyCapHoldsWhileTheTimerKeepsRunning) {
    Load();
    StartQuietRun();
    ClearMeadow();
    PlacePlayer({-20.0f, -20.0f}); // out of the enemies' way (past the hedge, by hand)
    for (int i = 0; i < 20; ++i) {
        World().EnemySpawnLogic();
    }
    EXPECT_EQ(World().EnemyCount(), World().MaxEnemyCount());
    int live = 0;
    for (PT t : {PT::Ant, PT::Bee, PT::Butterfly, PT::Grasshopper, PT::Frog}) {
        live += CountActive(t);
    }
    EXPECT_EQ(live, World().MaxEnemyCount());
    EXPECT_LE(World().FrogCount(), World().MaxFrogCount());
    // The timer runs out and is reset, but nothing more is spawned.
    World().SetSpawnTimersForTests(0.01f, 1e9f);
    Step(1, Dt);
    EXPECT_NEAR(World().EnemySpawnTimer(), World().EnemySpawnRate(), 0.001f);
    EXPECT_EQ(World().EnemyCount(), World().MaxEnemyCount());
}

TEST_F(LayoutTest, AtTheFrogCapTheFrogsWeightIsZero) {
    Load();
    StartQuietRun();
    ClearMeadow();
    PlacePlayer({-20.0f, -20.0f});
    using ET = WorldController::EnemyType;
    const int frogsBefore = World().SpawnedCount(ET::Frog);
    const int hoppersBefore = World().SpawnedCount(ET::Grasshopper);
    // A draw near the top of the wheel lands on the frog, the last of the five weights.
    for (int i = 0; i < World().MaxFrogCount(); ++i) {
        Random::QueueValuesForTests({0.999f});
        World().EnemySpawnLogic();
    }
    EXPECT_EQ(World().FrogCount(), World().MaxFrogCount());
    EXPECT_EQ(CountActive(PT::Frog), World().MaxFrogCount());
    Random::QueueValuesForTests({0.999f});
    World().EnemySpawnLogic();
    EXPECT_EQ(CountActive(PT::Frog), World().MaxFrogCount());
    EXPECT_EQ(CountActive(PT::Grasshopper), 1); // the last kind still in the wheel
    // The long-run statistics count what was spawned, by kind.
    EXPECT_EQ(World().SpawnedCount(ET::Frog) - frogsBefore, World().MaxFrogCount());
    EXPECT_EQ(World().SpawnedCount(ET::Grasshopper) - hoppersBefore, 1);
    // A frog that dies frees its place.
    Active(PT::Frog).front()->GetComponent<Enemy>()->Destroy();
    EXPECT_EQ(World().FrogCount(), World().MaxFrogCount() - 1);
    Random::QueueValuesForTests({0.999f});
    World().EnemySpawnLogic();
    EXPECT_EQ(CountActive(PT::Frog), World().MaxFrogCount());
}

TEST_F(LayoutTest, EachEnemyKindTakesItsShareOfTheSpawnWheel) {
    Load();
    StartQuietRun();
    ClearMeadow();
    PlacePlayer({-20.0f, -20.0f});
    // The weights 1, 0.6, 0.8, 1 and 0.7 lay the kinds end to end on a wheel of 4.1; a draw
    // just inside either end of a kind's stretch must pick that kind.
    struct Case {
        float Wheel;
        Kind Expected;
    };
    const Case cases[] = {{0.05f, Kind::Ant},         {0.95f, Kind::Ant},         {1.05f, Kind::Butterfly},
                          {1.55f, Kind::Butterfly},   {1.65f, Kind::Bee},         {2.35f, Kind::Bee},
                          {2.45f, Kind::Grasshopper}, {3.35f, Kind::Grasshopper}, {3.45f, Kind::Frog},
                          {4.05f, Kind::Frog}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Wheel);
        const int before = World().SpawnedCount(c.Expected);
        Random::QueueValuesForTests({c.Wheel / 4.1f});
        World().EnemySpawnLogic();
        EXPECT_EQ(World().SpawnedCount(c.Expected) - before, 1);
    }
}

TEST_F(LayoutTest, AFallDropsOneTwoOrThreeLeaves) {
    Load();
    StartQuietRun();
    ClearMeadow();
    // The weights 0.8, 1 and 0.8 on a wheel of 2.6: one leaf, two leaves or three.
    struct Case {
        float Wheel;
        int Leaves;
    };
    for (const Case& c : {Case{0.4f, 1}, Case{1.3f, 2}, Case{2.2f, 3}}) {
        SCOPED_TRACE(c.Leaves);
        Pools().ReturnAllPooledObjects(PT::Leaf);
        Random::QueueValuesForTests({c.Wheel / 2.6f});
        World().LeafSpawnLogic();
        EXPECT_EQ(CountActive(PT::Leaf), c.Leaves);
    }
}

TEST_F(LayoutTest, AnyKindCanMakeUpTheWholeCapWithoutAPoolGrowing) {
    Load();
    StartQuietRun();
    struct Case {
        PT Pool;
        float Draw; // where the spawn wheel stops: on this kind
    };
    const Case cases[] = {
        {PT::Ant, 0.1f}, {PT::Butterfly, 0.3f}, {PT::Bee, 0.5f}, {PT::Grasshopper, 0.7f}, {PT::Frog, 0.95f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(PoolController::PoolTypeName(c.Pool));
        World().StartGame(); // a new run: no enemies, counts at zero
        ClearMeadow();
        PlacePlayer({-20.0f, -20.0f}); // out of their way
        const int grownBefore = Pools().GrowthCount();
        const int cap = c.Pool == PT::Frog ? World().MaxFrogCount() : World().MaxEnemyCount();
        for (int i = 0; i < cap; ++i) {
            Random::QueueValuesForTests({c.Draw});
            World().EnemySpawnLogic();
        }
        EXPECT_EQ(CountActive(c.Pool), cap);
        // The jumpers fall in with their shadows and land together: dust, splashes, puddles.
        StepSeconds(2.5f, Dt);
        EXPECT_EQ(Pools().GrowthCount(), grownBefore);
    }
}

TEST_F(LayoutTest, LeavesStartInsideTheWorldAndCoinsKeepOffOtherItems) {
    Load();
    StartQuietRun();
    ClearMeadow();
    for (int i = 0; i < 40; ++i) {
        World().LeafSpawnLogic();
        for (SceneObject* leaf : Active(PT::Leaf)) {
            glm::vec3 p = leaf->GetTransform().Position();
            EXPECT_GE(p.x, World().WorldWidth().x + 1.0f);
            EXPECT_LE(p.x, World().WorldWidth().y - 1.0f);
            EXPECT_GE(p.y, World().WorldHeight().x);
            EXPECT_LE(p.y, World().WorldHeight().y);
            EXPECT_FLOAT_EQ(p.z, -10.0f);
        }
        Pools().ReturnAllPooledObjects(PT::Leaf);
    }
    // A coin whose landing spot touches another item within 0.3 is not placed at all.
    glm::vec3 spot(4.0f, 4.0f, 0.0f);
    PlaceFromPool(PT::Coin, {4.0f, 4.0f}, World().EnvironmentContainer());
    Step(1, Dt);
    Random::QueueValuesForTests({0.0f, 0.0f}); // an offset of zero: the spot itself
    World().SpawnCoin(spot);
    EXPECT_EQ(CountActive(PT::Coin), 1);
    Random::QueueValuesForTests({1.0f, 0.5f}); // one unit to the left: free
    World().SpawnCoin(spot);
    EXPECT_EQ(CountActive(PT::Coin), 2);
}

TEST_F(LayoutTest, PropSpawnerRefillsAKindOnlyOnceAllOfItAreGone) {
    Load();
    auto* spawner = engine.FindObjectOfType<PropSpawnController>();
    ASSERT_NE(spawner, nullptr);
    EXPECT_FALSE(spawner->CurrentRocks().empty()); // placed before its first frame
    StartQuietRun();
    ClearMeadow();
    // The run's start pooled its props: the lists forget them.
    EXPECT_TRUE(spawner->CurrentRocks().empty());
    EXPECT_TRUE(spawner->CurrentBushes().empty());
    glm::vec2 inside = glm::vec2(spawner->GetTransform().Position());
    auto walkInAndOut = [&] {
        PlacePlayer(inside);
        Step(3, Dt);
        PlacePlayer({0.0f, 0.0f});
        Step(3, Dt);
    };
    walkInAndOut();
    ASSERT_FALSE(spawner->CurrentRocks().empty());
    ASSERT_FALSE(spawner->CurrentBushes().empty());
    for (const auto& rock : spawner->CurrentRocks()) {
        EXPECT_LE(glm::length(glm::vec2(rock->GetTransform().Position()) - inside), 2.0f + 1e-4f);
    }
    // One rock left standing blocks the rocks' refill but not the bushes'.
    const std::size_t rocks = spawner->CurrentRocks().size();
    std::vector<SceneObject*> bushes;
    for (const auto& b : spawner->CurrentBushes()) {
        bushes.push_back(b.Get());
    }
    for (SceneObject* b : bushes) {
        Pools().ReturnPooledObject(PT::Bush, b);
    }
    for (std::size_t i = 1; i < rocks; ++i) {
        Pools().ReturnPooledObject(PT::Rock, spawner->CurrentRocks()[i].Get());
    }
    Step(1, Dt);
    EXPECT_EQ(spawner->CurrentRocks().size(), 1u);
    EXPECT_TRUE(spawner->CurrentBushes().empty());
    walkInAndOut();
    EXPECT_EQ(spawner->CurrentRocks().size(), 1u);
    EXPECT_FALSE(spawner->CurrentBushes().empty());
}

TEST_F(LayoutTest, TheTutorialsVariantsMarkWhatTheyPlace) {
    Load();
    StartQuietRun();
    ClearMeadow();
    World().LayOutTreesWithIndicator();
    auto trees = Active(PT::Tree);
    ASSERT_GE(trees.size(), 5u);
    for (SceneObject* t : trees) {
        EXPECT_TRUE(t->GetComponent<Tree>()->IndicatorActive());
    }
    Enemy* marked = World().SpawnTutorialEnemy(Kind::Butterfly);
    Enemy* plain = World().SpawnEnemy(Kind::Butterfly);
    ASSERT_NE(marked, nullptr);
    EXPECT_TRUE(marked->GetSceneObject().FindInChildren("Indicator")->ActiveSelf());
    EXPECT_FALSE(plain->GetSceneObject().FindInChildren("Indicator")->ActiveSelf());
    // Back in its pool, the marker goes with it.
    marked->Destroy();
    EXPECT_FALSE(marked->GetSceneObject().FindInChildren("Indicator")->ActiveSelf());
    World().DropLeafAt({3.0f, -2.0f});
    ASSERT_EQ(CountActive(PT::Leaf), 1);
    EXPECT_EQ(glm::vec2(Active(PT::Leaf).front()->GetTransform().Position()), glm::vec2(3.0f, -2.0f));
}

TEST_F(LayoutTest, BadAuthoringValuesAreReportedOnceAndPlaceNothing) {
    struct Case {
        const char* Name;
        std::string Tuning;
        const char* Report;
        PT Empty; // the kind that is not placed
    };
    const Case cases[] = {
        {"a count range that ends below its start", Tuning("[6, 3]"), "_randomTreeCount (6, 3) ends below",
         PT::Tree},
        {"an inset larger than the world",
         R"({"WorldWidth": [-1.5, 1.5], "WorldHeight": [-1.5, 1.5], "RandomTreeCount": [3, 6]})",
         "the area of trees (inset 2) is empty", PT::Tree},
        {"a world whose ends are swapped", R"({"WorldWidth": [5, -5], "RandomTreeCount": [3, 6]})",
         "_enemySpawnPoints is empty", PT::Ant},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        engine.Clear();
        logs.Entries.clear();
        Load(c.Tuning);
        StartRun();
        World().StartGame();
        StepSeconds(1.3f, Dt);
        // Spawns keep coming on their timers; none of the broken kind, no crash, no hang.
        for (int i = 0; i < 30; ++i) {
            World().EnemySpawnLogic();
            World().LeafSpawnLogic();
            Step(1, Dt);
        }
        EXPECT_EQ(CountActive(c.Empty), 0);
        int reports = 0;
        for (const auto& e : logs.Entries) {
            reports += e.Message.find(c.Report) != std::string::npos ? 1 : 0;
        }
        EXPECT_EQ(reports, 1) << c.Report;
    }
    // A file that is not JSON, or nested past any sane depth: reported, and the built-in
    // world is used.
    const std::pair<std::string, const char*> files[] = {
        {"{ not json", "world.json: the file is not valid JSON"},
        {"{\"WorldWidth\": " + std::string(300, '[') + std::string(300, ']') + "}",
         "world.json: the file is nested deeper than 256 levels"},
    };
    for (const auto& [text, report] : files) {
        SCOPED_TRACE(report);
        engine.Clear();
        logs.Entries.clear();
        Load(text);
        std::string heard;
        for (const auto& e : logs.Entries) {
            heard += e.Message + "\n";
        }
        EXPECT_TRUE(logs.Contains(report)) << heard;
        StartRun();
        EXPECT_GE(CountActive(PT::Tree), 5);
    }
}

} // namespace
