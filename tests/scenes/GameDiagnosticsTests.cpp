// The log file and the overlay as the game scene places them.
#include "core/SaveGameController.h"
#include "diagnostics/Debug.h"
#include "diagnostics/DebugController.h"
#include "diagnostics/DebugFile.h"
#include "diagnostics/DebugScreen.h"
#include "platform/engine/Tween.h"
#include "scenes/Scenes.h"
#include "support/Harness.h"
#include "ui/UIController.h"

#include <stdexcept>

namespace {
// Throws from a frame callback once: Armed is cleared before the throw, so any later Update of the
// same component does nothing and the test sees a single exception.
class Thrower : public Component {
public:
    void Update() override {
        if (Armed) {
            Armed = false;
            throw std::runtime_error("pool exhausted");
        }
    }
    bool Armed = true;
};

class GameDiagnosticsTest : public Harness {
protected:
    // Tweens, time scale, screen and the log facade are shared by the whole process, so each test
    // resets them here. The scenes are only registered, not loaded, which leaves a test room to
    // plant files or set diagnostics before StartGame.
    GameDiagnosticsTest() {
        TweenManager::Get().Clear();
        Time::SetTimeScale(1.0f);
        Input::SetScreen(540, 960, 0.0f);
        Debug::ResetForTests(); // a new run: the facade looks for its file again
        Scenes::RegisterScenes(engine);
    }
    // The scene goes first, then the static settings it ran with, so the next test begins with
    // default diagnostics.
    ~GameDiagnosticsTest() override {
        engine.Clear();
        Scenes::SetDiagnostics({});
        Debug::ResetForTests();
    }
    // Runs the loader for 4.5 seconds of stepped time. A failed ASSERT here returns from this
    // helper only; the calling test carries on.
    void StartGame() {
        engine.LoadScene(Scenes::LoaderSceneName);
        StepSeconds(4.5f);
        ASSERT_NE(UIController::Instance.Get(), nullptr) << "the game scene is up";
    }
    std::string LogText() const { return Storage::ReadAllText(DataDir() + DebugFile::FileName).value_or(""); }
};
} // namespace

TEST_F(GameDiagnosticsTest, SaveWarningAtStartUpReachesTheLogFile) {
    // A damaged save is moved aside while the save controller is created, the first thing
    // in the scene that logs.
    ASSERT_TRUE(Storage::WriteAllTextAtomic(DataDir() + "/GameData.dat", "{ not json"));
    // The old text has no line end on purpose: the log must keep it and close that line before
    // adding its own.
    ASSERT_TRUE(Storage::WriteAllTextAtomic(DataDir() + DebugFile::FileName, "from the last launch"));
    StartGame();
    const std::string text = LogText();
    // With a start position of 0, rfind can match only at the very beginning, so this is a "starts
    // with" check.
    EXPECT_EQ(text.rfind("from the last launch\n", 0), 0u) << "the unended line is ended first:\n" << text;
    EXPECT_NE(text.find(" - LogWarning: SaveGameController - "), std::string::npos) << text;
    EXPECT_EQ(text.back(), '\n');
    // The debug build carries the overlay, off screen unless asked for.
    ASSERT_NE(DebugController::Instance.Get(), nullptr);
    EXPECT_FALSE(DebugController::Instance.Get()->Shown());
}

TEST_F(GameDiagnosticsTest, APlayersBuildKeepsItsLogFileWithoutPaths) {
    // The same damaged save in a players' build and in a test build.
    for (const int buildType : {2, 0}) {
        SCOPED_TRACE(buildType);
        engine.Clear();
        Debug::ResetForTests();
        // Logging appends to an existing file, so without this the second pass would also read the
        // first pass's lines.
        Storage::Remove(DataDir() + DebugFile::FileName);
        // Written anew for each pass, because the previous launch moved the damaged save aside.
        ASSERT_TRUE(Storage::WriteAllTextAtomic(DataDir() + "/GameData.dat", "{ not json"));
        Scenes::BuildTypeOverride = buildType;
        StartGame();
        Scenes::BuildTypeOverride = -1;
        const std::string text = LogText();
        const bool publish = buildType == 2;
        // Both sides are compared as booleans: for build type 2 the folder must be absent (true ==
        // true), for 0 it must appear (false == false).
        EXPECT_EQ(text.find(DataDir()) == std::string::npos, publish) << text;
        EXPECT_EQ(text.find("SaveGameController - <data>/GameData.dat is not JSON") != std::string::npos,
                  publish)
            << text;
    }
}

TEST_F(GameDiagnosticsTest, OverlayShowsAndCopiesExceptionsWhenAskedFor) {
    // Set before the game starts, as the overlay is checked right after loading.
    Scenes::SetDiagnostics({true, true});
    StartGame();
    DebugController* controller = DebugController::Instance.Get();
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(controller->Shown());
    SceneObject* group = controller->Group(DebugController::AnchorType::BottomRight);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->ChildCount(), 2u);
    EXPECT_EQ(group->GetChild(0)->Name(), "Debug Screen");
    EXPECT_EQ(group->GetChild(1)->Name(), "Debug FPS");
    for (int i = 0; i < DebugController::AnchorTypeCount; ++i) {
        const auto anchor = static_cast<DebugController::AnchorType>(i);
        EXPECT_EQ(controller->Group(anchor)->ActiveSelf(),
                  anchor == DebugController::AnchorType::BottomRight);
    }

    SceneObject::Create("Thrower")->AddComponent<Thrower>();
    // Keeps the expected exception's output on stderr out of the test's own output.
    testing::internal::CaptureStderr();
    Step();
    testing::internal::GetCapturedStderr();
    auto* screen = controller->GetSceneObject().GetComponent<DebugScreen>();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->Entries().size(), 2u);
    EXPECT_NE(screen->Entries()[0].find("pool exhausted"), std::string::npos);
    EXPECT_NE(LogText().find(" - LogException: "), std::string::npos);
}
