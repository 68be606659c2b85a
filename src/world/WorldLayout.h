#pragma once
// The meadow's lay-out and spawning and the in-world tutorial, as the state machine of
// WorldController drives them.
//
// The world helper implements this on a component of the world (it may also move these
// operations into WorldController itself and drop the seam); WorldController reaches it
// through its editor-set `_worldLayout` reference. Until one is set, the state machine
// logs once and runs without scenery or spawns.
#include "platform/engine/Component.h"

#include <glm/vec2.hpp>

class WorldLayout : public Component {
public:
    // Before the first frame, once per launch.
    virtual void LayOutFlowers() = 0;
    virtual void LayOutGrass() = 0;
    // At the start of every run, in this order.
    virtual void LayOutTrees() = 0;
    virtual void LayOutRocks() = 0;
    virtual void LayOutBushes() = 0;
    // Each time the enemy or the leaf timer runs out during play.
    virtual void EnemySpawnLogic() = 0;
    virtual void LeafSpawnLogic() = 0;
    // One frame of the in-world tutorial, beside the world controller's own tutorial run.
    virtual void RunTutorial() {}
    // The tutorial's variants of the spawns: one enemy of a kind (EnemyType value) with its
    // indicator, trees with their indicators, a leaf falling at a point.
    virtual void SpawnTutorialEnemy(int /*enemyType*/) {}
    virtual void LayOutTreesWithIndicator() {}
    virtual void DropLeafAt(glm::vec2 /*position*/) {}
};
