// Enemies, their kinds, items, trees and leaves in the real game scene: contacts by tag,
// hiding, landings, stings, puddles, coins, breaking props, falling leaves.
#include "audio/AudioAsset.h"
#include "audio/AudioController.h"
#include "camera/CameraController.h"
#include "core/AssetController.h"
#include "core/GameController.h"
#include "platform/render/ParticleSystem.h"
#include "world/EnemyKinds.h"
#include "world/Item.h"
#include "world/Leaf.h"
#include "world/MeadowFixture.h"
#include "world/Projectile.h"
#include "world/Puddle.h"
#include "world/Tree.h"

namespace {

// Each test starts in the loaded game scene with a quiet run under way and the meadow cleared. The
// tests then place the creature, enemies and props at exact spots, step a number of frames and
// read back health, pools and colours. Random draws are queued where the outcome hangs on them.
class CreatureTest : public MeadowTest {
protected:
    void SetUp() override {
        Load();
        StartQuietRun();
        ClearMeadow();
    }
    SceneObject* PlaceTree(glm::vec2 at) { return PlaceFromPool(PT::Tree, at, World().TreeContainer()); }
    // A new enemy of a kind in a cleared meadow, the creature far off in a corner.
    Enemy* SpawnAlone(Kind kind) {
        // Clearing first removes what an earlier round of a loop left behind, such as a jumper
        // still in the air. The spawn can fail, so callers check for null before using the result.
        ClearMeadow();
        PlacePlayer({-8.0f, -8.0f});
        return World().SpawnEnemy(kind);
    }
    // A dead enemy goes back to its pool and its object stays, so it can still be asked after
    // death. Being active in the hierarchy is what counts as alive.
    bool Alive(const Enemy* e) const { return e->GetSceneObject().ActiveInHierarchy(); }
};

TEST_F(CreatureTest, TheFrontKillsTheBodyIsHurtAndHidingCountsOnlyForEnemiesThatRespectIt) {
    struct Case {
        const char* Name;
        Kind Type;
        glm::vec2 At; // relative to the creature, which faces up
        bool Hidden;
        bool EnemyDies;
        int HealthAfter;
    };
    // The creature faces up, so y = 0.95 is at its claws and y = -0.62 on its shell. From 3
    // health, a kill on the claws costs nothing, while a body hit costs one point and the enemy
    // too. Hiding spares both sides when an ant meets the shell, but the bee ignores it, and the
    // claws still kill the butterfly.
    const Case cases[] = {
        {"an ant on the claws", Kind::Ant, {0.0f, 0.95f}, false, true, 3},
        {"an ant on the shell", Kind::Ant, {0.0f, -0.62f}, false, true, 2},
        {"an ant on a hidden creature's shell (it respects hiding)",
         Kind::Ant,
         {0.0f, -0.62f},
         true,
         false,
         3},
        {"a bee on a hidden creature's shell (it does not)", Kind::Bee, {0.0f, -0.62f}, true, true, 2},
        {"a butterfly on the claws of a hidden creature", Kind::Butterfly, {0.0f, 0.95f}, true, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ClearMeadow();
        // Health returns to 3 and the last shake is cut short. Otherwise the hidden ant's case,
        // which follows a hit, would start with 2 health and perhaps a camera still shaking.
        Player().Setup();
        CameraController::Instance->KillShake();
        if (c.Hidden) {
            PlaceTree({0.0f, 0.0f});
        }
        // The contact with the tree needs to be noticed before the enemy arrives; an ant placed
        // too early would meet a creature that does not count as hidden yet.
        Step(2, Dt);
        ASSERT_EQ(Player().IsHidden(), c.Hidden);
        Enemy* e = PlaceEnemy(c.Type, c.At);
        Step(3, Dt);
        EXPECT_EQ(!Alive(e), c.EnemyDies);
        EXPECT_EQ(Player().CurrentHealth(), c.HealthAfter);
        EXPECT_EQ(CameraController::Instance->CameraIsShaking(), c.HealthAfter < 3)
            << "a hit shakes the camera";
    }
}

TEST_F(CreatureTest, AChasingAntGivesUpOnAHiddenCreatureOnceCloseAndComesBackLater) {
    PlaceTree({0.0f, 0.0f});
    Step(2, Dt);
    ASSERT_TRUE(Player().IsHidden());
    Enemy* ant = PlaceEnemy(Kind::Ant, {7.0f, 0.0f});
    ASSERT_TRUE(ant->CanFollow());
    // The creature stands at the origin in this part, so the length of the ant's position is its
    // distance from it.
    auto distance = [&] { return glm::length(ant->Position2()); };
    float closest = 1e9f;
    int frames = 0;
    // The limit of 240 frames turns an ant that never gets close into a failed check below instead
    // of an endless loop.
    while (distance() > 2.6f && frames++ < 30 * 8) {
        Step(1, Dt);
    }
    closest = distance();
    EXPECT_LE(closest, 2.6f);
    EXPECT_GT(closest, 1.0f); // it turned away before reaching the shell
    StepSeconds(2.5f, Dt);
    // Turning away has to show as a real retreat: an ant last seen at 2.5 must now be more than
    // 4.5 away.
    EXPECT_GT(distance(), closest + 2.0f);
    EXPECT_EQ(Player().CurrentHealth(), 3);
    // Out in the open it comes back and closes in to one unit before it turns away again.
    PlacePlayer({-6.0f, -6.0f});
    float nearest = 1e9f;
    for (int frame = 0; frame < 30 * 15; ++frame) {
        Step(1, Dt);
        // The smallest distance is kept over the whole run, because the ant turns away again after
        // closing in and may be far off at the last frame.
        nearest = std::min(nearest, glm::length(ant->Position2() - glm::vec2(-6.0f, -6.0f)));
    }
    EXPECT_LE(nearest, 1.1f);
}

TEST_F(CreatureTest, AJumperLandingOnTheCreatureHurtsItEvenUnderATreeAndDies) {
    PlaceTree({0.0f, 0.0f});
    Step(2, Dt);
    ASSERT_TRUE(Player().IsHidden());
    Enemy* hopper = World().SpawnEnemy(Kind::Grasshopper);
    ASSERT_NE(hopper, nullptr);
    // Height lies along z, with negative values up in the air. The landing falls between the two
    // checks, after 0.5 and after 2 seconds, and the tree does not soften it although the creature
    // counts as hidden.
    hopper->GetTransform().SetPosition({0.2f, 0.0f, -10.0f}); // falls in on the creature
    EXPECT_FALSE(hopper->IsGrounded());
    StepSeconds(0.5f, Dt);
    EXPECT_TRUE(Alive(hopper)); // in the air it touches nothing
    EXPECT_EQ(Player().CurrentHealth(), 3);
    StepSeconds(1.5f, Dt);
    EXPECT_FALSE(Alive(hopper));
    EXPECT_EQ(Player().CurrentHealth(), 2);
    // The cause is recorded apart from the health, so the test can tell a landing from an ordinary
    // touch.
    EXPECT_EQ(Player().LastDamageCause(), PlayerController::DamageCause::JumperLanding);
    EXPECT_EQ(CountActive(PT::GrasshopperShadow), 0); // its shadow went with it
}

TEST_F(CreatureTest, AReusedJumperFallsInThroughTheAirLikeANewOne) {
    for (Kind kind : {Kind::Grasshopper, Kind::Frog}) {
        Enemy* first = SpawnAlone(kind);
        ASSERT_NE(first, nullptr);
        SCOPED_TRACE(first->GetSceneObject().Name());
        StepSeconds(2.0f, Dt);
        // The first life has to end on the ground, since a grounded state carried over into the
        // next life is what this test looks for.
        ASSERT_TRUE(first->IsGrounded()); // landed: its first life ends on the ground
        first->Destroy();
        // The pool hands out the one longest back first: send the others back until it is this one.
        Enemy* again = World().SpawnEnemy(kind);
        // A null or 40 tries end the search. The check after the loop then stops the test rather
        // than let it examine a different enemy.
        for (int i = 0; i < 40 && again && again != first; ++i) {
            Pools().ReturnPooledObject(World().EnemyTypeToPoolType(kind), &again->GetSceneObject());
            again = World().SpawnEnemy(kind);
        }
        ASSERT_EQ(again, first);
        EXPECT_FALSE(again->IsGrounded());
        // Falling in on the creature's claws: in the air it neither dies nor hurts.
        PlacePlayer({0.0f, 0.0f});
        // An enemy on the ground at this spot would die on the claws at once, so surviving here
        // shows that the height is taken into account.
        again->GetTransform().SetPosition({0.0f, 0.95f, -10.0f});
        StepSeconds(0.3f, Dt);
        EXPECT_TRUE(Alive(again));
        EXPECT_EQ(Player().CurrentHealth(), 3);
    }
}

TEST_F(CreatureTest, JumpersNeverJumpAtTheWorldsEdgeAndAlwaysLandInside) {
    PlacePlayer({-8.0f, -8.0f});
    // Both are ranges, with the lower edge in x and the upper edge in y: w.x to w.y is left to
    // right, h.x to h.y bottom to top.
    const glm::vec2 w = World().WorldWidth();
    const glm::vec2 h = World().WorldHeight();
    Enemy* hopper = World().SpawnEnemy(Kind::Grasshopper);
    // The start lies 0.8 inside both upper edges, so a jump outward by more than that would leave
    // the world.
    hopper->GetTransform().SetPosition({w.y - 0.8f, h.y - 0.8f, -10.0f}); // a corner
    int jumps = 0;
    bool wasJumping = false;
    for (int frame = 0; frame < 30 * 25 && jumps < 8; ++frame) {
        Step(1, Dt);
        // A jump lasts several frames, so it is counted on the frame where it begins, and its
        // destination is checked once.
        if (hopper->IsJumping() && !wasJumping) {
            ++jumps;
            glm::vec2 d = hopper->JumpDestination();
            EXPECT_LT(d.x, w.y);
            EXPECT_LT(d.y, h.y);
            EXPECT_GT(d.x, w.x);
            EXPECT_GT(d.y, h.x);
        }
        wasJumping = hopper->IsJumping();
    }
    // Without a minimum, a grasshopper that stayed put in the corner would pass with no
    // destination checked.
    EXPECT_GE(jumps, 5);
}

TEST_F(CreatureTest, AWandererSetsOffForAPointAtLeastThreeAway) {
    const glm::vec2 w = World().WorldWidth();
    const glm::vec2 h = World().WorldHeight();
    const glm::vec2 from(2.0f, 2.0f);
    // The point drawn for (x, y) in the world.
    auto draws = [&](glm::vec2 p) { return std::pair{(p.x - w.x) / (w.y - w.x), (p.y - h.x) / (h.y - h.x)}; };
    for (Kind kind : {Kind::Butterfly, Kind::Bee}) {
        Enemy* e = SpawnAlone(kind);
        ASSERT_NE(e, nullptr);
        SCOPED_TRACE(e->GetSceneObject().Name());
        e->GetTransform().SetPosition({from, 0.0f});
        // Its first draw lies half a unit off, too near to go for; the second, six away, is taken.
        auto [nearX, nearY] = draws(from + glm::vec2(0.5f, 0.0f));
        auto [farX, farY] = draws(from + glm::vec2(6.0f, 0.0f));
        // The values are used in pairs, x then y, each as a fraction of the way across the world.
        // With edges at -10 and 10, for example, x = 2 would be drawn as 0.6. From (2, 2) the
        // first pair means (2.5, 2) and the second (8, 2).
        Random::QueueValuesForTests({nearX, nearY, farX, farY});
        StepSeconds(0.5f, Dt);
        EXPECT_GT(glm::length(e->Position2() - from), 0.3f) << "it rests as if it had arrived";
    }
}

TEST_F(CreatureTest, ABeeTurnsItsBackToTheCreatureThenShootsAlongItsLastAim) {
    PlacePlayer({0.0f, 0.0f});
    // The cast holds because a bee was asked for; it gives access to the aiming state that the
    // base class pointer does not offer here.
    auto* bee = static_cast<Bee*>(PlaceEnemy(Kind::Bee, {4.0f, 3.0f}));
    // It shoots at its next wander point.
    int frames = 0;
    while (!bee->IsAiming() && frames++ < 30 * 30) {
        Step(1, Dt);
    }
    ASSERT_TRUE(bee->IsAiming());
    EXPECT_EQ(CountActive(PT::Sting), 0);
    // This is late in the aim but before the shot is expected. The position read now serves both
    // as the start of the aim line and as the mark for standing still.
    StepSeconds(0.8f, Dt);
    glm::vec2 bp(bee->GetTransform().Position());
    // The creature is at the origin, so the negated position points from the bee to it.
    glm::vec2 aim = glm::normalize(-bp);
    glm::vec2 up(bee->GetTransform().Up());
    // A dot product below -0.9 puts the bee's front more than about 154 degrees away from the
    // creature.
    EXPECT_LT(glm::dot(up, aim), -0.9f);                 // its back, not its face, to the creature
    EXPECT_LT(glm::length(bee->Position2() - bp), 0.1f); // it stands still while aiming
    StepSeconds(0.3f, Dt);
    ASSERT_EQ(CountActive(PT::Sting), 1);
    auto* sting = Active(PT::Sting).front()->GetComponent<Sting>();
    glm::vec2 dir(sting->ShootDirection());
    // Above 0.999 the two directions differ by less than about 2.6 degrees.
    EXPECT_GT(glm::dot(dir, aim), 0.999f);
    // It flies straight on: the creature steps aside and the sting keeps its course.
    PlacePlayer({-3.0f, 3.0f});
    StepSeconds(0.5f, Dt);
    // The direction is read a second time after the creature has moved, so a sting that steered
    // after it would be caught here.
    EXPECT_GT(glm::dot(glm::vec2(sting->ShootDirection()), aim), 0.999f);
}

TEST_F(CreatureTest, ABeeKilledWhileAimingComesBackWanderingNotAiming) {
    PlacePlayer({0.0f, 0.0f});
    auto* bee = static_cast<Bee*>(PlaceEnemy(Kind::Bee, {4.0f, 3.0f}));
    Animator* look = bee->GetSceneObject().GetComponentInChildren<Animator>(true);
    ASSERT_NE(look, nullptr);
    int frames = 0;
    while (!bee->IsAiming() && frames++ < 30 * 30) {
        Step(1, Dt);
    }
    ASSERT_TRUE(bee->IsAiming());
    Step(2, Dt);
    // Makes sure that the animator has really entered the aiming state; if it had not, the check
    // after the reuse would prove nothing.
    ASSERT_EQ(look->CurrentState(), "Aim");
    bee->Destroy();
    // Taken from its pool again and sent out as the spawner does.
    SceneObject& o = bee->GetSceneObject();
    // The same bee is sent out by hand because the pool might hand out another one. Container and
    // position are set before it becomes active, and Move comes last.
    o.SetParent(World().EnemyContainer());
    bee->SetRandomPosition();
    o.SetActive(true);
    bee->Move();
    Step(3, Dt);
    EXPECT_FALSE(bee->IsAiming());
    // The bee's own state and the animator's flag are separate, and both must be cleared. A flag
    // left on could show the aiming picture on a bee that wanders.
    EXPECT_FALSE(look->GetBool("Aiming"));
    EXPECT_EQ(look->CurrentState(), "Move");
}

TEST_F(CreatureTest, FadesKeepTheSeeThroughPartsAsSeeThroughAsTheyWereDrawn) {
    auto alpha = [](SceneObject& o, const char* part) {
        return o.FindInChildren(part)->GetComponent<SpriteRenderer>()->GetColor().a;
    };
    // The creature's trail (drawn at 0.7) after the run's set-up, under a tree and out again.
    SceneObject& me = Player().GetSceneObject();
    EXPECT_FLOAT_EQ(alpha(me, "Trail"), 0.7f);
    PlacePlayer({0.0f, 0.0f});
    PlaceTree({0.0f, 0.0f});
    Step(2, Dt);
    ASSERT_TRUE(Player().IsHidden());
    // Being under the tree halves the part's own alpha, 0.7 * 0.5 = 0.35, rather than setting it
    // to 0.5. Coming out must give 0.7 back, not full opacity.
    EXPECT_FLOAT_EQ(alpha(me, "Trail"), 0.35f);
    PlacePlayer({6.0f, 0.0f});
    Step(2, Dt);
    EXPECT_FLOAT_EQ(alpha(me, "Trail"), 0.7f);
    // A grasshopper's resting mark (drawn at 0.85) after a life, and under the tree.
    Enemy* hopper = PlaceEnemy(Kind::Grasshopper, {-6.0f, -6.0f});
    SceneObject& it = hopper->GetSceneObject();
    hopper->Destroy();
    // Dying must leave the drawn value in place, because the next life starts from it.
    EXPECT_FLOAT_EQ(alpha(it, "Zz"), 0.85f);
    it.SetParent(World().EnemyContainer());
    it.SetActive(true);
    it.GetTransform().SetPosition({0.3f, 0.0f, 0.0f});
    Step(2, Dt);
    // The tree still stands at the origin and the grasshopper is 0.3 from its centre, so the mark
    // is halved too: 0.85 * 0.5 = 0.425.
    EXPECT_FLOAT_EQ(alpha(it, "Zz"), 0.425f);
}

TEST_F(CreatureTest, AStingCostsAPointOnTheShellEvenHiddenAndNothingOnTheClaws) {
    struct Case {
        const char* Name;
        // Each sting starts 3 units from the creature and flies straight at it, so the direction
        // alone decides which part it meets.
        glm::vec2 From, Direction;
        bool Hidden;
        int HealthAfter;
    };
    const Case cases[] = {
        {"into the claws", {0.0f, 3.0f}, {0.0f, -1.0f}, false, 3},
        {"into the shell from behind", {0.0f, -3.0f}, {0.0f, 1.0f}, false, 2},
        {"into the shell of a hidden creature", {3.0f, 0.0f}, {-1.0f, 0.0f}, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ClearMeadow();
        Player().Setup();
        CameraController::Instance->KillShake();
        if (c.Hidden) {
            PlaceTree({0.0f, 0.0f});
        }
        SceneObject* o = PlaceFromPool(PT::Sting, c.From, World().EnemyContainer());
        o->GetComponent<Sting>()->SetDirection({c.Direction, 0.0f});
        // By the positions noted further down, a sting covers 6 units a second. In 1.2 seconds
        // that is 7.2 units, more than twice the way to the creature.
        StepSeconds(1.2f, Dt);
        // The sting is used up in all three cases, also on the claws, where it does no harm.
        EXPECT_FALSE(o->ActiveInHierarchy());
        EXPECT_EQ(Player().CurrentHealth(), c.HealthAfter);
    }
    // One that misses flies on out of the meadow and goes back to its pool out there, so
    // stray stings never pile up.
    ClearMeadow();
    SceneObject* stray = PlaceFromPool(PT::Sting, {5.0f, 5.0f}, World().EnemyContainer());
    // Starting at x = 5, it gets to 5 + 9 = 14 after 1.5 seconds and to 5 + 15 = 20 after 2.5.
    stray->GetComponent<Sting>()->SetDirection({1.0f, 0.0f, 0.0f});
    StepSeconds(1.5f, Dt); // x = 14: past the hedge, still in flight
    EXPECT_TRUE(stray->ActiveInHierarchy());
    StepSeconds(1.0f, Dt); // x = 20: past the world by more than 4
    EXPECT_FALSE(stray->ActiveInHierarchy());
}

TEST_F(CreatureTest, PuddlesSlowOnceAndGiveTheFullSpeedBackWhenLeftOrFading) {
    // Read before any puddle exists, so it can serve as the measure for every later check.
    const float full = Player().CurrentMovementSpeed();
    SceneObject* a = PlaceFromPool(PT::Puddle, {0.0f, 0.0f}, World().EnemyContainer());
    // The second puddle overlaps the first, so the creature stands in both. Slowing for each would
    // leave a quarter of the speed.
    PlaceFromPool(PT::Puddle, {0.4f, 0.0f}, World().EnemyContainer());
    Step(3, Dt);
    EXPECT_FLOAT_EQ(Player().CurrentMovementSpeed(), full * 0.5f); // once, not twice
    PlacePlayer({5.0f, 5.0f});
    Step(3, Dt);
    EXPECT_FLOAT_EQ(Player().CurrentMovementSpeed(), full);
    // Standing in one as it starts to fade: the full speed comes back at once.
    PlacePlayer({0.0f, 0.0f});
    Step(3, Dt);
    EXPECT_FLOAT_EQ(Player().CurrentMovementSpeed(), full * 0.5f);
    StepSeconds(5.0f, Dt);
    ASSERT_TRUE(a->GetComponent<Puddle>()->Fading());
    // The creature has not moved, so the speed comes back through the fading alone. Both puddles
    // were placed together, so neither may still hold it back.
    EXPECT_FLOAT_EQ(Player().CurrentMovementSpeed(), full);
    // A fading puddle slows nobody, and it is gone once faded.
    PlacePlayer({5.0f, 5.0f});
    Step(3, Dt);
    PlacePlayer({0.0f, 0.0f});
    Step(3, Dt);
    EXPECT_FLOAT_EQ(Player().CurrentMovementSpeed(), full);
    StepSeconds(1.5f, Dt);
    EXPECT_EQ(CountActive(PT::Puddle), 0);
}

TEST_F(CreatureTest, AFrogLeavesAPuddleWhereItFallsInAndAfterEveryJump) {
    PlacePlayer({-9.0f, -9.0f});
    Enemy* frog = World().SpawnEnemy(Kind::Frog);
    frog->GetTransform().SetPosition({5.0f, 5.0f, -10.0f});
    int landings = 0;
    bool grounded = false;
    for (int frame = 0; frame < 30 * 12 && landings < 3; ++frame) {
        Step(1, Dt);
        // Counts the change from air to ground. The flag starts as false, so the first fall into
        // the meadow counts as a landing too.
        if (frog->IsGrounded() && !grounded) {
            ++landings;
        }
        grounded = frog->IsGrounded();
    }
    ASSERT_EQ(landings, 3);
    // Puddles vanish with time, so the count matches the landings as long as the first puddle is
    // still there at the third one.
    EXPECT_EQ(CountActive(PT::Puddle), 3);
}

TEST_F(CreatureTest, ASlidingCoinCannotBeCollectedUntilItStops) {
    auto& record = SaveGameController::Instance->SaveGameData();
    const int coins = record.Coin;
    // The two values decide the slide and are queued right before the spawn, so that nothing else
    // draws them first.
    Random::QueueValuesForTests({1.0f, 0.0f}); // slides one unit to the right
    World().SpawnCoin({0.0f, 3.0f, 0.0f});
    ASSERT_EQ(CountActive(PT::Coin), 1);
    SceneObject* coin = Active(PT::Coin).front();
    PlacePlayer({0.3f, 3.0f}); // over it while it slides
    Step(3, Dt);
    EXPECT_TRUE(coin->ActiveInHierarchy());
    EXPECT_TRUE(coin->GetComponent<Item>()->IsMoving());
    // The creature steps away before the coin comes to rest, so the coin can be seen lying still
    // before it is collected.
    PlacePlayer({0.0f, 0.0f});
    StepSeconds(0.7f, Dt);
    EXPECT_FALSE(coin->GetComponent<Item>()->IsMoving());
    EXPECT_NEAR(coin->GetTransform().Position().x, 1.0f, 1e-4f);
    PlacePlayer({1.0f, 3.0f});
    Step(3, Dt);
    EXPECT_FALSE(coin->ActiveInHierarchy());
    EXPECT_EQ(record.Coin, coins + 1);
    // The coin is saved with the rest of the record.
    SaveGameController::Instance->LoadGame();
    // The total is asked for again after loading, so a coin counted in memory but not stored would
    // show up as missing.
    EXPECT_EQ(SaveGameController::Instance->SaveGameData().Coin, coins + 1);
}

TEST_F(CreatureTest, BreakingARockOrABushPlaysItsOwnEffectAndMayDropACoin) {
    using PP = PoolController::PoolParticleType;
    // Each round names the effect that must play and the other prop's effect, which must stay
    // silent, so a mix-up between the two fails in both directions.
    for (auto [type, effect, other] : {std::tuple{PT::Rock, PP::RockDestroy, PP::BushDestroy},
                                       std::tuple{PT::Bush, PP::BushDestroy, PP::RockDestroy}}) {
        SCOPED_TRACE(PoolController::PoolTypeName(type));
        ClearMeadow();
        // The rock's effect could still be running when the bush has its turn, and would then be
        // taken for a wrong effect.
        Pools().ReturnAllPooledParticleSystems();
        SceneObject* prop = PlaceFromPool(type, {0.0f, 2.0f}, World().EnvironmentContainer());
        Step(1, Dt);
        // Queued after the prop has settled for a frame and just before the creature reaches it,
        // so that the coin's chance is the draw that gets this value.
        Random::QueueValuesForTests({0.2f}); // the coin's chance comes up (0.2 <= 0.35)
        PlacePlayer({0.0f, 2.0f});
        Step(3, Dt);
        EXPECT_FALSE(prop->ActiveInHierarchy());
        auto playing = [&](PP p) {
            // An effect may run on any system of its pool, so all of them are searched.
            for (const auto& ps : Pools().ParticlePool(p)->ParticleSystemList) {
                if (ps->IsPlaying()) {
                    return true;
                }
            }
            return false;
        };
        EXPECT_TRUE(playing(effect));
        EXPECT_FALSE(playing(other));
        EXPECT_EQ(CountActive(PT::Coin), 1);
    }
}

TEST_F(CreatureTest, ALeafHurtsOnlyInTheOpen) {
    // The leaf is dropped on the creature's own spot in the open. Its shadow is there by 0.6
    // seconds, and by 3.2 seconds the leaf has landed and both are gone.
    World().DropLeafAt({0.0f, 0.0f});
    ASSERT_EQ(CountActive(PT::Leaf), 1);
    EXPECT_EQ(CountActive(PT::LeafShadow), 0); // the shadow comes after a short wait
    StepSeconds(0.6f, Dt);
    EXPECT_EQ(CountActive(PT::LeafShadow), 1);
    StepSeconds(2.6f, Dt);
    EXPECT_EQ(CountActive(PT::Leaf), 0);
    EXPECT_EQ(CountActive(PT::LeafShadow), 0);
    EXPECT_EQ(Player().CurrentHealth(), 2);
    EXPECT_EQ(Player().LastDamageCause(), PlayerController::DamageCause::Leaf);
    // Under a tree: destroyed a moment after landing, no harm.
    PlaceTree({0.0f, 0.0f});
    Step(2, Dt);
    World().DropLeafAt({0.0f, 0.0f});
    StepSeconds(3.2f, Dt);
    EXPECT_EQ(CountActive(PT::Leaf), 0);
    // The health is still the 2 left by the first leaf; a second hit would make it 1.
    EXPECT_EQ(Player().CurrentHealth(), 2);
}

TEST_F(CreatureTest, WalkersTurnSeeThroughUnderATreeAndFliersDoNot) {
    // The creature stays clear of the tree, so the fading seen here comes from the enemy's own
    // contact.
    PlacePlayer({6.0f, 6.0f});
    PlaceTree({0.0f, 0.0f});
    Step(2, Dt);
    struct Case {
        Kind Type;
        float AlphaUnder;
    };
    // Ants, grasshoppers and frogs are halved under the tree, while butterflies and bees keep full
    // opacity.
    for (const Case& c : {Case{Kind::Ant, 0.5f}, Case{Kind::Grasshopper, 0.5f}, Case{Kind::Frog, 0.5f},
                          Case{Kind::Butterfly, 1.0f}, Case{Kind::Bee, 1.0f}}) {
        Enemy* e = World().SpawnEnemy(c.Type);
        ASSERT_NE(e, nullptr);
        SCOPED_TRACE(e->GetSceneObject().Name());
        e->GetTransform().SetPosition({0.3f, 0.0f, 0.0f});
        Step(2, Dt);
        auto* body = e->GetSceneObject().GetComponentInChildren<SpriteRenderer>();
        ASSERT_NE(body, nullptr);
        EXPECT_FLOAT_EQ(body->GetColor().a, c.AlphaUnder);
        e->GetTransform().SetPosition({-8.0f, -8.0f, 0.0f});
        Step(2, Dt);
        // Checked for all kinds: a walker has to regain its full alpha after leaving, and a flier
        // must not have changed.
        EXPECT_FLOAT_EQ(body->GetColor().a, 1.0f);
        // Taken out before the next kind comes, so that one enemy at a time is tried against the
        // tree.
        Pools().ReturnPooledObject(World().EnemyTypeToPoolType(c.Type), &e->GetSceneObject());
    }
}

TEST_F(CreatureTest, AFrogDiesWithItsOwnEffectAndSound) {
    using PP = PoolController::PoolParticleType;
    using SE = AudioController::SoundEffectType;
    struct Case {
        Kind Type;
        PP Effect, NotEffect;
        SE Sound, NotSound;
    };
    // Sounds are recognised by their clip, since any of the sources may be the one that plays it.
    const auto& sounds = AssetController::Instance->AudioAsset().SoundEffectDictionary;
    auto heard = [&](SE type) {
        for (AudioSource* source : AudioController::Instance()->SoundEffectsAudioSources()) {
            if (source->IsPlaying() && source->Clip() == sounds.at(type).AudioClip) {
                return true;
            }
        }
        return false;
    };
    auto playing = [&](PP p) {
        for (const auto& ps : Pools().ParticlePool(p)->ParticleSystemList) {
            if (ps->IsPlaying()) {
                return true;
            }
        }
        return false;
    };
    for (const Case& c :
         {Case{Kind::Frog, PP::FrogDestroy, PP::EnemyDestroy, SE::FrogDestroy, SE::EnemyDestroy},
          Case{Kind::Ant, PP::EnemyDestroy, PP::FrogDestroy, SE::EnemyDestroy, SE::FrogDestroy}}) {
        ClearMeadow();
        Pools().ReturnAllPooledParticleSystems();
        // The frog's sound may still be running when the ant's case begins, where it must not be
        // heard, so all sources are silenced first.
        for (AudioSource* source : AudioController::Instance()->SoundEffectsAudioSources()) {
            source->Stop();
        }
        Enemy* e = PlaceEnemy(c.Type, {5.0f, 5.0f});
        ASSERT_NE(e, nullptr);
        SCOPED_TRACE(e->GetSceneObject().Name());
        Step(1, Dt);
        // Killed by a direct call, so effect and sound are shown to belong to the death itself and
        // not to a contact with the creature.
        e->Destroy();
        EXPECT_TRUE(playing(c.Effect));
        EXPECT_FALSE(playing(c.NotEffect));
        EXPECT_TRUE(heard(c.Sound));
        EXPECT_FALSE(heard(c.NotSound));
    }
}

TEST_F(CreatureTest, ATreeStaysSeeThroughWhileTheHiddenCreatureIsUnderIt) {
    PlacePlayer({6.0f, 0.0f});
    Tree* tree = PlaceTree({0.0f, 0.0f})->GetComponent<Tree>();
    Step(2, Dt);
    EXPECT_FLOAT_EQ(tree->Alpha(), 1.0f);
    Enemy* ant = PlaceEnemy(Kind::Ant, {0.3f, 0.0f});
    Step(2, Dt);
    EXPECT_FLOAT_EQ(tree->Alpha(), 0.5f); // a walker under it
    ant->GetTransform().SetPosition({-8.0f, -8.0f, 0.0f});
    Step(3, Dt);
    // With nobody left beneath it the tree turns solid again, which gives the second half a clean
    // starting point.
    EXPECT_FLOAT_EQ(tree->Alpha(), 1.0f);
    PlacePlayer({0.0f, 0.0f});
    Step(2, Dt);
    EXPECT_TRUE(Player().IsHidden());
    EXPECT_FLOAT_EQ(tree->Alpha(), 0.5f);
    // The ant respects hiding, so it can stand close behind the creature without harm to either
    // and be moved out again.
    ant->GetTransform().SetPosition({0.0f, -0.9f, 0.0f}); // walks in behind...
    Step(2, Dt);
    ant->GetTransform().SetPosition({-8.0f, -8.0f, 0.0f}); // ...and out again
    Step(3, Dt);
    // The ant's leaving must not make the tree solid while the creature is still beneath it. A
    // tree that restored itself on any exit would show 1.0 here.
    EXPECT_FLOAT_EQ(tree->Alpha(), 0.5f);
    PlacePlayer({6.0f, 0.0f});
    Step(3, Dt);
    // The creature was the last one under the tree, so its leaving restores the tree and ends the
    // hiding together.
    EXPECT_FLOAT_EQ(tree->Alpha(), 1.0f);
    EXPECT_FALSE(Player().IsHidden());
}

} // namespace
