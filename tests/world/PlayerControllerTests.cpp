/*
 * Checks how the player creature takes hits, moves, slows down and hides, without loading the game
 * scene. The fixture builds the creature, three hearts, a joystick and the input object by hand,
 * steps once and then calls Setup. The tests act through controller calls, touches or overlapping
 * trees, step time, and read the outcome from the hearts, sprites and rigid body. The controller
 * instances and joystick sources are static, so they are cleared again after each test.
 */
#include "input/InputController.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Animator.h"
#include "scenes/GameWorld.h"
#include "support/Harness.h"
#include "world/PlayerController.h"

namespace {

class PlayerTest : public Harness {
protected:
    PlayerTest() {
        PlayerController::Instance.Reset();
        InputController::Instance.Reset();
        // Static hooks stand in for a real canvas and a running game. They outlive the fixture, so
        // its destructor puts them back to null.
        TessikJoystick::CanvasScaleFactorSource = [] { return 2.0f; };
        TessikJoystick::GameInPlaySource = [] { return true; };
        SetUpWorldLayers();
        player = BuildPlayerCreature(nullptr, {0, 0, 0});
        pc = player->GetComponent<PlayerController>();
        std::vector<Ref<SceneObject>> hearts;
        std::vector<Ref<Animator>> animators;
        for (int i = 0; i < 3; ++i) {
            auto* h = SceneObject::Create("Heart " + std::to_string(i));
            hearts.emplace_back(h);
            animators.emplace_back(h->AddComponent<Animator>());
        }
        heartObjects = hearts;
        heartAnimators = animators;
        // The hearts are handed over before Setup, which the first test shows sets their state as
        // well as the health.
        pc->SetHearts(hearts, animators);
        joystick = SceneObject::Create("Stick")->AddComponent<TessikJoystick>(JoystickConfiguration{},
                                                                              glm::vec2(100, 100));
        SceneObject::Create("Input")->AddComponent<InputController>(
            InputController::JoystickMode::SingleJoystick, joystick);
        Step();
        pc->Setup();
    }
    ~PlayerTest() override {
        TessikJoystick::CanvasScaleFactorSource = nullptr;
        TessikJoystick::GameInPlaySource = nullptr;
        PlayerController::Instance.Reset();
        InputController::Instance.Reset();
    }
    // One character per heart, in index order: "-" is inactive, "A" alert, "S" scaled and "o"
    // neither. Alert wins if both flags are set. Hearts go from the right, so one hit turns "ooS"
    // into "oS-".
    std::string Hearts() const {
        std::string s;
        for (std::size_t i = 0; i < 3; ++i) {
            s += heartObjects[i]->ActiveSelf() ? (heartAnimators[i]->GetBool("Alert")   ? "A"
                                                  : heartAnimators[i]->GetBool("Scale") ? "S"
                                                                                        : "o")
                                               : "-";
        }
        return s;
    }
    SceneObject* player;
    PlayerController* pc;
    TessikJoystick* joystick;
    std::vector<Ref<SceneObject>> heartObjects;
    std::vector<Ref<Animator>> heartAnimators;
};

TEST_F(PlayerTest, HeartsAndShellFollowTheHitsAndTheThirdKills) {
    auto* shell = player->FindChild("Body")->GetComponent<SpriteRenderer>();
    EXPECT_EQ(Hearts(), "ooS");
    pc->TakeDamage(1);
    EXPECT_EQ(Hearts(), "oS-");
    EXPECT_EQ(shell->GetSprite()->AssetPath, "art/creature_shell_1.svg");
    pc->TakeDamage(1);
    EXPECT_EQ(Hearts(), "A--");
    EXPECT_EQ(shell->GetSprite()->AssetPath, "art/creature_shell_2.svg");
    EXPECT_TRUE(player->FindChild("Hit Flash")->ActiveSelf());
    pc->TakeDamage(1);
    EXPECT_TRUE(pc->IsDead());
    EXPECT_EQ(Hearts(), "---");
    pc->TakeDamage(1); // ignored while dead
    EXPECT_EQ(pc->CurrentHealth(), 0);
    // Long enough for both the death fade and the hit flash to end.
    StepSeconds(1.2f);
    EXPECT_LE(shell->GetColor().a, 0.0f); // faded out
    EXPECT_FALSE(player->FindChild("Hit Flash")->ActiveSelf());
    pc->Setup();
    EXPECT_EQ(Hearts(), "ooS");
    EXPECT_FLOAT_EQ(shell->GetColor().a, 1.0f);
}

TEST_F(PlayerTest, MovesAlongItsFacingAndStopsAtOnceOnRelease) {
    Input::FeedTouchDown(1, {100, 130}); // straight down would be (100, 70): this is up
    Step(1, 0.02f);
    // The full speed is 3 units a second, so after these steps the upward velocity must be nearly
    // all of it.
    Step(10, 0.02f);
    auto* rb = player->GetComponent<Rigidbody2D>();
    EXPECT_FALSE(pc->DidStop());
    EXPECT_GT(rb->Velocity().y, 2.9f);
    EXPECT_GT(player->GetTransform().Position().y, 0.0f);
    // Pushed straight back: it turns gradually while moving along its facing.
    Input::FeedTouchMove(1, {100, 70});
    // An instant turn would already give a negative y velocity after this one step.
    Step(1, 0.02f);
    EXPECT_GT(rb->Velocity().y, 0.0f);
    Input::FeedTouchUp(1, {100, 70});
    // The lifted touch leaves the list a frame later, and the player reads the joystick
    // before the joystick's own step in a frame: two frames of lag at most.
    Step(3, 0.02f);
    EXPECT_TRUE(pc->DidStop());
    EXPECT_EQ(rb->Velocity(), glm::vec2(0.0f));
    EXPECT_FALSE(player->FindChild("Trail")->ActiveSelf());
}

// The factor applies to the base speed, not the current one: 3.0 * 0.5 = 1.5, and a second call
// leaves 1.5 rather than 0.75. The last call shows that a slow-down still works after a reset.
TEST_F(PlayerTest, PuddleSlowDownDoesNotCompound) {
    pc->ChangeSpeed(0.5f);
    pc->ChangeSpeed(0.5f);
    EXPECT_FLOAT_EQ(pc->CurrentMovementSpeed(), 1.5f);
    pc->ResetSpeed();
    EXPECT_FLOAT_EQ(pc->CurrentMovementSpeed(), 3.0f);
    pc->ChangeSpeed(0.5f);
    EXPECT_FLOAT_EQ(pc->CurrentMovementSpeed(), 1.5f);
}

// The trees stand half a unit to either side of the player, and both cover it. Hiding is not
// counted per tree: one exit ends it and restores full opacity, though the second tree has not
// moved.
TEST_F(PlayerTest, LeavingOneOfTwoOverlappingTreesClearsHiding) {
    auto* a = BuildTree(nullptr, {0.5f, 0, 0});
    BuildTree(nullptr, {-0.5f, 0, 0});
    Step(2, 0.02f);
    EXPECT_TRUE(pc->IsHidden());
    auto* shell = player->FindChild("Body")->GetComponent<SpriteRenderer>();
    EXPECT_FLOAT_EQ(shell->GetColor().a, 0.5f);
    a->SetActive(false); // one tree goes (pooled): its exit clears the state
    Step(1, 0.02f);
    EXPECT_FALSE(pc->IsHidden());
    EXPECT_FLOAT_EQ(shell->GetColor().a, 1.0f);
}

} // namespace
