#pragma once
// The game as the shell starts it, for tests through the real game scene: the loader, then
// the "Game" scene with every controller, the meadow and the screens.
#include "core/SaveGameController.h"
#include "core/WorldController.h"
#include "platform/engine/Tween.h"
#include "platform/ui/RectTransform.h"
#include "scenes/Scenes.h"
#include "support/Harness.h"
#include "ui/UIController.h"

class GameSceneFixture : public Harness {
protected:
    GameSceneFixture() {
        TweenManager::Get().Clear();
        Time::SetTimeScale(1.0f);
        Input::SetScreen(540, 960, 0.0f);
        Scenes::RegisterScenes(engine);
        engine.LoadScene(Scenes::LoaderSceneName);
    }
    ~GameSceneFixture() override { Time::SetTimeScale(1.0f); }

    // Past the loader's logo, on the main menu.
    void ToMainMenu() {
        StepSeconds(4.5f);
        ASSERT_NE(UIController::Instance.Get(), nullptr);
        ASSERT_EQ(UIController::Instance->ActiveUI(), UIController::UIType::MainMenu);
    }
    // Taps the centre of a screen's button with the mouse, down and up, and lets the
    // screens' transitions finish.
    void TapButton(const std::string& screen, const std::string& button) {
        SceneObject* s = SceneObject::Find(screen);
        ASSERT_NE(s, nullptr) << screen;
        SceneObject* b = s->FindInChildren(button);
        ASSERT_NE(b, nullptr) << button;
        Tap(b);
    }
    // Taps the centre of an object's rectangle the same way.
    void Tap(SceneObject* target) {
        glm::vec2 c[4];
        RectOf(target)->GetScreenCorners(c);
        Input::FeedMouseMove((c[0] + c[2]) * 0.5f);
        Input::FeedMouseButton(0, true);
        Step();
        Input::FeedMouseButton(0, false);
        Step();
        StepSeconds(0.5f);
    }
    // From the main menu's play button to a run in play.
    void StartRun() {
        ToMainMenu();
        // A fresh save plays the tutorial first; these runs start straight into play.
        SaveGameController::Instance->SaveGameData().TutorialEnabled = false;
        TapButton("UI Main Menu", "Play");
        StepSeconds(0.7f);
        ASSERT_TRUE(WorldController::Instance->GamePlaying());
    }
    UIController& Screens() { return *UIController::Instance.Get(); }
};
