// The menu screens through the game scene as a player uses them: the shop's purchases and
// looks, the options' switches and sliders with their effect on the mixer and after a
// relaunch, and the tutorial pages' way from the first page to the play button.
#include "audio/AudioController.h"
#include "core/GameController.h"
#include "core/PlayerPreferences.h"
#include "core/SaveGameController.h"
#include "input/InputController.h"
#include "input/TessikJoystick.h"
#include "platform/audio/Audio.h"
#include "platform/device/Application.h"
#include "platform/device/Platform.h"
#include "platform/storage/Storage.h"
#include "platform/storage/StorageWriter.h"
#include "scenes/GameSceneFixture.h"
#include "ui/UIInfo.h"
#include "ui/UIScreens.h"
#include "ui/UIScrollRectSnapScroll.h"
#include "ui/UIViewCoin.h"
#include "world/PlayerController.h"

#include <cmath>

namespace {
using UI = UIController::UIType;
using MenuScreensTest = GameSceneFixture;

SaveGameData& Save() {
    return SaveGameController::Instance->SaveGameData();
}

std::string ClawArt() {
    auto* claw = PlayerController::Instance->GetSceneObject()
                     .FindInChildren("Left Claw")
                     ->GetComponent<SpriteRenderer>();
    return claw->GetSprite()->AssetPath;
}

// The save file as written, read back.
SaveGameData Written() {
    SaveGameController::Instance->SaveGame();
    return SaveGameController::Instance->SaveGameData();
}

TEST_F(MenuScreensTest, BuyingNeedsTheWholePriceAndDoesNotEquipUntilTappedAgain) {
    ToMainMenu();
    Screens().DisplayUIShop();
    StepSeconds(0.3f);
    UIShop& shop = *Screens().UIShop();
    ASSERT_EQ(shop.ShopItems().size(), 6u);
    // Moss Claws (the fourth look) costs 100.
    struct Case {
        int Coins;
        bool Bought;
    };
    const Text* wallet = SceneObject::Find("UI Shop")->FindInChildren("Coin Count")->GetComponent<Text>();
    for (Case c : {Case{99, false}, Case{100, true}}) {
        SCOPED_TRACE(c.Coins);
        GameController::Instance->SetCoin(c.Coins, 0.0f);
        EXPECT_EQ(wallet->GetText(), std::to_string(c.Coins));
        Save().OwnShopItemArray[3] = false;
        shop.InteractItem(3);
        EXPECT_EQ(Save().OwnShopItemArray[3], c.Bought);
        EXPECT_EQ(Save().Coin, c.Bought ? 0 : 99);
        EXPECT_EQ(Screens().ActiveUI(), c.Bought ? UI::Shop : UI::Info);
        if (c.Bought) {
            // The wallet counts down to what is left over 0.2 s, with every other coin
            // counter of the game; their ticks sound as one counter's.
            int ticks = 0;
            CoinCountTickSinkForTests = [&ticks] { ++ticks; };
            StepSeconds(0.1f);
            EXPECT_GT(std::stoi(wallet->GetText()), 0);
            EXPECT_LT(std::stoi(wallet->GetText()), 100);
            StepSeconds(0.15f);
            EXPECT_EQ(wallet->GetText(), "0");
            CoinCountTickSinkForTests = nullptr;
            EXPECT_GE(ticks, 2);
            EXPECT_LE(ticks, 3);
        } else {
            EXPECT_EQ(Screens().UIInfo()->TitleText(), "Purchase");
            Screens().UIHide();
            StepSeconds(0.3f);
        }
    }
    // Bought, not worn: the card offers to equip it and the first look stays on.
    ShopItem& moss = *shop.ShopItems()[3];
    ShopItem& meadow = *shop.ShopItems()[0];
    EXPECT_EQ(moss.ItemInfoText()->GetText(), ShopItem::_tapToEquipConstant);
    EXPECT_FALSE(moss.PriceText()->GetSceneObject().Parent()->ActiveSelf());
    EXPECT_EQ(Save().CurrentEquippedShopItem, 0);
    EXPECT_NE(ClawArt().find("meadow"), std::string::npos);
    // A second tap wears it, saves it and hands "EQUIPPED" over.
    shop.InteractItem(3);
    EXPECT_EQ(Written().CurrentEquippedShopItem, 3);
    EXPECT_EQ(moss.ItemInfoText()->GetText(), ShopItem::_equippedConstant);
    EXPECT_EQ(meadow.ItemInfoText()->GetText(), ShopItem::_tapToEquipConstant);
    EXPECT_NE(ClawArt().find("moss"), std::string::npos);
    // An owned item of another page is still offered for purchase when not owned.
    EXPECT_EQ(shop.ShopItems()[5]->ItemInfoText()->GetText(), ShopItem::_tapToPurchaseConstant);
    EXPECT_EQ(shop.ShopItems()[5]->PriceText()->GetText(), "250");
}

TEST_F(MenuScreensTest, TheShopReopensOnItsFirstPageAndAMissingLookFallsBackToTheFirst) {
    ToMainMenu();
    TapButton("UI Main Menu", "Shop");
    // A tap on the worn look's card clicks and changes nothing.
    int clicks = 0;
    ButtonClickSinkForTests = [&clicks] { ++clicks; };
    const SaveGameData before = Save();
    TapButton("UI Shop", "Shop Item (1)");
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Save(), before);
    ButtonClickSinkForTests = nullptr;
    TapButton("UI Shop", "Next Page");
    EXPECT_EQ(Screens().UIShop()->Pager()->CurrentPage(), 1);
    TapButton("UI Shop", "Back");
    TapButton("UI Main Menu", "Shop");
    EXPECT_EQ(Screens().UIShop()->Pager()->CurrentPage(), 0);
    // A save that wears a look the shop no longer offers goes back to the first one.
    Save().CurrentEquippedShopItem = 42;
    Screens().UIShop()->EquipShopItem();
    EXPECT_EQ(Save().CurrentEquippedShopItem, 0);
    EXPECT_NE(ClawArt().find("meadow"), std::string::npos);
}

TEST_F(MenuScreensTest, OptionsShowTheStoredSwitchesEachTimeTheyOpen) {
    ToMainMenu();
    ASSERT_TRUE(Save().TutorialEnabled); // a fresh save
    // The first run plays the tutorial; its play button switches it off for good.
    TapButton("UI Main Menu", "Play");
    Screens().UITutorial()->EntireTutorialSuccessfullyComplete();
    StepSeconds(1.2f);
    ASSERT_FALSE(Save().TutorialEnabled);
    TapButton("UI Game", "Pause Button");
    TapButton("UI Pause", "Home");
    // The switch shows it off, and a tap turns it on again.
    TapButton("UI Main Menu", "Options");
    SceneObject* tutorialSwitch =
        SceneObject::Find("UI Options")->FindInChildren("Tutorial")->FindInChildren("Switch");
    EXPECT_FALSE(tutorialSwitch->GetComponent<Toggle>()->IsOn());
    Tap(tutorialSwitch);
    EXPECT_TRUE(Save().TutorialEnabled);
    EXPECT_TRUE(tutorialSwitch->GetComponent<Toggle>()->IsOn());
}

std::string SaveFileText() {
    StorageWriter::Shared().Flush(); // saves are written off the main thread
    return Storage::ReadAllText(Storage::PersistentDataPath() + "/GameData.dat").value_or("");
}

TEST_F(MenuScreensTest, SlidersReachTheMixerAtOnceAndAreSavedWhenTheScreenCloses) {
    ToMainMenu();
    TapButton("UI Main Menu", "Options");
    UIOptions& options = *Screens().UIOptions();
    options.SetBackgroundMusicVolume(0.25f);
    EXPECT_NEAR(AudioController::Instance()->BackgroundMusicAudioMixerGroup()->VolumeDecibels(),
                AudioController::VolumeToDecibels(0.25f), 0.01f);
    EXPECT_EQ(SaveFileText().find("\"BackgroundMusicVolume\": 0.25"), std::string::npos); // not saved yet
    options.SetSoundEffectsVolume(3.0f); // out of range: clamped
    EXPECT_FLOAT_EQ(Save().SoundEffectsVolume, 1.0f);
    options.SetSoundEffectsVolume(-1.0f);
    EXPECT_FLOAT_EQ(Save().SoundEffectsVolume, 0.0f);
    TapButton("UI Options", "Back");
    EXPECT_NE(SaveFileText().find("\"BackgroundMusicVolume\": 0.25"), std::string::npos);
    // A save with a volume out of range is brought back into it.
    Save().BackgroundMusicVolume = 7.0f;
    options.UpdateGameUI();
    EXPECT_FLOAT_EQ(Save().BackgroundMusicVolume, 1.0f);
}
// The layout of image buttons: a switched-off channel is silent, at launch as on the switch.
TEST_F(MenuScreensTest, WithImageButtonsAChannelSwitchedOffStaysSilentAndShowsItsOffPicture) {
    ToMainMenu();
    UIOptions& options = *Screens().UIOptions();
    SceneObject* holder = SceneObject::Create("Image Buttons", &options.GetSceneObject());
    UIOptions::Parts parts;
    parts.MusicImage = holder->AddComponent<Image>();
    parts.MusicOnSprite = Sprite::FromFile("art/heart.svg");
    parts.MusicOffSprite = Sprite::FromFile("art/finger.svg");
    options.SetParts(UIOptions::UIOptionsType::Image, parts);
    EXPECT_EQ(options.CurrentUIOptions(), UIOptions::UIOptionsType::Image);
    const auto& music = *AudioController::Instance()->BackgroundMusicAudioMixerGroup();
    Save().BackgroundMusicVolume = 0.4f; // the image layout plays a channel full or not at all
    options.SwitchBackgroundMusic();
    EXPECT_FALSE(Save().BackgroundMusicEnabled);
    EXPECT_LE(music.VolumeDecibels(), AudioMixerGroup::SilenceDecibels);
    EXPECT_EQ(parts.MusicImage->GetSprite(), parts.MusicOffSprite);
    // As at a relaunch: the screen and the mixer follow the record.
    AudioController::Instance()->SetBackgroundMusicVolume(1.0f);
    options.UpdateGameUI();
    EXPECT_LE(music.VolumeDecibels(), AudioMixerGroup::SilenceDecibels);
    options.SwitchBackgroundMusic();
    EXPECT_NEAR(music.VolumeDecibels(), 0.0f, 0.01f);
    EXPECT_EQ(parts.MusicImage->GetSprite(), parts.MusicOnSprite);
}

glm::vec2 JoystickAnchor() {
    return RectOf(&InputController::Instance->Joystick(0)->GetSceneObject())->AnchorMin();
}

TEST_F(MenuScreensTest, LeftHandedPlayMovesTheJoystickAtOnceIsKeptInItsOwnFileAndResetsWithTheGame) {
    ToMainMenu();
    EXPECT_EQ(JoystickAnchor(), glm::vec2(0, 0));
    TapButton("UI Main Menu", "Options");
    TapButton("UI Options", "Switch"); // the first switch row found is vibration
    EXPECT_FALSE(Save().VibrateEnabled);
    SceneObject* leftHanded = SceneObject::Find("UI Options")->FindInChildren("Left Handed");
    Toggle* toggle = leftHanded->FindInChildren("Switch")->GetComponent<Toggle>();
    toggle->SetIsOn(true); // as a tap does
    EXPECT_EQ(JoystickAnchor(), glm::vec2(1, 0));
    EXPECT_TRUE(PlayerPreferences::Load().LeftHanded);
    EXPECT_EQ(SaveFileText().find("LeftHanded"), std::string::npos); // the save record is untouched
    // The reset question restores every default switch, the preferences' too.
    Screens().UIOptions()->ConfirmResetGame();
    StepSeconds(0.3f);
    TapButton("UI Confirm", "Yes");
    EXPECT_TRUE(Save().VibrateEnabled);
    EXPECT_FALSE(PlayerPreferences::Load().LeftHanded);
    EXPECT_EQ(JoystickAnchor(), glm::vec2(0, 0));
    EXPECT_FALSE(toggle->IsOn());
}

// A later launch: the preferences file (and a broken one) as the options screen finds it.
class RelaunchTest : public GameSceneFixture {};

TEST_F(RelaunchTest, StoredChoicesApplyAtLaunchAndABrokenPreferencesFileGivesTheDefaults) {
    PlayerPreferences stored;
    stored.LeftHanded = true;
    ASSERT_TRUE(stored.Save());
    ToMainMenu();
    EXPECT_EQ(JoystickAnchor(), glm::vec2(1, 0));
    ASSERT_TRUE(Storage::WriteAllTextAtomic(PlayerPreferences::Path(), "{\"LeftHanded\": \"yes\"}"));
    EXPECT_FALSE(PlayerPreferences::Load().LeftHanded);
    ASSERT_TRUE(Storage::WriteAllTextAtomic(PlayerPreferences::Path(), "[1, 2"));
    EXPECT_FALSE(PlayerPreferences::Load().LeftHanded);
}

TEST_F(MenuScreensTest, TheTutorialPagesOpenOverTheRunAndThePlayButtonEndsThemForGood) {
    ToMainMenu();
    ASSERT_TRUE(Save().TutorialEnabled); // a fresh save
    int clicks = 0;
    ButtonClickSinkForTests = [&clicks] { ++clicks; };
    TapButton("UI Main Menu", "Play");
    UITutorial& tutorial = *Screens().UITutorial();
    EXPECT_EQ(Screens().ActiveUI(), UI::Tutorial);
    EXPECT_TRUE(tutorial.TutorialInProgress());
    EXPECT_FALSE(tutorial.PauseGameplayDuringTutorial());
    EXPECT_EQ(Time::TimeScale(), 1.0f); // the run is played on game time under the pages
    EXPECT_EQ(tutorial.MaxTutorialPages(), 5);
    EXPECT_EQ(tutorial.TutorialPageIndexImages().size(), 5u);
    // No way on until the page's task is done.
    EXPECT_FALSE(tutorial.NextButton()->ActiveSelf());
    EXPECT_FALSE(tutorial.PreviousButton()->ActiveSelf());
    EXPECT_FALSE(tutorial.PlayButton()->ActiveSelf());
    Button* previous = tutorial.PreviousButton()->GetComponent<Button>();
    Button* next = tutorial.NextButton()->GetComponent<Button>();
    const Text* previousLabel = tutorial.PreviousButton()->GetComponentInChildren<Text>(true);
    const Text* nextLabel = tutorial.NextButton()->GetComponentInChildren<Text>(true);
    for (int page = 0; page < 5; ++page) {
        SCOPED_TRACE(page);
        EXPECT_EQ(tutorial.CurrentTutorialPageIndex(), page);
        tutorial.TutorialCheckpointComplete();
        Step(); // the buttons shown are laid out on the next frame
        EXPECT_TRUE(tutorial.TutorialCheckpointIsComplete());
        // Done, both ways are offered; the one past either end is greyed and takes no tap.
        EXPECT_TRUE(tutorial.PreviousButton()->ActiveSelf());
        EXPECT_TRUE(tutorial.NextButton()->ActiveSelf());
        EXPECT_EQ(previous->IsInteractable(), page > 0);
        EXPECT_EQ(next->IsInteractable(), page < 4);
        EXPECT_FLOAT_EQ(previousLabel->Alpha(), page > 0 ? 1.0f : 0.6f);
        EXPECT_FLOAT_EQ(nextLabel->Alpha(), page < 4 ? 1.0f : 0.6f);
        EXPECT_EQ(tutorial.PlayButton()->ActiveSelf(), page == 4);
        if (page == 0 || page == 4) {
            const int before = clicks;
            TapButton("UI Tutorial", page == 0 ? "Previous" : "Next");
            EXPECT_EQ(clicks, before);
            EXPECT_EQ(tutorial.CurrentTutorialPageIndex(), page);
        }
        if (page < 4) {
            const int before = clicks;
            TapButton("UI Tutorial", "Next");
            EXPECT_EQ(clicks, before + 1);
            EXPECT_FALSE(tutorial.TutorialCheckpointIsComplete());
            EXPECT_FALSE(tutorial.NextButton()->ActiveSelf());
        }
    }
    tutorial.NextTutorialPageUsingNextButton(); // nothing past the last page
    EXPECT_EQ(tutorial.CurrentTutorialPageIndex(), 4);
    TapButton("UI Tutorial", "Play");
    EXPECT_FALSE(tutorial.TutorialInProgress());
    EXPECT_EQ(Screens().ActiveUI(), UI::Game);
    EXPECT_FALSE(Written().TutorialEnabled);
    EXPECT_EQ(tutorial.CurrentTutorialPageIndex(), 0); // left on the first page for next time
    StepSeconds(1.2f);
    EXPECT_TRUE(WorldController::Instance->GamePlaying());
    ButtonClickSinkForTests = nullptr;
}
// Rating leads to the game's store page where it has one; on the desktop and in the
// browser (one platform to the game) there is none, so no Rate button is offered there.
struct RateCase {
    const char* Name;
    RuntimePlatform Platform;
    const char* Opens; // null: no Rate button
    bool Quit;
};

class RateButtonTest : public GameSceneFixture, public ::testing::WithParamInterface<RateCase> {
protected:
    ~RateButtonTest() override {
        Application::SetPlatformForTests(RuntimePlatform::Desktop);
        Platform::SetOpenURLHookForTests(nullptr);
        SoundEffectSinkForTests = nullptr;
    }
};

TEST_P(RateButtonTest, RateOpensThisPlatformsStorePageOrIsNotOffered) {
    const RateCase c = GetParam();
    Application::SetPlatformForTests(c.Platform); // before the game scene is built
    std::vector<std::string> opened;
    Platform::SetOpenURLHookForTests([&opened](const std::string& url) { opened.push_back(url); });
    int clicks = 0;
    SoundEffectSinkForTests = [&clicks](AudioController::SoundEffectType type) {
        clicks += type == AudioController::SoundEffectType::ButtonClick;
    };
    ToMainMenu();
    // The shipped store settings name both pages: no build error at start-up.
    EXPECT_FALSE(logs.Contains("Build Error"));
    SceneObject* menu = SceneObject::Find("UI Main Menu");
    SceneObject* rate = menu->FindInChildren("Rate");
    SceneObject* quit = menu->FindInChildren("Quit");
    EXPECT_EQ(quit != nullptr, c.Quit);
    ASSERT_NE(rate, nullptr);
    EXPECT_EQ(rate->ActiveInHierarchy(), c.Opens != nullptr);
    if (!c.Opens) {
        ASSERT_NE(quit, nullptr);
        EXPECT_EQ(RectOf(quit)->AnchoredPosition().x, 0.0f); // alone, in the middle
        return;
    }
    EXPECT_EQ(RectOf(rate)->AnchoredPosition().x, c.Quit ? -62.0f : 0.0f);
    clicks = 0;
    Tap(rate);
    EXPECT_EQ(opened, std::vector<std::string>{c.Opens});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Screens().ActiveUI(), UI::MainMenu);
}

INSTANTIATE_TEST_SUITE_P(
    Platforms, RateButtonTest,
    ::testing::Values(RateCase{"DesktopAndBrowser", RuntimePlatform::Desktop, nullptr, true},
                      RateCase{"Android", RuntimePlatform::Android,
                               "https://play.google.com/store/apps/details?id=example.clawmeadow.clawmeadow",
                               true},
                      RateCase{"IPhone", RuntimePlatform::IPhone,
                               "https://apps.apple.com/ca/app/id6478201455?mt=8&action=write-review", false}),
    [](const auto& info) { return std::string(info.param.Name); });
} // namespace
