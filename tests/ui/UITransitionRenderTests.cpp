// What the screen canvas draws while screens change: a screen that shrinks away with an
// overshooting ease must never come back through a negative scale (it would flash an
// upside-down miniature of itself over the run for a few frames).
#include "core/SaveGameController.h"
#include "platform/engine/Tween.h"
#include "platform/render/Render.h"
#include "platform/ui/Canvas.h"
#include "scenes/Scenes.h"
#include "support/Harness.h"
#include "ui/UIController.h"

namespace {
class TransitionRenderTest : public Harness {
protected:
    TransitionRenderTest() {
        TweenManager::Get().Clear();
        Time::SetTimeScale(1.0f);
        Input::SetScreen(540, 960, 0.0f);
        Scenes::RegisterScenes(engine);
        engine.LoadScene(Scenes::LoaderSceneName);
    }
    ~TransitionRenderTest() override { Time::SetTimeScale(1.0f); }

    // Quads of every screen canvas drawn upside down (their top edge below their bottom
    // edge on screen) in this frame.
    int UpsideDownQuads() {
        int bad = 0;
        for (Canvas* canvas : Canvas::All()) {
            if (canvas->Mode() != RenderMode::ScreenSpaceOverlay) {
                continue;
            }
            _list.Clear();
            canvas->Draw(_list, 540, 960);
            const auto& v = _list.Vertices();
            for (std::size_t q = 0; q + 3 < v.size(); q += 4) {
                // Corners: top-left, top-right, bottom-right, bottom-left of the picture;
                // pixel y grows downwards.
                float up = v[q + 3].Position.y - v[q].Position.y;
                float height = glm::length(v[q + 3].Position - v[q].Position);
                if (height > 0.5f && up < 0.0f) {
                    ++bad;
                }
            }
        }
        return bad;
    }
    DrawList _list;
};

TEST_F(TransitionRenderTest, TheMainMenuShrinksAwayWithoutTurningUpsideDown) {
    StepSeconds(4.5f); // the loader's logo hold
    ASSERT_NE(UIController::Instance.Get(), nullptr);
    StepSeconds(0.5f); // the menu's show animation has settled
    ASSERT_EQ(UpsideDownQuads(), 0);

    SaveGameController::Instance->SaveGameData().TutorialEnabled = false; // straight to the game screen
    SceneObject* play = SceneObject::Find("UI Main Menu")->FindInChildren("Play");
    ASSERT_NE(play, nullptr);
    glm::vec2 c[4];
    RectOf(play)->GetScreenCorners(c);
    Input::FeedMouseMove((c[0] + c[2]) * 0.5f);
    Input::FeedMouseButton(0, true);
    Step();
    Input::FeedMouseButton(0, false);
    // Every frame of the hide and of the game screen coming in.
    int worst = 0;
    for (int frame = 0; frame < 30; ++frame) {
        Step();
        worst = std::max(worst, UpsideDownQuads());
    }
    EXPECT_EQ(worst, 0);
    EXPECT_EQ(UIController::Instance.Get()->ActiveUI(), UIController::UIType::Game);
}
} // namespace
