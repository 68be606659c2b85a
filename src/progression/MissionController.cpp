#include "progression/MissionController.h"

#include "core/AssetController.h"
#include "core/Registration.h"
#include "core/SaveGameController.h"
#include "ui/UIController.h"
#include "ui/UIGame.h"

#include <stdexcept>

namespace {
std::size_t Index(MissionType type) {
    return static_cast<std::size_t>(type);
}
} // namespace

MissionController::MissionController(Settings settings)
    : _lastMissionType(settings.LastMissionType),
      _resetMissionGroupOnGameplayList(std::move(settings.ResetMissionGroupOnGameplayList)),
      _scoreMissionTypeGroupList(std::move(settings.ScoreMissionTypeGroupList)) {}

void MissionController::Awake() {
    Registration::RegisterWithoutSurviving(Instance, *this);
}

// The save record and the table are required: without them the calling operation ends
// with a log line (the engine reports the exception).
SaveGameData& MissionController::Record() {
    SaveGameController* save = SaveGameController::Instance.Get();
    if (!save) {
        throw std::logic_error("MissionController needs a SaveGameController in the scene");
    }
    return save->SaveGameData();
}

MissionAsset& MissionController::Table() {
    AssetController* assets = AssetController::Instance.Get();
    if (!assets) {
        throw std::logic_error("MissionController needs an AssetController in the scene");
    }
    return assets->MissionAsset();
}

void MissionController::Save() {
    SaveGameController::Instance->SaveGame();
}

void MissionController::Start() {
    _currentMissionType = Record().CurrentMissionType;
    UpdateAllMissionCounters();
    if (CurrentMissionDone(_currentMissionType)) {
        SetToNextMissionAndResetMission();
    }
    RefreshCurrentMissionData();
}

void MissionController::UpdateAllMissionCounters() {
    const auto& counters = Record().MissionCounterArray;
    for (auto& [type, data] : Table().MissionDictionary.Rows()) {
        data.CurrentCounter = counters[Index(type)];
    }
}

bool MissionController::CurrentMissionDone(MissionType missionType) {
    SaveGameData& record = Record();
    MissionData& data = Table().MissionDictionary.Get(missionType);
    const int counter = record.MissionCounterArray[Index(missionType)];
    if (counter > data.MaxCounter) {
        data.CurrentCounter = data.MaxCounter;
        record.MissionCounterArray[Index(missionType)] = data.MaxCounter;
        Save();
    }
    return counter >= data.MaxCounter;
}

void MissionController::SetToNextMission() {
    _currentMissionType = static_cast<MissionType>(Index(_currentMissionType) + 1);
    Record().CurrentMissionType = _currentMissionType;
    Save();
}

void MissionController::ResetCurrentMission() {
    Table().MissionDictionary.Get(_currentMissionType).CurrentCounter = 0;
    Record().MissionCounterArray[Index(_currentMissionType)] = 0;
    Save();
}

void MissionController::SetToNextMissionAndResetMission() {
    const std::size_t next = Index(_currentMissionType) + 1;
    if (next >= static_cast<std::size_t>(MissionTypeCount) ||
        !Table().MissionDictionary.Contains(static_cast<MissionType>(next))) {
        return; // the finished mission stays current
    }
    SetToNextMission();
    ResetCurrentMission();
}

void MissionController::RefreshCurrentMissionData() {
    auto& table = Table().MissionDictionary;
    _currentMissionData = table.Contains(_currentMissionType) ? &table.Get(_currentMissionType) : nullptr;
}

void MissionController::UpdateMissionCounter(MissionType missionType, int amount,
                                             MissionCounterType missionCounterType) {
    if (missionType != _currentMissionType || Index(missionType) > Index(_lastMissionType) ||
        _missionCompleteDuringGameplay) {
        return;
    }
    MissionData& data = Table().MissionDictionary.Get(missionType);
    if (data.CurrentCounter >= data.MaxCounter) {
        return;
    }
    int& stored = Record().MissionCounterArray[Index(missionType)];
    if (missionCounterType == MissionCounterType::SetToCounter) {
        data.CurrentCounter = amount;
        stored = amount;
    } else {
        data.CurrentCounter += amount;
        stored += amount;
    }
    Save();
    if (CurrentMissionDone(missionType)) {
        SetToNextMissionAndResetMission();
        _missionCompleteDuringGameplay = true;
    }
    RefreshCurrentMissionData();
    // The HUD comes with the screens; without them there is nothing to refresh.
    if (UIController* ui = UIController::Instance.Get()) {
        if (::UIGame* hud = ui->UIGame()) {
            hud->UpdateMissionInfo();
            hud->FlairMissionInfo();
        }
    }
}

void MissionController::UpdateMissionGroupCounter(const std::vector<MissionType>& missionTypeList, int amount,
                                                  MissionCounterType missionCounterType) {
    for (MissionType type : missionTypeList) {
        UpdateMissionCounter(type, amount, missionCounterType);
    }
}

void MissionController::ResetCurrentMissionCheckOnGameplay() {
    for (MissionType type : _resetMissionGroupOnGameplayList) {
        if (type != _currentMissionType) {
            continue;
        }
        if (type == _lastMissionType) {
            const MissionData& data = Table().MissionDictionary.Get(type);
            if (data.CurrentCounter != data.MaxCounter) {
                ResetCurrentMission();
            }
        } else {
            ResetCurrentMission();
        }
    }
}
