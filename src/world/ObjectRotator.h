#pragma once
// Keeps its object's orientation in the world while a target node turns: each frame its
// local turn about the view axis is the negative of the target's world turn.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>

class ObjectRotator : public Component {
public:
    explicit ObjectRotator(Ref<SceneObject> target = {}) : _targetTransform(target) {}
    void LateUpdate() override {
        SceneObject* target = _targetTransform.Get();
        if (!target) {
            return;
        }
        const glm::quat turn = target->GetTransform().Rotation();
        if (_placed && turn == _lastTargetTurn && GetTransform().LocalRotation() == _lastLocal) {
            return; // the same turn as last frame, still in place
        }
        glm::vec3 right = turn * glm::vec3(1, 0, 0);
        float angle = std::atan2(right.y, right.x);
        _lastLocal = glm::angleAxis(-angle, glm::vec3(0, 0, 1));
        _lastTargetTurn = turn;
        _placed = true;
        GetTransform().SetLocalRotation(_lastLocal);
    }

private:
    Ref<SceneObject> _targetTransform;
    glm::quat _lastTargetTurn{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat _lastLocal{1.0f, 0.0f, 0.0f, 0.0f};
    bool _placed = false;
};
