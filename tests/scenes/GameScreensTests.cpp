// The game scene's screens as a player meets them: dialogs that read on their panels, and
// the options screen's questions that do what they ask when accepted.
#include "core/GameController.h"
#include "core/SaveGameController.h"
#include "platform/ui/Image.h"
#include "scenes/Autoplay.h"
#include "scenes/GameSceneFixture.h"
#include "scenes/GameScreens.h"
#include "ui/UIConfirm.h"
#include "ui/UIInfo.h"
#include "ui/UIScreens.h"
#include "ui/UITutorial.h"
#include "ui/UIViewCoin.h"
#include "util/ColorExtension.h"
#include "world/PlayerController.h"

#include <cmath>
#include <vector>

namespace {
using UI = UIController::UIType;

// WCAG contrast ratio of two colours (alpha ignored): 4.5 is the floor for body text.
float Contrast(const Color& a, const Color& b) {
    auto channel = [](float c) { return c <= 0.03928f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); };
    auto luminance = [&](const Color& c) {
        return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b);
    };
    float la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// Every colour tag (<#RRGGBBAA>) of a rich text, in order.
std::vector<Color> TagColours(const std::string& text) {
    std::vector<Color> colours;
    for (std::size_t at = text.find("<#"); at != std::string::npos; at = text.find("<#", at + 2)) {
        colours.push_back(ColorExtension::HexToColor(text.substr(at + 2, 8)));
    }
    return colours;
}

using GameScreensTest = GameSceneFixture;

// The coloured words of every dialog (coins, warnings, rewards), with the colours the game
// scene gives the game controller, read on the dialogs' cream panels.
TEST_F(GameScreensTest, ColouredWordsOfTheDialogsReadOnTheirPanels) {
    ToMainMenu();
    GameController& game = *GameController::Instance.Get();
    EXPECT_EQ(game.CurrentCurrencyColorType(), GameController::CurrencyColorType::SetToColor);
    UIConfirm& question = *Screens().UIConfirm();
    UIInfo& message = *Screens().UIInfo();
    struct Case {
        const char* Name;
        std::function<std::string()> Text;
    };
    const Case cases[] = {
        {"reward video",
         [&] {
             question.RewardBasedVideoAdCurrency();
             return question.ContentText();
         }},
        {"failed purchase",
         [&] {
             message.FailedShopItemPurchase();
             return message.ContentText();
         }},
        {"quit",
         [&] {
             question.QuitApplication();
             return question.ContentText();
         }},
        {"reset",
         [&] {
             question.ResetGame();
             return question.ContentText();
         }},
        {"mission",
         [&] {
             question.MissionComplete();
             return question.ContentText();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string text = c.Text();
        std::vector<Color> colours = TagColours(text);
        ASSERT_EQ(colours.size(), 1u) << text;
        EXPECT_GE(Contrast(colours[0], PanelColor()), 4.5f) << text;
        Screens().UIHide();
        StepSeconds(0.5f);
    }
    // The coins are named in the controller's currency colour.
    EXPECT_EQ(TagColours(cases[0].Text())[0],
              ColorExtension::HexToColor(ColorExtension::ColorToHex(game.CurrencyColor())));
}

TEST_F(GameScreensTest, AcceptingTheTutorialQuestionSwitchesTheTutorialOnAndGoesHome) {
    ToMainMenu();
    SaveGameData& save = SaveGameController::Instance->SaveGameData();
    save.TutorialEnabled = false;
    TapButton("UI Main Menu", "Options");
    ASSERT_EQ(Screens().ActiveUI(), UI::Options);
    TapButton("UI Options", "Replay Tutorial");
    ASSERT_EQ(Screens().ActiveUI(), UI::Confirm);
    EXPECT_EQ(Screens().UIConfirm()->TitleText(), "Display Tutorial");
    EXPECT_FALSE(save.TutorialEnabled); // asking changes nothing
    TapButton("UI Confirm", "Yes");
    EXPECT_TRUE(save.TutorialEnabled);
    EXPECT_EQ(Screens().ActiveUI(), UI::MainMenu);
    // The history holds only the main menu: back asks to quit, not to return to options.
    Screens().UIHide();
    EXPECT_EQ(Screens().ActiveUI(), UI::Confirm);
    EXPECT_EQ(Screens().UIConfirm()->TitleText(), "Exit Game");
}

TEST_F(GameScreensTest, AcceptingTheResetQuestionStartsANewGameAndGoesHome) {
    ToMainMenu();
    GameController& game = *GameController::Instance.Get();
    SaveGameData& save = SaveGameController::Instance->SaveGameData();
    game.AddCoin(120, 0.0f);
    save.HighScore = 42;
    save.TutorialEnabled = false;
    save.VibrateEnabled = false;
    StepSeconds(0.5f);
    ASSERT_EQ(save.Coin, 120);
    TapButton("UI Main Menu", "Options");
    TapButton("UI Options", "Reset");
    ASSERT_EQ(Screens().ActiveUI(), UI::Confirm);
    EXPECT_EQ(Screens().UIConfirm()->TitleText(), "Reset Game");
    EXPECT_EQ(save.Coin, 120); // asking changes nothing
    TapButton("UI Confirm", "Yes");
    EXPECT_EQ(Screens().ActiveUI(), UI::MainMenu);
    // Every stored value is a new game's.
    EXPECT_EQ(save.Coin, 0);
    EXPECT_EQ(save.HighScore, 0);
    EXPECT_TRUE(save.TutorialEnabled);
    EXPECT_TRUE(save.VibrateEnabled);
    // The coin counter has counted down to 0 (a 0.25 s count).
    UIViewCoin* coins = engine.FindObjectOfType<UIViewCoin>(true);
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ(coins->Shown(), 0);
}

// A heart that goes is seen going: a copy swells and fades from its place while its dim mark
// stays, and the hearts left keep pulsing ("Scale"), faster and larger for the last one
// ("Alert").
TEST_F(GameScreensTest, AHeartLostSwellsAndFadesFromItsPlaceAndTheHeartsLeftPulse) {
    StartRun();
    SceneObject* hud = SceneObject::Find("UI Game");
    auto find = [hud](const std::string& name) { return hud->FindInChildren(name); };
    SceneObject* ghost = find("Heart Lost 2");
    ASSERT_NE(ghost, nullptr);
    EXPECT_FALSE(ghost->ActiveSelf());
    PlayerController::Instance->TakeDamage(1);
    Step();
    EXPECT_FALSE(find("Heart 2")->ActiveSelf());
    EXPECT_TRUE(find("Heart Slot 2")->ActiveSelf()); // where it was
    ASSERT_TRUE(ghost->ActiveSelf());
    float lastScale = 0.0f, lastAlpha = 2.0f;
    int shown = 0;
    float heartMin = 9.0f, heartMax = 0.0f;
    for (int frame = 0; frame < 72; ++frame) { // 1.2 s
        if (ghost->ActiveSelf()) {
            ++shown;
            const float scale = ghost->GetTransform().LocalScale().x;
            const float alpha = ghost->GetComponent<Image>()->GetColor().a;
            EXPECT_GE(scale, lastScale);
            EXPECT_LE(alpha, lastAlpha);
            lastScale = scale;
            lastAlpha = alpha;
        }
        const float s = find("Heart 1")->GetTransform().LocalScale().x;
        heartMin = std::min(heartMin, s);
        heartMax = std::max(heartMax, s);
        Step();
    }
    EXPECT_GE(shown, 20); // about half a second on screen, not a frame
    EXPECT_FALSE(ghost->ActiveSelf());
    EXPECT_GT(lastScale, 1.5f);
    EXPECT_LT(lastAlpha, 0.3f);
    EXPECT_GT(heartMax, 1.08f); // the last full heart pulses
    EXPECT_LT(heartMin, 0.92f);

    PlayerController::Instance->TakeDamage(1);
    float alert = 0.0f;
    for (int frame = 0; frame < 30; ++frame) {
        Step();
        alert = std::max(alert, find("Heart 0")->GetTransform().LocalScale().x);
    }
    EXPECT_GT(alert, 1.2f); // the one left beats hard
    EXPECT_TRUE(find("Heart Lost 1")->ActiveSelf() || !find("Heart 1")->ActiveSelf());
}

} // namespace

// `--show rewarded --ads-offline`: no video can load without a network, so the picture is
// what a player who asks for one meets, the "check your internet" box over the menu.
TEST_F(GameScreensTest, ShowRewardedWithoutANetworkOpensTheCheckYourInternetBox) {
    Platform::SetReachabilityForTests(NetworkReachability::NotReachable);
    AdsService::Options offline = AdsService::Get().GetOptions();
    offline.Offline = true;
    AdsService::Get().Configure(offline);
    ToMainMenu();
    for (int frame = 0; frame < 180 && Screens().ActiveUI() != UI::Info; ++frame) {
        OpenScreenFromMainMenu("rewarded");
        Step();
    }
    ASSERT_EQ(Screens().ActiveUI(), UI::Info);
    EXPECT_EQ(Screens().UIInfo()->Info(), UIInfo::InfoType::FailedInternetConnection);
    EXPECT_EQ(Screens().UIInfo()->ContentText(), "Please check your internet connection and try again.");
}

// `--show hud` on a first launch: the run's screen, not the tutorial's first page over it.
TEST_F(GameScreensTest, ShowHudOnAFirstLaunchFinishesTheTutorialAndPlays) {
    ToMainMenu();
    ASSERT_TRUE(SaveGameController::Instance->SaveGameData().TutorialEnabled);
    for (int frame = 0; frame < 180; ++frame) {
        OpenScreenFromMainMenu("hud");
        Step();
    }
    EXPECT_EQ(Screens().ActiveUI(), UI::Game);
    EXPECT_TRUE(WorldController::Instance->GamePlaying());
    EXPECT_FALSE(Screens().UITutorial()->TutorialInProgress());
}
