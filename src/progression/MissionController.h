#pragma once
// The mission ladder: which mission counts now, counter updates and the per-run restart.
//
// Registers by pattern E (one per scene, not surviving). Before its first frame it takes
// the current mission from the save record, mirrors the stored counters into the mission
// table and moves on if the current mission is already done.
//
// Only the current mission counts: an update for any other mission, for one past the
// ladder's last mission, or after a completion in the same run (until the flag is cleared)
// is ignored. Completing a mission moves the ladder on at once, so one group update
// completes at most one mission.
//
// A save whose current mission has no row in the table (a shorter ladder than the one it
// was written with) starts on the nearest row below it; negative stored counters count as
// 0. Both are logged and stored again.
#include "core/DataAssets.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "progression/MissionType.h"

#include <cstddef>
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
    template <std::size_t N>
    void UpdateMissionGroupCounter(const MissionType (&missionTypeArray)[N], int amount,
                                   MissionCounterType missionCounterType) {
        UpdateMissionGroupCounter(missionTypeArray, N, amount, missionCounterType);
    }
    void UpdateMissionGroupCounter(const MissionType* missionTypeArray, std::size_t count, int amount,
                                   MissionCounterType missionCounterType);
    // True when a mission below the current one has not been claimed (the current one never
    // counts, even when it is the finished last mission).
    bool IsMissionUnclaimed() const;
    // Every counter and claim back to 0, and the ladder on Mission1 (a reset of the game).
    void ResetAllMissionsAndStartAtFirstMission();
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

    void SetMission(MissionType missionType);
    void ResetCurrentMission();
    void ResetAllMissions();
    void UpdateAllMissionCounters();
    void MendStoredMission();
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
