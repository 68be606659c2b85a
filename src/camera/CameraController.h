#pragma once
// The camera rig: the root follows its target with critically damped smoothing, may turn
// and stays inside bounds; a zoom node moves along its forward axis to a distance per named
// view; a shake node is shaken around its rest position. A full-screen glow tinted from a
// gradient completes it. Each feature has a flag; an operation whose flag is off returns at
// once. Registers by pattern A.
#include "camera/ViewArea.h"
#include "platform/engine/Component.h"
#include "platform/engine/Curve.h"
#include "platform/engine/Easing.h"
#include "platform/engine/Object.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <map>

class CameraController : public Component {
public:
    enum class CameraUpdateLoop { PerFrame = 0, AfterFrame = 1, PhysicsStep = 2 };
    enum class CameraZoomTarget { View_MainMenu = 0, View_GameStart = 1, View_Game = 2, View_GameOver = 3 };
    enum class RotationBehaviour { NoRotation = 0, RotateOverTime = 1, SnapRotationToMatch = 2 };
    enum ConfigurationFlags : unsigned {
        None = 0,
        DrawGizmos = 1,
        EnableZoomControls = 2,
        EnableCameraShake = 4,
        FollowTarget = 8,
        MovementBounds = 16,
        EnableScreenGlow = 32,
    };
    enum class ScreenGlowOrientation { Vertical = 0, Horizontal = 1 };
    static const char* ZoomTargetName(CameraZoomTarget target);

    struct Settings {
        unsigned Flags = None;
        CameraUpdateLoop UpdateLoop = CameraUpdateLoop::AfterFrame;
        Ref<SceneObject> FollowTargetTransform;
        glm::vec2 TargetPositionOffset{0.0f};
        float SmoothingRate = 0.125f;
        RotationBehaviour Rotation = RotationBehaviour::NoRotation;
        float TurnRateInDegreesPerSecond = 15.0f;
        glm::vec2 CameraBoundingOrigin{0.0f};
        glm::vec2 CameraBoundingDistanceFromOrigin{0.0f};
        // With MovementBounds: derive the bounds from this rectangle of the ground instead,
        // so the view never shows past it (the half-extents of the ground the view area
        // shows, at the ground's depth for the current aspect ratio and field of view, are
        // taken off each side; an axis the view already spans is held at the rectangle's
        // middle).
        bool BoundsFromViewRect = false;
        glm::vec2 ViewRectMin{0.0f};
        glm::vec2 ViewRectMax{0.0f};
        Ref<SceneObject> CameraZoomTransform;
        std::map<CameraZoomTarget, float> CameraZoomTargetDictionary;
        CameraZoomTarget CurrentZoomTarget = CameraZoomTarget::View_Game;
        Ref<SceneObject> CameraShakeTransform;
        // The glow image: its object is shown and hidden, its tint set through the callback.
        Ref<SceneObject> ScreenGlowImage;
        std::function<void(const Color&)> SetScreenGlowTint;
        Gradient ScreenGlowGradient;
    };

    static inline Ref<CameraController> Instance;

    CameraController() = default;
    explicit CameraController(Settings settings) : _s(std::move(settings)) {}

    void SetCameraPosition(glm::vec2 newPosition);
    void SetCameraOffset(glm::vec2 newOffset);
    void SnapCameraPositionToTarget();
    void SetCameraZoom(CameraZoomTarget newZoomTarget);
    void StartCameraZoom(CameraZoomTarget newZoomTarget, Ease zoomEase, float zoomDuration);
    void ShakeCamera(float duration, float magnitude, bool overwriteShake);
    void PauseShake();
    void ResumeShake();
    void KillShake();
    void ActivateScreenGlow();
    void DeactivateScreenGlow();
    void SetScreenGlowValue(float screenGlowValue);
    void SetFollowTarget(SceneObject* target) { _s.FollowTargetTransform = Ref<SceneObject>(target); }

    bool CameraIsShaking() const { return _cameraIsShaking; }
    bool CameraIsZooming() const { return _cameraIsZooming; }
    CameraZoomTarget CurrentZoomTarget() const { return _s.CurrentZoomTarget; }
    bool ScreenGlowActive() const { return _screenGlowActive; }
    float ScreenGlowValue() const { return _screenGlowValue; }
    glm::vec3 ReferenceVelocity() const { return referenceVelocity; }
    float LastShakeMagnitude() const { return _cameraShakeMagnitude; }
    static constexpr float ShakeStrength = 0.3f;
    // Half the width and height of the ground the camera sees now (the main camera's field
    // of view and depth, the screen's aspect ratio); zero without a main camera.
    static glm::vec2 VisibleHalfExtents();
    void SetViewRect(glm::vec2 min, glm::vec2 max) {
        _s.BoundsFromViewRect = true;
        _s.ViewRectMin = min;
        _s.ViewRectMax = max;
    }
    // The part of the screen (pixels, origin bottom left) that nothing is drawn over. The
    // followed point moves so that the target shows in its middle, and bounds from a view
    // rectangle keep that part of the view, rather than the whole screen, over the
    // rectangle. An empty box stands for the whole screen.
    void SetViewArea(const ScreenBox& area) { _viewArea = area; }
    const ScreenBox& ViewArea() const { return _viewArea; }
    // The ground from the middle of the screen to the middle of the view area, and half the
    // ground the view area shows (both zero without a main camera).
    glm::vec2 ViewAreaOffset() const;
    glm::vec2 ViewAreaHalfExtents() const;
    // Where the main camera shows a point of the ground now: screen pixels, origin bottom
    // left. False without a main camera in front of it.
    static bool GroundToScreen(const glm::vec3& world, glm::vec2& pixel);

    // One follow step with this dt (the chosen loop calls it; tests may too).
    void FollowStep(float dt);

    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;

private:
    bool Has(unsigned flag) const { return (_s.Flags & flag) != 0; }
    glm::vec3 FollowedPoint() const;
    void Clamp();
    void SnapRotation(glm::vec3 followed);
    void KillCameraZoom();
    void Tint(float value);

    Settings _s;
    glm::vec3 referenceVelocity{0.0f};
    CameraZoomTarget _newZoomTarget = CameraZoomTarget::View_Game;
    bool _cameraIsZooming = false;
    float _cameraZoomDuration = 0.0f;
    glm::vec3 _cameraRootPosition{0.0f};
    bool _cameraIsShaking = false;
    float _cameraShakeDuration = 0.0f;
    float _cameraShakeMagnitude = 0.0f;
    bool _screenGlowActive = false;
    float _screenGlowValue = 0.0f;
    bool _loggedLostTarget = false;
    ScreenBox _viewArea;
};
