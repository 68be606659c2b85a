#pragma once
// The screens whose own contents come with their features: each follows the screen
// contract with its panel and its transition, so the whole flow can be driven now.
// The work they add to the contract lands with the controllers they call (marked SEAM).
#include "ui/UIGame.h"
#include "ui/UIPause.h"
#include "ui/UIScreen.h"
#include "ui/UITutorial.h"

class UIMainMenu : public UIScreen {
public:
    UIController::UIType ScreenType() const override { return UIController::UIType::MainMenu; }
    void Display(bool bg) override;
    void Hide(bool bg) override;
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
};

class UIMission : public UIScreen {
public:
    UIController::UIType ScreenType() const override { return UIController::UIType::Mission; }
};

class UIGameOver : public UIScreen {
public:
    UIController::UIType ScreenType() const override { return UIController::UIType::GameOver; }
    void Display(bool bg) override;
    void Hide(bool bg) override;
};
