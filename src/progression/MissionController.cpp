/*
 * Keeps the player's place on the mission ladder, with each counter held twice: in the save
 * record, which lasts, and in the mission table's rows, which the running game reads. Start brings
 * the two into step and settles which mission is current. After that an update changes both
 * copies, saves, tests for completion and, when the mission is done, moves on to the next one with
 * a zeroed counter. The pointer to the current row is derived from the current mission, so it is
 * looked up again after the ladder may have moved.
 */
#include "progression/MissionController.h"

#include "core/AssetController.h"
#include "core/Registration.h"
#include "core/SaveGameController.h"
#include "diagnostics/Debug.h"
#include "ui/UIController.h"
#include "ui/UIGame.h"

#include <iterator>
#include <stdexcept>
#include <string>

namespace {
// The enum value is used directly as the slot in the saved arrays. Log lines add 1, so value 4 is
// logged as mission 5.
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

// Does not check the instance itself: each caller has already gone through Record(), which throws
// when there is no save controller.
void MissionController::Save() {
    SaveGameController::Instance->SaveGame();
}

void MissionController::Start() {
    _currentMissionType = Record().CurrentMissionType;
    // Comes before the completion test, which needs a table row for the current mission.
    MendStoredMission();
    UpdateAllMissionCounters();
    // The row can still be absent here, because an empty table leaves the stored mission unmended.
    if (Table().MissionDictionary.Contains(_currentMissionType) && CurrentMissionDone(_currentMissionType)) {
        SetToNextMissionAndResetMission();
    }
    RefreshCurrentMissionData();
}

// A save written with a longer ladder (or edited) may point at a mission the table does not
// have: the ladder goes on from the nearest mission below it that the table has.
void MissionController::MendStoredMission() {
    const auto& rows = Table().MissionDictionary.Rows();
    if (rows.empty() || rows.count(_currentMissionType) != 0) {
        return;
    }
    // The rows are sorted and the key is absent, so this finds the first row above it and the one
    // before that is the nearest below. With rows 0 to 9 and a saved 12, it is the end and the
    // result is 9. When nothing lies below, the first row is taken.
    auto below = rows.lower_bound(_currentMissionType);
    MissionType mended = below == rows.begin() ? rows.begin()->first : std::prev(below)->first;
    Debug::LogWarning("MissionController - the saved mission " +
                      std::to_string(Index(_currentMissionType) + 1) +
                      " is not in the ladder; going on from mission " + std::to_string(Index(mended) + 1));
    SetMission(mended);
}

void MissionController::UpdateAllMissionCounters() {
    auto& counters = Record().MissionCounterArray;
    bool mended = false;
    for (int& counter : counters) {
        if (counter < 0) {
            counter = 0;
            mended = true;
        }
    }
    if (mended) {
        Debug::LogWarning("MissionController - negative mission counters in the save count as 0");
        Save();
    }
    // The copy goes one way, from save to table, after negatives are cleared, so the rows never
    // take one over.
    for (auto& [type, data] : Table().MissionDictionary.Rows()) {
        data.CurrentCounter = counters[Index(type)];
    }
}

void MissionController::SetMission(MissionType missionType) {
    _currentMissionType = missionType;
    Record().CurrentMissionType = missionType;
    Save();
}

// Also trims an overshoot in both copies and saves it. With a maximum of 50 and a stored 53, both
// become 50; the result is still true because it compares the 53 read beforehand.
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

// Does no range check; the caller must know that the next mission exists.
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
    // The next mission needs both a value inside the enum and a row in the table.
    if (next >= static_cast<std::size_t>(MissionTypeCount) ||
        !Table().MissionDictionary.Contains(static_cast<MissionType>(next))) {
        return; // the finished mission stays current
    }
    SetToNextMission();
    // Must follow the move: it clears whichever mission is current, so any count already stored
    // for the new one is dropped and the finished one keeps its full count.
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
    // A finished mission that stayed current for want of a next one takes no more counts.
    if (data.CurrentCounter >= data.MaxCounter) {
        return;
    }
    // Both copies must change together: the check above reads the row, while the completion test
    // reads the stored value.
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
        // Set even when the ladder had no further mission to move to.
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

void MissionController::UpdateMissionGroupCounter(const MissionType* missionTypeArray, std::size_t count,
                                                  int amount, MissionCounterType missionCounterType) {
    for (std::size_t i = 0; i < count; ++i) {
        UpdateMissionCounter(missionTypeArray[i], amount, missionCounterType);
    }
}

bool MissionController::IsMissionUnclaimed() const {
    const int current = static_cast<int>(_currentMissionType);
    if (current <= 0) {
        return false;
    }
    const auto& claimed = Record().MissionClaimedCounterArray;
    // With current mission 3, slots 0, 1 and 2 are checked, and a single 0 among them is enough.
    for (int i = 0; i < current && i < static_cast<int>(claimed.size()); ++i) {
        if (claimed[static_cast<std::size_t>(i)] == 0) {
            return true;
        }
    }
    return false;
}

// Leaves the current mission as it is; the caller sets that afterwards.
void MissionController::ResetAllMissions() {
    for (auto& [type, data] : Table().MissionDictionary.Rows()) {
        data.CurrentCounter = 0;
    }
    SaveGameData& record = Record();
    record.MissionCounterArray.fill(0);
    record.MissionClaimedCounterArray.fill(0);
    Save();
}

void MissionController::ResetAllMissionsAndStartAtFirstMission() {
    ResetAllMissions();
    SetMission(MissionType::Mission1);
    RefreshCurrentMissionData();
}

// A listed mission loses its partial progress, so 30 of 50 goes back to 0, while an unlisted one
// carries its count over.
void MissionController::ResetCurrentMissionCheckOnGameplay() {
    for (MissionType type : _resetMissionGroupOnGameplayList) {
        if (type != _currentMissionType) {
            continue;
        }
        if (type == _lastMissionType) {
            const MissionData& data = Table().MissionDictionary.Get(type);
            // The last mission can be current and finished at once; at 50 of 50 it keeps its
            // count, at 49 it starts again.
            if (data.CurrentCounter != data.MaxCounter) {
                ResetCurrentMission();
            }
        } else {
            ResetCurrentMission();
        }
    }
}
