/*
 * Builds the mission list from a template row and keeps it in step with the save record. Awake
 * clones the missing rows and collects them in child order, so that a row's index is also its
 * mission's number in the record and in the claimed array. Display refreshes the rows and lifts
 * the coin counter, and Hide undoes this and calls back the flying coins. Both rely on Awake
 * having filled the row list and found the scroll view.
 */
#include "ui/UIMission.h"

#include "core/SaveGameController.h"
#include "diagnostics/Debug.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "pool/PoolController.h"
#include "progression/MissionController.h"
#include "ui/UIViewCoin.h"

#include <string>

UIMission::UIMission(Settings settings)
    : _coinCointainerRect(settings.CoinContainerRect), _coinRect(settings.CoinRect),
      _missionContainerRect(settings.MissionContainerRect), _coinView(settings.CoinView),
      _coinAnimationType(settings.CoinAnimationType), _animationDuration(settings.AnimationDuration) {}

void UIMission::Awake() {
    UIScreen::Awake();
    RectTransform* container = _missionContainerRect.Get();
    if (!container) {
        Debug::LogError("UIMission - no mission row container set");
        return;
    }
    SceneObject& rows = container->GetSceneObject();
    // Without a ladder (the screens on their own) the list is the template row alone.
    MissionController* missions = MissionController::Instance.Get();
    const int last = missions ? static_cast<int>(missions->LastMissionType()) : 0;
    // Cloning needs exactly one child, so a container that already holds several rows is taken as
    // it is.
    if (rows.ChildCount() == 1 && rows.GetChild(0)->GetComponent<Mission>()) {
        SceneObject* templateRow = rows.GetChild(0);
        // Mission numbers start at 0 but the names count from 1, and the template is the first
        // row. With last = 4 the loop runs n = 2 to 5 and adds four clones, giving rows 0 to 4.
        for (int n = 2; n <= last + 1; ++n) {
            SceneObject::Clone(templateRow, &rows, "Mission (" + std::to_string(n) + ")");
        }
    }
    _missionArray.clear();
    for (SceneObject* child : rows.Children()) {
        if (Mission* row = child->GetComponent<Mission>()) {
            _missionArray.push_back(row);
        }
    }
    for (std::size_t i = 0; i < _missionArray.size(); ++i) {
        if (static_cast<int>(i) > last) {
            _missionArray[i]->GetSceneObject().SetActive(false);
        }
    }
    _missionScrollRect = GetSceneObject().GetComponentInChildren<ScrollRect>(true);
    ScrollToTop();
}

// The list's content hangs from the top of its viewport, so the top is an anchored y of 0.
// Set directly: while the screen is scaled away its viewport has no size to scroll in.
void UIMission::ScrollToTop() {
    if (!_missionScrollRect) {
        return;
    }
    // Stopped first, so that leftover scroll speed cannot carry the content away from the top
    // again.
    _missionScrollRect->StopMovement();
    if (RectTransform* content = _missionScrollRect->Content()) {
        content->SetAnchoredPosition({content->AnchoredPosition().x, 0.0f});
    }
}

void UIMission::Display(bool bg) {
    ContractDisplay(bg);
    if (_missionScrollRect) {
        _missionScrollRect->SetEnabled(true);
    }
    UpdateDisplay();
    if (RectTransform* coins = _coinCointainerRect.Get()) {
        coins->GetSceneObject().SetAsLastSibling();
    }
    if (::UIViewCoin* view = _coinView.Get()) {
        view->UpdateCoinText(0.0f);
    }
}

void UIMission::UpdateDisplay() {
    SaveGameController* save = SaveGameController::Instance.Get();
    if (!save) {
        return;
    }
    const SaveGameData& record = save->SaveGameData();
    const int current = static_cast<int>(record.CurrentMissionType);
    for (std::size_t i = 0; i < _missionArray.size(); ++i) {
        Mission* row = _missionArray[i];
        // Rows past the ladder's end were switched off in Awake and need no refresh.
        if (!row->GetSceneObject().ActiveInHierarchy()) {
            continue;
        }
        // The claimed array may be shorter than the row list, and a row without an entry counts as
        // unclaimed.
        const bool claimed =
            i < record.MissionClaimedCounterArray.size() && record.MissionClaimedCounterArray[i] != 0;
        // The first argument is true for missions still ahead: with current = 2, rows 0 to 2 get
        // false and row 3 onwards gets true.
        row->UpdateDisplay(current < static_cast<int>(i), claimed);
    }
}

void UIMission::Hide(bool bg) {
    ContractHide(bg);
    if (RectTransform* coins = _coinCointainerRect.Get()) {
        coins->GetSceneObject().SetAsFirstSibling();
    }
    // A hidden list does not scroll (its collapsed viewport would pull the content away).
    ScrollToTop();
    if (_missionScrollRect) {
        _missionScrollRect->SetEnabled(false);
    }
    for (Mission* row : _missionArray) {
        row->StopCoinAnimations();
    }
    if (PoolController* pools = PoolController::Instance.Get()) {
        pools->ReturnAllPooledObjects(PoolController::PoolType::UIMissionCoin);
    }
}

SceneObject* UIMission::PreferredFocus() const {
    // The rows are asked in ladder order and the first one that can take the focus wins.
    for (Mission* row : _missionArray) {
        if (SceneObject* o =
                row ? FirstNavigable({row->GetSceneObject().GetComponent<Selectable>()}) : nullptr) {
            return o;
        }
    }
    return UIScreen::PreferredFocus();
}
