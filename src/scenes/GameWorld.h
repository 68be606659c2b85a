#pragma once
// The game scene's world as the authors set it up: ground and decoration, trees, the player
// creature with its hearts, the pools, the camera rig, the joystick and the input facade,
// with every editor-set value of them in one place.

#include "core/WorldController.h"
#include "platform/render/SpriteData.h"

#include <glm/vec3.hpp>
#include <string>
#include <vector>

class SceneObject;
class PlayerController;

// The caps on live enemies, and on live frogs among them, that the world controller spawns
// up to. The meadow's pools are sized from them (every enemy pool holds the cap), so no
// pool grows in play.
constexpr int MeadowMaxEnemyCount = 12;
constexpr int MeadowMaxFrogCount = 3;

// Builds the meadow under `world` with everything that plays in it: ground and decoration,
// trees, the player creature with its hearts, the pools of its effects, the camera rig, the
// joystick and the input facade. The game scene builds it; the meadow demo reuses it.
// With `worldSettings`, fills in the world's values for the WorldController (its rectangle
// and count ranges from assets/data/world.json, containers, layers, spawn points).
PlayerController* BuildGameWorld(SceneObject* world, WorldController::WorldSettings* worldSettings = nullptr);

// Tests point the meadow at another world.json (empty: the game's own).
void SetWorldTuningPathForTests(std::string path);

// The player's template as the scenes author it (also used by tests): rigid body, own
// collider, "Head" and "Shell" colliders, shell, claws, trail, hit flash, animator.
SceneObject* BuildPlayerCreature(SceneObject* parent, glm::vec3 position);
// The claw look of every shop item, indexed by ShopItemType value, from the pictures named
// in shop_items.json (the player's ShopItemSprites and the shop's pages show the same art).
std::vector<SpritePtr> ShopItemClawSprites();
// The art file of a shop item's picture name ("claws_ruby" -> "art/claws_ruby.svg").
std::string ShopItemPictureAsset(const std::string& picture);
// A tree: a static trigger with the tree component and its canopy sprite.
SceneObject* BuildTree(SceneObject* parent, glm::vec3 position);
// The physics layers of the world and their collision matrix.
void SetUpWorldLayers();
