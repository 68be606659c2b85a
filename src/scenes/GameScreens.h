#pragma once
// The screens: the screen controller with its canvas, the UI background and every screen
// with its panel and transition, wired to the controller's operations. The game scene
// builds them with BuildScreens; a scene of the screens alone serves the UI tests.
#include "platform/engine/Color.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/render/Animator.h"
#include "scenes/MenuScreens.h"

#include <functional>
#include <vector>

class Text;
class SceneObject;
class UIController;
class UIViewCoin;
class UIViewScore;

// The parts of the game screen that other controllers are handed: the counters (the game
// controller updates them), the score text and the hearts row (the state machine hides them
// during the tutorial), and the hearts with their pulse animators (the player fills them).
// The three prepared cross-promotion buttons (bottom, left, right edge of the canvas), for
// the marketing controller; each carries its icon and its pulse.
struct CrossPromotionButtons {
    SceneObject* Objects[3] = {nullptr, nullptr, nullptr};
};

struct HudViews {
    UIViewScore* Score = nullptr;
    UIViewCoin* Coin = nullptr;
    // The screen controller and its canvas, for the screens other builders add.
    UIController* Controller = nullptr;
    SceneObject* Canvas = nullptr;
    // The other screens' coin counters (main menu, shop, missions): every place that shows
    // the coins counts with the game screen's counter.
    std::vector<UIViewCoin*> MoreCoins;
    SceneObject* ScoreTextObject = nullptr;
    SceneObject* HeartContainerObject = nullptr;
    std::vector<Ref<SceneObject>> Hearts;
    std::vector<Ref<Animator>> HeartAnimators;
    CrossPromotionButtons CrossPromotion;
    // The tutorial screen's labels, for the in-world tutorial.
    TutorialViews Tutorial;
};

// The cream of every panel and dialog: coloured words on them must read against it.
Color PanelColor();

const char* ScreensOnlySceneName();
// Registers the scene under ScreensOnlySceneName().
void RegisterScreensOnlyScene(Engine& engine);
// Builds the objects into the current scene (inside a scene builder or directly).
HudViews BuildScreens(Engine& engine);
