/*
 * Checks when coroutine routines run, wait and end, driven frame by frame through the engine.
 * Routine bodies append to the log of the component that owns them, so the order of entries shows
 * which frame a part ran in. A routine runs as far as its first wait inside StartRoutine; what
 * follows needs Step, which advances frames as well as the game and real clocks. The handle tells
 * whether the routine still runs.
 */
#include "support/Harness.h"

using ::testing::ElementsAre;

namespace {
using RoutineTest = Harness;

struct Host : Component {
    std::vector<std::string> Log;
};

// The name is taken by value so that the coroutine frame owns a copy; a reference to the caller's
// temporary string would dangle after the first wait.
Routine Ticker(Host& h, std::string name, int count) {
    for (int i = 0; i < count; ++i) {
        h.Log.push_back(name + std::to_string(i));
        co_await NextFrame{};
    }
    h.Log.push_back(name + "-end");
}

TEST_F(RoutineTest, RunsToFirstWaitAtOnceThenOncePerFrame) {
    auto* h = SceneObject::Create("H")->AddComponent<Host>();
    auto handle = h->StartRoutine(Ticker(*h, "t", 2));
    EXPECT_THAT(h->Log, ElementsAre("t0"));
    EXPECT_TRUE(handle.IsRunning());
    Step();
    EXPECT_THAT(h->Log, ElementsAre("t0", "t1"));
    Step();
    EXPECT_THAT(h->Log, ElementsAre("t0", "t1", "t-end"));
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(engine.RunningRoutineCount(), 0u);
}

Routine WaitGame(Host& h, float s) {
    co_await Seconds{s};
    h.Log.push_back("game");
}
Routine WaitReal(Host& h, float s) {
    co_await RealSeconds{s};
    h.Log.push_back("real");
}

TEST_F(RoutineTest, GameSecondsStopWithTimeScaleRealSecondsDoNot) {
    auto* h = SceneObject::Create("H")->AddComponent<Host>();
    h->StartRoutine(WaitGame(*h, 0.5f));
    h->StartRoutine(WaitReal(*h, 0.5f));
    Time::SetTimeScale(0.0f);
    Step(40, 0.025f); // 1 s of real time
    EXPECT_THAT(h->Log, ElementsAre("real"));
    Time::SetTimeScale(1.0f);
    // The frozen second added nothing to the game wait, which still needs its full 0.5 s: 19 *
    // 0.025 = 0.475 falls short and the twentieth frame reaches it.
    Step(19, 0.025f);
    EXPECT_THAT(h->Log, ElementsAre("real"));
    Step(1, 0.025f);
    EXPECT_THAT(h->Log, ElementsAre("real", "game"));
}

Routine Child(Host& h) {
    h.Log.push_back("child-start");
    co_await Seconds{0.1f};
    h.Log.push_back("child-end");
}
Routine Parent(Host& h) {
    h.Log.push_back("parent-start");
    co_await Child(h);
    h.Log.push_back("parent-after-child");
    co_await NextFrame{};
    h.Log.push_back("parent-end");
}

TEST_F(RoutineTest, AwaitingAChildResumesInTheFrameItEnds) {
    auto* h = SceneObject::Create("H")->AddComponent<Host>();
    h->StartRoutine(Parent(*h));
    EXPECT_THAT(h->Log, ElementsAre("parent-start", "child-start"));
    Step(4, 0.02f);
    EXPECT_THAT(h->Log, ElementsAre("parent-start", "child-start"));
    Step(1, 0.02f); // 0.1 s: the child ends and the parent goes on in the same frame
    EXPECT_THAT(h->Log, ElementsAre("parent-start", "child-start", "child-end", "parent-after-child"));
    Step(1, 0.02f);
    EXPECT_EQ(h->Log.back(), "parent-end");
}

TEST_F(RoutineTest, DeactivationStopsNestedRoutinesAndRestartIsRefusedWhileInactive) {
    auto* obj = SceneObject::Create("H");
    auto* h = obj->AddComponent<Host>();
    auto handle = h->StartRoutine(Parent(*h));
    // The parent and the child it awaits count as two routines, so stopping the owner has to take
    // both down.
    EXPECT_EQ(engine.RunningRoutineCount(), 2u);
    obj->SetActive(false);
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(engine.RunningRoutineCount(), 0u);
    obj->SetActive(true);
    // Reactivation does not revive stopped routines: 20 * 0.02 = 0.4 s would be ample for the
    // child's 0.1 s wait.
    Step(20, 0.02f);
    EXPECT_THAT(h->Log, ElementsAre("parent-start", "child-start"));
    obj->SetActive(false);
    EXPECT_FALSE(h->StartRoutine(Ticker(*h, "x", 1)).IsRunning());
    EXPECT_TRUE(logs.Contains("inactive"));
}

Routine SelfStopper(Host& h, SceneObject& obj) {
    h.Log.push_back("before");
    obj.SetActive(false); // stops this routine; it runs on to its next wait
    h.Log.push_back("after");
    co_await NextFrame{};
    h.Log.push_back("never");
}

TEST_F(RoutineTest, StoppingItselfEndsAtTheNextWait) {
    auto* obj = SceneObject::Create("H");
    auto* h = obj->AddComponent<Host>();
    h->StartRoutine(SelfStopper(*h, *obj));
    // With the owner active again, it is the earlier stop that keeps "never" out of the log, not
    // an inactive object.
    obj->SetActive(true);
    Step(3);
    EXPECT_THAT(h->Log, ElementsAre("before", "after"));
}

Routine Waiter(Host& h, RoutineHandle other) {
    co_await other;
    h.Log.push_back("other-done");
}

TEST_F(RoutineTest, WaitingOnAStoppedRoutineResumesAndDestroyedOwnerIsSafe) {
    auto* h = SceneObject::Create("H")->AddComponent<Host>();
    auto* o = SceneObject::Create("O")->AddComponent<Host>();
    auto longOne = o->StartRoutine(WaitGame(*o, 100.0f));
    h->StartRoutine(Waiter(*h, longOne));
    Step();
    // Stopping counts as ending for whoever waits on the handle: the waiter goes on although the
    // 100 s never ran out.
    o->StopRoutine(longOne);
    Step();
    EXPECT_THAT(h->Log, ElementsAre("other-done"));
    // A routine whose owner is destroyed mid-frame never resumes into freed memory.
    auto ticking = o->StartRoutine(Ticker(*o, "o", 100));
    SceneObject::Destroy(&o->GetSceneObject());
    Step(3);
    EXPECT_FALSE(ticking.IsRunning());
}

Routine Throws(Host& h) {
    h.Log.push_back("a");
    co_await NextFrame{};
    throw std::runtime_error("inside routine");
}

TEST_F(RoutineTest, ExceptionEndsTheRoutineWithALogMessage) {
    auto* h = SceneObject::Create("H")->AddComponent<Host>();
    auto handle = h->StartRoutine(Throws(*h));
    // The throw happens inside this frame; the exception becomes a log entry carrying its what()
    // text and does not reach the caller.
    Step();
    EXPECT_FALSE(handle.IsRunning());
    ASSERT_FALSE(logs.Entries.empty());
    EXPECT_EQ(logs.Entries.back().Kind, LogKind::Exception);
    EXPECT_EQ(logs.Entries.back().Message, "inside routine");
}
} // namespace
