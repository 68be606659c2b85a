#pragma once
// The credits page: who made the game, the libraries it is built on and the licences of its
// fonts, art and sounds. Before the first frame the title reads "Developer"; the developer
// text of the Android build (which the desktop build shares) is shown and the iOS one, if
// there is one, hidden; on iOS the other way round.
#include "platform/ui/Text.h"
#include "ui/UIScreen.h"

class UICredits : public UIScreen {
public:
    UIController::UIType ScreenType() const override { return UIController::UIType::Credits; }
    void SetLabels(Text* developerTitle, Text* androidDeveloperContent, Text* iOSDeveloperContent) {
        _developerTitleText = Ref<Text>(developerTitle);
        _androidDeveloperContentText = Ref<Text>(androidDeveloperContent);
        _iOSDeveloperContentText = Ref<Text>(iOSDeveloperContent);
    }
    void Start() override;
    Text* IOSDeveloperContentText() const { return _iOSDeveloperContentText.Get(); }
    Text* AndroidDeveloperContentText() const { return _androidDeveloperContentText.Get(); }
    Text* DeveloperTitleText() const { return _developerTitleText.Get(); }

    // The credits as the game shows them (rich text).
    static std::string DeveloperContent();

private:
    Ref<Text> _developerTitleText;
    Ref<Text> _androidDeveloperContentText;
    Ref<Text> _iOSDeveloperContentText;
};
