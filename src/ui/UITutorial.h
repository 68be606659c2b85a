#pragma once
// The tutorial pages: an overlay over the game screen at the start of a run while the
// tutorial is switched on, one page per step of the in-world tutorial (page k is the step
// whose TutorialStateType value is k). The world reads CurrentTutorialPageIndex every frame
// to know which step to run and calls TutorialCheckpointComplete when the step's task is
// done; the screen then offers the way on by its button rule (TutorialButtonDisplayType):
// the next button, and on the last page the play button, which ends the tutorial, closes
// the screen and switches the tutorial off in the save record.
//
// Pages are the children of a page container inside a snap-scroll pager and change without
// animation, so paging works while game time is stopped; a row of dots shows the page. The
// decorative animators of a page run only while it is current. Hiding the screen by other
// means does not end the tutorial: TutorialInProgress stays true until the play button.
#include "platform/engine/Color.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "ui/UIScreen.h"

#include <glm/vec2.hpp>
#include <vector>

class UIScrollRectSnapScroll;

struct TutorialPageIndexData {
    SpritePtr Picture;
    ::Color Color = ::Color::White();
    glm::vec2 Scale{1.0f, 1.0f};
};

class UITutorial : public UIScreen {
public:
    enum class TutorialButtonDisplayType {
        AlwaysBothButtons = 0,
        AlwaysNextButton = 1,
        WhenCompleteBothButtons = 2,
        WhenCompleteNextButton = 3,
    };

    struct Settings {
        bool TutorialEnabled = true;
        bool PauseGameplayDuringTutorial = true;
        bool DisplayUIBackgroundDuringTutorial = true;
        bool DisplayTutorialPageIndex = true;
        TutorialButtonDisplayType ButtonDisplayType = TutorialButtonDisplayType::AlwaysBothButtons;
        Ref<RectTransform> TutorialPageContainer;
        // Its first child is the dot template.
        Ref<RectTransform> TutorialPageIndexContainer;
        Ref<SceneObject> PreviousTutorialPageButtonObject;
        Ref<SceneObject> NextTutorialPageButtonObject;
        Ref<SceneObject> PlayGameButtonObject;
        TutorialPageIndexData PageIndexData;
        TutorialPageIndexData SelectedPageIndexData;
    };

    UITutorial() = default;
    explicit UITutorial(Settings settings);

    UIController::UIType ScreenType() const override { return UIController::UIType::Tutorial; }
    void Awake() override;
    // The background follows DisplayUIBackgroundDuringTutorial, not the argument.
    void Display(bool bg) override;
    void Hide(bool bg) override;

    // The hand-over from the game screen: when both switches are on, opens the pages over
    // the HUD, marks the tutorial in progress and makes the HUD's pause button inert.
    void DisplayTutorial();
    void TutorialCheckpointComplete();
    void TutorialCheckpointNotComplete();
    void DisplayPlayGameButton();
    void SetTutorialEnabled(bool value) { _tutorialEnabled = value; }
    void NextTutorialPageUsingNextButton();
    void PreviousTutorialPageUsingPreviousButton();
    // The play button: the tutorial is over, the pause button works again, the screen
    // closes and the saved switch goes off.
    void EntireTutorialSuccessfullyComplete();
    void FirstTutorialPage();

    bool TutorialInProgress() const { return _tutorialInProgress; }
    // Marks a tutorial in progress or not without the hand-over (tests, diagnostics).
    void SetTutorialInProgress(bool inProgress) { _tutorialInProgress = inProgress; }
    bool TutorialCheckpointIsComplete() const { return _tutorialCheckpointIsComplete; }
    int MaxTutorialPages() const { return _maxTutorialPages; }
    int CurrentTutorialPageIndex() const { return _currentTutorialPageIndex; }
    RectTransform* TutorialPageContainer() const { return _tutorialPageContainer.Get(); }
    bool TutorialEnabled() const { return _tutorialEnabled; }
    bool PauseGameplayDuringTutorial() const { return _pauseGameplayDuringTutorial; }
    const std::vector<::Image*>& TutorialPageIndexImages() const { return _tutorialPageIndexArray; }
    SceneObject* PreviousButton() const { return _previousTutorialPageButtonObject.Get(); }
    SceneObject* NextButton() const { return _nextTutorialPageButtonObject.Get(); }
    SceneObject* PlayButton() const { return _playGameButtonObject.Get(); }

private:
    void SetupTutorial();
    void StartAnimationsCurrentTutorialPage();
    void StopAllTutorialPageAnimations();
    void DisplayPlayGameButtonOnLastTutorialPage();
    void SetPlayGameButtonObjectState(bool state);
    void SetTutorialInProgress();
    void ShowDots();
    void ShowButtons();
    void TurnPage(int by);
    static void SetActive(const Ref<SceneObject>& object, bool active);
    static void ApplyLook(::Image* dot, const TutorialPageIndexData& look);

    bool _tutorialEnabled = true;
    bool _pauseGameplayDuringTutorial = true;
    bool _displayUIBackgroundDuringTutorial = true;
    bool _displayTutorialPageIndex = true;
    TutorialButtonDisplayType _tutorialButtonDisplayType = TutorialButtonDisplayType::AlwaysBothButtons;
    Ref<RectTransform> _tutorialPageContainer;
    Ref<RectTransform> _tutorialPageIndexContainer;
    Ref<SceneObject> _previousTutorialPageButtonObject;
    Ref<SceneObject> _nextTutorialPageButtonObject;
    Ref<SceneObject> _playGameButtonObject;
    TutorialPageIndexData _tutorialPageIndexData;
    TutorialPageIndexData _selectedTutorialPageIndexData;
    UIScrollRectSnapScroll* _tutorialPageUIScrollRectSnapScroll = nullptr;
    bool _tutorialInProgress = false;
    bool _tutorialCheckpointIsComplete = false;
    int _maxTutorialPages = 1;
    int _currentTutorialPageIndex = 0;
    std::vector<SceneObject*> _tutorialPageList;
    std::vector<::Image*> _tutorialPageIndexArray;
};

// A small component on a page that controls may use to show one page and hide its siblings.
class UITutorialPageAnimator : public Component {
public:
    void DisplayTutorialPage() { GetSceneObject().SetActive(true); }
    void HideTutorialPage() { GetSceneObject().SetActive(false); }
    void DisplayUIAndHideOthers();
};
