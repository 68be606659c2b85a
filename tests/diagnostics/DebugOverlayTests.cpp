/*
 * Drives the debug overlay through its public calls and compares what comes out: object hierarchy,
 * label text, log entries and file lines. Tests build a canvas, a root and a controller through
 * the fixture, then add panel components to the same object, which dock into the controller's
 * corner groups. Timed behaviour is reached by stepping the engine with chosen frame lengths,
 * while taps, keys, device facts and memory figures are fed in directly. Those fed values are
 * static state that outlives a test, so whatever a test overrides has to be put back before the
 * next one runs.
 */
#include "diagnostics/DebugController.h"
#include "diagnostics/DebugException.h"
#include "diagnostics/DebugFPS.h"
#include "diagnostics/DebugFile.h"
#include "diagnostics/DebugScreen.h"
#include "platform/device/SystemInfo.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

#include "support/Harness.h"

#include <string>
#include <vector>

namespace {
using Anchor = DebugController::AnchorType;

// Gives each test a known screen and memory reading, plus helpers to build an overlay and read the
// order of its groups. The 540x960 set here is also the window size expected later in the frame
// rate panel's text.
class DebugOverlayTest : public Harness {
protected:
    DebugOverlayTest() {
        Input::SetScreen(540, 960, 0.0f);
        // A fixed reading keeps the memory lines independent of the process that runs the tests.
        SystemInfo::SetMemoryForTests(MemoryUse{});
    }
    ~DebugOverlayTest() override {
        // Scene objects go first, while the memory override still stands; after that the override
        // is taken away so it cannot reach another fixture.
        engine.Clear();
        SystemInfo::SetMemoryForTests(std::nullopt);
    }

    // The overlay's object: its canvas with the root, then the controller.
    SceneObject* MakeOverlay(DebugController::Settings settings = {}) {
        // The hierarchy is complete before the controller is added, because tests read Root()
        // straight after this call with no step in between. Settings arrive by value, so moving
        // them on leaves the caller's copy alone.
        SceneObject* debug = SceneObject::Create("Debug");
        RectTransform* canvasRect = RectTransform::CreateStretched("Debug Canvas", debug);
        canvasRect->GetSceneObject().AddComponent<Canvas>();
        RectTransform* root = RectTransform::Create("Debug Root", &canvasRect->GetSceneObject());
        (void)root;
        controller = debug->AddComponent<DebugController>(std::move(settings));
        return debug;
    }
    // Names come back in sibling order, which is what the order tests compare.
    static std::vector<std::string> ChildNames(SceneObject* o) {
        std::vector<std::string> names;
        for (SceneObject* c : o->Children()) {
            names.push_back(c->Name());
        }
        return names;
    }

    // Belongs to the scene, not to the fixture. It is null until the first MakeOverlay and each
    // further call overwrites it, so a test that needs an earlier controller must save the pointer
    // itself.
    DebugController* controller = nullptr;
};
} // namespace

TEST_F(DebugOverlayTest, SixGroupsInTableOrderEachAtItsCornerAndHiddenUntilUsed) {
    SceneObject* debug = MakeOverlay();
    ASSERT_EQ(DebugController::Instance.Get(), controller);
    RectTransform* root = controller->Root();
    ASSERT_NE(root, nullptr);
    // Anchors from (0, 0) to (1, 1) with a zero size delta make the root fill its canvas at any
    // size. MakeOverlay does not use CreateStretched for the root as it does for the canvas.
    EXPECT_EQ(root->AnchorMin(), glm::vec2(0, 0));
    EXPECT_EQ(root->AnchorMax(), glm::vec2(1, 1));
    EXPECT_EQ(root->SizeDelta(), glm::vec2(0, 0));
    EXPECT_EQ(root->Pivot(), glm::vec2(0.5f, 0.5f));
    EXPECT_EQ(ChildNames(&root->GetSceneObject()),
              (std::vector<std::string>{"Top Left", "Top Center", "Top Right", "Bottom Left", "Bottom Center",
                                        "Bottom Right"}));
    struct Row {
        Anchor A;
        glm::vec2 Corner;
        TextAnchor Alignment;
    };
    const Row table[] = {
        {Anchor::TopLeft, {0, 1}, TextAnchor::UpperLeft},
        {Anchor::TopCenter, {0.5f, 1}, TextAnchor::UpperRight},
        {Anchor::TopRight, {1, 1}, TextAnchor::UpperRight},
        {Anchor::BottomLeft, {0, 0}, TextAnchor::UpperLeft},
        {Anchor::BottomCenter, {0.5f, 0}, TextAnchor::UpperLeft},
        {Anchor::BottomRight, {1, 0}, TextAnchor::UpperRight},
    };
    for (const Row& row : table) {
        SceneObject* group = controller->Group(row.A);
        ASSERT_NE(group, nullptr);
        SCOPED_TRACE(group->Name());
        auto* rect = group->GetComponent<RectTransform>();
        // Both anchors and the pivot share one point, so a group is pinned to its corner and grows
        // inward. For BottomRight, (1, 0) puts the group's own lower right corner on that of the
        // root.
        EXPECT_EQ(rect->AnchorMin(), row.Corner);
        EXPECT_EQ(rect->AnchorMax(), row.Corner);
        EXPECT_EQ(rect->Pivot(), row.Corner);
        EXPECT_EQ(DebugController::PanelAlignment(row.A), row.Alignment);
        EXPECT_FALSE(group->ActiveSelf()) << "no panel yet";
        Image* background = controller->GroupBackground(row.A);
        ASSERT_NE(background, nullptr);
        EXPECT_TRUE(background->Enabled());
        EXPECT_FLOAT_EQ(background->GetColor().a, 0.35f);
        EXPECT_FLOAT_EQ(background->GetColor().r, 0.0f);
    }
    // The six anchors have the values 0 to 5, so 6 is the first one outside the table and must
    // give null, not a neighbouring group.
    EXPECT_EQ(controller->Group(static_cast<Anchor>(6)), nullptr);
    // The first overlay has to be gone before another is built, since a second controller does not
    // replace a living one as Instance.
    SceneObject::Destroy(debug);
    Step();

    DebugController::Settings plain;
    plain.DisplayBackgrounds = false;
    MakeOverlay(plain);
    for (int i = 0; i < DebugController::AnchorTypeCount; ++i) {
        EXPECT_FALSE(controller->GroupBackground(static_cast<Anchor>(i))->Enabled());
    }
}

TEST_F(DebugOverlayTest, SecondControllerIsDestroyedAndTheFirstKeepsServing) {
    MakeOverlay();
    // The next MakeOverlay overwrites the field, so the first controller is kept here; after the
    // step the checks must go through this pointer.
    DebugController* first = controller;
    SceneObject* second = MakeOverlay();
    Step();
    EXPECT_EQ(DebugController::Instance.Get(), first);
    // Both objects were named "Debug", so comparing addresses tells which of them the lookup
    // returns.
    EXPECT_EQ(SceneObject::Find("Debug"), &first->GetSceneObject());
    (void)second;
}

TEST_F(DebugOverlayTest, DockingActivatesTheGroupAlignsTheLabelAndHidesEmptyGroups) {
    MakeOverlay();
    // The panel starts directly under the root, outside any group, so the parent check below
    // proves that docking moved it.
    RectTransform* panel = RectTransform::Create("Panel", &controller->Root()->GetSceneObject());
    Text* label = panel->GetSceneObject().AddComponent<Text>();
    controller->SetAnchorPosition(Anchor::TopRight, *panel, *label);
    EXPECT_TRUE(controller->Group(Anchor::TopRight)->ActiveSelf());
    EXPECT_EQ(panel->GetSceneObject().Parent(), controller->Group(Anchor::TopRight));
    EXPECT_EQ(label->Alignment(), TextAnchor::UpperRight);

    // Moved on: the group it left has nothing and goes away; the two-argument form keeps
    // the label's alignment.
    controller->SetAnchorPosition(Anchor::BottomCenter, *panel);
    EXPECT_FALSE(controller->Group(Anchor::TopRight)->ActiveSelf());
    EXPECT_TRUE(controller->Group(Anchor::BottomCenter)->ActiveSelf());
    // BottomCenter's own alignment is UpperLeft, so a label still at UpperRight shows that the
    // two-argument form did not touch it.
    EXPECT_EQ(label->Alignment(), TextAnchor::UpperRight);

    // Outside the table: the panel stays, only the groups are tidied.
    controller->SetAnchorPosition(static_cast<Anchor>(9), *panel, *label);
    EXPECT_EQ(panel->GetSceneObject().Parent(), controller->Group(Anchor::BottomCenter));
}

TEST_F(DebugOverlayTest, LogPanelGoesAfterTopPanelsAndBeforeBottomOnes) {
    for (Anchor anchor : {Anchor::TopLeft, Anchor::TopCenter, Anchor::TopRight, Anchor::BottomLeft,
                          Anchor::BottomCenter, Anchor::BottomRight}) {
        SCOPED_TRACE(static_cast<int>(anchor));
        SceneObject* debug = MakeOverlay();
        DebugFPS::Settings fps;
        fps.Anchor = anchor;
        debug->AddComponent<DebugFPS>(fps);
        DebugScreen::Settings screen;
        screen.Anchor = anchor;
        debug->AddComponent<DebugScreen>(screen);
        const auto names = ChildNames(controller->Group(anchor));
        // The frame rate panel is added first for every anchor. At the bottom the log panel must
        // therefore go ahead of a panel already there, while at the top it follows it.
        if (DebugController::IsBottom(anchor)) {
            EXPECT_EQ(names, (std::vector<std::string>{"Debug Screen", "Debug FPS"}));
        } else {
            EXPECT_EQ(names, (std::vector<std::string>{"Debug FPS", "Debug Screen"}));
        }
        SceneObject::Destroy(debug);
        Step();
    }
}

TEST_F(DebugOverlayTest, ScreenLogKeepsTheNewestEntriesInTheirColoursAndATapEmptiesIt) {
    SceneObject* debug = MakeOverlay();
    auto* screen = debug->AddComponent<DebugScreen>();
    screen->Log("one");
    screen->LogWarning("two");
    screen->LogError("three");
    screen->LogException("four");
    // Each entry carries its own colour tags and line break, and the label is the entries joined,
    // oldest first. The text is current right after the calls, with no step needed.
    EXPECT_EQ(screen->Label()->GetText(), "<#FFFFFFFF>one</color>\n<#ECE058FF>two</color>\n"
                                          "<#F95B5BFF>three</color>\n<#E35BF9FF>four</color>\n");
    // An empty message still counts as an entry. Being the fifth where four are kept, it pushes
    // out "one", so "two" becomes the front.
    screen->Log(std::string_view{});
    ASSERT_EQ(screen->Entries().size(), 4u);
    EXPECT_EQ(screen->Entries().front(), "<#ECE058FF>two</color>\n");
    EXPECT_EQ(screen->Entries().back(), "<#FFFFFFFF></color>\n");
    EXPECT_FALSE(screen->Label()->Runs().empty());

    screen->Panel()->GetSceneObject().GetComponent<Button>()->Press();
    EXPECT_TRUE(screen->Entries().empty());
    EXPECT_EQ(screen->Label()->GetText(), "");

    // The tap has already emptied the list, so any entry found after this would come from the
    // disabled component.
    screen->SetEnabled(false);
    screen->Log("ignored");
    EXPECT_TRUE(screen->Entries().empty());
}

TEST_F(DebugOverlayTest, UnhandledExceptionGivesTwoLinesOnScreenAndInTheFile) {
    SceneObject* debug = MakeOverlay();
    debug->AddComponent<DebugFile>();
    auto* screen = debug->AddComponent<DebugScreen>();
    debug->AddComponent<DebugException>();
    // Capturing keeps the raised messages out of the test run's own output; the captured text is
    // dropped.
    testing::internal::CaptureStderr();
    Application::RaiseLogMessage("InvalidOperationException: pool empty",
                                 "PoolController.Take (int kind) at x()", LogKind::Exception);
    // This kind must not be passed on: the checks below still expect two entries and two file
    // lines, both from the exception.
    Application::RaiseLogMessage("just a warning", "f()", LogKind::Warning);
    testing::internal::GetCapturedStderr();
    // The message and its stack trace become separate entries, and the trace is cut before " at ",
    // so "x()" does not appear.
    EXPECT_EQ(screen->Entries(),
              (std::vector<std::string>{"<#E35BF9FF>InvalidOperationException: pool empty</color>\n",
                                        "<#E35BF9FF>PoolController.Take (int kind)</color>\n"}));
    // An unreadable file turns into an empty list, which the size check stops on before the lines
    // are indexed. The start of each line is not compared, only its ending.
    auto lines = Storage::ReadAllLines(DataDir() + "/Debug.dat").value_or(std::vector<std::string>{});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].ends_with(" - LogException: InvalidOperationException: pool empty"));
    EXPECT_TRUE(lines[1].ends_with(" - LogException: PoolController.Take (int kind)"));
}

TEST_F(DebugOverlayTest, GradesFollowTheThresholds) {
    SceneObject* debug = MakeOverlay();
    auto* fps = debug->AddComponent<DebugFPS>();
    const std::string good = "<#5BF96FFF>", warning = "<#ECE058FF>", error = "<#F95B5BFF>";
    // The grades are held by reference, so the three strings above must outlive the table.
    struct Case {
        float Value;
        const std::string& Rate;
        const std::string& Memory;
    };
    // Values sit on both sides of each limit, and a limit belongs to the upper band. Rates are
    // error below 10, warning below 30 and good from 30; memory runs the other way, good below 25,
    // warning below 50 and error from 50.
    const Case cases[] = {
        {0.0f, error, good},       {9.99f, error, good},      {10.0f, warning, good}, {24.99f, warning, good},
        {25.0f, warning, warning}, {29.9f, warning, warning}, {30.0f, good, warning}, {49.99f, good, warning},
        {50.0f, good, error},      {144.0f, good, error},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fps->RateGrade(c.Value), c.Rate) << c.Value;
        EXPECT_EQ(fps->MemoryGrade(c.Value), c.Memory) << c.Value;
    }
}

TEST_F(DebugOverlayTest, PanelTextIsRebuiltOncePerIntervalWithTheChosenLines) {
    DeviceFacts facts;
    facts.OperatingSystem = "Linux 6.1";
    facts.PlatformName = "LinuxPlayer";
    facts.ProcessorType = "Test CPU";
    facts.ProcessorCount = 8;
    facts.GraphicsDeviceName = "Test GPU";
    facts.GraphicsDeviceVersion = "OpenGL 3.3";
    facts.GraphicsDeviceType = "OpenGL";
    facts.GraphicsShaderLevel = 45;
    facts.GraphicsMemorySize = 0;
    facts.SystemMemorySize = 16000;
    facts.ResolutionWidth = 1920;
    facts.ResolutionHeight = 1080;
    facts.RefreshRate = 60;
    facts.DeviceModel = "x86_64";
    // The fixture does not restore device facts, so this test saves them and puts them back at its
    // end. Its checks are EXPECTs, which let the run go on to that line after a failure.
    const DeviceFacts saved = SystemInfo::Facts();
    SystemInfo::SetFactsForTests(facts);
    // A megabyte counts as 1048576 bytes here, so the total is 30.5 MB and the allocated part 12
    // MB.
    SystemInfo::SetMemoryForTests(MemoryUse{30ull * 1048576 + 524288, 12ull * 1048576});

    SceneObject* debug = MakeOverlay();
    DebugFPS::Settings s;
    s.Platform = s.CpuModel = s.GpuModel = s.GpuApi = s.GpuSpec = s.RamSize = s.ScreenData = s.DeviceModel =
        true;
    auto* fps = debug->AddComponent<DebugFPS>(s);
    // Steps that add up exactly: 32 of 1/32 s make the interval, not yet past it.
    Step(32, 1.0f / 32.0f);
    EXPECT_EQ(fps->Label()->GetText(), "");
    // The 33rd step brings the time to 33/32 = 1.03125 s, past the interval. 33 frames over that
    // time give 32 per second, and 1000 / 32 = 31.25 ms.
    Step(1, 1.0f / 32.0f);
    // Both memory lines have the warning colour of the 30.5 MB total, though 12 would grade good
    // by itself. Shader level 45 reads as 4.5, and a graphics memory size of 0 reads as N/A.
    const std::string expected = "<b>"
                                 "<#5BF96FFF>FPS: 32 [31.25 MS]\n"
                                 "<#5BF96FFF>AVG: 32 [31.25 MS]\n"
                                 "<#ECE058FF>MEM TOTAL: 30.5 MB\n"
                                 "<#ECE058FF>MEM ALLOC: 12 MB\n"
                                 "<#C3C3C3FF><size=4.5>"
                                 "OS: Linux 6.1 [LinuxPlayer]\n"
                                 "CPU: Test CPU [8 cores]\n"
                                 "GPU: Test GPU\n"
                                 "GPU: OpenGL 3.3 [OpenGL]\n"
                                 "GPU: SM: 4.5, VRAM: N/A\n"
                                 "RAM: 16000 MB\n"
                                 "SCR: 1920x1080@60Hz [window size: 540x960]\n"
                                 "Model: x86_64\n"
                                 "</b>";
    EXPECT_EQ(fps->Label()->GetText(), expected);

    // A slow second: the rate is graded down at once, the running average by its mean.
    Step(9, 1.0f / 8.0f);
    const std::string& text = fps->Label()->GetText();
    // Nine frames in 1.125 s give 8 per second, below 10 and so an error. The average is the mean
    // of the two rates, (32 + 8) / 2 = 20, not all frames over all time, which would be about
    // 19.5.
    EXPECT_NE(text.find("<#F95B5BFF>FPS: 8 [125 MS]\n<#ECE058FF>AVG: 20 [50 MS]\n"), std::string::npos)
        << text;

    // Shader levels outside 10..99 read N/A; graphics memory shows when it is known.
    for (int level : {5, 100}) {
        facts.GraphicsShaderLevel = level;
        facts.GraphicsMemorySize = 2048;
        SystemInfo::SetFactsForTests(facts);
        // Changed facts show up at the next rebuild, so each pass has to run past a whole interval
        // again.
        Step(33, 1.0f / 32.0f);
        EXPECT_NE(fps->Label()->GetText().find("GPU: SM: N/A, VRAM: 2048 MB\n"), std::string::npos) << level;
    }
    SystemInfo::SetFactsForTests(saved);
}

TEST_F(DebugOverlayTest, AFontAssetDropsTheBoldWrapAndOnlyChosenLinesShow) {
    SceneObject* debug = MakeOverlay();
    DebugFPS::Settings s;
    s.FontAsset = "comfortaa";
    s.Memory = false;
    auto* fps = debug->AddComponent<DebugFPS>(s);
    Step(33, 1.0f / 32.0f);
    const std::string& text = fps->Label()->GetText();
    // Searching backwards from position 0 can match at the very start alone, so this is a "starts
    // with" check that a leading bold tag would fail.
    EXPECT_EQ(text.rfind("<#5BF96FFF>FPS: 32 [31.25 MS]\n", 0), 0u) << text;
    EXPECT_EQ(text.find("<b>"), std::string::npos);
    EXPECT_EQ(text.find("MEM"), std::string::npos);
    // The system lines are off by default. Their colour and size tags are still written, with
    // nothing after them and no closing bold tag.
    EXPECT_TRUE(text.ends_with("<#C3C3C3FF><size=4.5>")) << text;
}

TEST_F(DebugOverlayTest, TappingTheFrameRatePanelSwapsSidesAndKeepsTheCentre) {
    SceneObject* debug = MakeOverlay();
    auto* fps = debug->AddComponent<DebugFPS>();
    const std::pair<Anchor, Anchor> swaps[] = {
        {Anchor::TopLeft, Anchor::TopRight},       {Anchor::TopRight, Anchor::TopLeft},
        {Anchor::BottomLeft, Anchor::BottomRight}, {Anchor::BottomRight, Anchor::BottomLeft},
        {Anchor::TopCenter, Anchor::TopCenter},    {Anchor::BottomCenter, Anchor::BottomCenter},
    };
    for (const auto& [from, to] : swaps) {
        DebugFPS::Settings s;
        s.Anchor = from;
        auto* panel = debug->AddComponent<DebugFPS>(s);
        // Each pass adds one more panel to the same object and presses that panel's own button.
        // The anchor is mirrored left to right along the same edge, and a centre anchor maps to
        // itself.
        panel->Panel()->GetSceneObject().GetComponent<Button>()->Press();
        EXPECT_EQ(panel->Anchor(), to);
    }
    EXPECT_EQ(fps->Panel()->GetSceneObject().Parent(), controller->Group(Anchor::TopLeft))
        << "a tap does not move the panel";
}

TEST_F(DebugOverlayTest, F1ShowsAndHidesTheOverlayOnTheDesktop) {
    MakeOverlay();
    Step();
    EXPECT_TRUE(controller->Shown());
    Input::FeedKey(KeyCode::F1, true);
    Step();
    // The key is released after each step so that the next feed counts as a new press and not as
    // one still held.
    Input::FeedKey(KeyCode::F1, false);
    EXPECT_FALSE(controller->Shown());
    Input::FeedKey(KeyCode::F1, true);
    Step();
    Input::FeedKey(KeyCode::F1, false);
    EXPECT_TRUE(controller->Shown());

    Application::SetPlatformForTests(RuntimePlatform::Android);
    Input::FeedKey(KeyCode::F1, true);
    Step();
    Input::FeedKey(KeyCode::F1, false);
    EXPECT_TRUE(controller->Shown()) << "phones have no F1";
    // The platform is static state that the fixture does not reset, so the test sets it back to
    // the desktop itself.
    Application::SetPlatformForTests(RuntimePlatform::Desktop);
}
