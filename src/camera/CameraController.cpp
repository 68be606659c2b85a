/*
 * Smooths a camera rig after a target, with zoom, shake and a screen glow on top. On the chosen
 * loop FollowStep moves the root toward FollowedPoint, then turns it, and Clamp pulls it back
 * inside the bounds last; SnapCameraPositionToTarget takes the same path without smoothing. The
 * view area enters twice, as a shift of the followed point and as a smaller extent in Clamp, and
 * both rest on VisibleHalfExtents. Zoom and shake move nodes of their own. Awake must run before a
 * shake, since it records the rest position a finished or killed shake returns to.
 */
#include "camera/CameraController.h"

#include "core/Registration.h"
#include "diagnostics/Debug.h"
#include "platform/device/Input.h"
#include "platform/engine/Time.h"
#include "platform/engine/Tween.h"
#include "platform/render/Sprite.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace {
const glm::vec3 Forward(0, 0, 1);

bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Signed angle in degrees from a to b; a cross product of 0 counts as positive.
float SignedAngle(glm::vec2 a, glm::vec2 b) {
    float la = glm::length(a), lb = glm::length(b);
    // A vector this short has no direction, and dividing by its length could give NaN. FollowStep
    // passes a zero vector when the camera stands on the target.
    if (la < 1e-15f || lb < 1e-15f) {
        return 0.0f;
    }
    // Rounding can push the quotient just past 1, where acos gives NaN.
    float cosine = std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f);
    float unsignedAngle = glm::degrees(std::acos(cosine));
    // Counterclockwise is positive: from (0, 1) to (1, 0) the cross product is -1 and the result
    // -90, to (-1, 0) it is +90.
    float cross = a.x * b.y - a.y * b.x;
    return cross >= 0.0f ? unsignedAngle : -unsignedAngle;
}

// The rotation that looks along the world forward axis with `up` as its up direction.
glm::quat LookRotation(glm::vec3 up) {
    if (glm::length(up) < 1e-6f) {
        return glm::quat(1, 0, 0, 0); // undefined: no turn
    }
    // An up of (0, 1) gives 0; an up of (1, 0) gives -90 degrees, the clockwise quarter turn that
    // carries +y onto +x. Only the direction counts, so `up` need not have length 1.
    float angle = std::atan2(-up.x, up.y);
    return glm::angleAxis(angle, Forward);
}
} // namespace

const char* CameraController::ZoomTargetName(CameraZoomTarget target) {
    switch (target) {
    case CameraZoomTarget::View_MainMenu:
        return "View_MainMenu";
    case CameraZoomTarget::View_GameStart:
        return "View_GameStart";
    case CameraZoomTarget::View_Game:
        return "View_Game";
    case CameraZoomTarget::View_GameOver:
        return "View_GameOver";
    }
    return "Unknown";
}

void CameraController::Awake() {
    if (!Registration::RegisterAndSurvive(Instance, *this)) {
        return;
    }
    if (SceneObject* shake = _s.CameraShakeTransform.Get()) {
        // Taken while the node is still at rest; KillShake and the end of a shake put the node
        // back exactly here.
        _cameraRootPosition = shake->GetTransform().LocalPosition();
    }
    if (Has(EnableZoomControls)) {
        // A view without an entry leaves the node where the scene placed it. The stored number is
        // a signed local z, and VisibleHalfExtents needs the main camera to end up at a negative
        // world z.
        auto it = _s.CameraZoomTargetDictionary.find(_s.CurrentZoomTarget);
        SceneObject* zoom = _s.CameraZoomTransform.Get();
        if (zoom && it != _s.CameraZoomTargetDictionary.end()) {
            zoom->GetTransform().SetLocalPosition(Forward * it->second);
        }
    }
    if (Has(EnableScreenGlow)) {
        _screenGlowActive = false;
        if (SceneObject* glow = _s.ScreenGlowImage.Get()) {
            glow->SetActive(false);
        }
        _screenGlowValue = 0.0f;
        Tint(0.0f);
    }
}

// The three loop hooks test UpdateLoop against different values, so at most one of them drives the
// rig; a second would smooth twice for the same time.
void CameraController::Update() {
    if (_s.UpdateLoop == CameraUpdateLoop::PerFrame) {
        FollowStep(Time::DeltaTime());
    }
}
void CameraController::LateUpdate() {
    if (_s.UpdateLoop == CameraUpdateLoop::AfterFrame) {
        FollowStep(Time::DeltaTime());
    }
}
void CameraController::FixedUpdate() {
    if (_s.UpdateLoop == CameraUpdateLoop::PhysicsStep) {
        FollowStep(Time::DeltaTime());
    }
}

glm::vec3 CameraController::FollowedPoint() const {
    // Used without a null check: FollowStep and SnapCameraPositionToTarget both make sure of the
    // target before they call.
    SceneObject* target = _s.FollowTargetTransform.Get();
    // Where the target is drawn: an interpolated body moves every frame, and a camera that
    // followed its simulated pose would step at the physics rate while the sprites glide.
    glm::vec3 p = target->GetTransform().DrawPosition();
    // Shown in the middle of what the overlays leave uncovered, not under one of them.
    return p + glm::vec3(_s.TargetPositionOffset - ViewAreaOffset(), 0.0f);
}

glm::vec2 CameraController::ViewAreaOffset() const {
    const glm::vec2 half = VisibleHalfExtents();
    const float w = static_cast<float>(Input::ScreenWidth()), h = static_cast<float>(Input::ScreenHeight());
    // With no area set, or no screen to divide by, the middle of the whole screen counts and
    // nothing shifts.
    if (_viewArea.Empty() || w <= 0.0f || h <= 0.0f) {
        return {0.0f, 0.0f};
    }
    const glm::vec2 centre = (_viewArea.Min + _viewArea.Max) * 0.5f;
    // Maps pixels to -1..1 and then to ground units. On a screen 1000 wide with the area from 0 to
    // 800, the centre 400 gives -0.2; with a half-width of 5 that is -1. FollowedPoint subtracts
    // it, so the camera goes 1 unit right and the target shows left of the screen's middle.
    return {(centre.x / w * 2.0f - 1.0f) * half.x, (centre.y / h * 2.0f - 1.0f) * half.y};
}

glm::vec2 CameraController::ViewAreaHalfExtents() const {
    const glm::vec2 half = VisibleHalfExtents();
    const float w = static_cast<float>(Input::ScreenWidth()), h = static_cast<float>(Input::ScreenHeight());
    if (_viewArea.Empty() || w <= 0.0f || h <= 0.0f) {
        return half;
    }
    // The area's share of the screen, applied to the half-extents: 800 of 1000 pixels with a
    // half-width of 5 gives 4.
    return {_viewArea.Width() / w * half.x, _viewArea.Height() / h * half.y};
}

bool CameraController::GroundToScreen(const glm::vec3& world, glm::vec2& pixel) {
    Camera* camera = Camera::Main();
    const glm::vec2 half = VisibleHalfExtents();
    // Written as "not above zero" so that NaN is refused along with the zero extents of a missing
    // camera.
    if (!camera || !(half.x > 0.0f) || !(half.y > 0.0f)) {
        return false;
    }
    // world.z is not read: the point is taken to lie on the plane z = 0, to which
    // VisibleHalfExtents measures its depth. On a screen 1000 wide with a half-width of 5, a point
    // 2.5 right of the eye lands at 500 + 250 = 750.
    const glm::vec3 eye = camera->GetTransform().Position();
    const float w = static_cast<float>(Input::ScreenWidth()), h = static_cast<float>(Input::ScreenHeight());
    pixel = {w * 0.5f + (world.x - eye.x) / half.x * w * 0.5f,
             h * 0.5f + (world.y - eye.y) / half.y * h * 0.5f};
    return std::isfinite(pixel.x) && std::isfinite(pixel.y);
}

void CameraController::FollowStep(float dt) {
    if (!Has(FollowTarget)) {
        return;
    }
    SceneObject* target = _s.FollowTargetTransform.Get();
    if (!target) {
        // The flag keeps the warning from repeating on each step. Position, rotation and velocity
        // stay as they were.
        if (!_loggedLostTarget) {
            _loggedLostTarget = true;
            Debug::LogWarning("CameraController: the follow target is gone; the camera holds still");
        }
        return;
    }
    glm::vec3 followed = FollowedPoint();
    Transform& t = GetTransform();
    glm::vec3 old = t.Position();
    // Nothing has changed yet, so a point that is not finite, or a dt of zero or less, leaves the
    // whole rig as it was.
    if (!Finite(followed) || !std::isfinite(dt) || dt <= 0.0f) {
        return;
    }
    // Critically damped smoothing (Game Programming Gems 4, 1.10).
    float smooth = std::max(0.0001f, _s.SmoothingRate);
    // The floor on the smoothing time keeps this division finite. The default 0.125 gives an omega
    // of 16, and at a dt of 1/60 an x of about 0.267.
    float omega = 2.0f / smooth;
    float x = omega * dt;
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    glm::vec3 change = old - followed;
    // Needs the old velocity, so it comes before the next line overwrites it. With the numbers
    // above, a camera at rest 10 units away moves about 0.3 units in its first step.
    glm::vec3 temp = (referenceVelocity + omega * change) * dt;
    referenceVelocity = (referenceVelocity - omega * temp) * e;
    glm::vec3 next = followed + (change + temp) * e;
    // Positive when the step went past the target: from 0 toward 1 with next at 1.1 it is 1 * 0.1.
    // The camera then lands on the target, and its velocity is cleared so that it does not coast
    // on.
    if (glm::dot(followed - old, next - followed) > 0.0f) {
        next = followed;
        referenceVelocity = glm::vec3(0.0f);
    }
    // Very large distances can overflow in the terms above. The followed point is known to be
    // finite, so the camera jumps there and starts again from rest.
    if (!Finite(next) || !Finite(referenceVelocity)) {
        next = followed;
        referenceVelocity = glm::vec3(0.0f);
    }
    t.SetPosition(next);

    if (_s.Rotation == RotationBehaviour::SnapRotationToMatch) {
        // Comes after SetPosition because SnapRotation reads the root's new position back.
        SnapRotation(followed);
    } else if (_s.Rotation == RotationBehaviour::RotateOverTime) {
        glm::vec3 up3 = t.Up();
        float alpha = SignedAngle({0, 1}, {up3.x, up3.y});
        glm::vec3 tp = target->GetTransform().DrawPosition();
        glm::vec2 w(next.x - tp.x, next.y - tp.y);
        float len = glm::length(w);
        w = len > 0.00001f ? w / len : glm::vec2(0.0f);
        float beta = SignedAngle({0, 1}, w);
        float rate = _s.TurnRateInDegreesPerSecond;
        // Brings the difference into the range above -180 up to 180, so the turn goes the short
        // way round. From 170 to -170 the raw difference is -340, which becomes 20.
        float delta = std::fmod(beta - alpha, 360.0f);
        if (delta < 0.0f) {
            delta += 360.0f;
        }
        if (delta > 180.0f) {
            delta -= 360.0f;
        }
        float result = (-rate < delta && delta < rate) ? beta : alpha + rate * (delta > 0.0f ? 1.0f : -1.0f);
        t.SetLocalRotation(glm::angleAxis(glm::radians(result), Forward));
    }
    // Last, so that the bounds overrule the position the smoothing chose.
    Clamp();
}

void CameraController::SnapRotation(glm::vec3 followed) {
    glm::vec3 d = followed - GetTransform().Position();
    float len = glm::length(d);
    // A root that already stands on the point has no direction to it; the zero vector makes
    // LookRotation return no turn at all.
    glm::vec3 u = len > 0.00001f ? d / len : glm::vec3(0.0f);
    GetTransform().SetLocalRotation(LookRotation({u.x, u.y, 0.0f}));
}

glm::vec2 CameraController::VisibleHalfExtents() {
    Camera* camera = Camera::Main();
    if (!camera) {
        return {0.0f, 0.0f};
    }
    // The ground is the plane z = 0 and the camera looks at it from negative z. At zero or
    // positive z nothing of it counts as visible.
    float depth = -camera->GetTransform().Position().z;
    int w = Input::ScreenWidth();
    int h = Input::ScreenHeight();
    if (!(depth > 0.0f) || w <= 0 || h <= 0) {
        return {0.0f, 0.0f};
    }
    // The field of view is the full vertical angle. At z = -10 and 60 degrees the half-height is
    // 10 * tan(30) = 5.77; a 1920 by 1080 screen makes the half-width 10.26.
    float halfHeight = depth * std::tan(glm::radians(camera->FieldOfView()) * 0.5f);
    return {halfHeight * static_cast<float>(w) / static_cast<float>(h), halfHeight};
}

void CameraController::Clamp() {
    if (!Has(MovementBounds)) {
        return;
    }
    if (_s.BoundsFromViewRect) {
        // The rig root sits over the ground point at the middle of the view; the shake and
        // zoom nodes only back off along the view axis.
        // Of the view, the part the overlays leave uncovered is what must stay over it.
        glm::vec2 half = ViewAreaHalfExtents();
        glm::vec2 lo = _s.ViewRectMin;
        glm::vec2 hi = _s.ViewRectMax;
        // Worked out anew on each call, over any origin set by hand, because zoom, aspect ratio
        // and overlays can change. For a rectangle from -20 to 20, an offset of -1 and a
        // half-extent of 4, the origin is 1 and the distance 16: at its limit of 17 the root shows
        // 12 to 20 in the view area.
        _s.CameraBoundingOrigin = (lo + hi) * 0.5f - ViewAreaOffset();
        // A view wider than the rectangle would give a negative distance, which the abs below
        // would turn into room to move. Zero pins that axis to the origin instead.
        _s.CameraBoundingDistanceFromOrigin = glm::max((hi - lo) * 0.5f - half, glm::vec2(0.0f));
    }
    Transform& t = GetTransform();
    glm::vec3 p = t.Position();
    glm::vec2 o = _s.CameraBoundingOrigin;
    // A negative distance set by hand counts by its size; otherwise the lower limit would lie
    // above the upper one.
    glm::vec2 d = glm::abs(_s.CameraBoundingDistanceFromOrigin);
    if (p.x > o.x + d.x) {
        p.x = o.x + d.x;
    }
    if (p.x < o.x - d.x) {
        p.x = o.x - d.x;
    }
    if (p.y > o.y + d.y) {
        p.y = o.y + d.y;
    }
    if (p.y < o.y - d.y) {
        p.y = o.y - d.y;
    }
    t.SetPosition(p);
}

void CameraController::SetCameraPosition(glm::vec2 newPosition) {
    // While a target is followed the next FollowStep would pull the camera away again, so the call
    // does nothing then.
    if (Has(FollowTarget) || !std::isfinite(newPosition.x) || !std::isfinite(newPosition.y)) {
        return;
    }
    GetTransform().SetPosition({newPosition, 0.0f});
}

void CameraController::SetCameraOffset(glm::vec2 newOffset) {
    if (Has(FollowTarget)) {
        // Read by FollowedPoint, so the camera glides to the new offset over the following steps
        // rather than jumping.
        _s.TargetPositionOffset = newOffset;
    }
}

void CameraController::SnapCameraPositionToTarget() {
    if (!Has(FollowTarget) || !_s.FollowTargetTransform) {
        return;
    }
    glm::vec3 followed = FollowedPoint();
    if (!Finite(followed)) {
        return;
    }
    GetTransform().SetPosition(followed);
    if (_s.Rotation != RotationBehaviour::NoRotation) {
        SnapRotation(followed);
    }
    Clamp();
}

void CameraController::KillCameraZoom() {
    if (!Has(EnableZoomControls)) {
        return;
    }
    // Cleared here rather than left to the tween's OnComplete, since StartCameraZoom refuses new
    // zooms while it is set.
    _cameraIsZooming = false;
    if (SceneObject* zoom = _s.CameraZoomTransform.Get()) {
        TweenManager::Get().Kill(zoom);
    }
}

void CameraController::SetCameraZoom(CameraZoomTarget newZoomTarget) {
    if (!Has(EnableZoomControls)) {
        return;
    }
    auto it = _s.CameraZoomTargetDictionary.find(newZoomTarget);
    if (it == _s.CameraZoomTargetDictionary.end()) {
        Debug::LogError(std::string(ZoomTargetName(newZoomTarget)) +
                        " does not exist in the Camera Zoom Target Dictionary.");
        return;
    }
    // Only after the lookup succeeded, so an unknown view leaves a running zoom alone.
    KillCameraZoom();
    _s.CurrentZoomTarget = newZoomTarget;
    if (SceneObject* zoom = _s.CameraZoomTransform.Get()) {
        zoom->GetTransform().SetLocalPosition(Forward * it->second);
    }
}

void CameraController::StartCameraZoom(CameraZoomTarget newZoomTarget, Ease zoomEase, float zoomDuration) {
    if (!Has(EnableZoomControls)) {
        return;
    }
    auto it = _s.CameraZoomTargetDictionary.find(newZoomTarget);
    if (it == _s.CameraZoomTargetDictionary.end()) {
        Debug::LogError(std::string("CameraController: ") + ZoomTargetName(newZoomTarget) +
                        " does not exist in the Camera Zoom Target Dictionary.");
        return;
    }
    if (_cameraIsZooming) {
        Debug::LogWarning("CameraController: Camera is currently zooming - new zoom command ignored");
        return;
    }
    // CurrentZoomTarget changes only when a tweened zoom completes, so during the zoom it still
    // names the view being left.
    if (newZoomTarget == _s.CurrentZoomTarget) {
        Debug::LogWarning(
            "CameraController: Camera zoom target is same as current target - new zoom command ignored");
        return;
    }
    SceneObject* zoom = _s.CameraZoomTransform.Get();
    if (!zoom) {
        return;
    }
    _newZoomTarget = newZoomTarget;
    _cameraZoomDuration = zoomDuration;
    // Set once no early return is left: without a node there would be no tween, and so no
    // OnComplete to clear it.
    _cameraIsZooming = true;
    glm::vec3 end = Forward * it->second;
    Ref<CameraController> self(this);
    Ref<SceneObject> node(zoom);
    // The root travels under the node during the zoom, so the tween works in local space and
    // changes only the distance from the root.
    if (Has(FollowTarget)) {
        Tween::To<glm::vec3>([node] { return node->GetTransform().LocalPosition(); },
                             [node](glm::vec3 v) { node->GetTransform().SetLocalPosition(v); }, end,
                             zoomDuration)
            .SetEase(zoomEase)
            .SetTarget(zoom)
            .SetLink(*zoom)
            .OnComplete([self, newZoomTarget] {
                if (CameraController* c = self.Get()) {
                    c->_cameraIsZooming = false;
                    c->_s.CurrentZoomTarget = newZoomTarget;
                }
            });
    } else {
        Tween::To<glm::vec3>([node] { return node->GetTransform().Position(); },
                             [node](glm::vec3 v) { node->GetTransform().SetPosition(v); }, end, zoomDuration)
            .SetEase(zoomEase)
            .SetTarget(zoom)
            .SetLink(*zoom)
            .OnComplete([self, node, newZoomTarget, end] {
                if (CameraController* c = self.Get()) {
                    c->_cameraIsZooming = false;
                    c->_s.CurrentZoomTarget = newZoomTarget;
                    node->GetTransform().SetLocalPosition(end);
                }
            });
    }
}

void CameraController::ShakeCamera(float duration, float magnitude, bool overwriteShake) {
    if (!Has(EnableCameraShake)) {
        return;
    }
    // KillShake clears the flag tested next and puts the node back at rest, so the new shake does
    // not start from a displaced position.
    if (overwriteShake) {
        KillShake();
    }
    if (_cameraIsShaking) {
        Debug::LogWarning("CameraController: Camera is currently shaking - to overwrite the shake please set "
                          "overwriteShake to true in your ShakeCamera call");
        return;
    }
    SceneObject* shake = _s.CameraShakeTransform.Get();
    if (!shake) {
        return;
    }
    _cameraIsShaking = true;
    // Kept as it was given; the tween gets 0 in place of a negative, infinite or NaN duration.
    _cameraShakeDuration = duration;
    _cameraShakeMagnitude = magnitude;
    Ref<SceneObject> node(shake);
    Ref<CameraController> self(this);
    // The strength is fixed: the magnitude is recorded only.
    Tween::Shake([node] { return node->GetTransform().LocalPosition(); },
                 [node](glm::vec3 v) { node->GetTransform().SetLocalPosition(v); },
                 std::isfinite(duration) ? std::max(0.0f, duration) : 0.0f, ShakeStrength, 10, 90.0f, true)
        .SetTarget(shake)
        .SetLink(*shake)
        .OnComplete([self, node] {
            if (CameraController* c = self.Get()) {
                c->_cameraIsShaking = false;
                node->GetTransform().SetLocalPosition(c->_cameraRootPosition);
            }
        });
}

void CameraController::PauseShake() {
    // _cameraIsShaking stays true during a pause, so ShakeCamera without overwriteShake is still
    // refused.
    if (Has(EnableCameraShake) && _s.CameraShakeTransform) {
        TweenManager::Get().Pause(_s.CameraShakeTransform.Get());
    }
}

void CameraController::ResumeShake() {
    if (Has(EnableCameraShake) && _s.CameraShakeTransform) {
        TweenManager::Get().Play(_s.CameraShakeTransform.Get());
    }
}

void CameraController::KillShake() {
    if (!Has(EnableCameraShake)) {
        return;
    }
    _cameraIsShaking = false;
    if (SceneObject* shake = _s.CameraShakeTransform.Get()) {
        // The tween is stopped first, then the node goes back to rest from whatever offset the
        // shake had reached.
        TweenManager::Get().Kill(shake);
        shake->GetTransform().SetLocalPosition(_cameraRootPosition);
    }
}

void CameraController::Tint(float value) {
    if (_s.SetScreenGlowTint) {
        _s.SetScreenGlowTint(_s.ScreenGlowGradient.Evaluate(value));
    }
}

void CameraController::ActivateScreenGlow() {
    if (!Has(EnableScreenGlow)) {
        return;
    }
    // Visibility and value are independent: the image appears with the tint last set, so
    // SetScreenGlowValue may be called before this.
    _screenGlowActive = true;
    if (SceneObject* glow = _s.ScreenGlowImage.Get()) {
        glow->SetActive(true);
    }
}

void CameraController::DeactivateScreenGlow() {
    if (!Has(EnableScreenGlow)) {
        return;
    }
    _screenGlowActive = false;
    if (SceneObject* glow = _s.ScreenGlowImage.Get()) {
        glow->SetActive(false);
    }
}

void CameraController::SetScreenGlowValue(float screenGlowValue) {
    if (!Has(EnableScreenGlow)) {
        return;
    }
    // NaN would pass through clamp unchanged, so it is caught first. Infinity also becomes 0, not
    // 1.
    _screenGlowValue = std::isfinite(screenGlowValue) ? std::clamp(screenGlowValue, 0.0f, 1.0f) : 0.0f;
    Tint(_screenGlowValue);
}
