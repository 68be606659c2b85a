/*
 * Runs the loading screen against an engine whose load time is simulated, and checks when the game
 * scene takes over and what remains of the loader. Each test loads the "Loader" scene, whose
 * controller starts loading "Game", and then steps frames until that scene is active. The fixture
 * counts how often the game scene is built, which shows whether activation or loading happened
 * twice.
 */
#include "core/LoadSceneController.h"
#include "support/Harness.h"

namespace {

// Registers both scenes as build functions that run when the engine loads them. The logo pointer
// is filled in by the loader scene, so it is null before LoadScene and must not be followed once
// the loader has been destroyed.
class LoaderTest : public Harness {
protected:
    static constexpr float Dt = 1.0f / 60.0f;
    LoaderLogo* logo = nullptr;
    int gameBuilt = 0;

    void SetUp() override {
        // Instance is static and outlives a test, so it is cleared before a new loader is made.
        LoadSceneController::Instance.Reset();
        engine.RegisterScene("Game", [this](Scene&) {
            ++gameBuilt;
            SceneObject::Create("Main");
        });
        engine.RegisterScene("Loader", [this](Scene&) {
            auto* loader = SceneObject::Create("Load Scene Controller");
            // The logo is a child of the loader's object, so destroying the loader removes it as
            // well.
            logo = SceneObject::Create("Logo", loader)->AddComponent<LoaderLogo>();
            loader->AddComponent<LoadSceneController>(logo);
        });
    }
    bool GameActive() const { return engine.ActiveScene() && engine.ActiveScene()->Name() == "Game"; }
    // Steps until the game scene is active; the real seconds it took.
    float SecondsUntilGameActive(float limit) {
        float t = 0.0f;
        // The limit ends the loop if the scene never becomes active. The return value does not
        // tell the two cases apart, so callers check GameActive afterwards.
        while (!GameActive() && t < limit) {
            Step(1, Dt);
            t += Dt;
        }
        return t;
    }
};

TEST_F(LoaderTest, FastLoadWaitsForTheMinimumTime) {
    // Half a second is shorter than the minimum display time, so here the minimum decides when the
    // scene changes.
    engine.SetSimulatedLoadSeconds(0.5);
    engine.LoadScene("Loader");
    EXPECT_EQ(logo->Alpha(), 0.0f);
    float t = SecondsUntilGameActive(10.0f);
    ASSERT_TRUE(GameActive());
    // Timer at 4.1 s; the scene routine allows activation in the next frame, and the
    // engine activates at the start of the one after.
    EXPECT_GE(t, LoadSceneController::MinimumDisplaySeconds);
    EXPECT_LE(t, LoadSceneController::MinimumDisplaySeconds + 3 * Dt);
    EXPECT_EQ(gameBuilt, 1);
}

TEST_F(LoaderTest, SlowLoadActivatesAsSoonAsItReachesNinetyPercent) {
    // Six seconds is longer than the minimum display time, so now the load decides, with a few
    // frames of slack for the handover.
    engine.SetSimulatedLoadSeconds(6.0);
    engine.LoadScene("Loader");
    float t = SecondsUntilGameActive(10.0f);
    ASSERT_TRUE(GameActive());
    EXPECT_GE(t, 6.0f - Dt);
    EXPECT_LE(t, 6.0f + 3 * Dt);
}

TEST_F(LoaderTest, LogoFadesInOverLogoFadeSecondsOfGameTime) {
    engine.SetSimulatedLoadSeconds(0.0);
    engine.LoadScene("Loader");
    EXPECT_EQ(logo->Alpha(), 0.0f);
    Step(1, Dt); // the first frame starts the fade
    Step(1, Dt);
    EXPECT_GT(logo->Alpha(), 0.0f);
    EXPECT_LT(logo->Alpha(), 0.1f);
    // The first frame only started the fade and the second advanced it by one step, so this brings
    // the fade to exactly half a second. The last stretch below then completes LogoFadeSeconds.
    StepSeconds(0.5f - Dt, Dt);
    EXPECT_GT(logo->Alpha(), 0.5f);
    EXPECT_LT(logo->Alpha(), 1.0f);
    StepSeconds(LoadSceneController::LogoFadeSeconds - 0.5f, Dt);
    EXPECT_FLOAT_EQ(logo->Alpha(), 1.0f);
}

TEST_F(LoaderTest, LoaderDestroysItselfOnceTheMainSceneIsActive) {
    engine.LoadScene("Loader");
    // The reference is taken while the logo is alive, because it can later report the destruction,
    // which the raw pointer cannot.
    Ref<LoaderLogo> logoRef(logo);
    SecondsUntilGameActive(10.0f);
    ASSERT_TRUE(GameActive());
    Step(2, Dt);
    EXPECT_FALSE(LoadSceneController::Instance);
    EXPECT_FALSE(logoRef);
    EXPECT_EQ(SceneObject::Find("Load Scene Controller"), nullptr);
    EXPECT_EQ(gameBuilt, 1); // activation was allowed once
}

TEST_F(LoaderTest, ASecondLoaderIsDestroyedAndStartsNoLoad) {
    engine.LoadScene("Loader");
    auto* first = LoadSceneController::Instance.Get();
    auto* copy = SceneObject::Create("Copy");
    // A null logo is enough here, since the copy is marked for destruction during AddComponent and
    // never begins a fade or a load.
    copy->AddComponent<LoadSceneController>(nullptr);
    EXPECT_TRUE(copy->IsDestroyPending());
    EXPECT_EQ(LoadSceneController::Instance.Get(), first);
    SecondsUntilGameActive(10.0f);
    Step(2, Dt);
    EXPECT_EQ(gameBuilt, 1);
}
} // namespace
