#pragma once
// The in-world feedback as the authors set it up: the world-space canvas the pop-ups and
// progress bars live on, and the pools of pop-ups, progress bars and the mission screen's
// flying coins with their templates and animation values.
#include "pool/PoolController.h"

class SceneObject;

// Makes `worldCanvas` a world-space canvas (a hundred canvas units to a world unit) drawn
// through the main camera.
void SetUpWorldCanvas(SceneObject* worldCanvas);
// Adds the pools of UIMissionCoin, WorldUIProgressBar, WorldUIImageAndText and WorldUIObject.
void AddWorldFeedbackPools(PoolController::Settings& pools);
