#include "ui/UICredits.h"

#include "platform/device/Application.h"

std::string UICredits::DeveloperContent() {
    // The game's licence and every library it links (THIRD_PARTY.md lists them with what
    // they do; UICreditsTests holds the two lists together).
    return "<b>Clawmeadow</b> by the Clawmeadow developers, MIT licence\n"
           "Art, music and sounds: made for the game, MIT licence\n"
           "<size=50%> </size>\n" // half a line between the parts
           "<b>Libraries</b>\n"
           "SDL2, SDL2_image, SDL2_ttf (zlib) \xC2\xB7 Box2D (MIT)\n"
           "OpenAL Soft (LGPL-2.1+) \xC2\xB7 libcurl (curl) \xC2\xB7 glm (MIT)\n"
           "libvorbis, libogg (BSD-3-Clause) \xC2\xB7 OpenSSL (Apache-2.0)\n"
           "litehtml (BSD-3-Clause) \xC2\xB7 gumbo (Apache-2.0)\n"
           "FreeType (FTL) \xC2\xB7 HarfBuzz (MIT) \xC2\xB7 zlib (zlib)\n"
           "libpng (libpng) \xC2\xB7 libjpeg-turbo (IJG) \xC2\xB7 libtiff (libtiff)\n"
           "libwebp (BSD-3-Clause) \xC2\xB7 nanosvg (zlib) \xC2\xB7 stb_image (MIT)\n"
           "Emscripten (MIT) \xC2\xB7 cpp-httplib (MIT) \xC2\xB7 nlohmann-json (MIT)\n"
           "<size=50%> </size>\n" // half a line between the parts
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
        // On an iPhone without an iOS label the Android one stays on, so the page keeps its text.
        android->GetSceneObject().SetActive(!iOS || !ios);
    }
    if (ios) {
        ios->GetSceneObject().SetActive(iOS);
    }
}
