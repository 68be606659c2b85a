#pragma once
// The screens scene: the screen controller with its canvas, the UI background and every
// screen with its panel and transition, wired to the controller's operations. Used by the
// shell to show the UI and by the tests and screenshots.
#include "platform/Engine.h"

class UIController;
class UIViewCoin;
class UIViewScore;

// The counters of the game screen, for the game controller to update.
struct HudViews {
    UIViewScore* Score = nullptr;
    UIViewCoin* Coin = nullptr;
};

const char* UiDemoSceneName();
// Registers the scene under UiDemoSceneName().
void RegisterUiDemoScene(Engine& engine);
// Builds the objects into the current scene (inside a scene builder or directly).
HudViews BuildUiDemo(Engine& engine);
