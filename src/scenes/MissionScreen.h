#pragma once
// The mission screen as the authors set it up: its panel, the scroll list with the row
// template, the coin counter the claimed coins fly to, and the claim settings; and the
// main menu's notice of an unclaimed mission. The screens builder calls these.
class Button;
class SceneObject;
class UIMainMenu;
class UIMission;
class UIViewCoin;

// Builds "UI Mission" under the canvas. `coinView` receives the screen's coin counter.
UIMission* BuildMissionScreen(SceneObject* canvas, UIViewCoin*& coinView);
// A pulsing badge on the main menu's missions button, shown while a reward waits.
void AddUnclaimedMissionNotice(UIMainMenu* menu, Button* missionsButton);
// For screenshots (--show missions-claim): called once a frame while the mission screen is
// up; 40 frames in, it taps the first row whose reward is ready.
void ClaimOnceTheListIsUp();
