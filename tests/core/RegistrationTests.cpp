/*
 * Tests the ways a controller can claim its shared Instance, survive a scene change and deal with
 * a second copy of itself. A template gives each way its own component, whose Awake calls one
 * Registration function and stores the returned answer on whether to go on. The tests create
 * copies directly or through scene loads, then compare Instance, the owning scene and the pending
 * destruction. Instance is static and outlives a test, so each test of these controllers resets it
 * first. The last test covers an object that is shown on iOS alone.
 */
#include "core/ObjectDisabledNotOnIOS.h"
#include "core/Registration.h"
#include "platform/device/Application.h"
#include "support/Harness.h"

#include <functional>

namespace {
using RegistrationTest = Harness;

// B has no value of its own: the table below covers it together with A in the row "A/B".
enum class Pattern { A, C, D, E, F };

// One controller class per pattern, so each test row has its own Instance.
template <Pattern P> struct Controller : Component {
    static inline Ref<Controller> Instance;
    // Which copy this is, counted across the test: addresses can be reused once a copy is
    // freed, serial numbers cannot.
    static inline int Made = 0;
    // Numbers go on rising from one test to the next, so tests compare against serials they noted
    // down, not against fixed numbers.
    int Serial = ++Made;
    // Stays false for a copy that was told to stop, which is how the tests recognise a rejected
    // duplicate.
    bool WentOn = false;
    void Awake() override {
        switch (P) {
        case Pattern::A:
            WentOn = Registration::RegisterAndSurvive(Instance, *this);
            break;
        case Pattern::C:
            WentOn = Registration::AnyExistingInstanceWins(Instance, *this);
            break;
        case Pattern::D:
            WentOn = Registration::RegisterThenSurvive(Instance, *this);
            break;
        case Pattern::E:
            WentOn = Registration::RegisterWithoutSurviving(Instance, *this);
            break;
        case Pattern::F:
            WentOn = Registration::RegisterFirstDestroyNone(Instance, *this);
            break;
        }
    }
};

// Creates two copies in a row and reports what became of them. Surviving is read from the owning
// scene: a survivor has been moved to the persistent one. Destruction is only pending at this
// point, so the duplicate can still be read, and no step may come before these lines.
template <Pattern P>
void RunPattern(bool& firstSurvives, bool& dupDestroyed, bool& dupWentOn, bool& instanceIsFirst) {
    Controller<P>::Instance.Reset();
    auto* first = SceneObject::Create("First")->AddComponent<Controller<P>>();
    firstSurvives = first->GetSceneObject().OwnerScene() == Engine::Current().PersistentScene();
    auto* dupObject = SceneObject::Create("Second");
    auto* dup = dupObject->AddComponent<Controller<P>>();
    dupDestroyed = dupObject->IsDestroyPending();
    dupWentOn = dup->WentOn;
    instanceIsFirst = Controller<P>::Instance.Get() == first;
}

TEST_F(RegistrationTest, PatternsRegisterSurviveAndDestroyDuplicatesAsTabled) {
    struct Expect {
        const char* Name;
        // A plain function pointer lets one table hold the different template instances.
        void (*Run)(bool&, bool&, bool&, bool&);
        bool Survives, DuplicateDestroyed;
    };
    const Expect table[] = {
        {"A/B", &RunPattern<Pattern::A>, true, true}, {"C", &RunPattern<Pattern::C>, true, true},
        {"D", &RunPattern<Pattern::D>, true, true},   {"E", &RunPattern<Pattern::E>, false, true},
        {"F", &RunPattern<Pattern::F>, false, false},
    };
    for (const auto& e : table) {
        SCOPED_TRACE(e.Name);
        bool survives = false, destroyed = false, wentOn = false, first = false;
        e.Run(survives, destroyed, wentOn, first);
        EXPECT_EQ(survives, e.Survives);
        EXPECT_EQ(destroyed, e.DuplicateDestroyed);
        EXPECT_EQ(wentOn, !e.DuplicateDestroyed); // F's copy goes on with its creation work
        EXPECT_TRUE(first);                       // Instance keeps the first in every pattern
        // Lets the pending destruction take place before the next row starts.
        Step();
    }
}

TEST_F(RegistrationTest, ADestroyedInstanceCountsAsAbsentAndTheNextOneRegisters) {
    Controller<Pattern::A>::Instance.Reset();
    auto* first = SceneObject::Create("First")->AddComponent<Controller<Pattern::A>>();
    SceneObject::Destroy(&first->GetSceneObject());
    EXPECT_FALSE(Controller<Pattern::A>::Instance); // absent from the call to Destroy on
    auto* second = SceneObject::Create("Second")->AddComponent<Controller<Pattern::A>>();
    EXPECT_TRUE(second->WentOn);
    EXPECT_EQ(Controller<Pattern::A>::Instance.Get(), second);
    Step();
    // Checked again after the step: when the first copy is really removed, it must not clear an
    // Instance that already belongs to the second.
    EXPECT_EQ(Controller<Pattern::A>::Instance.Get(), second);
}

// Loads one scene twice. A moves to the persistent scene on the first load, so the second load
// meets a live Instance and its new A is rejected. F stays in its scene and leaves with it, so the
// new F finds Instance free. Serials of every copy are noted in order: index 0 is from the first
// load, index 1 from the second.
TEST_F(RegistrationTest, ASecondSceneLoadDestroysTheCopiesOfSurvivingControllers) {
    using A = Controller<Pattern::A>;
    using F = Controller<Pattern::F>;
    A::Instance.Reset();
    F::Instance.Reset();
    std::vector<int> aMade, fMade;
    std::vector<bool> aWentOn;
    std::vector<SceneObject*> aObjects;
    engine.RegisterScene("Twice", [&](Scene&) {
        auto* a = SceneObject::Create("A")->AddComponent<A>();
        aMade.push_back(a->Serial);
        aWentOn.push_back(a->WentOn);
        aObjects.push_back(&a->GetSceneObject());
        fMade.push_back(SceneObject::Create("F")->AddComponent<F>()->Serial);
    });
    engine.LoadScene("Twice");
    ASSERT_NE(A::Instance.Get(), nullptr);
    ASSERT_EQ(A::Instance->Serial, aMade.at(0));
    ASSERT_EQ(F::Instance->Serial, fMade.at(0));

    engine.LoadScene("Twice");
    // The second A stopped in its creation step and its object went with it...
    ASSERT_EQ(aMade.size(), 2u);
    EXPECT_FALSE(aWentOn[1]);
    // Has to be read before the step, while the rejected object still exists.
    EXPECT_TRUE(aObjects[1]->IsDestroyPending());
    Step();
    // ...and the instance is still the first copy, the only object that survived.
    EXPECT_EQ(A::Instance->Serial, aMade[0]);
    EXPECT_TRUE(A::Instance->WentOn);
    // One root in the persistent scene means that the second A was not left behind beside the
    // first.
    ASSERT_EQ(engine.PersistentScene()->Roots().size(), 1u);
    EXPECT_EQ(engine.PersistentScene()->Roots()[0], &A::Instance->GetSceneObject());
    // F does not survive: the first F left with its scene and the second registered.
    ASSERT_NE(F::Instance.Get(), nullptr);
    EXPECT_EQ(F::Instance->Serial, fMade.at(1));
    // A search through the engine finds the second F as well, so the Instance and the live object
    // agree.
    EXPECT_EQ(engine.FindObjectOfType<F>()->Serial, fMade[1]);
}
TEST_F(RegistrationTest, AnIOSOnlyObjectHidesItselfOnEveryOtherPlatform) {
    struct Case {
        RuntimePlatform Platform;
        bool Shown;
    };
    for (const Case& c : {Case{RuntimePlatform::IPhone, true}, Case{RuntimePlatform::Android, false},
                          Case{RuntimePlatform::Desktop, false}}) {
        SCOPED_TRACE(static_cast<int>(c.Platform));
        // Set before the object is created, so that the component already sees this platform when
        // it decides. After one step the object must be inactive everywhere except on iPhone.
        Application::SetPlatformForTests(c.Platform);
        auto* object = SceneObject::Create("iOS only");
        object->AddComponent<ObjectDisabledNotOnIOS>();
        Step();
        EXPECT_EQ(object->ActiveSelf(), c.Shown);
    }
    // The override is shared by all tests, so it goes back to the desktop.
    Application::SetPlatformForTests(RuntimePlatform::Desktop);
}
} // namespace
