/*
 * Drives a paged tutorial screen: it collects the pages, keeps the current page index and decides
 * which dot, buttons and decorative animations go with that page. Awake comes first, as it finds
 * the pager and builds the page and dot lists that the rest reads. FirstTutorialPage and TurnPage
 * both set the index, move the pager, then refresh dots, buttons and animations in that order. The
 * in-progress flag gates the checkpoint calls and the ending, while Display and Hide leave it
 * alone.
 */
#include "ui/UITutorial.h"

#include "animators/Animators.h"
#include "animators/UIRectAnchoredPositionAnimator.h"
#include "core/GameController.h"
#include "core/SaveGameController.h"
#include "diagnostics/Debug.h"
#include "ui/UIAnimator.h"
#include "ui/UIGame.h"
#include "ui/UIScrollRectSnapScroll.h"

#include <glm/vec3.hpp>
#include <string>

namespace {
// The animator kinds a page may carry, started kind by kind in this order.
template <typename... Kinds> struct AnimatorKinds {
    // A fold over the comma operator runs left to right, which is what fixes the order of the
    // kinds.
    static void Start(SceneObject& page) { (StartAll<Kinds>(page), ...); }
    static void Stop(SceneObject& page) { (StopAll<Kinds>(page), ...); }
    template <typename K> static void StartAll(SceneObject& page) {
        std::vector<K*> found;
        page.GetComponentsInChildren<K>(found, true);
        for (K* k : found) {
            k->StartAnimation();
        }
    }
    template <typename K> static void StopAll(SceneObject& page) {
        std::vector<K*> found;
        page.GetComponentsInChildren<K>(found, true);
        for (K* k : found) {
            k->StopAnimation();
        }
    }
};
using PageAnimators =
    AnimatorKinds<UIImageColorAnimator, UIImageSpriteAnimator, UIRectAnchoredPositionAnimator,
                  UIRectDoubleScaleAnimator, UIRectPunchScaleAnimator, UIRectRotationAnimator,
                  UIRectScaleAnimator, UIRectSizeDeltaAnimator, UITextAlphaAnimator, UITextColorAnimator>;
} // namespace

UITutorial::UITutorial(Settings s)
    : _tutorialEnabled(s.TutorialEnabled), _pauseGameplayDuringTutorial(s.PauseGameplayDuringTutorial),
      _displayUIBackgroundDuringTutorial(s.DisplayUIBackgroundDuringTutorial),
      _displayTutorialPageIndex(s.DisplayTutorialPageIndex), _tutorialButtonDisplayType(s.ButtonDisplayType),
      _tutorialPageContainer(s.TutorialPageContainer),
      _tutorialPageIndexContainer(s.TutorialPageIndexContainer),
      _previousTutorialPageButtonObject(s.PreviousTutorialPageButtonObject),
      _nextTutorialPageButtonObject(s.NextTutorialPageButtonObject),
      _playGameButtonObject(s.PlayGameButtonObject), _tutorialPageIndexData(std::move(s.PageIndexData)),
      _selectedTutorialPageIndexData(std::move(s.SelectedPageIndexData)) {}

void UITutorial::SetActive(const Ref<SceneObject>& object, bool active) {
    if (SceneObject* o = object.Get()) {
        o->SetActive(active);
    }
}

void UITutorial::ApplyLook(::Image* dot, const TutorialPageIndexData& look) {
    if (!dot) {
        return;
    }
    // A look without a picture keeps the sprite the dot already has, so looks can differ in colour
    // and scale alone.
    if (look.Picture) {
        dot->SetSprite(look.Picture);
    }
    dot->SetColor(look.Color);
    dot->GetSceneObject().GetTransform().SetLocalScale(glm::vec3(look.Scale.x, look.Scale.y, 0.0f));
}

void UITutorial::Awake() {
    UIScreen::Awake();
    _tutorialPageUIScrollRectSnapScroll =
        GetSceneObject().GetComponentInChildren<UIScrollRectSnapScroll>(true);
    SetupTutorial();
}

// Rebuilds the page and dot lists from the scene and starts at page 0. The child order of the
// container is the page order, so moving a child changes its page index. With one page or none,
// the dot row and both turn buttons are hidden.
void UITutorial::SetupTutorial() {
    _tutorialPageList.clear();
    if (RectTransform* container = _tutorialPageContainer.Get()) {
        for (SceneObject* page : container->GetSceneObject().Children()) {
            _tutorialPageList.push_back(page);
        }
    } else {
        Debug::LogWarning("UITutorial - no page container: the tutorial has no pages");
    }
    SceneObject* dots =
        _tutorialPageIndexContainer ? &_tutorialPageIndexContainer->GetSceneObject() : nullptr;
    if (_tutorialPageList.size() <= 1) {
        if (dots) {
            dots->SetActive(false);
        }
        SetActive(_previousTutorialPageButtonObject, false);
        SetActive(_nextTutorialPageButtonObject, false);
    } else if (dots) {
        dots->SetActive(true);
    }
    _currentTutorialPageIndex = 0;
    _maxTutorialPages = static_cast<int>(_tutorialPageList.size());
    _tutorialPageIndexArray.clear();
    if (dots && dots->ChildCount() > 0) {
        // The template is itself the dot of page 1, so cloning begins at 2: with 4 pages the loop
        // makes 3 clones. The images are collected afterwards so that the clones are included.
        SceneObject* dotTemplate = dots->GetChild(0);
        for (int n = 2; n <= _maxTutorialPages; ++n) {
            SceneObject::Clone(dotTemplate, dots, "Tutorial Page Selected (" + std::to_string(n) + ")");
        }
        dots->GetComponentsInChildren<::Image>(_tutorialPageIndexArray, true);
    }
    for (::Image* dot : _tutorialPageIndexArray) {
        ApplyLook(dot, _tutorialPageIndexData);
    }
    if (!_tutorialPageIndexArray.empty()) {
        ApplyLook(_tutorialPageIndexArray.front(), _selectedTutorialPageIndexData);
    }
    StopAllTutorialPageAnimations();
}

// Returns before touching anything unless both the setting and the saved switch are on; a missing
// save controller counts as off.
void UITutorial::DisplayTutorial() {
    SaveGameController* save = SaveGameController::Instance.Get();
    if (!_tutorialEnabled || !save || !save->SaveGameData().TutorialEnabled) {
        return;
    }
    SetPlayGameButtonObjectState(false);
    if (UIController* ui = UIController::Instance.Get()) {
        ui->DisplayUITutorial();
    }
    SetTutorialInProgress();
}

void UITutorial::SetTutorialInProgress() {
    _tutorialInProgress = true;
    UIController* ui = UIController::Instance.Get();
    if (::UIGame* game = ui ? ui->UIGame() : nullptr) {
        game->SetPauseButtonInteractableState(false);
    }
}

void UITutorial::Display(bool) {
    ContractDisplay(_displayUIBackgroundDuringTutorial);
    if (_pauseGameplayDuringTutorial) {
        if (GameController* game = GameController::Instance.Get()) {
            game->PauseGame();
        }
    }
    FirstTutorialPage();
}

// Lifts the pause under the same setting that made Display ask for it, then rewinds, so the page
// index read from outside goes back to 0 as well.
void UITutorial::Hide(bool bg) {
    ContractHide(bg);
    if (_pauseGameplayDuringTutorial) {
        if (GameController* game = GameController::Instance.Get()) {
            game->ResumeGame();
        }
    }
    StopAllTutorialPageAnimations();
    FirstTutorialPage();
}

void UITutorial::ShowDots() {
    SceneObject* dots =
        _tutorialPageIndexContainer ? &_tutorialPageIndexContainer->GetSceneObject() : nullptr;
    if (!_displayTutorialPageIndex) {
        if (dots) {
            dots->SetActive(false);
        }
        return;
    }
    if (dots && _maxTutorialPages > 1) {
        dots->SetActive(true);
    }
    // All dots get the plain look first, which clears the old selection without having to remember
    // which dot it was.
    for (::Image* dot : _tutorialPageIndexArray) {
        ApplyLook(dot, _tutorialPageIndexData);
    }
    if (_currentTutorialPageIndex >= 0 &&
        _currentTutorialPageIndex < static_cast<int>(_tutorialPageIndexArray.size())) {
        ApplyLook(_tutorialPageIndexArray[static_cast<std::size_t>(_currentTutorialPageIndex)],
                  _selectedTutorialPageIndexData);
    }
}

void UITutorial::ShowButtons() {
    const bool several = _maxTutorialPages > 1;
    // In the two completion modes a page opens with all three buttons hidden until
    // TutorialCheckpointComplete shows them. With both buttons always on, the previous button is
    // visible even on page 0, where TurnPage ignores it.
    switch (_tutorialButtonDisplayType) {
    case TutorialButtonDisplayType::AlwaysBothButtons:
        SetActive(_previousTutorialPageButtonObject, several);
        SetActive(_nextTutorialPageButtonObject, several);
        DisplayPlayGameButtonOnLastTutorialPage();
        break;
    case TutorialButtonDisplayType::AlwaysNextButton:
        SetActive(_previousTutorialPageButtonObject, false);
        SetActive(_nextTutorialPageButtonObject, several);
        DisplayPlayGameButtonOnLastTutorialPage();
        break;
    case TutorialButtonDisplayType::WhenCompleteBothButtons:
    case TutorialButtonDisplayType::WhenCompleteNextButton:
        SetActive(_previousTutorialPageButtonObject, false);
        SetActive(_nextTutorialPageButtonObject, false);
        SetPlayGameButtonObjectState(false);
        break;
    }
}

void UITutorial::FirstTutorialPage() {
    _currentTutorialPageIndex = 0;
    // The pager has to move before ShowButtons, because DisplayPlayGameButtonOnLastTutorialPage
    // asks it whether this is the last page; in the other order the play button would follow the
    // old page.
    if (UIScrollRectSnapScroll* pager = _tutorialPageUIScrollRectSnapScroll) {
        pager->SetPageNoAnimation(0);
        pager->ButtonPageCheck();
    }
    _tutorialCheckpointIsComplete = false;
    ShowDots();
    ShowButtons();
    StopAllTutorialPageAnimations();
    StartAnimationsCurrentTutorialPage();
}

void UITutorial::DisplayPlayGameButtonOnLastTutorialPage() {
    // Without a pager the index decides: of 4 pages, index 3 is the last since 3 + 1 >= 4. With no
    // pages, 0 + 1 >= 0 also counts as last, so the play button is still offered.
    const bool last = _tutorialPageUIScrollRectSnapScroll
                          ? _tutorialPageUIScrollRectSnapScroll->OnLastPage()
                          : _currentTutorialPageIndex + 1 >= _maxTutorialPages;
    SetPlayGameButtonObjectState(last);
}

void UITutorial::SetPlayGameButtonObjectState(bool state) {
    SetActive(_playGameButtonObject, state);
}

// Resets the checkpoint along with the page, so the new page starts unfinished. The range check
// precedes the click and every state change: at index 3 of 4, a step of 1 gives target 4 and
// returns.
void UITutorial::TurnPage(int by) {
    const int target = _currentTutorialPageIndex + by;
    if (target < 0 || target >= _maxTutorialPages) {
        return; // nothing at all past either end
    }
    _tutorialCheckpointIsComplete = false;
    _currentTutorialPageIndex = target;
    PlayButtonClick();
    if (UIScrollRectSnapScroll* pager = _tutorialPageUIScrollRectSnapScroll) {
        // The pager steps from its own current page rather than jumping to the target;
        // FirstTutorialPage puts both at 0, so the steps count from the same place.
        pager->SetPageNoAnimation(pager->CurrentPage() + by);
        pager->ButtonPageCheck();
    }
    ShowDots();
    ShowButtons();
    StopAllTutorialPageAnimations();
    StartAnimationsCurrentTutorialPage();
}

void UITutorial::NextTutorialPageUsingNextButton() {
    TurnPage(1);
}

void UITutorial::PreviousTutorialPageUsingPreviousButton() {
    TurnPage(-1);
}

// The two completion modes reveal their turn buttons here. In the other modes ShowButtons has
// already set them, so only the play button is decided again, and it appears just on the last
// page.
void UITutorial::TutorialCheckpointComplete() {
    if (!_tutorialInProgress) {
        return;
    }
    _tutorialCheckpointIsComplete = true;
    const bool several = _maxTutorialPages > 1;
    switch (_tutorialButtonDisplayType) {
    case TutorialButtonDisplayType::WhenCompleteBothButtons:
        SetActive(_previousTutorialPageButtonObject, several);
        SetActive(_nextTutorialPageButtonObject, several);
        break;
    case TutorialButtonDisplayType::WhenCompleteNextButton:
        SetActive(_previousTutorialPageButtonObject, false);
        SetActive(_nextTutorialPageButtonObject, several);
        break;
    default:
        break;
    }
    DisplayPlayGameButtonOnLastTutorialPage();
}

// Takes a completion back: the play button goes in every mode, even on the last page, but the turn
// buttons only in the modes that tie them to completion.
void UITutorial::TutorialCheckpointNotComplete() {
    if (!_tutorialInProgress) {
        return;
    }
    _tutorialCheckpointIsComplete = false;
    if (_tutorialButtonDisplayType == TutorialButtonDisplayType::WhenCompleteBothButtons ||
        _tutorialButtonDisplayType == TutorialButtonDisplayType::WhenCompleteNextButton) {
        SetActive(_previousTutorialPageButtonObject, false);
        SetActive(_nextTutorialPageButtonObject, false);
    }
    SetPlayGameButtonObjectState(false);
}

void UITutorial::DisplayPlayGameButton() {
    if (_tutorialInProgress) {
        SetPlayGameButtonObjectState(true);
    }
}

void UITutorial::EntireTutorialSuccessfullyComplete() {
    if (!_tutorialInProgress) {
        return;
    }
    // With the flag cleared, a second press stops at the guard above, so one tutorial writes the
    // save record once.
    _tutorialInProgress = false;
    _tutorialCheckpointIsComplete = false;
    UIController* ui = UIController::Instance.Get();
    if (::UIGame* game = ui ? ui->UIGame() : nullptr) {
        game->SetPauseButtonInteractableState(true);
    }
    if (ui) {
        ui->UIHide();
    }
    // Comes after UIHide because Hide, through FirstTutorialPage and ShowButtons, can show the
    // play button again when page 0 is also the last page.
    SetPlayGameButtonObjectState(false);
    if (SaveGameController* save = SaveGameController::Instance.Get()) {
        save->SaveGameData().TutorialEnabled = false;
        save->SaveGame();
    }
}

void UITutorial::StartAnimationsCurrentTutorialPage() {
    if (_currentTutorialPageIndex >= 0 &&
        _currentTutorialPageIndex < static_cast<int>(_tutorialPageList.size())) {
        if (SceneObject* page = _tutorialPageList[static_cast<std::size_t>(_currentTutorialPageIndex)]) {
            PageAnimators::Start(*page);
        }
    }
}

void UITutorial::StopAllTutorialPageAnimations() {
    for (SceneObject* page : _tutorialPageList) {
        if (page) {
            PageAnimators::Stop(*page);
        }
    }
}

// The search from the parent also finds this page and switches it off, so its own SetActive(true)
// must come last.
void UITutorialPageAnimator::DisplayUIAndHideOthers() {
    if (SceneObject* parent = GetSceneObject().Parent()) {
        std::vector<UITutorialPageAnimator*> pages;
        parent->GetComponentsInChildren<UITutorialPageAnimator>(pages, true);
        for (UITutorialPageAnimator* page : pages) {
            page->GetSceneObject().SetActive(false);
        }
    }
    GetSceneObject().SetActive(true);
}
