#include "ui/UICredits.h"

#include "platform/device/Application.h"

std::string UICredits::DeveloperContent() {
    // The game's licence and every third party it ships or links (THIRD_PARTY.md, README).
    return "<b>Clawmeadow</b> by the Clawmeadow developers, MIT licence\n"
           "Art, music and sounds: made for the game, MIT licence\n"
           "\n"
           "<b>Libraries</b>\n"
           "SDL2, SDL2_image, SDL2_ttf (zlib) \xC2\xB7 Box2D (MIT)\n"
           "OpenAL Soft (LGPL-2.1+) \xC2\xB7 libcurl (curl licence)\n"
           "OpenSSL (Apache-2.0) \xC2\xB7 nlohmann-json (MIT) \xC2\xB7 glm (MIT)\n"
           "cpp-httplib (MIT)\n"
           "\n"
           "<b>Fonts</b>\n"
           "Quicksand and Comfortaa, SIL Open Font License 1.1";
}

void UICredits::Start() {
    if (Text* title = _developerTitleText.Get()) {
        title->SetText("Developer");
    }
    const bool iOS = Application::Platform() == RuntimePlatform::IPhone;
    Text* android = _androidDeveloperContentText.Get();
    Text* ios = _iOSDeveloperContentText.Get();
    if (android) {
        android->GetSceneObject().SetActive(!iOS || !ios);
    }
    if (ios) {
        ios->GetSceneObject().SetActive(iOS);
    }
}
