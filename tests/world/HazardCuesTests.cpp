// What lets the player read a hazard in the real meadow: a bug on the ground under a tree
// shows through the canopy, fliers, jumpers in the air and stings are drawn over the
// canopies, and a jumper's shadow carries a ring that closes in as it comes down.
#include "platform/render/Sprite.h"
#include "world/EnemyKinds.h"
#include "world/HazardCues.h"
#include "world/MeadowFixture.h"

namespace {

// The trees' canopies are drawn at this order; what must read over them draws above it.
constexpr int CanopyOrder = 20;

class HazardCuesTest : public MeadowTest {
protected:
    void SetUp() override {
        Load();
        StartQuietRun();
        ClearMeadow();
        PlacePlayer({-8.0f, -8.0f}); // out of the way
    }
    SpriteRenderer* Renderer(SceneObject& o, const char* child) {
        SceneObject* c = o.FindInChildren(child);
        return c ? c->GetComponent<SpriteRenderer>() : nullptr;
    }
};

TEST_F(HazardCuesTest, ABugUnderACanopyShowsThroughItAndOnlyThere) {
    PlaceFromPool(PT::Tree, {3.0f, 3.0f}, World().TreeContainer());
    Enemy* ant = PlaceEnemy(Kind::Ant, {3.0f, 3.0f});
    ASSERT_NE(ant, nullptr);
    SceneObject& o = ant->GetSceneObject();
    SpriteRenderer* body = Renderer(o, "Body");
    SpriteRenderer* ghost = Renderer(o, "Silhouette");
    ASSERT_NE(body, nullptr);
    ASSERT_NE(ghost, nullptr);
    auto* look = o.GetComponent<HazardLook>();
    ASSERT_NE(look, nullptr);
    struct Case {
        const char* Name;
        glm::vec2 At;
        bool Through;
    };
    const Case cases[] = {
        {"on the trunk", {3.0f, 3.0f}, true},
        {"at the canopy's rim", {4.5f, 3.0f}, true},
        {"in the open beside it", {6.0f, 3.0f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        o.GetTransform().SetPosition({c.At, 0.0f});
        Step(3, Dt);
        EXPECT_EQ(look->ShowingThroughCanopy(), c.Through);
        EXPECT_EQ(ghost->Enabled(), c.Through);
        EXPECT_LT(body->SortingOrder(), CanopyOrder); // the bug itself stays on the ground
        if (c.Through) {
            EXPECT_GT(ghost->SortingOrder(), CanopyOrder);
            EXPECT_EQ(ghost->GetSprite(), body->GetSprite()); // the frame it walks in now
            EXPECT_LT(ghost->GetColor().r, 0.5f);             // dark, and see-through
            EXPECT_LT(ghost->GetColor().a, 1.0f);
        }
    }
}

TEST_F(HazardCuesTest, FliersJumpersInTheAirAndStingsDrawOverTheCanopies) {
    for (Kind flier : {Kind::Bee, Kind::Butterfly}) {
        Enemy* e = PlaceEnemy(flier, {2.0f, 2.0f});
        ASSERT_NE(e, nullptr);
        EXPECT_GT(Renderer(e->GetSceneObject(), "Body")->SortingOrder(), CanopyOrder);
    }
    SceneObject* sting = PlaceFromPool(PT::Sting, {0.0f, 0.0f}, World().EnemyContainer());
    auto* stingLook = sting->GetComponent<SpriteRenderer>();
    EXPECT_GT(stingLook->SortingOrder(), CanopyOrder);
    EXPECT_GE(stingLook->GetSprite()->Size.y, 0.7f); // no longer a dash of a few pixels

    // A grasshopper falling in: over the canopies while it is in the air, back on the ground
    // once it lands.
    Enemy* hopper = World().SpawnEnemy(Kind::Grasshopper);
    ASSERT_NE(hopper, nullptr);
    hopper->GetTransform().SetPosition({2.0f, -3.0f, -10.0f});
    Step(2, Dt);
    SpriteRenderer* body = Renderer(hopper->GetSceneObject(), "Body");
    EXPECT_GT(body->SortingOrder(), CanopyOrder);
    StepSeconds(2.0f, Dt);
    ASSERT_TRUE(hopper->IsGrounded());
    EXPECT_LT(body->SortingOrder(), CanopyOrder);
}

TEST_F(HazardCuesTest, AJumpersRingClosesInOnItsShadowAsItComesDown) {
    Enemy* hopper = World().SpawnEnemy(Kind::Grasshopper);
    ASSERT_NE(hopper, nullptr);
    hopper->GetTransform().SetPosition({2.0f, -3.0f, -10.0f});
    Step(1, Dt);
    std::vector<SceneObject*> shadows = Active(PT::GrasshopperShadow);
    ASSERT_EQ(shadows.size(), 1u);
    SceneObject* ring = shadows[0]->FindInChildren("Landing Ring");
    ASSERT_NE(ring, nullptr);
    auto width = [&] { return ring->GetTransform().LossyScale().x; };
    auto alpha = [&] { return ring->GetComponent<SpriteRenderer>()->GetColor().a; };
    EXPECT_GT(ring->GetComponent<SpriteRenderer>()->SortingOrder(), CanopyOrder);
    float lastWidth = width(), lastAlpha = alpha();
    EXPECT_GT(lastWidth, 2.0f); // high up: wide around the spot
    int frames = 0;
    while (hopper->GetTransform().Position().z < -0.5f && frames++ < 200) {
        Step(1, Dt);
        EXPECT_LE(width(), lastWidth + 1e-4f);
        EXPECT_GE(alpha(), lastAlpha - 1e-4f);
        lastWidth = width();
        lastAlpha = alpha();
    }
    EXPECT_LT(lastWidth, 1.3f); // almost down: about the shadow's own size
    EXPECT_GT(lastAlpha, 0.85f);
}
} // namespace
