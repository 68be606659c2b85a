// A first launch of a published game as the shell starts it: the loader, the age gate
// (answered by the autoplayer), then runs that end in game over, with the ads checked from
// the outside through the ads service's trace.
#include "ads/UIPrivacyController.h"
#include "core/SaveGameController.h"
#include "core/WorldController.h"
#include "platform/engine/Tween.h"
#include "platform/services/AdsService.h"
#include "scenes/Autoplay.h"
#include "scenes/Scenes.h"
#include "support/Harness.h"
#include "ui/UIController.h"
#include "world/PlayerController.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace {
using UI = UIController::UIType;

class AdsFlowTest : public Harness {
protected:
    AdsFlowTest() {
        TweenManager::Get().Clear();
        Time::SetTimeScale(1.0f);
        Input::SetScreen(540, 960, 0.0f);
        std::filesystem::create_directories(DataDir());
        AdsService::Options o;
        o.LoadSeconds = 0.5f;
        o.InterstitialCloseSeconds = 1.0f;
        o.TracePath = DataDir() + "/trace.jsonl";
        AdsService::Get().Configure(o);
        Scenes::BuildTypeOverride = 2; // publish
        Scenes::RegisterScenes(engine);
        engine.LoadScene(Scenes::LoaderSceneName);
    }
    ~AdsFlowTest() override {
        engine.Clear();
        Scenes::BuildTypeOverride = -1;
        Time::SetTimeScale(1.0f);
    }
    // Frames with the autoplayer at the controls, as in `--autoplay`.
    void Play(float seconds, float dt = 1.0f / 30.0f) {
        for (float t = 0.0f; t < seconds; t += dt) {
            autoplay.BeforeFrame(dt);
            Step(1, dt);
        }
    }
    std::vector<nlohmann::ordered_json> Shows(const std::string& kind) {
        std::vector<nlohmann::ordered_json> lines;
        std::ifstream in(DataDir() + "/trace.jsonl");
        std::string line;
        while (std::getline(in, line)) {
            auto j = nlohmann::ordered_json::parse(line);
            if (j.at("call") == "show" && j.at("kind") == kind) {
                lines.push_back(std::move(j));
            }
        }
        return lines;
    }
    // Ends the run the way enemies do, and waits for the game-over screen.
    void Die() {
        PlayerController* player = PlayerController::Instance.Get();
        ASSERT_NE(player, nullptr);
        for (int i = 0; i < 3 && !player->IsDead(); ++i) {
            player->TakeDamage(1);
            Play(0.3f);
        }
        // The game-over screen, or the mission claim question over it.
        auto over = [] {
            UIController* ui = UIController::Instance.Get();
            return ui->ActiveUI() == UI::GameOver ||
                   (ui->ActiveUI() == UI::Confirm && ui->PreviousUI() == UI::GameOver);
        };
        for (int i = 0; i < 200 && !over(); ++i) {
            Play(0.05f);
        }
        ASSERT_TRUE(over());
    }
    Autoplay autoplay;
};

TEST_F(AdsFlowTest, TheGateComesFirstThenBannersAndSpacedInterstitials) {
    Play(4.3f);
    ASSERT_NE(UIController::Instance.Get(), nullptr);
    EXPECT_EQ(UIController::Instance->ActiveUI(), UI::Privacy);
    Play(1.2f); // the autoplayer answers
    EXPECT_EQ(UIPrivacyController::Instance->AgeRange(), AgeRangeType::EighteenAndOlder);
    EXPECT_EQ(SaveGameController::Instance->SaveGameData().AgeRangeType, AgeRangeType::EighteenAndOlder);
    SaveGameController::Instance->SaveGameData().TutorialEnabled = false; // runs straight into play
    Play(2.5f);                                                           // it starts a run from the menu
    ASSERT_EQ(UIController::Instance->ActiveUI(), UI::Game);
    EXPECT_EQ(Shows("placeholder").size(), 1u); // the banner of the game screen

    Die(); // the first game over: an interstitial
    EXPECT_EQ(Shows("interstitial").size(), 1u);
    Play(4.5f); // closed by the autoplayer, who plays again
    ASSERT_EQ(UIController::Instance->ActiveUI(), UI::Game);
    Die(); // soon after: none
    EXPECT_EQ(Shows("interstitial").size(), 1u);
    Play(4.5f);
    // Two minutes of play later, the next game over shows one again.
    Play(121.0f, 0.25f);
    Die();
    std::vector<nlohmann::ordered_json> shown = Shows("interstitial");
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_GE(shown[1].at("t").get<double>() - shown[0].at("t").get<double>(), 120.0);
}
} // namespace
