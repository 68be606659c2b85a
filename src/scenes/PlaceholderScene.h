#pragma once
// A title card shown until the game's own scenes are composed: the meadow, the creature
// and a gentle bob, so the shell, the renderer and headless screenshots can be checked.
class Engine;

void RegisterPlaceholderScene(Engine& engine);
const char* PlaceholderSceneName();
