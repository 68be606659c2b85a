#include "platform/physics/Physics2D.h"
#include "support/Harness.h"

#include <cmath>
#include <limits>

using ::testing::ElementsAre;

namespace {

// Records trigger callbacks as "<id>.Enter(<other object>)".
class TriggerRecorder : public Component {
public:
    TriggerRecorder(CallRecord& r, std::string id) : _r(r), _id(std::move(id)) {}
    void OnTriggerEnter2D(Collider2D& other) override {
        _r.Add(_id + ".Enter(" + other.GetSceneObject().Name() + ")");
    }
    void OnTriggerStay2D(Collider2D& other) override {
        _r.Add(_id + ".Stay(" + other.GetSceneObject().Name() + ")");
    }
    void OnTriggerExit2D(Collider2D& other) override {
        _r.Add(_id + ".Exit(" + other.GetSceneObject().Name() + ")");
    }

private:
    CallRecord& _r;
    std::string _id;
};

class Physics2DTest : public Harness {
protected:
    // A moving body with a trigger circle, like a creature.
    SceneObject* Mover(const std::string& name, glm::vec2 at, bool recorder = true) {
        auto* o = SceneObject::Create(name);
        o->GetTransform().SetPosition({at, 0.0f});
        o->AddComponent<Rigidbody2D>(RigidbodyType2D::Kinematic);
        auto* c = o->AddComponent<CircleCollider2D>(0.5f);
        c->SetIsTrigger(true);
        if (recorder) {
            o->AddComponent<TriggerRecorder>(rec, name);
        }
        return o;
    }
    // A static trigger without a rigid body, like a tree.
    SceneObject* Prop(const std::string& name, glm::vec2 at, bool recorder = true) {
        auto* o = SceneObject::Create(name);
        o->GetTransform().SetPosition({at, 0.0f});
        o->AddComponent<CircleCollider2D>(0.5f)->SetIsTrigger(true);
        if (recorder) {
            o->AddComponent<TriggerRecorder>(rec, name);
        }
        return o;
    }
    void FixedSteps(int n) { Step(n, Time::FixedDeltaTime); }
};

TEST_F(Physics2DTest, EnterStayExitAreDeliveredAfterTheStepToBothSides) {
    auto* mover = Mover("Ant", {-3.0f, 0.0f});
    Prop("Tree", {0.0f, 0.0f});
    auto* rb = mover->GetComponent<Rigidbody2D>();
    rb->SetVelocity({50.0f, 0.0f}); // one unit per step
    FixedSteps(1);                  // x = -2: apart
    EXPECT_TRUE(rec.Calls.empty());
    FixedSteps(1); // x = -1: the circles touch; Box2D pairs them at the end of this step
    EXPECT_TRUE(rec.Calls.empty());
    rb->SetVelocity({0.0f, 0.0f});
    FixedSteps(1);
    EXPECT_THAT(rec.Calls, ElementsAre("Ant.Enter(Tree)", "Tree.Enter(Ant)"));
    rec.Clear();
    FixedSteps(2);
    EXPECT_THAT(rec.Calls,
                ElementsAre("Ant.Stay(Tree)", "Tree.Stay(Ant)", "Ant.Stay(Tree)", "Tree.Stay(Ant)"));
    rec.Clear();
    rb->SetVelocity({-60.0f, 0.0f}); // Box2D's travel limit: 2 units a step
    FixedSteps(1);                   // apart after the step: the end shows in the next
    FixedSteps(1);
    EXPECT_THAT(rec.Calls,
                ElementsAre("Ant.Stay(Tree)", "Tree.Stay(Ant)", "Ant.Exit(Tree)", "Tree.Exit(Ant)"));
    EXPECT_EQ(PhysicsWorld::Get().TouchingTriggerCount(), 0u);
}

TEST_F(Physics2DTest, CallbacksReachTheRigidBodysObjectForAChildCollider) {
    auto* body = SceneObject::Create("Player");
    body->AddComponent<Rigidbody2D>(RigidbodyType2D::Dynamic);
    body->AddComponent<TriggerRecorder>(rec, "Player");
    auto* head = SceneObject::Create("Head", body);
    head->GetTransform().SetLocalPosition({0.0f, 0.5f, 0.0f});
    head->SetTag("Head");
    head->AddComponent<CircleCollider2D>(0.2f)->SetIsTrigger(true);
    head->AddComponent<TriggerRecorder>(rec, "HeadObj");
    Prop("Coin", {0.0f, 0.6f});
    FixedSteps(1);
    EXPECT_THAT(rec.Calls, ElementsAre("HeadObj.Enter(Coin)", "Player.Enter(Coin)", "Coin.Enter(Head)"));
}

TEST_F(Physics2DTest, DeactivationEndsContactsAndTheOtherSideHearsExit) {
    Mover("Ant", {0.0f, 0.0f});
    auto* tree = Prop("Tree", {0.3f, 0.0f});
    FixedSteps(2);
    rec.Clear();
    const int bodies = PhysicsWorld::Get().World().GetBodyCount();
    tree->SetActive(false); // returned to a pool
    EXPECT_EQ(PhysicsWorld::Get().TouchingTriggerCount(), 0u);
    // A pooled prop costs Box2D nothing: its static body goes until it is taken again.
    EXPECT_EQ(PhysicsWorld::Get().World().GetBodyCount(), bodies - 1);
    FixedSteps(1);
    // The pooled tree is inactive and hears nothing; no stay follows the exit.
    EXPECT_THAT(rec.Calls, ElementsAre("Ant.Exit(Tree)"));
    rec.Clear();
    FixedSteps(1);
    EXPECT_TRUE(rec.Calls.empty());
    // Taken from the pool again somewhere else: no contact.
    tree->GetTransform().SetPosition({10.0f, 0.0f, 0.0f});
    tree->SetActive(true);
    FixedSteps(2);
    EXPECT_TRUE(rec.Calls.empty());
    // And back onto the ant: a fresh enter.
    tree->GetTransform().SetPosition({0.2f, 0.0f, 0.0f});
    FixedSteps(1);
    EXPECT_THAT(rec.Calls, ElementsAre("Ant.Enter(Tree)", "Tree.Enter(Ant)"));
}

// An enemy that returns itself to its pool on contact, as the game's creatures do.
class PoolsItselfOnEnter : public Component {
public:
    void OnTriggerEnter2D(Collider2D&) override { GetSceneObject().SetActive(false); }
};

TEST_F(Physics2DTest, DeactivationInsideACallbackIsDeliveredInTheSamePass) {
    auto* ant = Mover("Ant", {0.0f, 0.0f});
    ant->AddComponent<PoolsItselfOnEnter>();
    Prop("Shell", {0.3f, 0.0f});
    FixedSteps(1);
    EXPECT_THAT(rec.Calls, ElementsAre("Ant.Enter(Shell)", "Shell.Enter(Ant)", "Shell.Exit(Ant)"));
    rec.Clear();
    FixedSteps(2);
    EXPECT_TRUE(rec.Calls.empty());
}

TEST_F(Physics2DTest, DestroyedObjectEndsItsContactsWithoutDangling) {
    auto* ant = Mover("Ant", {0.0f, 0.0f});
    Prop("Tree", {0.3f, 0.0f});
    FixedSteps(1);
    rec.Clear();
    SceneObject::Destroy(ant); // freed at the end of the next frame
    FixedSteps(1);
    // That frame's step still sees the ant; its exit comes when it is freed.
    EXPECT_THAT(rec.Calls, ElementsAre("Tree.Stay(Ant)", "Tree.Exit(Ant)"));
    EXPECT_EQ(PhysicsWorld::Get().TouchingTriggerCount(), 0u);
    rec.Clear();
    FixedSteps(3);
    EXPECT_TRUE(rec.Calls.empty());
}

TEST_F(Physics2DTest, LayerMatrixKeepsIgnoredLayersApart) {
    auto* ant = Mover("Ant", {0.0f, 0.0f});
    auto* tree = Prop("Tree", {0.3f, 0.0f});
    ant->SetLayer(8);
    tree->SetLayer(9);
    ant->GetComponent<CircleCollider2D>()->Refresh();
    tree->GetComponent<CircleCollider2D>()->Refresh();
    PhysicsWorld::Get().IgnoreLayerCollision(8, 9);
    EXPECT_TRUE(PhysicsWorld::Get().GetIgnoreLayerCollision(9, 8));
    FixedSteps(2);
    EXPECT_TRUE(rec.Calls.empty());
    PhysicsWorld::Get().IgnoreLayerCollision(8, 9, false);
    FixedSteps(2); // refiltered pairs are found at the end of a step
    EXPECT_THAT(rec.Calls, ElementsAre("Ant.Enter(Tree)", "Tree.Enter(Ant)"));
}

TEST_F(Physics2DTest, StaticAndKinematicTriggersMeetButTwoStaticOnesNever) {
    Prop("A", {0.0f, 0.0f});
    Prop("B", {0.2f, 0.0f});
    Mover("K1", {5.0f, 0.0f});
    Mover("K2", {5.2f, 0.0f});
    FixedSteps(1);
    EXPECT_THAT(rec.Calls, ElementsAre("K1.Enter(K2)", "K2.Enter(K1)"));
}

TEST_F(Physics2DTest, OverlapCircleAndRaycastHonourLayerMasks) {
    LayerMask::SetLayerName(10, "Tree");
    LayerMask::SetLayerName(11, "BlackBox");
    auto* tree = Prop("Tree", {3.0f, 0.0f}, false);
    tree->SetLayer(10);
    tree->GetComponent<CircleCollider2D>()->Refresh();
    auto* wall = SceneObject::Create("Wall");
    wall->SetLayer(11);
    wall->GetTransform().SetPosition({6.0f, 0.0f, 0.0f});
    wall->AddComponent<BoxCollider2D>(glm::vec2(1.0f, 4.0f));

    std::uint32_t treeMask = LayerMask::GetMask({"Tree"});
    std::uint32_t boxMask = LayerMask::GetMask({"BlackBox"});
    EXPECT_EQ(Physics2D::OverlapCircle({3.9f, 0.0f}, 0.5f, treeMask), tree->GetComponent<CircleCollider2D>());
    EXPECT_EQ(Physics2D::OverlapCircle({4.1f, 0.0f}, 0.5f, treeMask), nullptr);
    EXPECT_EQ(Physics2D::OverlapCircle({3.0f, 0.0f}, 0.5f, boxMask), nullptr);

    // The ray passes through the tree's sensor and stops at the wall's face.
    RaycastHit2D hit = Physics2D::Raycast({0.0f, 0.0f}, {1.0f, 0.0f}, 10.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.Collider->GetSceneObject().Name(), "Wall");
    EXPECT_NEAR(hit.Distance, 5.5f, 1e-3f);
    EXPECT_FALSE(Physics2D::Raycast({0.0f, 0.0f}, {1.0f, 0.0f}, 5.0f, boxMask));
    EXPECT_FALSE(Physics2D::Raycast({0.0f, 0.0f}, {1.0f, 0.0f}, 10.0f, treeMask));
    EXPECT_TRUE(Physics2D::Raycast({0.0f, 0.0f}, {1.0f, 0.0f}, 10.0f, treeMask, true));

    // Pooled away: gone from the queries.
    tree->SetActive(false);
    EXPECT_EQ(Physics2D::OverlapCircle({3.0f, 0.0f}, 0.5f, treeMask), nullptr);
}

TEST_F(Physics2DTest, BadNumbersNeverReachTheTransform) {
    auto* ant = Mover("Ant", {1.0f, 2.0f}, false);
    auto* rb = ant->GetComponent<Rigidbody2D>();
    float nan = std::numeric_limits<float>::quiet_NaN();
    rb->SetVelocity({nan, 1.0f});
    rb->SetVelocity({std::numeric_limits<float>::infinity(), 0.0f});
    FixedSteps(2);
    glm::vec3 p = ant->GetTransform().Position();
    EXPECT_FLOAT_EQ(p.x, 1.0f);
    EXPECT_FLOAT_EQ(p.y, 2.0f);
    EXPECT_TRUE(logs.Contains("not a number"));
    EXPECT_EQ(Physics2D::OverlapCircle({nan, 0.0f}, 1.0f), nullptr);
    EXPECT_FALSE(Physics2D::Raycast({0.0f, 0.0f}, {0.0f, 0.0f}, 5.0f));
    // A huge velocity is capped by Box2D's travel limit per step, not turned into NaN.
    rb->SetVelocity({1e30f, 0.0f});
    FixedSteps(1);
    EXPECT_TRUE(std::isfinite(ant->GetTransform().Position().x));
}

// Turning an object by game code turns every shape that the turn moves: a box at once, a
// circle's body when it could show (a box joins it, or the body may turn freely).
TEST_F(Physics2DTest, TurnsByGameCodeReachTheShapesTheyMove) {
    auto distanceDown = [] {
        RaycastHit2D hit = Physics2D::Raycast({0.0f, 3.0f}, {0.0f, -1.0f}, 10.0f);
        return hit ? hit.Distance : -1.0f;
    };
    const glm::quat quarter = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));
    auto* plank = SceneObject::Create("Plank");
    plank->AddComponent<Rigidbody2D>(RigidbodyType2D::Kinematic);
    plank->AddComponent<BoxCollider2D>(glm::vec2(4.0f, 0.2f));
    FixedSteps(1);
    EXPECT_NEAR(distanceDown(), 2.9f, 1e-3f);
    plank->GetTransform().SetRotation(quarter);
    FixedSteps(1);
    EXPECT_NEAR(distanceDown(), 1.0f, 1e-3f);
    plank->SetActive(false);

    auto* ball = SceneObject::Create("Ball");
    ball->AddComponent<Rigidbody2D>(RigidbodyType2D::Dynamic);
    ball->AddComponent<CircleCollider2D>(0.5f);
    FixedSteps(1);
    ball->GetTransform().SetRotation(quarter);
    FixedSteps(1);
    EXPECT_NEAR(distanceDown(), 2.5f, 1e-3f);
    ball->AddComponent<BoxCollider2D>(glm::vec2(4.0f, 0.2f));
    FixedSteps(1);
    EXPECT_NEAR(distanceDown(), 1.0f, 1e-3f);
    EXPECT_NEAR(ball->GetTransform().EulerAngles().z, 90.0f, 1e-3f);

    // Let loose after a turn, the body starts from the object's angle, not an older one.
    auto* wheel = SceneObject::Create("Wheel");
    wheel->GetTransform().SetPosition({10.0f, 0.0f, 0.0f});
    auto* rb = wheel->AddComponent<Rigidbody2D>(RigidbodyType2D::Dynamic);
    wheel->AddComponent<CircleCollider2D>(0.5f);
    FixedSteps(1);
    wheel->GetTransform().SetRotation(quarter);
    FixedSteps(1);
    rb->SetFreezeRotation(false);
    FixedSteps(2);
    EXPECT_NEAR(wheel->GetTransform().EulerAngles().z, 90.0f, 1e-3f);
    EXPECT_NEAR(rb->Body()->GetAngle(), glm::radians(90.0f), 1e-4f);
}

TEST_F(Physics2DTest, BodiesFollowObjectsMovedByGameCodeAndKeepTheirHeight) {
    auto* ant = Mover("Ant", {0.0f, 0.0f}, false);
    ant->GetTransform().SetPosition({4.0f, 4.0f, -10.0f});
    auto* rb = ant->GetComponent<Rigidbody2D>();
    rb->SetVelocity({5.0f, 0.0f});
    FixedSteps(1);
    glm::vec3 p = ant->GetTransform().Position();
    EXPECT_NEAR(p.x, 4.1f, 1e-4f);
    EXPECT_NEAR(p.y, 4.0f, 1e-4f);
    EXPECT_FLOAT_EQ(p.z, -10.0f);
}

} // namespace

// A body moving at a steady speed, drawn between steps: at 60 and 144 frames a second the
// drawn pose (sprites, camera) moves every frame, while the transform keeps the simulated
// pose, which only changes on the 50 Hz steps.
TEST_F(Physics2DTest, InterpolatedBodiesAreDrawnMovingEveryFrameAtAnyFrameRate) {
    for (float dt : {1.0f / 60.0f, 1.0f / 144.0f}) {
        SCOPED_TRACE(dt);
        auto* o = SceneObject::Create("Creature");
        auto* rb = o->AddComponent<Rigidbody2D>(RigidbodyType2D::Dynamic);
        o->AddComponent<CircleCollider2D>(0.4f);
        rb->SetInterpolation(RigidbodyInterpolation2D::Interpolate);
        auto* claw = SceneObject::Create("Claw", o);
        claw->GetTransform().SetLocalPosition({0.0f, 0.5f, 0.0f});
        Step();
        rb->SetVelocity({3.0f, 0.0f});
        Step(3, dt);
        float lastDrawn = o->GetTransform().DrawPosition().x;
        float lastSimulated = o->GetTransform().Position().x;
        int repeatedSimulated = 0;
        for (int frame = 0; frame < 40; ++frame) {
            Step(1, dt);
            glm::vec3 drawn = o->GetTransform().DrawPosition();
            glm::vec3 simulated = o->GetTransform().Position();
            EXPECT_GT(drawn.x, lastDrawn + 0.2f * 3.0f * dt) << "frame " << frame;
            // A step behind the simulation at most, never ahead of it.
            EXPECT_LE(drawn.x, simulated.x + 1e-5f);
            EXPECT_GE(drawn.x, simulated.x - 3.0f * Time::FixedDeltaTime - 1e-4f);
            // Gameplay and physics read the simulated pose.
            EXPECT_FLOAT_EQ(simulated.x, rb->Position().x);
            // Children are drawn with their parent.
            glm::vec3 clawDrawn = claw->GetTransform().DrawPosition();
            EXPECT_NEAR(clawDrawn.x, drawn.x, 1e-5f);
            EXPECT_NEAR(clawDrawn.y, drawn.y + 0.5f, 1e-5f);
            repeatedSimulated += simulated.x == lastSimulated ? 1 : 0;
            lastDrawn = drawn.x;
            lastSimulated = simulated.x;
        }
        // What the drawn pose hides: frames in which the simulation did not step.
        EXPECT_GT(repeatedSimulated, 0);

        // A move by game code is drawn at once, not blended from the old place.
        o->GetTransform().SetPosition({-5.0f, 2.0f, 0.0f});
        EXPECT_EQ(o->GetTransform().DrawPosition(), glm::vec3(-5.0f, 2.0f, 0.0f));
        for (int frame = 0; frame < 6; ++frame) {
            Step(1, dt);
            glm::vec3 drawn = o->GetTransform().DrawPosition();
            EXPECT_GE(drawn.x, -5.0f - 1e-5f);
            EXPECT_LE(drawn.x, o->GetTransform().Position().x + 1e-5f);
            EXPECT_NEAR(drawn.y, 2.0f, 1e-5f);
        }
        SceneObject::Destroy(o);
        Step();
    }
}

TEST_F(Physics2DTest, BodiesWithoutInterpolationAreDrawnWhereTheyAreSimulated) {
    auto* o = SceneObject::Create("Ant");
    auto* rb = o->AddComponent<Rigidbody2D>(RigidbodyType2D::Kinematic);
    o->AddComponent<CircleCollider2D>(0.3f);
    Step();
    rb->SetVelocity({2.0f, 1.0f});
    for (int frame = 0; frame < 10; ++frame) {
        Step(1, 1.0f / 144.0f);
        EXPECT_EQ(o->GetTransform().DrawPosition(), o->GetTransform().Position());
    }
    // Switching it on blends from the next frame; switching it off draws the simulation.
    rb->SetInterpolation(RigidbodyInterpolation2D::Interpolate);
    Step(1, 1.0f / 144.0f);
    Step(1, 1.0f / 144.0f);
    EXPECT_NE(o->GetTransform().DrawPosition(), o->GetTransform().Position());
    rb->SetInterpolation(RigidbodyInterpolation2D::None);
    EXPECT_EQ(o->GetTransform().DrawPosition(), o->GetTransform().Position());
}

TEST_F(Physics2DTest, AFreelyTurningBodyIsDrawnTurnedBetweenSteps) {
    auto* o = SceneObject::Create("Leaf");
    auto* rb = o->AddComponent<Rigidbody2D>(RigidbodyType2D::Dynamic);
    o->AddComponent<CircleCollider2D>(0.3f);
    rb->SetFreezeRotation(false);
    rb->SetInterpolation(RigidbodyInterpolation2D::Interpolate);
    Step();
    rb->Body()->SetAngularVelocity(2.0f);
    Step(2, 1.0f / 144.0f);
    float last = -1.0f;
    for (int frame = 0; frame < 20; ++frame) {
        Step(1, 1.0f / 144.0f);
        glm::vec3 right = o->GetTransform().DrawRotation() * glm::vec3(1, 0, 0);
        float drawnAngle = std::atan2(right.y, right.x);
        EXPECT_GT(drawnAngle, last) << frame;
        EXPECT_LE(drawnAngle, rb->Body()->GetAngle() + 1e-5f);
        last = drawnAngle;
    }
}

namespace {
// The library's own steps run without their profiling timer: a crowded world, whose step
// takes far longer than the clock's microsecond, reports no time in any phase.
TEST(Box2DTimerTest, StepsOfTheLibraryReadNoClock) {
    b2World world(b2Vec2(0.0f, -10.0f));
    b2BodyDef ground;
    b2PolygonShape floor;
    floor.SetAsBox(50.0f, 1.0f);
    world.CreateBody(&ground)->CreateFixture(&floor, 0.0f);
    b2CircleShape ball;
    ball.m_radius = 0.5f;
    for (int i = 0; i < 400; ++i) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(static_cast<float>(i % 20) * 0.9f - 9.0f, 1.5f + static_cast<float>(i / 20) * 0.9f);
        world.CreateBody(&def)->CreateFixture(&ball, 1.0f);
    }
    for (int i = 0; i < 5; ++i) {
        world.Step(1.0f / 50.0f, 8, 3);
        EXPECT_EQ(world.GetProfile().step, 0.0f);
        EXPECT_EQ(world.GetProfile().solve, 0.0f);
        EXPECT_EQ(world.GetProfile().collide, 0.0f);
    }
    EXPECT_GT(world.GetContactCount(), 100);
}
} // namespace
