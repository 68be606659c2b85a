#pragma once
// A fixture with the screens scene loaded, a log file to read the refusal lines from, and
// helpers to tap, press keys and count clicks.
#include "diagnostics/Debug.h"
#include "diagnostics/DebugFile.h"
#include "platform/engine/Tween.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"
#include "scenes/GameScreens.h"
#include "support/Harness.h"
#include "ui/UIAnimator.h"
#include "ui/UIConfirm.h"
#include "ui/UIController.h"
#include "ui/UIInfo.h"
#include "ui/UIScreens.h"

#include <fstream>
#include <sstream>

class ScreensFixture : public Harness {
protected:
    using T = UIController::UIType;
    ScreensFixture() {
        TweenManager::Get().Clear();
        Time::SetTimeScale(1.0f);
        Application::SetPlatformForTests(RuntimePlatform::Desktop);
        Input::SetScreen(480, 320, 0.0f);
        ButtonClickSinkForTests = [this] { ++clicks; };
        Debug::ResetForTests();
        RegisterScreensOnlyScene(engine);
        engine.LoadScene(ScreensOnlySceneName());
        SceneObject::Create("Log")->AddComponent<DebugFile>(100);
        Step();
    }
    ~ScreensFixture() override {
        ButtonClickSinkForTests = nullptr;
        TweenManager::Get().Clear();
        Time::SetTimeScale(1.0f);
        Application::SetPlatformForTests(RuntimePlatform::Desktop);
        Debug::ResetForTests();
    }
    UIController& C() { return *UIController::Instance.Get(); }
    std::vector<T> Stack() { return C().UIStack(); }
    std::string LogText() {
        std::ifstream in(DebugFile::FilePath());
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // How often the game logged a line holding `line` (the file itself writes a line that
    // comes again and again only at its 1st, 10th, 100th ... time).
    int LogCount(const std::string& line) {
        int n = 0;
        for (const auto& e : logs.Entries) {
            n += e.Message.find(line) != std::string::npos ? 1 : 0;
        }
        return n;
    }
    void PressBack(KeyCode key = KeyCode::Escape) {
        Input::FeedKey(key, true);
        Step();
        Input::FeedKey(key, false);
        Step();
    }
    // A tap with the mouse, down and up in two frames.
    void Tap(glm::vec2 p) {
        Input::FeedMouseMove(p);
        Input::FeedMouseButton(0, true);
        Step();
        Input::FeedMouseButton(0, false);
        Step();
    }
    // The screen centre of an object's rectangle after the last layout.
    glm::vec2 CentreOf(SceneObject* o) {
        glm::vec2 c[4];
        RectOf(o)->GetScreenCorners(c);
        return (c[0] + c[2]) * 0.5f;
    }
    SceneObject* Find(const std::string& screen, const std::string& child) {
        SceneObject* s = SceneObject::Find(screen);
        return s ? s->FindInChildren(child) : nullptr;
    }
    // Settles every transition.
    void Settle() { StepSeconds(0.5f); }
    void ToMainMenu() {
        C().DisplayUIMainMenu();
        Settle();
    }
    void ToGame() {
        ToMainMenu();
        C().DisplayUIGame();
        Settle();
    }
    int clicks = 0;
};
