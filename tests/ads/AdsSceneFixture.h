#pragma once
// The real game scene, loaded directly (no loader), with a chosen build type and stored age
// range, on the ads service stand-in with short deterministic delays and a trace file.
#include "ads/AdController.h"
#include "ads/UIPrivacyController.h"
#include "core/SaveGameController.h"
#include "core/SaveGameData.h"
#include "core/SaveGameFile.h"
#include "core/SaveGameStore.h"
#include "platform/engine/Tween.h"
#include "platform/services/AdsService.h"
#include "platform/storage/StorageWriter.h"
#include "scenes/Scenes.h"
#include "support/Harness.h"
#include "ui/UIController.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>

class AdsSceneTest : public Harness {
protected:
    using UI = UIController::UIType;
    using Range = AgeRangeType;

    AdsSceneTest() {
        TweenManager::Get().Clear();
        Time::SetTimeScale(1.0f);
        Input::SetScreen(540, 960, 0.0f);
        std::filesystem::create_directories(DataDir());
        options.LoadSeconds = 0.5f;
        options.InterstitialCloseSeconds = 1.0f;
        options.RewardedSeconds = 2.0f;
        options.TracePath = TracePath();
        AdsService::Get().Configure(options);
        UIPrivacyController::SetTodayForTests(UIPrivacyController::Date{2026, 6, 15});
    }
    ~AdsSceneTest() override {
        engine.Clear();
        Scenes::BuildTypeOverride = -1;
        UIPrivacyController::SetTodayForTests(std::nullopt);
        Time::SetTimeScale(1.0f);
    }

    std::string TracePath() const { return DataDir() + "/ads-trace.jsonl"; }

    // Publish build unless told otherwise; a save with `stored` when given.
    void Launch(std::optional<Range> stored, int buildType = 2, bool ccpa = false) {
        // Saves of an earlier launch are written off the main thread: let them land first.
        StorageWriter::Shared().Flush();
        if (stored || ccpa) {
            SaveGameData record;
            record.AgeRangeType = stored.value_or(Range::None);
            record.CCPAComplianceEnabled = ccpa;
            ASSERT_TRUE(Storage::WriteAllTextAtomic(DataDir() + SaveGameStore::FileName,
                                                    SaveGameFile::BuildText(record)));
        }
        Scenes::BuildTypeOverride = buildType;
        Scenes::RegisterScenes(engine);
        engine.LoadScene(Scenes::GameSceneName);
        Step();
        // The runs here start straight into play, without the first run's tutorial.
        if (SaveGameController* save = SaveGameController::Instance.Get()) {
            save->SaveGameData().TutorialEnabled = false;
        }
    }

    AdController& Ads() { return *AdController::Instance.Get(); }
    UIPrivacyController& Gate() { return *UIPrivacyController::Instance.Get(); }
    UIController& Screens() { return *UIController::Instance.Get(); }

    std::vector<nlohmann::ordered_json> Trace(const std::string& call = {}) {
        std::vector<nlohmann::ordered_json> lines;
        std::ifstream in(TracePath());
        std::string line;
        while (std::getline(in, line)) {
            nlohmann::ordered_json j = nlohmann::ordered_json::parse(line);
            if (call.empty() || j.at("call") == call) {
                lines.push_back(std::move(j));
            }
        }
        return lines;
    }

    AdsService::Options options;
};
