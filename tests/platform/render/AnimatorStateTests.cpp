#include "platform/render/Animator.h"
#include "support/Harness.h"

namespace {
using AnimatorStateTest = Harness;

// Transitions are tested each frame from the current state, then from any state; a
// machine that rested for a while still answers the first change of a parameter.
TEST_F(AnimatorStateTest, TransitionsAnswerParameterChangesAfterAnyRest) {
    auto* animator = SceneObject::Create("Creature")->AddComponent<Animator>();
    float walkTime = -1.0f;
    animator->AddState("Idle", {});
    Animator::State walk;
    walk.Update = [&walkTime](float t) { walkTime = t; };
    animator->AddState("Walk", walk);
    animator->AddState("Hop", {});
    animator->AddTransition("Idle", "Walk", Animator::When("Moving", true));
    animator->AddTransition("Walk", "Idle", Animator::When("Moving", false));
    animator->AddTransition("", "Hop", Animator::OnTrigger("Jump"));
    animator->AddTransition("Hop", "Idle", Animator::When("Airborne", false));
    animator->SetBool("Airborne", true);
    Step(10);
    EXPECT_EQ(animator->CurrentState(), "Idle");

    animator->SetBool("Moving", true);
    Step(1);
    EXPECT_EQ(animator->CurrentState(), "Walk");
    Step(30);
    EXPECT_EQ(animator->CurrentState(), "Walk");
    EXPECT_NEAR(walkTime, 31.0f / 60.0f, 1e-4f);

    // The trigger is used by the transition it fires, from whatever state.
    animator->SetTrigger("Jump");
    Step(1);
    EXPECT_EQ(animator->CurrentState(), "Hop");
    EXPECT_FALSE(animator->IsTriggerSet("Jump"));
    Step(20);
    EXPECT_EQ(animator->CurrentState(), "Hop");
    animator->SetBool("Airborne", false);
    Step(1);
    EXPECT_EQ(animator->CurrentState(), "Idle");
    // Still moving: on to the walk at the next test.
    Step(1);
    EXPECT_EQ(animator->CurrentState(), "Walk");

    // A state entered by hand is tested from there on.
    animator->SetBool("Moving", false);
    animator->Play("Hop");
    animator->SetBool("Airborne", true);
    Step(5);
    EXPECT_EQ(animator->CurrentState(), "Hop");
    animator->Play("Walk");
    Step(1);
    EXPECT_EQ(animator->CurrentState(), "Idle");
}

} // namespace
