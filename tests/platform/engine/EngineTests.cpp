/*
 * Runs the scene engine frame by frame and checks which callbacks reach components and in what
 * order. Recorder components note callbacks by name in rec.Calls; a test builds objects, advances
 * frames with Step, clears the record where earlier calls would get in the way, and compares the
 * rest. A component on an active object wakes as soon as it is added, while Start and the frame
 * callbacks wait for a frame. Other tests cover siblings, transforms, placement listeners,
 * exceptions, time, delayed calls and scene loading.
 */
#include "support/Harness.h"

#include <functional>
#include <stdexcept>

using ::testing::ElementsAre;

namespace {
using EngineTest = Harness;

TEST_F(EngineTest, CallbacksRunInFrameOrderAcrossObjects) {
    auto* a = SceneObject::Create("A");
    a->AddComponent<Recorder>(rec, "a");
    auto* b = SceneObject::Create("B");
    b->AddComponent<Recorder>(rec, "b");
    EXPECT_THAT(rec.Calls, ElementsAre("a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"));
    rec.Clear();
    Step(1, 0.02f); // exactly one fixed step
    // Each phase visits both objects before the next phase begins, so b.Start comes before
    // a.FixedUpdate.
    EXPECT_THAT(rec.Calls, ElementsAre("a.Start", "b.Start", "a.FixedUpdate", "b.FixedUpdate", "a.Update",
                                       "b.Update", "a.LateUpdate", "b.LateUpdate"));
}

TEST_F(EngineTest, TemplateTreeWakesOnlyWhenComplete) {
    struct Reader : Component {
        CallRecord& R;
        explicit Reader(CallRecord& r) : R(r) {}
        void Awake() override {
            // The child built after this component already exists when Awake runs.
            R.Add(GetSceneObject().ChildCount() == 1 ? "child-present" : "child-missing");
        }
    };
    auto tmpl = MakeTemplate("Card", [this](SceneObject& root) {
        // The reader is added before the child exists. Had it woken at once, as on an ordinary
        // active object, it would have recorded child-missing.
        root.AddComponent<Reader>(rec);
        SceneObject::Create("Inner", &root)->AddComponent<Recorder>(rec, "inner");
    });
    auto* parent = SceneObject::Create("Parent");
    auto* clone = SceneObject::Instantiate(tmpl, parent, "Card 7");
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->Name(), "Card 7");
    EXPECT_EQ(clone->Parent(), parent);
    EXPECT_THAT(rec.Calls, ElementsAre("child-present", "inner.Awake", "inner.OnEnable"));
    // A clone of the clone runs the same template.
    auto* again = SceneObject::Clone(clone, parent, "Card 8");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->ChildCount(), 1u);
    EXPECT_EQ(parent->GetChild(1), again);
}

TEST_F(EngineTest, InactiveObjectsWakeOnFirstActivationAndStartBeforeUpdate) {
    auto* root = SceneObject::Create("Root");
    // Switched off before the child is built, so the recorder joins an inactive tree and stays
    // asleep.
    root->SetActive(false);
    auto* child = SceneObject::Create("Child", root);
    child->AddComponent<Recorder>(rec, "c");
    EXPECT_TRUE(rec.Calls.empty());
    EXPECT_TRUE(child->ActiveSelf());
    EXPECT_FALSE(child->ActiveInHierarchy());
    Step();
    EXPECT_TRUE(rec.Calls.empty());
    root->SetActive(true);
    EXPECT_THAT(rec.Calls, ElementsAre("c.Awake", "c.OnEnable"));
    rec.Clear();
    Step(1, 0.01f);
    EXPECT_THAT(rec.Calls, ElementsAre("c.Start", "c.FixedUpdate", "c.Update", "c.LateUpdate"));
    rec.Clear();
    root->SetActive(false);
    root->SetActive(true);
    // Awake belongs to the first activation only; switching off and on again repeats just the
    // disable and enable calls.
    EXPECT_THAT(rec.Calls, ElementsAre("c.OnDisable", "c.OnEnable"));
}

TEST_F(EngineTest, DestroyIsDeferredToTheEndOfTheFrameAndIdempotent) {
    auto* a = SceneObject::Create("A");
    auto* rA = a->AddComponent<Recorder>(rec, "a");
    auto* child = SceneObject::Create("Child", a);
    child->AddComponent<Recorder>(rec, "child");
    Ref<Recorder> ref(rA);
    Step();
    rec.Clear();
    // Only the parent's recorder is told to leave out frame calls. The child's is not, so an
    // Update reaching the pending child would still show in the final list.
    rA->RecordFrames = false;
    SceneObject::Destroy(a);
    SceneObject::Destroy(a);                    // second call is a no-op
    EXPECT_FALSE(ref);                          // counts as absent at once
    EXPECT_NE(ref.GetEvenIfPending(), nullptr); // but the memory lives to the end of the frame
    EXPECT_EQ(engine.ObjectCount(), 2u);
    Step();
    EXPECT_EQ(engine.ObjectCount(), 0u);
    EXPECT_EQ(ref.GetEvenIfPending(), nullptr);
    // Pending objects no longer receive frame callbacks; the tree is switched off, then
    // destroyed child first.
    EXPECT_THAT(rec.Calls, ElementsAre("child.OnDisable", "a.OnDisable", "child.OnDestroy", "a.OnDestroy"));
}

TEST_F(EngineTest, CloneOfDestroyedSourceIsRefused) {
    auto tmpl = MakeTemplate("Thing", [](SceneObject&) {});
    auto* thing = SceneObject::Instantiate(tmpl, nullptr, "Thing");
    SceneObject::Destroy(thing);
    // The pointer can still be used here because the object is freed only at the end of the frame,
    // so this must come before Step.
    EXPECT_EQ(SceneObject::Clone(thing, nullptr, "Copy"), nullptr);
    EXPECT_TRUE(logs.Contains("destroyed"));
    EXPECT_EQ(SceneObject::Instantiate(nullptr, nullptr, "X"), nullptr);
    Step();
    EXPECT_EQ(engine.ObjectCount(), 0u);
}

TEST_F(EngineTest, ComponentsAddedDuringAWalkJoinAfterIt) {
    struct Spawner : Component {
        CallRecord& R;
        int Frames = 0;
        explicit Spawner(CallRecord& r) : R(r) {}
        void Update() override {
            if (Frames++ == 0) {
                SceneObject::Create("Late")->AddComponent<Recorder>(R, "late");
            }
        }
    };
    SceneObject::Create("S")->AddComponent<Spawner>(rec);
    Step(1, 0.01f);
    // Awoken at once, but no frame callbacks before its Start in the next frame.
    EXPECT_THAT(rec.Calls, ElementsAre("late.Awake", "late.OnEnable"));
    rec.Clear();
    // The two frames of 0.01 s add up to one fixed step of 0.02 s, which is why FixedUpdate
    // appears in this one.
    Step(1, 0.01f);
    EXPECT_THAT(rec.Calls, ElementsAre("late.Start", "late.FixedUpdate", "late.Update", "late.LateUpdate"));
}

// The frame walks visit only the components whose type overrides the callback; which
// those are is read from the type when the component is added.
struct UpdatesThroughItsBase : Component {
    void Update() override { ++Updates; }
    int Updates = 0;
};
// Overrides nothing itself: the mask must also count a callback overridden by a base between
// Component and the type.
struct InheritsItsUpdate : UpdatesThroughItsBase {};
class OverridesPrivately : public Component {
    void LateUpdate() override {}
};
// Checked at compile time. A type whose mask lacks a bit would never get that callback, while a
// needless bit costs only an empty call.
static_assert(FrameCallbacksOf<Component>() == 0);
static_assert(FrameCallbacksOf<Recorder>() == FrameCallbackAll);
static_assert(FrameCallbacksOf<InheritsItsUpdate>() == FrameCallbackUpdate);
// A private override is found too (or, where a compiler will not name it, assumed).
static_assert((FrameCallbacksOf<OverridesPrivately>() & FrameCallbackLateUpdate) != 0);

TEST_F(EngineTest, SwitchesDuringAFrameWalkTakeEffectWhenTheWalkReachesThem) {
    struct Switcher : Component {
        CallRecord& R;
        Recorder* Early = nullptr;
        Recorder* Late = nullptr;
        Recorder* Off = nullptr;
        Recorder* Doomed = nullptr;
        bool Armed = false;
        explicit Switcher(CallRecord& r) : R(r) {}
        void Update() override {
            if (!Armed) {
                return;
            }
            Armed = false;
            Early->SetEnabled(true); // behind the walk: its next Update is next frame's
            Late->SetEnabled(true);  // ahead of it: updated in this walk already
            Off->SetEnabled(false);
            SceneObject::Destroy(&Doomed->GetSceneObject());
            SceneObject::Create("New")->AddComponent<Recorder>(R, "new");
        }
    };
    // The walk follows creation order, so early stands before the switcher and late, off and
    // doomed after it.
    auto* early = SceneObject::Create("E")->AddComponent<Recorder>(rec, "early");
    auto* switcher = SceneObject::Create("S")->AddComponent<Switcher>(rec);
    auto* inherited = SceneObject::Create("I")->AddComponent<InheritsItsUpdate>();
    auto* late = SceneObject::Create("L")->AddComponent<Recorder>(rec, "late");
    auto* off = SceneObject::Create("O")->AddComponent<Recorder>(rec, "off");
    auto* doomed = SceneObject::Create("D")->AddComponent<Recorder>(rec, "doomed");
    switcher->Early = early;
    switcher->Late = late;
    switcher->Off = off;
    switcher->Doomed = doomed;
    Step(1, 0.02f);
    EXPECT_EQ(inherited->Updates, 1);
    // Both are switched off beforehand so that the armed frame has something to switch on, one on
    // each side of the switcher.
    early->SetEnabled(false);
    late->SetEnabled(false);
    rec.Clear();
    switcher->Armed = true;
    Step(1, 0.02f);
    // FixedUpdate runs before the switches, so only off and doomed get it. In the Update walk late
    // is reached after being switched on, early was already passed, and off and doomed are
    // skipped. Early joins LateUpdate, a walk of its own, while new has woken but must wait for
    // its Start.
    EXPECT_THAT(rec.Calls,
                ElementsAre("off.FixedUpdate", "doomed.FixedUpdate", "early.OnEnable", "late.OnEnable",
                            "off.OnDisable", "new.Awake", "new.OnEnable", "late.Update", "early.LateUpdate",
                            "late.LateUpdate", "doomed.OnDisable", "doomed.OnDestroy"));
    EXPECT_EQ(inherited->Updates, 2);
    rec.Clear();
    Step(1, 0.02f);
    EXPECT_THAT(rec.Calls, ElementsAre("new.Start", "early.FixedUpdate", "late.FixedUpdate",
                                       "new.FixedUpdate", "early.Update", "late.Update", "new.Update",
                                       "early.LateUpdate", "late.LateUpdate", "new.LateUpdate"));
    // Removed components leave the walks with their objects.
    SceneObject::Destroy(&late->GetSceneObject());
    SceneObject::Destroy(inherited);
    Step(1, 0.02f);
    // The frame just run carries out the destruction and may note the last calls of late; dropping
    // them leaves a settled frame to compare.
    rec.Clear();
    Step(1, 0.02f);
    EXPECT_THAT(rec.Calls, ElementsAre("early.FixedUpdate", "new.FixedUpdate", "early.Update", "new.Update",
                                       "early.LateUpdate", "new.LateUpdate"));
}

TEST_F(EngineTest, ComponentsSwitchedOffBehindTheWalkOrByThemselvesLeaveTheRestInOrder) {
    struct Quitter : Component {
        Recorder* Before = nullptr;
        void Update() override {
            // Before has already had its Update, and the quitter is in the middle of its own. If
            // either left the list at once, the entries after it would move up and the walk could
            // skip y.
            Before->SetEnabled(false);
            SetEnabled(false);
        }
    };
    auto* before = SceneObject::Create("X")->AddComponent<Recorder>(rec, "x");
    auto* quitter = SceneObject::Create("Q")->AddComponent<Quitter>();
    quitter->Before = before;
    SceneObject::Create("Y")->AddComponent<Recorder>(rec, "y");
    SceneObject::Create("Z")->AddComponent<Recorder>(rec, "z");
    Step(1, 0.02f);
    EXPECT_THAT(rec.Calls, ElementsAre("x.Awake", "x.OnEnable", "y.Awake", "y.OnEnable", "z.Awake",
                                       "z.OnEnable", "x.Start", "y.Start", "z.Start", "x.FixedUpdate",
                                       "y.FixedUpdate", "z.FixedUpdate", "x.Update", "x.OnDisable",
                                       "y.Update", "z.Update", "y.LateUpdate", "z.LateUpdate"));
}

TEST_F(EngineTest, SiblingOrderAndReparenting) {
    auto* parent = SceneObject::Create("P");
    auto* a = SceneObject::Create("a", parent);
    auto* b = SceneObject::Create("b", parent);
    auto* c = SceneObject::Create("c", parent);
    c->SetAsFirstSibling();
    EXPECT_THAT(parent->Children(), ElementsAre(c, a, b));
    // An index past the end means last, here 2.
    a->SetSiblingIndex(99);
    EXPECT_THAT(parent->Children(), ElementsAre(c, b, a));
    EXPECT_EQ(a->SiblingIndex(), 2);
    // Last among its siblings, whatever its own number of children.
    c->SetAsLastSibling();
    EXPECT_THAT(parent->Children(), ElementsAre(b, a, c));
    c->SetAsFirstSibling();
    parent->GetTransform().SetLocalPosition({10, 0, 0});
    b->GetTransform().SetLocalPosition({1, 2, 0});
    // The parent stands at x = 10 and b at 1 within it, so its world place is 10 + 1 = 11, which
    // becomes the local position of a root object.
    b->SetParent(nullptr); // keeps its world place
    EXPECT_EQ(b->GetTransform().Position(), glm::vec3(11, 2, 0));
    b->SetParent(a, false); // keeps its local values
    EXPECT_EQ(b->GetTransform().LocalPosition(), glm::vec3(11, 2, 0));
    EXPECT_EQ(parent->ChildCount(), 2u);
    // b is already a child of a, so this would make a its own ancestor; the call leaves the tree
    // as it was.
    a->SetParent(b); // a cycle is refused
    EXPECT_EQ(a->Parent(), parent);
}

// The engine tells an object's placement listener (what the UI's rectangles are) of each
// change that can move it or its children, and nobody else: the UI lays out only that.
TEST_F(EngineTest, ThePlacementListenerHearsOfEveryChangeThatCanMoveItsObject) {
    struct Listener : Component {
        int Heard = 0;
        // Each Listener asks to be told in its constructor, yet only the first on an object is
        // chosen.
        Listener() { ListenToPlacement(); }
        void OnPlacementChanged() override { ++Heard; }
    };
    struct Plain : Component {};
    auto* parent = SceneObject::Create("P");
    auto* listener = parent->AddComponent<Listener>();
    auto* second = parent->AddComponent<Listener>(); // only the first one listens
    auto* child = SceneObject::Create("a", parent);
    auto* childListener = child->AddComponent<Listener>();
    SceneObject::Create("b", parent);
    auto* other = SceneObject::Create("Q");
    // A reordered object hears of it itself (its rectangle marks the way up to its parent).
    const struct {
        const char* What;
        Listener* Hears;
        std::function<void()> Change;
    } changes[] = {
        {"position", listener,
         [&] {
             parent->GetTransform().SetLocalPosition({1, 2, 0});
         }},
        {"rotation", listener,
         [&] {
             parent->GetTransform().SetLocalEulerAngles({0, 0, 30});
         }},
        {"scale", listener,
         [&] {
             parent->GetTransform().SetLocalScale({2, 2, 1});
         }},
        {"a child reordered", childListener, [&] { child->SetAsLastSibling(); }},
        {"a child leaves", listener, [&] { child->SetParent(other); }},
        {"a component added", listener, [&] { parent->AddComponent<Plain>(); }},
        {"a component switched off", listener, [&] { parent->GetComponent<Plain>()->SetEnabled(false); }},
        {"a component destroyed", listener,
         [&] {
             // Destroy only marks the component; the Step lets the removal take place within the
             // change being watched.
             SceneObject::Destroy(parent->GetComponent<Plain>());
             Step();
         }},
    };
    // The rows run in order and build on one another: the last two need the Plain component that
    // the row before them added.
    for (const auto& c : changes) {
        c.Hears->Heard = 0;
        c.Change();
        EXPECT_GE(c.Hears->Heard, 1) << c.What;
    }
    EXPECT_EQ(second->Heard, 0);
    EXPECT_EQ(parent->PlacementListener(), listener);
    EXPECT_EQ(other->PlacementListener(), nullptr);
    // A listener on its way out is found no more, and once it is gone the object has none.
    SceneObject::Destroy(listener);
    // The second Listener is still on the object but does not take over.
    EXPECT_EQ(parent->PlacementListener(), nullptr);
    Step();
    EXPECT_EQ(parent->PlacementListener(), nullptr);
    parent->GetTransform().SetLocalPosition({5, 5, 0}); // nobody to tell
}

TEST_F(EngineTest, WorldTransformFollowsParentRotationAndScale) {
    auto* parent = SceneObject::Create("P");
    parent->GetTransform().SetLocalPosition({5, 0, 0});
    parent->GetTransform().SetLocalEulerAngles({0, 0, 90});
    parent->GetTransform().SetLocalScale({2, 2, 2});
    auto* child = SceneObject::Create("C", parent);
    // Scale, then rotation, then position: (1, 0, 0) doubles to (2, 0, 0), turns 90 degrees to (0,
    // 2, 0) and moves by 5 to (5, 2, 0).
    child->GetTransform().SetLocalPosition({1, 0, 0});
    glm::vec3 p = child->GetTransform().Position();
    EXPECT_NEAR(p.x, 5.0f, 1e-5f);
    EXPECT_NEAR(p.y, 2.0f, 1e-5f);
    // The way back undoes them in reverse: (5, -4, 0) less the position is (0, -4, 0), turned back
    // it is (-4, 0, 0), and halved it is (-2, 0, 0).
    child->GetTransform().SetPosition({5, -4, 0});
    EXPECT_NEAR(child->GetTransform().LocalPosition().x, -2.0f, 1e-5f);
    EXPECT_NEAR(child->GetTransform().EulerAngles().z, 90.0f, 1e-3f);
}

TEST_F(EngineTest, ExceptionInACallbackIsReportedAndTheFrameGoesOn) {
    struct Thrower : Component {
        void Update() override { throw std::runtime_error("boom"); }
    };
    SceneObject::Create("T")->AddComponent<Thrower>();
    SceneObject::Create("R")->AddComponent<Recorder>(rec, "r");
    Step(1, 0.01f);
    // Stops the test here if nothing was logged, since back() on an empty list is undefined.
    ASSERT_FALSE(logs.Entries.empty());
    EXPECT_EQ(logs.Entries.back().Kind, LogKind::Exception);
    EXPECT_EQ(logs.Entries.back().Message, "boom");
    EXPECT_NE(logs.Entries.back().Stack.find("Update ()"), std::string::npos);
    // R was created after T, so its Update shows that the walk went on past the throw.
    EXPECT_NE(std::find(rec.Calls.begin(), rec.Calls.end(), "r.Update"), rec.Calls.end());
}

TEST_F(EngineTest, FixedStepsFollowGameTimeAndStopAtTimeScaleZero) {
    struct Counter : Component {
        int Fixed = 0;
        void FixedUpdate() override { ++Fixed; }
    };
    auto* c = SceneObject::Create("C")->AddComponent<Counter>();
    // Each frame is worth 2.5 fixed steps, so the remainder must carry over; dropping it would
    // give 20 steps instead of 25.
    Step(10, 0.05f); // 0.5 s -> 25 steps
    EXPECT_EQ(c->Fixed, 25);
    Time::SetTimeScale(0.0f);
    Step(10, 0.05f);
    EXPECT_EQ(c->Fixed, 25);
    // Twenty frames of 0.05 s make 1 s of real time, but game time stood still for the second ten.
    EXPECT_NEAR(Time::GameTime(), 0.5, 1e-5);
    EXPECT_NEAR(Time::RealTime(), 1.0, 1e-5);
    // The scale is set through a static call and not tied to this test's objects, so it is put
    // back.
    Time::SetTimeScale(1.0f);
}

TEST_F(EngineTest, InvokeRunsAfterGameSecondsAndCanBeCancelled) {
    struct Host : Component {};
    auto* h = SceneObject::Create("H")->AddComponent<Host>();
    int calls = 0;
    h->Invoke("Spawn", 0.5f, [&calls] { ++calls; });
    // Adds 100 so that a cancelled call which ran anyway could not be mistaken for the Spawn one.
    h->Invoke("Other", 0.5f, [&calls] { calls += 100; });
    h->CancelInvoke("Other");
    EXPECT_TRUE(h->IsInvoking("Spawn"));
    EXPECT_FALSE(h->IsInvoking("Other"));
    // 0.5 s is 30 frames of 1/60 s: after 29 the call is not yet due.
    Step(29, 1.0f / 60.0f);
    EXPECT_EQ(calls, 0);
    Step(1, 1.0f / 60.0f);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(h->IsInvoking("Spawn"));
}

TEST_F(EngineTest, AsyncLoadHoldsActivationAndSurvivorsStay) {
    engine.RegisterScene(
        "Game", [this](Scene&) { SceneObject::Create("Main")->AddComponent<Recorder>(rec, "main"); });
    auto* keeper = SceneObject::Create("Keeper");
    SceneObject::DontDestroyOnLoad(keeper);
    auto* doomed = SceneObject::Create("Doomed");
    Ref<SceneObject> doomedRef(doomed);
    engine.SetSimulatedLoadSeconds(0.5);
    auto op = engine.LoadSceneAsync("Game");
    op->AllowSceneActivation = false;
    // A full second, twice the simulated load time. Progress still stops at 0.9 because the load
    // is waiting to be activated.
    Step(60, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
    EXPECT_FALSE(op->IsDone());
    EXPECT_TRUE(rec.Calls.empty());
    op->AllowSceneActivation = true;
    Step();
    EXPECT_TRUE(op->IsDone());
    EXPECT_EQ(engine.ActiveScene()->Name(), "Game");
    EXPECT_FALSE(doomedRef);
    EXPECT_EQ(SceneObject::Find("Keeper"), keeper);
    EXPECT_THAT(rec.Calls, ::testing::IsSupersetOf({"main.Awake", "main.Start"}));
}

TEST_F(EngineTest, AHeldLoadIsBuiltAheadAsleepAndWokenOnlyAtActivation) {
    int builds = 0;
    engine.RegisterScene("Game", [this, &builds](Scene&) {
        ++builds;
        SceneObject* main = SceneObject::Create("Main");
        main->AddComponent<Recorder>(rec, "main");
        SceneObject::Create("Child", main)->AddComponent<Recorder>(rec, "child");
    });
    auto* old = SceneObject::Create("Old");
    old->AddComponent<Recorder>(rec, "old")->RecordFrames = false;
    Step();
    rec.Clear();
    auto op = engine.LoadSceneAsync("Game");
    op->AllowSceneActivation = false;
    Step(5);
    // Built once while held: nothing of it wakes, runs or can be found yet.
    EXPECT_EQ(builds, 1);
    EXPECT_TRUE(rec.Calls.empty());
    // Find ignores the built objects, and the old scene stays the active one until activation.
    EXPECT_EQ(SceneObject::Find("Main"), nullptr);
    EXPECT_EQ(engine.ActiveScene()->Name(), "Untitled");
    op->AllowSceneActivation = true;
    Step();
    EXPECT_EQ(builds, 1);
    EXPECT_NE(SceneObject::Find("Child"), nullptr);
    // The old scene goes first, then the new one wakes parent first, as an unheld load does.
    ASSERT_GE(rec.Calls.size(), 6u);
    // Only the first six calls are compared, as the frame callbacks of the new scene come after
    // them.
    EXPECT_THAT(std::vector<std::string>(rec.Calls.begin(), rec.Calls.begin() + 6),
                ::testing::ElementsAre("old.OnDisable", "old.OnDestroy", "main.Awake", "main.OnEnable",
                                       "child.Awake", "child.OnEnable"));

    // A held scene still waiting when everything is cleared goes without a callback.
    engine.RegisterScene(
        "Other", [this](Scene&) { SceneObject::Create("Other")->AddComponent<Recorder>(rec, "other"); });
    auto held = engine.LoadSceneAsync("Other");
    held->AllowSceneActivation = false;
    Step(2);
    rec.Clear();
    engine.Clear();
    // rfind with position 0 looks for the prefix at the start only. Recorders of the Game scene
    // may note calls during Clear, so just those of the held scene are ruled out.
    for (const std::string& call : rec.Calls) {
        EXPECT_EQ(call.rfind("other.", 0), std::string::npos) << call;
    }
}
} // namespace
