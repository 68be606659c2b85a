#pragma once
// The screens whose own contents come with their features: each follows the screen
// contract with its panel and its transition, so the whole flow can be driven now.
// The work they add to the contract lands with the controllers they call (marked SEAM).
#include "platform/ui/Text.h"
#include "ui/UIGame.h"
#include "ui/UIMission.h"
#include "ui/UIPause.h"
#include "ui/UIScreen.h"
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

private:
    // The first showing waits for the cross-promotion's first icon.
    Routine WaitForCrossPromotion();
    bool _firstTimeMainMenuDisplayed = true;
    bool _missionEnabled = false;
    Ref<SceneObject> _unclaimedMissionNotificationContainerObject;
};

class UIOptions : public UIScreen {
public:
    // Sliders and toggles (the volumes decide), or image buttons (the switches decide).
    enum class UIOptionsType { Default = 0, Image = 1 };
    UIController::UIType ScreenType() const override { return UIController::UIType::Options; }
    void Hide(bool bg) override;
    UIOptionsType CurrentUIOptions() const { return _uiOptionsType; }
    void SetUIOptionsType(UIOptionsType type) { _uiOptionsType = type; }
    // The screen and the two volumes follow the save record again, without changing it:
    // at the scene's set-up (before the first sound) and after a reset.
    void UpdateGameUI();
    // Buttons: ask whether to play the tutorial again, or to reset the game.
    void ConfirmEnableTutorial();
    void ConfirmResetGame();

private:
    UIOptionsType _uiOptionsType = UIOptionsType::Default;
};

class UICredits : public UIScreen {
public:
    UIController::UIType ScreenType() const override { return UIController::UIType::Credits; }
};

class UIShop : public UIScreen {
public:
    UIController::UIType ScreenType() const override { return UIController::UIType::Shop; }
    // The creature wears the stored look (after a reset of the game).
    void EquipShopItem();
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
