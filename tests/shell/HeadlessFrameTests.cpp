// A headless run draws only the frames it writes. With --diagnostics the GPU side opens at
// launch, so the loader's warm start rasterises the meadow's ground in the background, and
// no frame in between hands it to the GPU: the written frame must still show the meadow as
// a window does. The real scenes from the loader on, the frame built as the shell builds it.
#include "scenes/GameSceneFixture.h"
#include "shell/Graphics.h"
#include "support/StoredPicture.h"

#include <SDL.h>
#include <filesystem>

namespace {
struct Shot {
    const char* Name;
    int Width, Height;
};

class HeadlessFrameTest : public Harness, public ::testing::WithParamInterface<Shot> {
protected:
    ~HeadlessFrameTest() override {
        Scenes::SetDiagnostics({});
        Time::SetTimeScale(1.0f);
    }
};

TEST_P(HeadlessFrameTest, TheMainMenuOverTheMeadowIsComplete) {
    const Shot shot = GetParam();
    std::string out = (std::filesystem::temp_directory_path() / (std::string(shot.Name) + ".png")).string();
    {
        // The GPU side is open before the first scene, as --diagnostics opens it. The overlay
        // is carried but hidden: its live figures (memory, frame times) differ every run.
        OffscreenGpu gpu(shot.Width, shot.Height);
        ASSERT_NE(gpu.Sdl, nullptr) << gpu.Error;
        TweenManager::Get().Clear();
        Time::SetTimeScale(1.0f);
        Input::SetScreen(gpu.Width, gpu.Height, 0.0f);
        Scenes::SetDiagnostics({true, false});
        Scenes::RegisterScenes(engine);
        engine.LoadScene(Scenes::LoaderSceneName);
        Step(300); // the README's picture of the menu: 5 s, nothing drawn in between
        ASSERT_EQ(UIController::Instance->ActiveUI(), UIController::UIType::MainMenu);
        BuildWrittenFrame(gpu.List, gpu.Width, gpu.Height);
        // Every picture the frame asked for is on the GPU: none missing or drawn from a
        // stand-in, however far the background worker had got (the picture below can only
        // show what that timing made of it).
        EXPECT_EQ(gpu.Textures->BackgroundPending(), 0u);
        ASSERT_TRUE(gpu.Write(out));
        engine.Clear();
    }
    ExpectLooksAsStored(out, shot.Name);
}

INSTANTIATE_TEST_SUITE_P(Shapes, HeadlessFrameTest,
                         ::testing::Values(Shot{"headless_menu_450x1000", 450, 1000},
                                           Shot{"headless_menu_1024x768", 1024, 768}),
                         [](const auto& info) { return std::string(info.param.Name); });
} // namespace
