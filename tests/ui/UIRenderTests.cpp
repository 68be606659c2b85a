// Headless screenshots of the main menu, a dialog over it with the UI background and the
// shop, at the phone and tablet shapes, compared with the stored pictures under
// tests/data/ with a small tolerance. A missing picture is written
// (and the test skipped) so it can be looked at and committed; CLAWMEADOW_UPDATE_PICTURES=1
// rewrites them.
#include "platform/render/Render.h"
#include "platform/ui/Font.h"
#include "ui/UiTestSupport.h"

#include <SDL.h>
#include <SDL_image.h>
#include <cstdlib>
#include <filesystem>

namespace {
enum class View { MainMenu, Dialog, Shop };
struct Shot {
    const char* Name;
    View What;
    int Width, Height;
};

class UIRenderTest : public ScreensFixture, public ::testing::WithParamInterface<Shot> {};

// Share of pixels whose channels differ by more than 40, and the mean difference.
void Compare(SDL_Surface* a, SDL_Surface* b, double& badShare, double& mean) {
    long bad = 0;
    double sum = 0.0;
    const int n = a->w * a->h;
    for (int y = 0; y < a->h; ++y) {
        auto* pa = static_cast<const Uint8*>(a->pixels) + y * a->pitch;
        auto* pb = static_cast<const Uint8*>(b->pixels) + y * b->pitch;
        for (int x = 0; x < a->w * 4; x += 4) {
            int worst = 0;
            for (int k = 0; k < 3; ++k) {
                int d = std::abs(pa[x + k] - pb[x + k]);
                worst = std::max(worst, d);
                sum += d;
            }
            bad += worst > 40 ? 1 : 0;
        }
    }
    badShare = static_cast<double>(bad) / n;
    mean = sum / (3.0 * n);
}

TEST_P(UIRenderTest, LooksAsStored) {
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
        TextureCache textures(sdl);
        RenderSystem::Get().SetTextures(&textures);
        Renderer renderer(sdl);
        DrawList list;
        Input::SetScreen(w, h, 0.0f);
        C().SetDeviceOrientation(shot.Width < shot.Height ? UIController::DeviceOrientationType::Portrait
                                                          : UIController::DeviceOrientationType::Landscape);
        ToMainMenu();
        if (shot.What == View::Dialog) {
            C().UIConfirm()->MissionComplete(); // the longest title of the questions
        } else if (shot.What == View::Shop) {
            C().DisplayUIShop();
        }
        Settle();
        RenderSystem::Get().Build(list, w, h);
        renderer.Submit(list, RenderSystem::Get().ClearColor);
        // Pictures, glyphs and flat colours share atlas pages: a handful of draw calls for
        // the whole screen instead of one per picture and text.
        EXPECT_LE(renderer.LastDrawCalls(), 4) << "quads " << list.QuadCount();
        ASSERT_TRUE(renderer.SavePng(out, w, h));
        Font::ReleaseAtlases();
        RenderSystem::Get().SetTextures(nullptr);
    }
    SDL_DestroyRenderer(sdl);
    SDL_DestroyWindow(window);

    std::string stored = std::string(CLAWMEADOW_TEST_DATA_DIR) + "/" + shot.Name + ".png";
    const char* update = std::getenv("CLAWMEADOW_UPDATE_PICTURES");
    if (!std::filesystem::exists(stored) || (update && std::string(update) == "1")) {
        std::filesystem::copy_file(out, stored, std::filesystem::copy_options::overwrite_existing);
        GTEST_SKIP() << "wrote " << stored << ": look at it and commit it";
    }
    SDL_Surface* a = IMG_Load(out.c_str());
    SDL_Surface* b = IMG_Load(stored.c_str());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    SDL_Surface* ca = SDL_ConvertSurfaceFormat(a, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_Surface* cb = SDL_ConvertSurfaceFormat(b, SDL_PIXELFORMAT_ABGR8888, 0);
    ASSERT_EQ(ca->w, cb->w);
    ASSERT_EQ(ca->h, cb->h);
    double badShare = 0, mean = 0;
    Compare(ca, cb, badShare, mean);
    EXPECT_LT(badShare, 0.005) << "see " << out;
    EXPECT_LT(mean, 2.0) << "see " << out;
    SDL_FreeSurface(a);
    SDL_FreeSurface(b);
    SDL_FreeSurface(ca);
    SDL_FreeSurface(cb);
}

INSTANTIATE_TEST_SUITE_P(Shapes, UIRenderTest,
                         ::testing::Values(Shot{"ui_menu_450x1000", View::MainMenu, 450, 1000},
                                           Shot{"ui_menu_1000x450", View::MainMenu, 1000, 450},
                                           Shot{"ui_menu_768x1024", View::MainMenu, 768, 1024},
                                           Shot{"ui_menu_1024x768", View::MainMenu, 1024, 768},
                                           Shot{"ui_dialog_450x1000", View::Dialog, 450, 1000},
                                           Shot{"ui_dialog_1000x450", View::Dialog, 1000, 450},
                                           Shot{"ui_dialog_768x1024", View::Dialog, 768, 1024},
                                           Shot{"ui_dialog_1024x768", View::Dialog, 1024, 768},
                                           Shot{"ui_shop_450x1000", View::Shop, 450, 1000},
                                           Shot{"ui_shop_1000x450", View::Shop, 1000, 450},
                                           Shot{"ui_shop_768x1024", View::Shop, 768, 1024},
                                           Shot{"ui_shop_1024x768", View::Shop, 1024, 768}),
                         [](const auto& info) { return std::string(info.param.Name); });
} // namespace
