#pragma once
// The mission ladder: which mission counts now, counter updates and the per-run restart.
//
// Registers by pattern E (one per scene, not surviving). Before its first frame it takes
// the current mission from the save record, mirrors the stored counters into the mission
// table and moves on if the current mission is already done.
//
// Built so far: what the game controller and the state machine call (counter updates, the
// per-run restart) and the steps those need. The missions helper completes the rest
// (IsMissionUnclaimed, the reset of all missions, the array form of the group update).
#include "core/DataAssets.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "progression/MissionType.h"

#include <vector>

class SaveGameData;

class MissionController : public Component {
public:
    using MissionType = ::MissionType;
    enum class MissionCounterType { AddToCounter = 0, SetToCounter = 1 };

    struct Settings {
        MissionType LastMissionType = MissionType::Mission1;
        std::vector<MissionType> ResetMissionGroupOnGameplayList;
        std::vector<MissionType> ScoreMissionTypeGroupList;
    };

    static inline Ref<MissionController> Instance;

    explicit MissionController(Settings settings);

    void Awake() override;
    void Start() override;

    void UpdateMissionCounter(MissionType missionType, int amount, MissionCounterType missionCounterType);
    void UpdateMissionGroupCounter(const std::vector<MissionType>& missionTypeList, int amount,
                                   MissionCounterType missionCounterType);
    void ResetMissionCompleteDuringGameplay() { _missionCompleteDuringGameplay = false; }
    void ResetCurrentMissionCheckOnGameplay();

    MissionType LastMissionType() const { return _lastMissionType; }
    MissionType CurrentMissionType() const { return _currentMissionType; }
    // The current mission's row; null when the table has none for it.
    MissionData* CurrentMissionData() const { return _currentMissionData; }
    bool MissionCompleteDuringGameplay() const { return _missionCompleteDuringGameplay; }
    const std::vector<MissionType>& ResetMissionGroupOnGameplayList() const {
        return _resetMissionGroupOnGameplayList;
    }
    const std::vector<MissionType>& ScoreMissionTypeGroupList() const { return _scoreMissionTypeGroupList; }

private:
    static SaveGameData& Record();
    static MissionAsset& Table();
    static void Save();

    void ResetCurrentMission();
    void UpdateAllMissionCounters();
    void SetToNextMission();
    void SetToNextMissionAndResetMission();
    bool CurrentMissionDone(MissionType missionType);
    void RefreshCurrentMissionData();

    MissionType _lastMissionType;
    MissionType _currentMissionType = MissionType::Mission1;
    MissionData* _currentMissionData = nullptr;
    bool _missionCompleteDuringGameplay = false;
    std::vector<MissionType> _resetMissionGroupOnGameplayList;
    std::vector<MissionType> _scoreMissionTypeGroupList;
};
