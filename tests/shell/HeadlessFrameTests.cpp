// A headless run draws only the frames it writes. With --diagnostics the GPU side opens at
// launch, so the loader's warm start rasterises the meadow's ground in the background, and
// no frame in between hands it to the GPU: the written frame must still show the meadow as
// a window does. The real scenes from the loader on, the frame built as the shell builds it.
#include "platform/render/Render.h"
#include "platform/ui/Font.h"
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
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("test", 0, 0, shot.Width, shot.Height, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_Renderer* sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!sdl) {
        sdl = SDL_CreateRenderer(window, -1, 0);
    }
    ASSERT_NE(sdl, nullptr) << SDL_GetError();
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl, &w, &h);
    std::string out = (std::filesystem::temp_directory_path() / (std::string(shot.Name) + ".png")).string();
    {
        // The GPU side is open before the first scene, as --diagnostics opens it. The overlay
        // is carried but hidden: its live figures (memory, frame times) differ every run.
        TextureCache textures(sdl);
        RenderSystem::Get().SetTextures(&textures);
        Renderer renderer(sdl);
        DrawList list;
        TweenManager::Get().Clear();
        Time::SetTimeScale(1.0f);
        Input::SetScreen(w, h, 0.0f);
        Scenes::SetDiagnostics({true, false});
        Scenes::RegisterScenes(engine);
        engine.LoadScene(Scenes::LoaderSceneName);
        Step(300); // the README's picture of the menu: 5 s, nothing drawn in between
        ASSERT_EQ(UIController::Instance->ActiveUI(), UIController::UIType::MainMenu);
        BuildWrittenFrame(list, w, h);
        // Every picture the frame asked for is on the GPU: none missing or drawn from a
        // stand-in, however far the background worker had got (the picture below can only
        // show what that timing made of it).
        EXPECT_EQ(textures.BackgroundPending(), 0u);
        renderer.Submit(list, RenderSystem::Get().ClearColor);
        ASSERT_TRUE(renderer.SavePng(out, w, h));
        engine.Clear();
        Font::ReleaseAtlases();
        RenderSystem::Get().SetTextures(nullptr);
    }
    SDL_DestroyRenderer(sdl);
    SDL_DestroyWindow(window);
    ExpectLooksAsStored(out, shot.Name);
}

INSTANTIATE_TEST_SUITE_P(Shapes, HeadlessFrameTest,
                         ::testing::Values(Shot{"headless_menu_450x1000", 450, 1000},
                                           Shot{"headless_menu_1024x768", 1024, 768}),
                         [](const auto& info) { return std::string(info.param.Name); });
} // namespace
