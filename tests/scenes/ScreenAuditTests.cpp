// Every screen and state of the game as a new player meets them, at seven screen shapes with
// the safe areas of the phones of those shapes, checked by the screen audit: readable text,
// controls a thumb can hit, nothing under the banner, the notch or the home indicator. The
// failures are listed by state, shape and element.
#include "ads/AdController.h"
#include "ads/UIPrivacyController.h"
#include "core/GameController.h"
#include "core/SaveGameController.h"
#include "core/WorldController.h"
#include "diagnostics/DebugController.h"
#include "platform/engine/Tween.h"
#include "platform/render/Render.h"
#include "platform/services/AdsService.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Font.h"
#include "platform/ui/Selectable.h"
#include "progression/Mission.h"
#include "progression/MissionController.h"
#include "scenes/AuditShapes.h"
#include "scenes/Autoplay.h"
#include "scenes/Scenes.h"
#include "scenes/ScreenAudit.h"
#include "support/Harness.h"
#include "support/StoredPicture.h"
#include "ui/UIConfirm.h"
#include "ui/UIController.h"
#include "ui/UIInfo.h"
#include "ui/UIMission.h"
#include "ui/UITutorial.h"
#include "world/PlayerController.h"

#include <functional>
#include <memory>

namespace {
using UI = UIController::UIType;

// Plays one game from first launch to the end of the tutorial on an offscreen renderer, and has
// the audit look at each state it names on the way. The parameter is the screen shape, so the same
// walk repeats for each of them. The states build on one another: saved progress, coins and scores
// set early show up in later screens, so moving a step changes what the later ones see. Audit
// failures are only collected and reported together at the end, while an ASSERT ends the walk
// where the next steps could not go on.
class ScreenAuditTest : public Harness, public ::testing::WithParamInterface<AuditShape> {
protected:
    // Screen size, safe area, ad timing and build type are all set before the loader scene is
    // loaded, so the game starts with them in place. If the renderer cannot be made, the ASSERT
    // leaves early and the test body is not run.
    void SetUp() override {
        const AuditShape shape = GetParam();
        _gpu = std::make_unique<OffscreenGpu>(shape.Width, shape.Height);
        ASSERT_NE(_gpu->Sdl, nullptr) << _gpu->Error;
        _audit = std::make_unique<ScreenAudit>(_gpu->Sdl, *_gpu->Draw, shape);

        // The tween manager and the time scale are global, so what an earlier test left behind
        // must go first.
        TweenManager::Get().Clear();
        Time::SetTimeScale(1.0f);
        Input::SetScreen(shape.Width, shape.Height, shape.Dpi);
        Input::SetSafeArea(shape.Insets);
        AdsService::Options o;
        // Short ad times keep the walk inside its own limits, which allow 3 seconds for a rewarded
        // video to load and 3 for an interstitial to become closable.
        o.LoadSeconds = 0.2f;
        o.InterstitialCloseSeconds = 1.0f;
        AdsService::Get().Configure(o);
        Scenes::BuildTypeOverride = 2; // a published game: the age gate comes first
        Scenes::SetDiagnostics({true, false});
        Scenes::RegisterScenes(engine);
        engine.LoadScene(Scenes::LoaderSceneName);
    }
    void TearDown() override {
        // The order matters: the scenes go while the renderer still exists, then the audit, which
        // holds a reference to the renderer, and the renderer last. The settings after that are
        // global and would otherwise carry over into the next test.
        engine.Clear();
        _audit.reset();
        _gpu.reset();
        Scenes::BuildTypeOverride = -1;
        Scenes::SetDiagnostics({});
        Input::SetSafeArea({});
        Time::SetTimeScale(1.0f);
    }

    UIController& Screens() { return *UIController::Instance.Get(); }
    SaveGameData& Record() { return SaveGameController::Instance->SaveGameData(); }
    void Settle() { StepSeconds(0.6f); }
    // Runs the game on for `settle` seconds first, so a screen just opened or closed has time to
    // come to rest. Callers need no Settle() of their own before it.
    void Check(const std::string& state, float settle = 0.6f) {
        StepSeconds(settle);
        _audit->Check(state);
    }
    // Steps until `done` holds, at most `seconds`.
    bool StepUntil(const std::function<bool()>& done, float seconds) {
        // The condition is tested before each step, so one that already holds costs no frame. Each
        // step counts as a sixtieth of a second: a limit of 1.0 allows about 60 steps.
        for (float t = 0.0f; t < seconds && !done(); t += 1.0f / 60.0f) {
            Step();
        }
        // Asks once more, so `done` runs again even after it has ended the loop. It must still
        // hold on a second call.
        return done();
    }
    // Closes what it opened and settles, so the next dialog starts from the same screen.
    void Dialog(const std::string& state, const std::function<void()>& open) {
        open();
        Check(state);
        Screens().UIHide();
        Settle();
    }

    std::unique_ptr<ScreenAudit> _audit;

private:
    std::unique_ptr<OffscreenGpu> _gpu;
};

TEST_P(ScreenAuditTest, EveryScreenIsReadableAndTouchable) {
    // The controller is tested first because it does not exist until its scene has loaded.
    ASSERT_TRUE(StepUntil(
        [] { return UIController::Instance.Get() && UIController::Instance->ActiveUI() == UI::Privacy; },
        6.0f));
    Check("age gate");
    UIPrivacyController* gate = UIPrivacyController::Instance.Get();
    ASSERT_NE(gate, nullptr);
    // A layout without a month list skips this state instead of failing.
    if (Dropdown* month = gate->ShownLayout().MonthDropdown.Get()) {
        month->Show();
        Check("age gate, month list");
        month->Hide();
    }
    Autoplay autoplay;
    // The condition also does the work here: the autoplayer acts before each step until the gate
    // is passed and the main menu is up.
    ASSERT_TRUE(StepUntil(
        [&] {
            autoplay.BeforeFrame(1.0f / 60.0f);
            return Screens().ActiveUI() == UI::MainMenu;
        },
        4.0f));

    // A player some way in: many coins, a long best run, missions done and one to claim.
    MissionController& missions = *MissionController::Instance.Get();
    // Type and target are asked for anew each round, so the loop follows whichever mission is
    // current by then.
    for (int i = 0; i < 3; ++i) {
        missions.UpdateMissionCounter(missions.CurrentMissionType(),
                                      missions.CurrentMissionData()->MaxCounter,
                                      MissionController::MissionCounterType::SetToCounter);
        missions.ResetMissionCompleteDuringGameplay();
    }
    Record().MissionClaimedCounterArray[0] = 1;
    // Some progress but not completion, for the mission tapped further down before it is done.
    missions.UpdateMissionCounter(missions.CurrentMissionType(), 7,
                                  MissionController::MissionCounterType::SetToCounter);
    // Five-digit numbers make wide labels, where text is likelier to spill out of its box.
    Record().HighScore = 98765;
    GameController::Instance->SetCoin(12345, 0.0f);

    Screens().DisplayUIOptions();
    Check("options");
    Screens().UIHide();
    Check("main menu");
    Screens().DisplayUICredits();
    Check("credits");
    Screens().UIHide();
    Settle();
    Screens().DisplayUIShop();
    Check("shop");
    // Without a second page button the shop counts as one state.
    if (SceneObject* next = SceneObject::Find("UI Shop")->FindInChildren("Next Page")) {
        next->GetComponent<Button>()->Press();
        Check("shop, second look");
    }
    Screens().UIHide();
    Settle();
    Screens().DisplayUIMission();
    Check("missions");
    // The mission under way, tapped before it is done.
    Screens().UIMission()->Missions()[static_cast<std::size_t>(missions.CurrentMissionType())]->ClaimReward();
    Check("missions, not done yet", 0.3f);
    Screens().UIHide();
    Settle();

    UIConfirm& question = *Screens().UIConfirm();
    UIInfo& message = *Screens().UIInfo();
    Dialog("question: quit", [&] { question.QuitApplication(); });
    Dialog("question: reset", [&] { question.ResetGame(); });
    Dialog("question: tutorial", [&] { question.EnableTutorial(); });
    Dialog("question: rewarded video", [&] { question.RewardBasedVideoAdCurrency(); });
    Dialog("message: version", [&] { message.VersionInfo(); });
    Dialog("message: feedback", [&] { message.SentFeedback(); });
    Dialog("message: purchase failed", [&] { message.FailedShopItemPurchase(); });
    Dialog("message: no internet", [&] { message.FailedInternetConnection(); });
    Dialog("message: no rewarded ad", [&] { message.FailedToLoadRewardBasedVideoAd(); });

    AdController& ads = *AdController::Instance.Get();
    // If no video loads in time, this state is left out and the walk goes on.
    if (StepUntil([&] { return ads.IsRewardBasedVideoAdLoaded(); }, 3.0f)) {
        ads.DisplayRewardBasedVideo();
        Check("rewarded video");
        AdsService::Get().CloseFullScreen();
        Settle();
    }

    // A run: the HUD, its notices, a heart left, pause.
    Record().TutorialEnabled = false;
    // The tutorial flag must be off before this call; with it on, the same call opens the
    // tutorial, as the last part of the walk does.
    Screens().DisplayUIGame();
    ASSERT_TRUE(StepUntil([] { return WorldController::Instance->GamePlaying(); }, 3.0f));
    Check("hud");
    missions.UpdateMissionCounter(missions.CurrentMissionType(), missions.CurrentMissionData()->MaxCounter,
                                  MissionController::MissionCounterType::SetToCounter);
    Check("hud, mission complete");
    PlayerController* player = PlayerController::Instance.Get();
    // Two hits of one take the three hearts to one.
    player->TakeDamage(1);
    StepSeconds(0.3f);
    player->TakeDamage(1);
    Check("hud, one heart left");
    Screens().DisplayUIPause();
    Check("pause");
    Screens().UIHide();
    Settle();

    // Game over after a long run, with a full list of the last ten.
    Record().GameOverScoreList = {12034, 8, 456, 98765, 1203, 77, 30500, 9, 640};
    // Nine scores are already on the list, so this run's makes ten.
    GameController::Instance->SetScore(98765, 0.0f);
    WorldController::Instance->GameOver();
    // Either an ad or the next screen may follow the run, so both are accepted here and sorted out
    // below.
    ASSERT_TRUE(StepUntil(
        [&] { return AdsService::Get().FullScreenShowing() || Screens().ActiveUI() != UI::Game; }, 4.0f));
    if (StepUntil([] { return AdsService::Get().FullScreenShowing(); }, 1.0f)) {
        Check("interstitial");
        // The check has used about 0.6 of the ad's 1.0 second, so some 0.4 remain to wait.
        StepUntil([] { return AdsService::Get().FullScreenCloseAvailable(); }, 3.0f);
        AdsService::Get().CloseFullScreen();
    }
    // The claim question is optional, and has to be hidden before the game over screen can be
    // waited for.
    if (StepUntil([&] { return Screens().ActiveUI() == UI::Confirm; }, 1.0f)) {
        Check("game over, claim question");
        Screens().UIHide();
    }
    ASSERT_TRUE(StepUntil([&] { return Screens().ActiveUI() == UI::GameOver; }, 2.0f));
    Check("game over");

    // Every page of the tutorial, before and after its task is done.
    Screens().DisplayUIMainMenu();
    Settle();
    Record().TutorialEnabled = true;
    Screens().DisplayUIGame();
    ASSERT_TRUE(StepUntil([&] { return Screens().ActiveUI() == UI::Tutorial; }, 2.0f));
    UITutorial& tutorial = *Screens().UITutorial();
    // Pages count from 1. Each gives two states, so five pages make ten, with four turns between
    // them as the last has no next page.
    for (int page = 1; page <= tutorial.MaxTutorialPages(); ++page) {
        Check("tutorial page " + std::to_string(page));
        // Marks the task done directly, without playing it.
        tutorial.TutorialCheckpointComplete();
        Check("tutorial page " + std::to_string(page) + ", done");
        if (page < tutorial.MaxTutorialPages()) {
            tutorial.NextTutorialPageUsingNextButton();
        }
    }
    tutorial.EntireTutorialSuccessfullyComplete();
    Settle();

    if (DebugController* debug = DebugController::Instance.Get()) {
        debug->SetShown(true);
        Check("diagnostics");
        debug->SetShown(false);
    }
    // Last: the tampered save's message stays for good.
    message.Hacked();
    Check("message: hacked");

    std::string summary;
    // The map is ordered by kind, so the totals come out alphabetically, while the list below
    // keeps the order of the walk.
    for (const auto& [kind, n] : _audit->Counts()) {
        summary += "  " + kind + ": " + std::to_string(n) + "\n";
    }
    std::string list;
    for (const std::string& f : _audit->Failures()) {
        list += "  " + f + "\n";
    }
    EXPECT_TRUE(_audit->Failures().empty())
        << _audit->Failures().size() << " failures in " << _audit->States().size() << " states at "
        << GetParam().Name << ":\n"
        << summary << list;
}

// The shape's name becomes part of the test name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Shapes, ScreenAuditTest, ::testing::ValuesIn(AuditShapes),
                         [](const auto& info) { return std::string(info.param.Name); });
} // namespace
