/*
 * Drives the confirm and info dialogs through the screen controller and checks their wording, how
 * they close and where an accepted question leads. The first three tests start from the main menu
 * or a running game and read back the active screen, the dialog texts and the panel scales. The
 * last one edits a save file on disk, reloads it and then loads the screens, so the flag raised by
 * the load decides which dialog opens.
 */
#include "core/SaveGameController.h"
#include "platform/ui/RichText.h"
#include "ui/UIDialogs.h"
#include "ui/UiTestSupport.h"
#include "util/ColorExtension.h"

#include <filesystem>

namespace {
using UIDialogTest = ScreensFixture;

TEST_F(UIDialogTest, QuestionsAndMessagesCarryTheirExactTexts) {
    ToMainMenu();
    UIConfirm& q = *C().UIConfirm();
    UIInfo& m = *C().UIInfo();
    // A reference to the shared defaults, so the edits below reach the dialogs without being
    // passed to them. They must come before the case tables, whose expected strings take the two
    // hex colours when built.
    DialogTerms& terms = DialogTerms::Defaults();
    terms.CurrencyName = "Coin";
    terms.RewardAmount = 25;
    terms.CurrencyColor = Color::White();
    std::string warning = ColorExtension::ColorToHex(terms.WarningColor);
    std::string reward = ColorExtension::ColorToHex(terms.RewardColor);
    struct Case {
        std::function<void()> Ask;
        std::string Title, Text;
    };
    const Case cases[] = {
        {[&] { q.QuitApplication(); }, "Exit Game",
         "Would you like to <#" + warning + ">exit the game</color>?"},
        {[&] { q.EnableTutorial(); }, "Display Tutorial",
         "Would you like the tutorial to be played on the next game play?"},
        {[&] { q.ResetGame(); }, "Reset Game",
         "Are you sure you want to <#" + warning + ">reset the game</color>?"},
        {[&] { q.RewardBasedVideoAdCurrency(); }, "Reward Video Ad",
         "View this ad to receive <#FFFFFFFF>25 coins</color>?"},
        {[&] { q.MissionComplete(); }, "Mission Complete",
         "Would you like to claim your <#" + reward + ">mission reward</color> now?"},
    };
    // Each pass hides its question again, so the next one also opens from the main menu.
    for (const Case& c : cases) {
        c.Ask();
        EXPECT_EQ(C().ActiveUI(), T::Confirm);
        EXPECT_EQ(q.TitleText(), c.Title);
        EXPECT_EQ(q.ContentText(), c.Text);
        C().UIHide();
        EXPECT_EQ(C().ActiveUI(), T::MainMenu);
    }
    // The loop has matched this markup to the dialog, so stripping the expected string checks the
    // plain sentence too: "Coin" with an amount of 25 reads "25 coins".
    EXPECT_EQ(RichText::StripTags(cases[3].Text), "View this ad to receive 25 coins?");

    const Case messages[] = {
        {[&] { m.FailedInternetConnection(); }, "Rewarded Ad",
         "Please check your internet connection and try again."},
        {[&] { m.VersionInfo(); }, "Version", std::string("v") + Application::Version()},
        {[&] { m.SentFeedback(); }, "Feedback", "Successfully sent. Thank you for the feedback!"},
        {[&] { m.FailedShopItemPurchase(); }, "Purchase",
         "Purchase failed, not enough <#FFFFFFFF>coins</color>."},
        {[&] { m.FailedToLoadRewardBasedVideoAd(); }, "Rewarded Ad",
         "Rewarded ad is not available. Please try again later!"},
    };
    for (const Case& c : messages) {
        c.Ask();
        EXPECT_EQ(C().ActiveUI(), T::Info);
        EXPECT_EQ(m.TitleText(), c.Title);
        EXPECT_EQ(m.ContentText(), c.Text);
        C().UIHide();
    }
    EXPECT_EQ(RichText::StripTags(messages[3].Text), "Purchase failed, not enough coins.");
    // Puts the shared defaults back for later tests. The checks above are EXPECTs, which don't end
    // the test, so a mismatch still reaches this line.
    terms = DialogTerms{};
}

TEST_F(UIDialogTest, BackOnAQuestionClosesItWithoutRunningYes) {
    ToMainMenu();
    C().UIHide(); // the exit question
    Settle();
    PressBack();
    EXPECT_EQ(C().ActiveUI(), T::MainMenu);
    EXPECT_FALSE(Application::QuitRequested());
    // Opens the question a second time, so that Yes is the only difference from the Back run,
    // which left the quit flag unset.
    C().UIHide();
    C().UIConfirm()->Yes();
    EXPECT_TRUE(Application::QuitRequested());
}

TEST_F(UIDialogTest, AcceptingTheMissionQuestionGoesFromGameOverToTheMissionScreen) {
    ToGame();
    C().DisplayUIGameOver();
    Settle(); // a hide started during the show would add to it, not replace it
    C().UIConfirm()->MissionComplete();
    C().UIConfirm()->Yes();
    EXPECT_EQ(C().ActiveUI(), T::Mission);
    // The active screen changes at once, but the panel scales are compared exactly and so need the
    // animations to finish: 0 is closed, 1 is open.
    Settle();
    EXPECT_EQ(RectOf(Find("UI Game Over", "Panel"))->LocalScale(), glm::vec3(0.0f));
    EXPECT_EQ(RectOf(Find("UI Game", "Panel"))->LocalScale(), glm::vec3(0.0f));
    EXPECT_EQ(RectOf(Find("UI Mission", "Panel"))->LocalScale(), glm::vec3(1.0f));
}

// A tampered save: the game stays on the "Hacked" message.
class HackedSaveTest : public Harness {};

TEST_F(HackedSaveTest, TheHackedMessageIgnoresOkBackgroundAndBack) {
    TweenManager::Get().Clear();
    Input::SetScreen(480, 320, 0.0f);
    auto* save = SceneObject::Create("Save")->AddComponent<SaveGameController>();
    save->SaveGameData().TutorialEnabled = false;
    ASSERT_TRUE(save->SaveGame());
    // The file is read directly below, so the save has to be on disk first.
    save->Flush();
    std::string path = Storage::PersistentDataPath() + "/GameData.dat";
    std::string text;
    {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        text = s.str();
    }
    auto at = text.find("\"TutorialEnabled\": false");
    ASSERT_NE(at, std::string::npos);
    // Both strings are 24 characters, the space after "true" standing in for the fifth letter of
    // "false", so only the value changes and the file keeps its length.
    text.replace(at, 24, "\"TutorialEnabled\": true ");
    {
        // The inner scope closes the stream, which writes out its buffer before LoadGame reads the
        // file.
        std::ofstream out(path, std::ios::trunc);
        out << text;
    }
    save->LoadGame();
    ASSERT_TRUE(save->Hacked());

    RegisterScreensOnlyScene(engine);
    engine.LoadScene(ScreensOnlySceneName());
    Step();
    UIController& c = *UIController::Instance.Get();
    ASSERT_EQ(c.ActiveUI(), UIController::UIType::Info);
    UIInfo& info = *c.UIInfo();
    EXPECT_EQ(info.TitleText(), "Hacked");
    EXPECT_EQ(info.ContentText(), "Change save file back to original data!");
    StepSeconds(0.5f);
    // Press and release get a step each, so the UI sees the button go down and then up.
    auto tap = [&](glm::vec2 p) {
        Input::FeedMouseMove(p);
        Input::FeedMouseButton(0, true);
        Step();
        Input::FeedMouseButton(0, false);
        Step();
    };
    glm::vec2 corners[4];
    RectOf(&info.OkButton()->GetSceneObject())->GetScreenCorners(corners);
    // Opposite corners average to the centre: (100, 40) and (180, 80) would give (140, 60).
    tap((corners[0] + corners[2]) * 0.5f);
    tap({5, 5});
    Input::FeedKey(KeyCode::Escape, true);
    Step();
    EXPECT_EQ(c.ActiveUI(), UIController::UIType::Info);
    EXPECT_FALSE(info.OkButton()->Interactable());
    TweenManager::Get().Clear();
}
} // namespace
