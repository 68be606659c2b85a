#pragma once
// World pop-ups: short animated UI elements over a place in the world (a floating text with
// an icon, or a small object) that move, scale, turn and fade and then put themselves back
// into their pool. The game controller takes one from its pool, places it and starts it;
// the rest is here.
//
// One routine serves both animators: wait the start delay; start every movement row (each
// a relative move of its own that blends with the others, so overlapping rows add up),
// the scale, the rotation and the colour of image and label, each in its time window
// (start, end) measured from the end of the start delay; wait the total duration; stop and
// return to the pool. A pop-up is thus visible for start delay + total duration.
//
// Stopping puts scale, rotation and colours back at once (also while the game is paused)
// and returns the object to its pool; the position is left for the next user to set.
// With `AnimateOnPause` every wait and tween runs on real time.
#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/Easing.h"
#include "platform/engine/Tween.h"
#include "pool/PoolController.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

class Image;
class Text;

class PoolWorldUIImageAndTextPositionAnimatorData {
public:
    enum class BufferType { BetweenBothValues = 0, EitherValue = 1 };

    float TotalDuration = 0.0f;
    glm::vec3 TargetPosition{0.0f};
    bool _randomBufferEnabled = false; // authoring flag; not read
    BufferType RandomBufferType = BufferType::BetweenBothValues;
    glm::vec2 RandomXBufferPosition{0.0f};
    glm::vec2 RandomYBufferPosition{0.0f};
    glm::vec2 RandomZBufferPosition{0.0f};
    Ease TargetPositionEase = Ease::Linear;
    glm::vec2 TargetPositionDuration{0.0f};

    // The random offset of one movement: one draw per axis.
    glm::vec3 DrawOffset() const;
};

// The editor-set values of a pop-up's animation.
struct PoolWorldUIAnimatorSettings {
    bool AnimateOnPause = false;
    float StartDelay = 0.0f;
    float TotalDuration = 0.0f;
    bool PositionEnabled = false;
    std::vector<PoolWorldUIImageAndTextPositionAnimatorData> MultipleTargetPositionList;
    bool ScaleEnabled = false;
    glm::vec3 Scale{1.0f};
    Ease ScaleEase = Ease::Linear;
    glm::vec2 ScaleDuration{0.0f};
    bool RotationEnabled = false;
    glm::vec3 Rotation{0.0f};
    Ease RotationEase = Ease::Linear;
    glm::vec2 RotationDuration{0.0f};
    bool ColorEnabled = false;
    Color TargetColor = Color::White();
    Ease ColorEase = Ease::Linear;
    glm::vec2 ColorDuration{0.0f};

    // The authoring rule: every window inside the total duration (start <= end <= total),
    // and every movement row told the total.
    void ClampWindows();
};

class PoolWorldUIAnimatorBase : public Component, public PooledPopUpAnimator {
public:
    explicit PoolWorldUIAnimatorBase(PoolWorldUIAnimatorSettings settings);

    void Awake() override;
    void StopAnimationAndPool() override;

    bool Animating() const { return _animating; }
    const PoolWorldUIAnimatorSettings& Settings() const { return _settings; }
    Image* GetImage() const { return _image; }
    Text* GetText() const { return _text; }

protected:
    void Begin();
    virtual PoolController::PoolType ReturnPool() const = 0;

    PoolWorldUIAnimatorSettings _settings;
    Image* _image = nullptr;
    Text* _text = nullptr;

private:
    Routine Animate();
    Sequence Window(const TweenBase& tween, const glm::vec2& window, Ease ease);

    glm::vec3 _scaleSourcePosition{1.0f};
    glm::vec3 _rotationSourcePosition{0.0f};
    Color _imageColorSource = Color::White();
    Color _textColorSource = Color::White();
    bool _animating = false;
    bool _everStarted = false;
    RoutineHandle _animationRoutine;
    Sequence _scaleSequence;
    Sequence _rotationSequence;
    Sequence _imageColorSequence;
    Sequence _textColorSequence;
};

// An image and a label; always goes back to the WorldUIImageAndText pool.
class PoolWorldUIImageAndTextAnimator : public PoolWorldUIAnimatorBase {
public:
    using PoolWorldUIAnimatorBase::PoolWorldUIAnimatorBase;
    // Nothing while animating (the text stays as it is); otherwise shows the text and starts.
    void StartAnimation(const std::string& textContent);

protected:
    PoolController::PoolType ReturnPool() const override {
        return PoolController::PoolType::WorldUIImageAndText;
    }
};

// Any pop-up object; goes back to the pool its taker names (normally WorldUIObject).
class PoolWorldUIObjectAnimator : public PoolWorldUIAnimatorBase {
public:
    using PoolWorldUIAnimatorBase::PoolWorldUIAnimatorBase;
    void StartAnimation();
    void SetReturnPoolType(PoolController::PoolType poolType) { _returnPoolType = poolType; }
    PoolController::PoolType ReturnPoolType() const { return _returnPoolType; }

protected:
    PoolController::PoolType ReturnPool() const override { return _returnPoolType; }

private:
    PoolController::PoolType _returnPoolType = PoolController::PoolType::WorldUIObject;
};
