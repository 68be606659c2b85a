// Headless screenshots of the main menu, a dialog over it with the UI background and the
// shop, at the phone and tablet shapes, compared with the stored pictures under
// tests/data/ (support/StoredPicture.h).
#include "support/StoredPicture.h"
#include "ui/UiTestSupport.h"

#include <SDL.h>
#include <filesystem>

namespace {
// MainMenu has no branch of its own in the test: ToMainMenu has already put that screen up, and
// the other two open on top of it.
enum class View { MainMenu, Dialog, Shop };
struct Shot {
    const char* Name;
    View What;
    int Width, Height;
};

// Runs the one test body once per Shot, each time on a freshly loaded screens scene from
// ScreensFixture.
class UIRenderTest : public ScreensFixture, public ::testing::WithParamInterface<Shot> {};

TEST_P(UIRenderTest, LooksAsStored) {
    const Shot shot = GetParam();
    std::string out = (std::filesystem::temp_directory_path() / (std::string(shot.Name) + ".png")).string();
    {
        OffscreenGpu gpu(shot.Width, shot.Height);
        ASSERT_NE(gpu.Sdl, nullptr) << gpu.Error;
        Input::SetScreen(gpu.Width, gpu.Height, 0.0f);
        C().SetDeviceOrientation(shot.Width < shot.Height ? UIController::DeviceOrientationType::Portrait
                                                          : UIController::DeviceOrientationType::Landscape);
        ToMainMenu();
        if (shot.What == View::Dialog) {
            C().UIConfirm()->MissionComplete(); // the longest title of the questions
        } else if (shot.What == View::Shop) {
            C().DisplayUIShop();
        }
        Settle();
        RenderSystem::Get().Build(gpu.List, gpu.Width, gpu.Height);
        ASSERT_TRUE(gpu.Write(out));
        // Pictures, glyphs and flat colours share atlas pages: a handful of draw calls for
        // the whole screen instead of one per picture and text.
        EXPECT_LE(gpu.Draw->LastDrawCalls(), 4) << "quads " << gpu.List.QuadCount();
    }
    ExpectLooksAsStored(out, shot.Name);
}

// The name serves three times: for the temporary file, for the stored picture and as the test's
// suffix. It must therefore be unique and keep to letters, digits and underscores, which is what
// GoogleTest accepts.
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
