#pragma once
// The screens whose own contents come with their features: each follows the screen
// contract with its panel and its transition, so the whole flow can be driven now.
// The work they add to the contract lands with the controllers they call (marked SEAM).
#include "platform/engine/Routine.h"
#include "platform/ui/Text.h"
#include "ui/UICredits.h"
#include "ui/UIGame.h"
#include "ui/UIMission.h"
#include "ui/UIOptions.h"
#include "ui/UIPause.h"
#include "ui/UIScreen.h"
#include "ui/UIShop.h"
#include "ui/UITutorial.h"

#include <string>
#include <vector>

class UIMainMenu : public UIScreen {
public:
    UIController::UIType ScreenType() const override { return UIController::UIType::MainMenu; }
    void Display(bool bg) override;
    void Hide(bool bg) override;
    // The notice shown while a completed mission waits to be claimed (it may carry a
    // UIRectScaleAnimator that pulses it); with `missionEnabled` false it never shows.
    void SetUnclaimedMissionNotification(SceneObject* notice, bool missionEnabled) {
        _unclaimedMissionNotificationContainerObject = Ref<SceneObject>(notice);
        _missionEnabled = missionEnabled;
    }
    SceneObject* UnclaimedMissionNotification() const {
        return _unclaimedMissionNotificationContainerObject.Get();
    }
    void IsMissionUnclaimed();

    // Stand-ins for the cross-promotion controller's calls (tests set them; unset, the
    // controller itself is called).
    // The first menu of a launch waits, checking every 0.1 s of game time, until its game
    // has loaded; every later menu shows it at once.
    struct CrossPromotionCalls {
        std::function<bool()> GameLoaded;
        std::function<void()> Display;
        std::function<void()> Hide;
    };
    void SetCrossPromotion(CrossPromotionCalls calls) { _crossPromotion = std::move(calls); }
    bool FirstTimeMainMenuDisplayed() const { return _firstTimeMainMenuDisplayed; }
    // The hub's best score, written whenever the menu shows (its coins are a coin counter
    // of the game controller).
    void SetHubLabels(Text* best) { _bestScoreText = Ref<Text>(best); }

private:
    void UpdateHubLabels();
    Routine WaitForCrossPromotionGame();
    bool CrossPromotionGameLoaded() const;
    void DisplayCrossPromotion();
    void HideCrossPromotion();

    bool _missionEnabled = false;
    Ref<SceneObject> _unclaimedMissionNotificationContainerObject;
    bool _firstTimeMainMenuDisplayed = true;
    CrossPromotionCalls _crossPromotion;
    Ref<Text> _bestScoreText;
};

// The game-over overlay: the run's score, the best score and the last ten scores (newest
// first), the claim question for a mission completed during the run, and the interstitial
// and banner. It stops game time while shown; its own animations run on real time.
class UIGameOver : public UIScreen {
public:
    struct Parts {
        Text* ScoreText = nullptr;
        Text* HighScoreText = nullptr;
        // One label per place of the last-ten list, newest first.
        std::vector<Text*> LastScoreTexts;
    };
    UIController::UIType ScreenType() const override { return UIController::UIType::GameOver; }
    void SetParts(const Parts& parts);
    // The captions before the numbers (editor-set; empty by default).
    void SetWords(std::string scoreWord, std::string highScoreWord) {
        _scoreWord = std::move(scoreWord);
        _highScoreWord = std::move(highScoreWord);
    }
    void Display(bool bg) override;
    void Hide(bool bg) override;
    void SetScoreText();
    void SetHighScoreText();
    // Writes the stored last-ten list into its labels; the newest stands out.
    void SetLastScoresText();
    // Colours of the list: the run just ended, the older ones, and an empty place.
    Color NewestScoreColor = Color::White();
    Color ScoreColor = Color::White();
    Color EmptyScoreColor = Color::White();

private:
    Ref<Text> _scoreText;
    Ref<Text> _highScoreText;
    std::vector<Ref<Text>> _lastScoreTexts;
    std::string _scoreWord;
    std::string _highScoreWord;
};
