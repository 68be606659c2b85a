/*
 * Exercises PoolController on a small set of pools built in code: rocks that may or may not grow,
 * two bushes, one pop-up and one particle effect. The fixture builds the controller from
 * templates, and a helper plays the caller that moves an object into the world and switches it on;
 * the tests then check what the controller hands out, grows or takes back. The controller is
 * reached through a static Instance that outlives a single test, so the fixture clears it before
 * and after each one, and a test that builds a second controller clears it again itself.
 */
#include "platform/render/ParticleSystem.h"
#include "pool/PoolController.h"
#include "support/Harness.h"

namespace {
using PoolType = PoolController::PoolType;
using ParticleType = PoolController::PoolParticleType;

// Stands in for a pop-up's animator and turns the order of two steps into a string. If the
// controller moved the pop-up back to its container before stopping it, the parent would no longer
// be World and the entry would read "stopped-elsewhere".
class PopUpRecorder : public Component, public PooledPopUpAnimator {
public:
    explicit PopUpRecorder(CallRecord& r) : _r(r) {}
    void StopAnimationAndPool() override {
        // The animation is stopped while the pop-up is still out in the world.
        _r.Add(GetSceneObject().Parent() && GetSceneObject().Parent()->Name() == "World"
                   ? "stopped-in-world"
                   : "stopped-elsewhere");
    }

private:
    CallRecord& _r;
};

class PoolTest : public Harness {
protected:
    PoolTest() { PoolController::Instance.Reset(); }
    ~PoolTest() override { PoolController::Instance.Reset(); }

    // The order of the entries matters: the containers become children of the controller in this
    // order, object pools first and the particle pool last. Rock is therefore child 0, Bush 1, the
    // pop-up 2 and PlayerHit 3, and the naming test looks them up by those indexes.
    PoolController* MakePools(int rocks, bool canGrow = true, bool exclude = false) {
        PoolController::Settings s;
        PoolController::PoolData rock;
        rock.ObjectTemplate = MakeTemplate("Rock", [](SceneObject&) {});
        rock.Amount = rocks;
        rock.CanGrow = canGrow;
        s.PoolDictionary.emplace_back(PoolType::Rock, rock);
        PoolController::PoolData bush;
        bush.ObjectTemplate = MakeTemplate("Bush", [](SceneObject&) {});
        bush.Amount = 2;
        s.PoolDictionary.emplace_back(PoolType::Bush, bush);
        PoolController::PoolData popUp;
        popUp.ObjectTemplate =
            MakeTemplate("PopUp", [this](SceneObject& o) { o.AddComponent<PopUpRecorder>(rec); });
        popUp.Amount = 1;
        s.PoolDictionary.emplace_back(PoolType::WorldUIImageAndText, popUp);
        PoolController::PoolParticleData hit;
        // The effect has a second particle system on a child object, so playing and stopping run
        // on a small hierarchy and not just on one component.
        hit.ObjectTemplate = MakeTemplate("Hit", [](SceneObject& o) {
            o.AddComponent<ParticleSystem>();
            SceneObject::Create("Sparks", &o)->AddComponent<ParticleSystem>();
        });
        hit.Amount = 1;
        s.PoolParticleDictionary.emplace_back(ParticleType::PlayerHit, hit);
        s.ExcludeObjectsFromReturnAllPoolMethod = exclude;
        // Bush is listed whatever the flag says, so a test can show that the list has no effect
        // until the flag is on.
        s.ExcludedObjectsFromPoolList = {PoolType::Bush};
        auto* o = SceneObject::Create("Pool Controller");
        return o->AddComponent<PoolController>(std::move(s));
    }
    // Asking the pool neither moves nor activates the object, so a second request would get the
    // same one. Changing the parent and switching it on is what marks it as taken. Returns null
    // when the pool has nothing to give.
    SceneObject* Take(PoolController* pools, PoolType type) {
        SceneObject* o = pools->GetPooledObject(type);
        if (o) {
            o->SetParent(world);
            o->SetActive(true);
        }
        return o;
    }
    // PopUpRecorder compares the parent's name with this one, so the two strings must stay equal.
    SceneObject* world = SceneObject::Create("World");
};

TEST_F(PoolTest, ContainersAndClonesAreNamedAndAnEmptyPoolGrows) {
    auto* pools = MakePools(3);
    SceneObject& root = pools->GetSceneObject();
    ASSERT_EQ(root.ChildCount(), 4u);
    EXPECT_EQ(root.GetChild(0)->Name(), "Rock Container");
    EXPECT_EQ(root.GetChild(2)->Name(), "WorldUIImageAndText Container");
    EXPECT_EQ(root.GetChild(3)->Name(), "PlayerHit Particle Container");
    SceneObject* container = root.GetChild(0);
    ASSERT_EQ(container->ChildCount(), 3u);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(container->GetChild(k)->Name(), "Pool Rock (" + std::to_string(k) + ")");
        EXPECT_FALSE(container->GetChild(k)->ActiveSelf());
    }
    EXPECT_EQ(root.GetChild(3)->GetChild(0)->Name(), "Pool Particle System PlayerHit (0)");
    for (int k = 0; k < 3; ++k) {
        Take(pools, PoolType::Rock);
    }
    // Handing out the last rock does not grow the pool; the next request, which finds none left,
    // does.
    EXPECT_EQ(pools->GrowthCount(), 0);
    SceneObject* grown = pools->GetPooledObject(PoolType::Rock);
    ASSERT_NE(grown, nullptr);
    // The number goes on from the clones made at the start: 0 to 2 exist, so the new one is 3.
    EXPECT_EQ(grown->Name(), "Pool Rock (3)");
    EXPECT_EQ(grown->Parent(), container); // taking does not move it
    EXPECT_FALSE(grown->ActiveSelf());
    EXPECT_EQ(pools->GetPooledObject(PoolType::Rock), grown); // left in the container: same again
    EXPECT_EQ(pools->Pool(PoolType::Rock)->PooledObjectList.size(), 4u);
    EXPECT_EQ(pools->GrowthCount(), 1);
}

TEST_F(PoolTest, ReturnedObjectsGoToTheBackSoTheyAreReusedInRotation) {
    auto* pools = MakePools(3);
    SceneObject* a = Take(pools, PoolType::Rock);
    EXPECT_EQ(a->Name(), "Pool Rock (0)");
    pools->ReturnPooledObject(PoolType::Rock, a);
    SceneObject* container = pools->Pool(PoolType::Rock)->ContainerTransform.Get();
    // With rock 0 away the container holds rocks 1 and 2. The return appends it, giving 1, 2, 0,
    // so it sits at index 2 and the next request gets rock 1 from the front.
    EXPECT_EQ(container->GetChild(2), a);
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_EQ(pools->GetPooledObject(PoolType::Rock)->Name(), "Pool Rock (1)");
}

TEST_F(PoolTest, AFixedPoolRunsDryAndAMissingEntryIsLoggedOnce) {
    auto* pools = MakePools(1, false);
    EXPECT_NE(Take(pools, PoolType::Rock), nullptr);
    EXPECT_EQ(pools->GetPooledObject(PoolType::Rock), nullptr);
    // Frog was never configured. It is asked for twice so that the count below can tell one log
    // line per pool from one per request.
    EXPECT_EQ(pools->GetPooledObject(PoolType::Frog), nullptr);
    EXPECT_EQ(pools->GetPooledObject(PoolType::Frog), nullptr);
    pools->PlayParticleSystemAtLocation(ParticleType::Land, {0, 0, 0});
    int lines = 0;
    for (const auto& e : logs.Entries) {
        lines += e.Message.find("pool Frog has no entry") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(logs.Contains("particle pool Land has no entry"));
}

TEST_F(PoolTest, BusyParticlePoolGrowsWithoutPlayingTheRequest) {
    auto* pools = MakePools(1);
    // A frame has to pass first, or an effect that plays on start would not have had its chance to
    // show it.
    Step();
    const auto* pool = pools->ParticlePool(ParticleType::PlayerHit);
    ParticleSystem* first = pool->ParticleSystemList[0].Get();
    EXPECT_FALSE(first->IsPlaying()); // play-on-start was switched off
    pools->PlayParticleSystemAtLocation(ParticleType::PlayerHit, {1, 2, 0});
    EXPECT_TRUE(first->IsPlaying());
    EXPECT_EQ(pool->ParticleTransformList[0]->GetTransform().Position(), glm::vec3(1, 2, 0));
    // The only effect is still playing, so this request adds a second one and is itself dropped.
    pools->PlayParticleSystemAtLocation(ParticleType::PlayerHit, {5, 5, 0});
    ASSERT_EQ(pool->ParticleSystemList.size(), 2u);
    ParticleSystem* second = pool->ParticleSystemList[1].Get();
    Step();
    EXPECT_FALSE(second->IsPlaying()); // added idle: it serves the next request
    EXPECT_EQ(pool->ParticleTransformList[1]->Name(), "Pool Particle System PlayerHit (1)");
    pools->PlayParticleSystemAtLocation(ParticleType::PlayerHit, {5, 5, 0});
    EXPECT_TRUE(second->IsPlaying());
    // Return-all stops and clears every effect with its children; they stay put.
    pools->ReturnAllPooledParticleSystems();
    EXPECT_FALSE(first->IsPlaying());
    EXPECT_FALSE(second->IsPlaying());
    EXPECT_EQ(first->ParticleCount(), 0);
    EXPECT_TRUE(pool->ParticleTransformList[0]->ActiveSelf());
}

// An effect that ran out rests outside the frame walks; played again, it runs in full.
TEST_F(PoolTest, AnEffectThatRanOutPlaysAgainInFull) {
    auto* pools = MakePools(1);
    Step();
    ParticleSystem* effect = pools->ParticlePool(ParticleType::PlayerHit)->ParticleSystemList[0].Get();
    // The first pass lets the effect run out; the second plays it from that rested state, which is
    // the case under test.
    for (int round = 0; round < 2; ++round) {
        pools->PlayParticleSystemAtLocation(ParticleType::PlayerHit, {1, 2, 0});
        EXPECT_TRUE(effect->IsPlaying()) << round;
        // No frame has passed since the call, so the first particles must come out within the play
        // call itself.
        EXPECT_GT(effect->ParticleCount(), 0) << round;
        StepSeconds(3.0f);
        EXPECT_FALSE(effect->IsPlaying()) << round;
        EXPECT_EQ(effect->ParticleCount(), 0) << round;
    }
}

TEST_F(PoolTest, ReturnAllHonoursExclusionsOnlyWithTheFlagAndStopsPopUpsFirst) {
    // Both passes use two rocks, one for the world and one for the hidden parent, and differ only
    // in the flag.
    for (bool exclude : {false, true}) {
        PoolController::Instance.Reset();
        auto* pools = MakePools(2, true, exclude);
        SceneObject* rock = Take(pools, PoolType::Rock);
        SceneObject* bush = Take(pools, PoolType::Bush);
        SceneObject* popUp = Take(pools, PoolType::WorldUIImageAndText);
        // An object under an inactive parent is left alone.
        SceneObject* hiddenParent = SceneObject::Create("Hidden");
        SceneObject* rock2 = Take(pools, PoolType::Rock);
        rock2->SetParent(hiddenParent);
        hiddenParent->SetActive(false);
        rec.Clear();
        pools->ReturnAllPooledObjects();
        EXPECT_EQ(rock->Parent(), pools->Pool(PoolType::Rock)->ContainerTransform.Get());
        // The bush stays active exactly when the flag is on: false gives a returned bush, true one
        // still out.
        EXPECT_EQ(bush->ActiveSelf(), exclude) << exclude;
        EXPECT_EQ(popUp->ActiveSelf(), false);
        EXPECT_THAT(rec.Calls, ::testing::ElementsAre("stopped-in-world"));
        EXPECT_EQ(rock2->Parent(), hiddenParent);
        SceneObject::Destroy(&pools->GetSceneObject());
        Step();
    }
}

} // namespace
