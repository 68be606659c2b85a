#pragma once
// Keeps rocks and bushes around a point of the scene: places a set before its first frame
// (when `_spawnOnStart`), forgets each one that is broken or pooled, and refills a kind when
// the player walks out of its trigger and every one of that kind is gone. Its searches for
// a free spot are bounded by WorldController::MaxTrialCount, so a crowded spot never holds
// a frame.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <glm/vec2.hpp>
#include <vector>

class PropSpawnController : public Component {
public:
    struct Settings {
        float SpawnRadius = 2.0f;
        glm::ivec2 RandomRockCount{1, 3};
        glm::ivec2 RandomBushCount{1, 3};
        bool SpawnOnStart = true;
    };
    PropSpawnController() = default;
    explicit PropSpawnController(Settings settings) : _s(settings) {}
    void SpawnRocks();
    void SpawnBushes();
    const std::vector<Ref<SceneObject>>& CurrentRocks() const { return _currentRockList; }
    const std::vector<Ref<SceneObject>>& CurrentBushes() const { return _currentBushList; }

    void Start() override;
    void Update() override;
    void OnTriggerExit2D(Collider2D& other) override;

private:
    void Spawn(std::vector<Ref<SceneObject>>& list, glm::ivec2 range, int poolType);
    Settings _s;
    std::vector<Ref<SceneObject>> _currentRockList;
    std::vector<Ref<SceneObject>> _currentBushList;
};
