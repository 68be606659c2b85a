#include "platform/ui/RectTransform.h"

#include "platform/ui/Canvas.h"

#include <cmath>

bool Affine2::Inverse(Affine2& out) const {
    float det = X.x * Y.y - Y.x * X.y;
    if (std::fabs(det) < 1e-12f || !std::isfinite(det)) {
        return false;
    }
    float inv = 1.0f / det;
    out.X = {Y.y * inv, -X.y * inv};
    out.Y = {-Y.x * inv, X.x * inv};
    out.T = -(out.X * T.x + out.Y * T.y);
    return true;
}

RectTransform* RectTransform::Create(std::string name, SceneObject* parent, glm::vec2 anchorMin,
                                     glm::vec2 anchorMax, glm::vec2 anchoredPosition, glm::vec2 sizeDelta,
                                     glm::vec2 pivot) {
    SceneObject* object = SceneObject::Create(std::move(name), parent);
    auto* rect = object->AddComponent<RectTransform>();
    rect->_anchorMin = anchorMin;
    rect->_anchorMax = anchorMax;
    rect->_pivot = pivot;
    rect->_sizeDelta = sizeDelta;
    rect->SetAnchoredPosition(anchoredPosition);
    return rect;
}

RectTransform* RectTransform::CreateStretched(std::string name, SceneObject* parent) {
    return Create(std::move(name), parent, {0, 0}, {1, 1}, {0, 0}, {0, 0});
}

glm::vec2 RectTransform::AnchoredPosition() const {
    const glm::vec3& p = GetTransform().LocalPosition();
    return {p.x, p.y};
}

void RectTransform::SetAnchoredPosition(glm::vec2 p) {
    glm::vec3 local = GetTransform().LocalPosition();
    GetTransform().SetLocalPosition({p.x, p.y, local.z});
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    RectTransform* parent = ParentRect();
    float parentSize = parent ? parent->_rect.Size()[axis] : 0.0f;
    _sizeDelta[axis] = size - (_anchorMax[axis] - _anchorMin[axis]) * parentSize;
}

void RectTransform::GetScreenCorners(glm::vec2 out[4]) const {
    const glm::vec2 local[4] = {
        {_rect.X, _rect.Y}, {_rect.X, _rect.Y + _rect.Height}, _rect.Max(), {_rect.X + _rect.Width, _rect.Y}};
    for (int i = 0; i < 4; ++i) {
        glm::vec2 c = _toCanvas.Apply(local[i]);
        out[i] = _canvas ? _canvas->CanvasToScreen(c) : c;
    }
}

bool RectTransform::ScreenPointToLocal(glm::vec2 screen, glm::vec2& local) const {
    if (!_canvas) {
        return false;
    }
    glm::vec2 canvasPoint;
    Affine2 inverse;
    if (!_canvas->ScreenToCanvas(screen, canvasPoint) || !_toCanvas.Inverse(inverse)) {
        return false;
    }
    local = inverse.Apply(canvasPoint);
    return true;
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screen) const {
    glm::vec2 local;
    return ScreenPointToLocal(screen, local) && _rect.Contains(local);
}

RectTransform* RectTransform::ParentRect() const {
    SceneObject* parent = GetSceneObject().Parent();
    return parent ? RectOf(parent) : nullptr;
}

RectTransform* RectOf(const SceneObject* object) {
    if (!object) {
        return nullptr;
    }
    // The rectangle is normally the first component: check it before the full search.
    const auto& components = object->Components();
    if (!components.empty()) {
        if (auto* r = dynamic_cast<RectTransform*>(components.front().get()); r && !r->IsDestroyPending()) {
            return r;
        }
    }
    return object->GetComponent<RectTransform>();
}
