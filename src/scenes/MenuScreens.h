#pragma once
// The contents of the menu screens as the authors set them up: the main menu's hub row and
// extra buttons, the options switches and sliders, the credits page, the shop's card pager
// and the tutorial pages with their animated gestures. The screens builder makes each
// screen and its card (GameScreens.cpp) and calls these to fill them.
#include <vector>

class SceneObject;
class Text;
class UICredits;
class UIMainMenu;
class UIOptions;
class UIShop;
class UITutorial;
class UIViewCoin;

// Panel sizes the screens builder gives these screens.
struct MenuPanelSizes {
    static constexpr float OptionsWidth = 280.0f, OptionsHeight = 380.0f;
    static constexpr float CreditsWidth = 300.0f, CreditsHeight = 310.0f;
    static constexpr float ShopWidth = 300.0f, ShopHeight = 308.0f;
};

// Coins and best score under the title, and the rate and quit buttons at the bottom. The
// menu's and the shop's coin counters are returned for the game controller to count.
UIViewCoin* BuildMainMenuExtras(SceneObject* card, UIMainMenu* menu);
// Shows the main menu's rate button (built hidden) when `offered`, beside the quit button.
// The game scene offers it where the game has a store page to rate it on.
void OfferRateButton(UIMainMenu* menu, bool offered);
void BuildOptionsContents(SceneObject* card, UIOptions* options);
void BuildCreditsContents(SceneObject* card, UICredits* credits);
UIViewCoin* BuildShopContents(SceneObject* card, UIShop* shop);
// What the in-world tutorial writes and shows on the tutorial screen: the five steps'
// mission labels (by step) and the call-outs pointing at the creature, its claws, its hearts,
// its front and its back (hidden until their step).
struct TutorialViews {
    std::vector<Text*> MissionTexts;
    SceneObject* PlayerText = nullptr;
    SceneObject* ClawsText = nullptr;
    SceneObject* HealthText = nullptr;
    SceneObject* FrontText = nullptr;
    SceneObject* BackText = nullptr;
};
// The whole tutorial screen (its own card under the HUD's top rows; the camera keeps the
// creature in what the card leaves uncovered, and the call-outs beside it).
UITutorial* BuildTutorialScreen(SceneObject* canvas, TutorialViews& views);
