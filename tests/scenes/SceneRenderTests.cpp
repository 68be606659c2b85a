// The mission screen and a dialog as the real game scene draws them, with the game's own
// palette (the screens alone fall back to plain colours), at the phone and tablet shapes,
// compared with the stored pictures under tests/data/ (support/StoredPicture.h).
#include "core/SaveGameController.h"
#include "platform/engine/Tween.h"
#include "progression/MissionController.h"
#include "scenes/Scenes.h"
#include "shell/Graphics.h"
#include "support/Harness.h"
#include "support/StoredPicture.h"
#include "ui/UIConfirm.h"
#include "ui/UIController.h"

#include <filesystem>
#include <ostream>

namespace {
// Picks which screen a shot opens: a question dialog over the main menu, or the mission list after
// some progress has been staged.
enum class View { Dialog, Missions };
// One picture to take. Name serves as the temporary PNG's file name, the name handed to the
// stored-picture check and the test's suffix, so it must be unique and made of letters, digits and
// underscores.
struct Shot {
    const char* Name;
    View What;
    int Width, Height;
};
// GoogleTest finds this overload by argument type and prints the shot's name in its messages
// instead of the struct's raw bytes.
void PrintTo(const Shot& shot, std::ostream* os) {
    *os << shot.Name;
}

// Tweens and the time scale outlive a single test, so both are reset before the scene starts; a
// leftover of either would change the picture.
class SceneRenderTest : public Harness, public ::testing::WithParamInterface<Shot> {
protected:
    SceneRenderTest() {
        TweenManager::Get().Clear();
        Time::SetTimeScale(1.0f);
    }
    ~SceneRenderTest() override { Time::SetTimeScale(1.0f); }
};

TEST_P(SceneRenderTest, LooksAsStored) {
    const Shot shot = GetParam();
    std::string out = (std::filesystem::temp_directory_path() / (std::string(shot.Name) + ".png")).string();
    {
        // Lives only in this block. A failed ASSERT inside it leaves the whole test, so the
        // comparison below runs only once the picture has been written.
        OffscreenGpu gpu(shot.Width, shot.Height);
        ASSERT_NE(gpu.Sdl, nullptr) << gpu.Error;
        // Set before the scene loads, so that it is laid out for this shape from its first frame.
        Input::SetScreen(gpu.Width, gpu.Height, 0.0f);
        Scenes::RegisterScenes(engine);
        engine.LoadScene(Scenes::LoaderSceneName);
        StepSeconds(4.5f);
        UIController* screens = UIController::Instance.Get();
        ASSERT_NE(screens, nullptr);
        ASSERT_EQ(screens->ActiveUI(), UIController::UIType::MainMenu);
        if (shot.What == View::Dialog) {
            screens->UIConfirm()->MissionComplete(); // the longest title of the questions
        } else {
            // Every look a row has: claimed, ready to claim, counting, next and locked.
            MissionController& missions = *MissionController::Instance.Get();
            using Counter = MissionController::MissionCounterType;
            // The current mission is read afresh in each round, so the first round fills mission 0
            // and the second mission 1. Marking 0 as claimed then leaves 1 ready to claim, and the
            // 7 set below goes to the mission after them.
            for (int i = 0; i < 2; ++i) {
                missions.UpdateMissionCounter(missions.CurrentMissionType(),
                                              missions.CurrentMissionData()->MaxCounter,
                                              Counter::SetToCounter);
                missions.ResetMissionCompleteDuringGameplay();
            }
            SaveGameController::Instance->SaveGameData().MissionClaimedCounterArray[0] = 1;
            missions.UpdateMissionCounter(missions.CurrentMissionType(), 7, Counter::SetToCounter);
            screens->DisplayUIMission();
        }
        StepSeconds(1.0f);
        BuildWrittenFrame(gpu.List, gpu.Width, gpu.Height);
        ASSERT_TRUE(gpu.Write(out));
        // The scene is torn down while the renderer it was drawn with still exists.
        engine.Clear();
    }
    ExpectLooksAsStored(out, shot.Name);
}

// Two views at four sizes, upright and turned, make eight tests; a new entry needs a stored
// picture under its name.
INSTANTIATE_TEST_SUITE_P(Shapes, SceneRenderTest,
                         ::testing::Values(Shot{"game_dialog_450x1000", View::Dialog, 450, 1000},
                                           Shot{"game_dialog_1000x450", View::Dialog, 1000, 450},
                                           Shot{"game_dialog_768x1024", View::Dialog, 768, 1024},
                                           Shot{"game_dialog_1024x768", View::Dialog, 1024, 768},
                                           Shot{"game_missions_450x1000", View::Missions, 450, 1000},
                                           Shot{"game_missions_1000x450", View::Missions, 1000, 450},
                                           Shot{"game_missions_768x1024", View::Missions, 768, 1024},
                                           Shot{"game_missions_1024x768", View::Missions, 1024, 768}),
                         [](const auto& info) { return std::string(info.param.Name); });
} // namespace
