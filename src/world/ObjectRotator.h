#pragma once
// Keeps its object's orientation in the world while a target node turns: each frame its
// local turn about the view axis is the negative of the target's world turn.
#include "platform/Component.h"
#include "platform/Object.h"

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
        glm::vec3 right = target->GetTransform().Rotation() * glm::vec3(1, 0, 0);
        float angle = std::atan2(right.y, right.x);
        GetTransform().SetLocalRotation(glm::angleAxis(-angle, glm::vec3(0, 0, 1)));
    }

private:
    Ref<SceneObject> _targetTransform;
};
