#include "ads/AdController.h"
#include "ads/UIMarketingController.h"
#include "ads/UIPrivacyController.h"
#include "audio/AudioAsset.h"
#include "audio/AudioController.h"
#include "core/AssetController.h"
#include "core/DataAssetLoader.h"
#include "core/GameController.h"
#include "core/SaveGameController.h"
#include "core/WorldController.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/render/Render.h"
#include "platform/ui/Text.h"
#include "pool/TestPoolWorldUI.h"
#include "progression/MissionController.h"
#include "scenes/GameAds.h"
#include "scenes/GameDiagnostics.h"
#include "scenes/GameScreens.h"
#include "scenes/GameWorld.h"
#include "scenes/Scenes.h"
#include "scenes/WorldFeedback.h"
#include "ui/UIController.h"
#include "ui/UIScreens.h"
#include "world/PlayerController.h"

#include <functional>
#include <vector>

namespace {

// The ladder: Mission1 to LastMission, plus one row after it in missions.json so that
// finishing the last mission moves the ladder past it. Every mission follows the score
// and restarts with every run.
constexpr MissionType LastMission = MissionType::Mission20;

MissionController::Settings MissionSettings() {
    MissionController::Settings settings;
    settings.LastMissionType = LastMission;
    for (int i = 0; i <= static_cast<int>(LastMission); ++i) {
        settings.ScoreMissionTypeGroupList.push_back(static_cast<MissionType>(i));
        settings.ResetMissionGroupOnGameplayList.push_back(static_cast<MissionType>(i));
    }
    return settings;
}

GameController::Settings GameSettings() {
    GameController::Settings settings;
    // Players of a release build see the age gate; developers and testers are placed in
    // the debug age range. The shell can say otherwise (--build-type).
#ifdef CLAWMEADOW_PUBLISH_BUILD
    settings.BuildType = GameController::BuildType::PublishBuild;
#else
    settings.BuildType = GameController::BuildType::DebugBuild;
#endif
    if (Scenes::BuildTypeOverride >= 0) {
        settings.BuildType = static_cast<GameController::BuildType>(Scenes::BuildTypeOverride);
    }
    settings.CurrencyName = "Coin";
    // The dialogs colour these words on their cream panels: deep amber coins, a strong red
    // for warnings and a leaf green for rewards, each well above 4.5:1 against the cream.
    settings.CurrencyColorType = GameController::CurrencyColorType::SetToColor;
    settings.CurrencyColor = Color(0.60f, 0.36f, 0.0f, 1.0f);
    settings.RewardColor = Color(0.18f, 0.47f, 0.12f, 1.0f);
    settings.WarningColor = Color(0.78f, 0.20f, 0.16f, 1.0f);
    if (auto store = DataAssetLoader::LoadStoreSettings(DataAssetLoader::DataFolder() + "/store.json")) {
        settings.AppleID = store->AppleID;
        settings.AndroidURL = GameController::BuildAndroidURL(store->AndroidStoreHost, store->PackagePrefix,
                                                              store->ProjectFolderName);
        settings.IOSURL = GameController::BuildIOSURL(store->IOSStoreHost, store->AppleID);
    }
    return settings;
}

WorldController::Settings WorldSettings(SceneObject* world, SceneObject* worldCanvas) {
    WorldController::Settings settings;
    settings.GameStartAnimationTime = 1.0f;
    settings.GameContinueAnimationTime = 1.0f;
    settings.GameOverAnimationTime = 1.5f;
    settings.MaxEnemyCount = MeadowMaxEnemyCount;
    settings.MaxFrogCount = MeadowMaxFrogCount;
    settings.EnemySpawnRate = 1.5f;
    settings.LeafSpawnRate = 4.0f;
    settings.WorldTransform = Ref<SceneObject>(world);
    settings.WorldCanvasRect = Ref<SceneObject>(worldCanvas);
    settings.Tutorial.TutorialLeafSpawnRate = 1.2f;
    return settings;
}

// The mixer with its two exposed decibel parameters; the controller sets them from the
// player's switches and volumes.
struct AudioWiring {
    std::shared_ptr<AudioMixer> Mixer = std::make_shared<AudioMixer>();
    std::shared_ptr<AudioMixerGroup> Music;
    std::shared_ptr<AudioMixerGroup> Effects;
    AudioWiring()
        : Music(Mixer->AddGroup("Music", AudioController::BackgroundMusicVolumeParameter)),
          Effects(Mixer->AddGroup("SoundEffects", AudioController::SoundEffectsVolumeParameter)) {}
};

AudioController::Config AudioConfig(const AudioWiring& wiring) {
    AudioController::Config config;
    config.WaitTimeSinceSceneLoad = 0.01f;
    config.MaximumNumberOfAudioSources = 15;
    config.FirstBackgroundMusicToPlay = AudioController::BackgroundMusicType::BackgroundMusic1;
    config.Mixer = wiring.Mixer;
    config.BackgroundMusicAudioMixerGroup = wiring.Music;
    config.SoundEffectsAudioMixerGroup = wiring.Effects;
    return config;
}

AudioController::Environment AudioEnvironment() {
    AudioController::Environment env;
    env.Asset = []() -> const AudioAsset* {
        AssetController* assets = AssetController::Instance.Get();
        return assets ? &assets->AudioAsset() : nullptr;
    };
    env.PrivacyScreenActive = [] {
        UIController* ui = UIController::Instance.Get();
        return ui && ui->ActiveUI() == UIController::UIType::Privacy;
    };
    env.Settings = [] {
        AudioController::AudioSettings settings;
        if (SaveGameController* save = SaveGameController::Instance.Get()) {
            const SaveGameData& d = save->SaveGameData();
            settings.BackgroundMusicEnabled = d.BackgroundMusicEnabled;
            settings.SoundEffectsEnabled = d.SoundEffectsEnabled;
            settings.BackgroundMusicVolume = d.BackgroundMusicVolume;
            settings.SoundEffectsVolume = d.SoundEffectsVolume;
        }
        UIController* ui = UIController::Instance.Get();
        if (ui && ui->UIOptions() && ui->UIOptions()->CurrentUIOptions() == UIOptions::UIOptionsType::Image) {
            settings.Layout = AudioController::OptionsLayout::Image;
        }
        return settings;
    };
    return env;
}

// The coins a watched rewarded video pays: a set amount, or the price of a shop item.
int RewardVideoRewardAmount(const GameController::Settings& game, const ShopItemAsset* shop) {
    if (game.CurrencyRewardVideoAdRewardAmountType ==
        GameController::CurrencyRewardVideoAdRewardAmountType::SetToAmount) {
        return game.CurrencyRewardVideoAdRewardAmount;
    }
    if (shop) {
        const auto& rows = shop->ShopItemDictionary.Rows();
        if (auto it = rows.find(game.CurrencyRewardVideoAdShopItemType); it != rows.end()) {
            return it->second.Price;
        }
    }
    return game.CurrencyRewardVideoAdRewardAmount;
}

struct CreationStep {
    const char* ObjectName;
    std::function<void(SceneObject*)> AddController; // null object: builds its own
};

} // namespace

void Scenes::BuildGameScene(Scene& /*scene*/) {
    const std::string data = DataAssetLoader::DataFolder();
    auto audio = std::make_shared<AudioWiring>();
    GameController* gameController = nullptr;
    HudViews screens;
    const GameController::Settings gameSettings = GameSettings();
    std::shared_ptr<const ShopItemAsset> shopItems;
    const AdsSettingsFile adsSettings = LoadAdsSettings(data + "/ads.json");
    WorldController* worldController = nullptr;
    PlayerController* player = nullptr;
    SceneObject* world = SceneObject::Create("World");
    SceneObject* worldCanvas = SceneObject::Create("World Canvas", world);
    SetUpWorldCanvas(worldCanvas);
    WorldController::WorldSettings meadow; // filled in by the meadow's builder

    // THE CREATION ORDER of the game's controllers. Each step makes one root object, and
    // the engine wakes them in this order; what the order guarantees:
    //  - The log file before anything that logs: the log facade looks for it once, at its
    //    first use, which comes from the save controller's creation. The overlay goes on
    //    the same object, so the exception listener finds both.
    //  - SaveGameController next: it loads the save file in its creation step, and every
    //    other controller may read the record from then on.
    //  - AssetController before AudioController (whose creation builds the music players
    //    from the audio asset).
    //  - SaveGameController, GameController and AudioController before UIPrivacyController
    //    (whose creation reads the age range and the build type and stops the audio).
    //  - MissionController, WorldController and UIController read the others only before
    //    their first frame, which runs after every controller here exists.
    // Controllers still to come take their place as marked and register by their pattern.
    const Scenes::DiagnosticsOptions diagnostics = Scenes::Diagnostics();
    const bool overlay =
        diagnostics.Requested || gameSettings.BuildType != GameController::BuildType::PublishBuild;
    const std::vector<CreationStep> creationOrder = {
        {"Debug", [&](SceneObject* o) { BuildGameDiagnostics(o, overlay, diagnostics.Shown); }},
        {"Save Game Controller", [](SceneObject* o) { o->AddComponent<SaveGameController>(); }},
        {"Asset Controller",
         [&](SceneObject* o) {
             AssetController::Assets assets;
             assets.MissionAsset = DataAssetLoader::LoadMissionAsset(data + "/missions.json");
             assets.ShopItemAsset = DataAssetLoader::LoadShopItemAsset(data + "/shop_items.json");
             shopItems = assets.ShopItemAsset;
             assets.TutorialAsset = DataAssetLoader::LoadTutorialAsset(data + "/tutorial.json");
             if (auto audioAsset = AudioAsset::Load(data + "/AudioAsset.json", AssetPath(""),
                                                    audio->Mixer.get(), audio->Music, audio->Effects)) {
                 assets.AudioAsset = std::make_shared<const AudioAsset>(std::move(*audioAsset));
             }
             o->AddComponent<AssetController>(std::move(assets));
         }},
        {"Game Controller",
         [&](SceneObject* o) { gameController = o->AddComponent<GameController>(gameSettings); }},
        {"Audio Controller",
         [&](SceneObject* o) {
             o->AddComponent<AudioListener>();
             o->AddComponent<AudioController>(AudioConfig(*audio), AudioEnvironment());
         }},
        // InputController (D), CameraController (A), PoolController (A), PlayerController (A)
        // with the meadow they play in.
        {nullptr,
         [world, &player, &meadow](SceneObject*) {
             player = BuildGameWorld(world, &meadow);
             if (player && Scenes::TestPopUps) {
                 player->GetSceneObject().AddComponent<TestPoolWorldUI>();
             }
         }},
        {"Mission Controller", [](SceneObject* o) { o->AddComponent<MissionController>(MissionSettings()); }},
        {"World Controller",
         [&](SceneObject* o) {
             WorldController::Settings settings = WorldSettings(world, worldCanvas);
             settings.World = std::move(meadow);
             worldController = o->AddComponent<WorldController>(std::move(settings));
         }},
        // UIController (A) with its screens.
        {nullptr,
         [&](SceneObject*) {
             screens = BuildScreens(Engine::Current());
             if (gameController) {
                 gameController->SetViews(screens.Coin, screens.Score);
                 for (UIViewCoin* coins : screens.MoreCoins) {
                     gameController->AddCoinView(coins);
                 }
                 // Rating is offered where it leads to a store page: not on the desktop or
                 // in the browser, nor where the store settings name no page.
                 OfferRateButton(screens.Controller ? screens.Controller->UIMainMenu() : nullptr,
                                 !gameController->RatePageURL().empty());
             }
             // The HUD's parts the state machine and the player drive.
             if (worldController) {
                 worldController->SetHudObjects(screens.ScoreTextObject, screens.HeartContainerObject);
                 WorldController::TutorialSettings tutorial;
                 for (Text* label : screens.Tutorial.MissionTexts) {
                     tutorial.TutorialMissionTexts.emplace_back(label);
                 }
                 tutorial.PlayerTextObject = Ref<SceneObject>(screens.Tutorial.PlayerText);
                 tutorial.ClawsTextObject = Ref<SceneObject>(screens.Tutorial.ClawsText);
                 tutorial.HealthTextObject = Ref<SceneObject>(screens.Tutorial.HealthText);
                 tutorial.FrontTextObject = Ref<SceneObject>(screens.Tutorial.FrontText);
                 tutorial.BackTextObject = Ref<SceneObject>(screens.Tutorial.BackText);
                 // The joystick is the input facade's (found once the scene is up).
                 worldController->SetTutorialObjects(std::move(tutorial));
             }
             if (player) {
                 player->SetHearts(screens.Hearts, screens.HeartAnimators);
             }
         }},
        {"Ad Controller",
         [&](SceneObject* o) {
             BuildAdController(o, adsSettings, RewardVideoRewardAmount(gameSettings, shopItems.get()));
         }},
        {"UI Marketing Controller",
         [&](SceneObject* o) {
             UIMarketingController::Settings settings;
             settings.Type = UIMarketingController::CrossPromotionType::Right;
             settings.BottomObject = Ref<SceneObject>(screens.CrossPromotion.Objects[0]);
             settings.LeftObject = Ref<SceneObject>(screens.CrossPromotion.Objects[1]);
             settings.RightObject = Ref<SceneObject>(screens.CrossPromotion.Objects[2]);
             o->AddComponent<UIMarketingController>(std::move(settings));
         }},
        // The age gate: after Save, Game and Audio (its creation reads the age range and the
        // build type and silences the audio). Before the first frame it sets the scene up
        // (the stored sound settings, the first track, the ads) and opens the first screen,
        // or asks for the birth date first.
        {"UI Privacy Controller",
         [&](SceneObject* o) { BuildPrivacyScreen(o, adsSettings, screens.Controller, screens.Canvas); }},
    };
    for (const CreationStep& step : creationOrder) {
        if (step.ObjectName) {
            step.AddController(SceneObject::Create(step.ObjectName));
        } else {
            step.AddController(nullptr); // the step builds its own objects
        }
    }
}
