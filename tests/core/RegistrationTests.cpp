#include "core/Registration.h"
#include "support/Harness.h"

#include <functional>

namespace {
using RegistrationTest = Harness;

enum class Pattern { A, C, D, E, F };

// One controller class per pattern, so each test row has its own Instance.
template <Pattern P> struct Controller : Component {
    static inline Ref<Controller> Instance;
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
    EXPECT_EQ(Controller<Pattern::A>::Instance.Get(), second);
}

TEST_F(RegistrationTest, ASecondSceneLoadDestroysTheCopiesOfSurvivingControllers) {
    Controller<Pattern::A>::Instance.Reset();
    Controller<Pattern::F>::Instance.Reset();
    int fCopies = 0;
    engine.RegisterScene("Twice", [&](Scene&) {
        SceneObject::Create("A")->AddComponent<Controller<Pattern::A>>();
        SceneObject::Create("F")->AddComponent<Controller<Pattern::F>>();
        ++fCopies;
    });
    engine.LoadScene("Twice");
    auto* firstA = Controller<Pattern::A>::Instance.Get();
    auto* firstF = Controller<Pattern::F>::Instance.Get();
    ASSERT_NE(firstA, nullptr);
    engine.LoadScene("Twice");
    Step();
    EXPECT_EQ(Controller<Pattern::A>::Instance.Get(), firstA); // survived; its copy is gone
    EXPECT_EQ(engine.PersistentScene()->Roots().size(), 1u);
    // F does not survive: the first F left with its scene, the new one registers.
    (void)firstF;
    EXPECT_NE(Controller<Pattern::F>::Instance.Get(), nullptr);
    EXPECT_EQ(fCopies, 2);
}
} // namespace
