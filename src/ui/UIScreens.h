#pragma once
// The screens whose own contents come with their features: each follows the screen
// contract with its panel and its transition, so the whole flow can be driven now.
// The work they add to the contract lands with the controllers they call (marked SEAM).
#include "ui/UIGame.h"
#include "ui/UIMission.h"
#include "ui/UIPause.h"
#include "ui/UIScreen.h"
#include "ui/UITutorial.h"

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
    bool _missionEnabled = false;
    Ref<SceneObject> _unclaimedMissionNotificationContainerObject;
};

class UIOptions : public UIScreen {
public:
    UIController::UIType ScreenType() const override { return UIController::UIType::Options; }
    void Hide(bool bg) override;
    // The switches show the stored values again (after a reset).
    void UpdateGameUI();
    // Buttons: ask whether to play the tutorial again, or to reset the game.
    void ConfirmEnableTutorial();
    void ConfirmResetGame();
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

class UIGameOver : public UIScreen {
public:
    UIController::UIType ScreenType() const override { return UIController::UIType::GameOver; }
    void Display(bool bg) override;
    void Hide(bool bg) override;
};
