#pragma once
// The message dialog with an OK button. The "Hacked" message cannot be dismissed: its OK
// button and the background are switched off and the back key is ignored while the save
// is tampered.
#include "platform/ui/Text.h"
#include "ui/UIScreen.h"

class UIInfo : public UIScreen {
public:
    enum class InfoType {
        Hacked = 0,
        FailedInternetConnection = 1,
        VersionInfo = 2,
        SentFeedback = 3,
        FailedShopItemPurchase = 4,
        FailedToLoadRewardBasedVideoAd = 5,
        Controls = 6,
        FailedToSave = 7,
    };
    UIController::UIType ScreenType() const override { return UIController::UIType::Info; }
    void SetLabels(Text* title, Text* content, Button* ok) {
        _titleText = Ref<Text>(title);
        _contentText = Ref<Text>(content);
        _okButton = Ref<Button>(ok);
    }
    void Display(bool bg) override;

    void Hacked();
    void FailedInternetConnection();
    void VersionInfo();
    void SentFeedback();
    void FailedShopItemPurchase();
    void FailedToLoadRewardBasedVideoAd();
    // How to play with a finger, the keyboard or a gamepad (the options' "Controls").
    void Controls();
    static std::string ControlsText();
    // Keys and pads focus OK (none on the "Hacked" message, whose OK is switched off).
    SceneObject* PreferredFocus() const override { return FirstNavigable({_okButton.Get()}); }
    // Saving stopped working (a full disk, a folder that cannot be written): told once.
    void FailedToSave();

    InfoType Info() const { return _info; }
    std::string TitleText() const { return _titleText ? _titleText->GetText() : std::string(); }
    std::string ContentText() const { return _contentText ? _contentText->GetText() : std::string(); }
    Button* OkButton() const { return _okButton.Get(); }

private:
    void Setup(InfoType info, const std::string& titleText, const std::string& contentText);
    Ref<Text> _titleText;
    Ref<Text> _contentText;
    Ref<Button> _okButton;
    InfoType _info = InfoType::Hacked;
};
