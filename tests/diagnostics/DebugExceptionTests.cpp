#include "diagnostics/DebugException.h"
#include "diagnostics/DebugFile.h"
#include "diagnostics/DebugScreenLog.h"

#include "support/Harness.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace {
// Stands where the overlay's on-screen log will be.
class ScreenLogRecorder : public Component, public DebugScreenLog {
public:
    void LogException(std::string_view message) override { Entries.emplace_back(message); }
    std::vector<std::string> Entries;
};

class Thrower : public Component {
public:
    void Update() override {
        if (Armed) {
            Armed = false;
            throw std::runtime_error("thrown in Update");
        }
    }
    bool Armed = true;
};

class DebugExceptionTest : public Harness {
protected:
    std::vector<std::string> Messages() const {
        std::vector<std::string> out;
        for (const auto& line :
             Storage::ReadAllLines(DataDir() + "/Debug.dat").value_or(std::vector<std::string>{})) {
            const std::string prefix = " - LogException: ";
            auto at = line.find(prefix);
            out.push_back(at == std::string::npos ? "<other> " + line : line.substr(at + prefix.size()));
        }
        return out;
    }
    void Raise(const std::string& message, const std::string& trace, LogKind kind = LogKind::Exception) {
        testing::internal::CaptureStderr(); // the platform echoes exceptions to the console
        Application::RaiseLogMessage(message, trace, kind);
        testing::internal::GetCapturedStderr();
    }
};
} // namespace

TEST_F(DebugExceptionTest, ExceptionGoesToFileAndScreenWithItsFirstFrame) {
    auto* obj = SceneObject::Create("Debug");
    obj->AddComponent<DebugFile>();
    auto* screen = obj->AddComponent<ScreenLogRecorder>();
    obj->AddComponent<DebugException>();

    Raise("NullReferenceException: x", "Enemy.Move (float dt) (at Enemy.cs:10)\nWorld.Update ()");
    Raise("no frame", "");
    Raise("starts with a parenthesis", ") odd (trace)");
    for (LogKind kind : {LogKind::Log, LogKind::Warning, LogKind::Error, LogKind::Assert}) {
        Raise("not an exception", "f(a)", kind);
    }

    const std::vector<std::string> expected = {
        "NullReferenceException: x", "Enemy.Move (float dt)", "no frame", "",
        "starts with a parenthesis", ") odd (trace)"};
    EXPECT_EQ(Messages(), expected);
    EXPECT_EQ(screen->Entries, expected);
}

TEST_F(DebugExceptionTest, ExceptionFromAFrameCallbackIsLogged) {
    auto* obj = SceneObject::Create("Debug");
    obj->AddComponent<DebugFile>();
    obj->AddComponent<DebugException>();
    SceneObject::Create("Faulty")->AddComponent<Thrower>();
    testing::internal::CaptureStderr();
    Step();
    testing::internal::GetCapturedStderr();
    auto messages = Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "thrown in Update");
}

TEST_F(DebugExceptionTest, EitherTargetMayBeMissing) {
    // Only a screen log: nothing is written to the file.
    auto* screenOnly = SceneObject::Create("Screen only");
    auto* screen = screenOnly->AddComponent<ScreenLogRecorder>();
    screenOnly->AddComponent<DebugException>();
    // Only a file, on another object: the first DebugException does not see it.
    auto* fileOnly = SceneObject::Create("File only");
    fileOnly->AddComponent<DebugFile>();
    fileOnly->AddComponent<DebugException>();

    Raise("boom", "f(a) at g(b)");
    EXPECT_EQ(screen->Entries, (std::vector<std::string>{"boom", "f(a)"}));
    EXPECT_EQ(Messages(), (std::vector<std::string>{"boom", "f(a)"}));
}

TEST_F(DebugExceptionTest, DisabledAtCreationNeverListens) {
    auto* obj = SceneObject::Create("Debug");
    obj->SetActive(false);
    obj->AddComponent<DebugFile>();
    auto* screen = obj->AddComponent<ScreenLogRecorder>();
    auto* listener = obj->AddComponent<DebugException>();
    listener->SetEnabled(false);
    obj->SetActive(true); // created now, while disabled
    Raise("boom", "f(a)");
    listener->SetEnabled(true); // enabling later does not subscribe
    Raise("boom", "f(a)");
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(screen->Entries.empty());
}

TEST_F(DebugExceptionTest, StopsListeningWhenDestroyedAndSurvivesItsTargetsGoing) {
    auto* obj = SceneObject::Create("Debug");
    auto* file = obj->AddComponent<DebugFile>();
    auto* screen = obj->AddComponent<ScreenLogRecorder>();
    auto* listener = obj->AddComponent<DebugException>();

    // The screen log goes first: the file still gets the lines, the freed screen nothing.
    SceneObject::Destroy(screen);
    Step();
    Raise("one", "a()");
    EXPECT_EQ(Messages(), (std::vector<std::string>{"one", "a()"}));

    // Then the file: the message is dropped.
    SceneObject::Destroy(file);
    Step();
    Raise("two", "b()");
    EXPECT_EQ(Messages().size(), 2u);

    // Then the listener itself: it unsubscribes, and no freed component is reached (the
    // sanitizer build would catch a use after free).
    const LogKind kind = LogKind::Exception;
    SceneObject::Destroy(listener);
    Step();
    int calls = 0;
    int id = Application::SubscribeLogMessage(
        [&calls](const std::string&, const std::string&, LogKind) { ++calls; });
    Raise("three", "c()", kind);
    Application::UnsubscribeLogMessage(id);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Messages().size(), 2u);
}

TEST_F(DebugExceptionTest, DestroyedListenerStopsCopyingWhileTheFileStays) {
    auto* obj = SceneObject::Create("Debug");
    obj->AddComponent<DebugFile>();
    auto* listener = obj->AddComponent<DebugException>();
    Raise("before", "a()");
    SceneObject::Destroy(listener);
    Step();
    Raise("after", "b()");
    EXPECT_EQ(Messages(), (std::vector<std::string>{"before", "a()"}));

    // The whole object going is the same for the sanitizers: nothing freed is reached.
    SceneObject::Destroy(obj);
    Step();
    Raise("gone", "c()");
}
