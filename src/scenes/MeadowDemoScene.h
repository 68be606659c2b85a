#pragma once
// A playable meadow for the desktop shell: ground, a few trees, the player creature with its
// hearts, the camera rig and the joystick (driven by the mouse on a desktop). It stands in
// for the "Game" scene's world while the screens are built; it runs as if a run were in
// play, so the joystick's gate is open.
#include "platform/Engine.h"

#include <glm/vec3.hpp>
#include <string>

class SceneObject;
class PlayerController;

const std::string& MeadowDemoSceneName();
void RegisterMeadowDemoScene(Engine& engine);

// Builds the meadow under `world` with everything that plays in it: ground and decoration,
// trees, the player creature with its hearts, the pools of its effects, the camera rig, the
// joystick and the input facade. The game scene and the demo share it.
PlayerController* BuildMeadowWorld(SceneObject* world);

// The player's template as the scenes author it (also used by tests): rigid body, own
// collider, "Head" and "Shell" colliders, shell, claws, trail, hit flash, animator.
SceneObject* BuildPlayerCreature(SceneObject* parent, glm::vec3 position);
// A tree: a static trigger with the tree component and its canopy sprite.
SceneObject* BuildTree(SceneObject* parent, glm::vec3 position);
// The physics layers of the world and their collision matrix.
void SetUpWorldLayers();
