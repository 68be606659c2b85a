#pragma once
// The yes/no dialog. Each question is set up by one operation that writes the title and
// the text and asks the screen controller to show it; Yes acts on the kind on display.
// Refusing (the no button, back, a tap on the background) is UIController::UIHide.
#include "platform/ui/Text.h"
#include "ui/UIScreen.h"

class UIConfirm : public UIScreen {
public:
    enum class ConfirmType {
        QuitApplication = 0,
        EnableTutorial = 1,
        ResetGame = 2,
        RewardBasedVideoAdCurrency = 3,
        MissionComplete = 4,
    };
    UIController::UIType ScreenType() const override { return UIController::UIType::Confirm; }
    void SetLabels(Text* title, Text* content) {
        _titleText = Ref<Text>(title);
        _contentText = Ref<Text>(content);
    }
    void SetAnswerButtons(Button* yes, Button* no) {
        _yesButton = Ref<Button>(yes);
        _noButton = Ref<Button>(no);
    }
    // Keys and pads start on the answer that is safe to give by reflex: "no" to leaving
    // the game and to resetting it, "yes" to the offers.
    SceneObject* PreferredFocus() const override;

    void QuitApplication();
    void EnableTutorial();
    void ResetGame();
    void RewardBasedVideoAdCurrency();
    void MissionComplete();
    void Yes();

    ConfirmType Confirm() const { return _confirm; }
    std::string TitleText() const { return _titleText ? _titleText->GetText() : std::string(); }
    std::string ContentText() const { return _contentText ? _contentText->GetText() : std::string(); }

private:
    void Setup(ConfirmType confirm, const std::string& titleText, const std::string& contentText);
    Ref<Text> _titleText;
    Ref<Text> _contentText;
    Ref<Button> _yesButton;
    Ref<Button> _noButton;
    ConfirmType _confirm = ConfirmType::QuitApplication;
};
