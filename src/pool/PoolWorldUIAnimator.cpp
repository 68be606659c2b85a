/*
 * Animates pooled world pop-ups and hands them back to their pool when the time is up. Awake
 * records the scale, rotation and colours to go back to, so it must run before the first start.
 * Begin starts the Animate routine, which waits the start delay, launches one tween sequence per
 * enabled property and waits the total duration. StopAnimationAndPool then queues the resets and
 * returns the object; it can also be called from outside to end the animation early.
 */
#include "pool/PoolWorldUIAnimator.h"

#include "platform/engine/Random.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <memory>

namespace {
// Wraps each angle to its positive equivalent. fmod keeps the sign, so a negative remainder needs
// a full turn added: -450 becomes -90, then 270.
glm::vec3 Positive(glm::vec3 euler) {
    for (int i = 0; i < 3; ++i) {
        euler[i] = std::fmod(euler[i], 360.0f);
        if (euler[i] < 0.0f) {
            euler[i] += 360.0f;
        }
    }
    return euler;
}

// Limits a start and end pair to the total, then pulls the start back to the end if it lies beyond
// it. With a total of 2, (1, 5) becomes (1, 2) and (3, 5) becomes (2, 2), a tween of zero length.
void ClampWindow(glm::vec2& window, float total) {
    window.y = std::min(window.y, total);
    window.x = std::min(window.x, total);
    window.x = std::min(window.x, window.y);
}
} // namespace

glm::vec3 PoolWorldUIImageAndTextPositionAnimatorData::DrawOffset() const {
    // EitherValue picks one of the two ends with about even odds; otherwise the value is drawn
    // from the range between them. Each axis draws on its own, so X may take its first end while Y
    // takes its second.
    auto draw = [this](const glm::vec2& values) {
        if (RandomBufferType == BufferType::EitherValue) {
            return Random::Value() <= 0.5f ? values.x : values.y;
        }
        return Random::Range(values.x, values.y);
    };
    const float x = draw(RandomXBufferPosition);
    const float y = draw(RandomYBufferPosition);
    const float z = draw(RandomZBufferPosition);
    return {x, y, z};
}

void PoolWorldUIAnimatorSettings::ClampWindows() {
    // The total is corrected first because every window below is limited by it. Since no window
    // ends after the total, the tweens fit into the wait at the end of Animate.
    TotalDuration = std::max(0.0f, TotalDuration);
    ClampWindow(ScaleDuration, TotalDuration);
    ClampWindow(RotationDuration, TotalDuration);
    ClampWindow(ColorDuration, TotalDuration);
    for (auto& row : MultipleTargetPositionList) {
        ClampWindow(row.TargetPositionDuration, TotalDuration);
        row.TotalDuration = TotalDuration;
    }
}

PoolWorldUIAnimatorBase::PoolWorldUIAnimatorBase(PoolWorldUIAnimatorSettings settings)
    : _settings(std::move(settings)) {
    _settings.ClampWindows();
}

void PoolWorldUIAnimatorBase::Awake() {
    _image = GetSceneObject().GetComponentInChildren<Image>(true);
    _text = GetSceneObject().GetComponentInChildren<Text>(true);
    _scaleSourcePosition = GetTransform().LocalScale();
    _rotationSourcePosition = Positive(GetTransform().EulerAngles());
    if (_image) {
        _imageColorSource = _image->GetColor();
    }
    if (_text) {
        _textColorSource = _text->GetColor();
    }
}

void PoolWorldUIAnimatorBase::Begin() {
    _animationRoutine = StartRoutine(Animate());
    // The flags are set only if the routine is really running, so a start that did not take hold
    // does not block the next one, and StopAnimationAndPool still has nothing to undo.
    if (_animationRoutine.IsRunning()) {
        _animating = true;
        _everStarted = true;
    }
}

void PoolWorldUIImageAndTextAnimator::StartAnimation(const std::string& textContent) {
    // Checked before the text is set, so a call during a running animation leaves the shown text
    // alone.
    if (Animating()) {
        return;
    }
    if (_text) {
        _text->SetText(textContent);
    }
    Begin();
}

void PoolWorldUIObjectAnimator::StartAnimation() {
    if (Animating()) {
        return;
    }
    Begin();
}

// A tween in its time window: wait the window's start, then play over what is left of it.
Sequence PoolWorldUIAnimatorBase::Window(const TweenBase& tween, const glm::vec2& window, Ease ease) {
    // For a window of (0.5, 2) the sequence waits 0.5 and then plays the tween, which the caller
    // has already given the remaining length of 1.5.
    Sequence s = Sequence::Create();
    s.AppendInterval(window.x);
    s.Append(tween);
    s.SetRealTime(_settings.AnimateOnPause).SetLink(GetSceneObject());
    (void)ease;
    return s;
}

Routine PoolWorldUIAnimatorBase::Animate() {
    // One setting picks the clock for both waits here and for the sequences in Window, which keeps
    // the routine and its tweens in step when game time is paused.
    const bool real = _settings.AnimateOnPause;
    if (real) {
        co_await RealSeconds{_settings.StartDelay};
    } else {
        co_await Seconds{_settings.StartDelay};
    }
    Transform* t = &GetTransform();
    auto length = [](const glm::vec2& w) { return std::max(0.0f, w.y - w.x); };
    if (_settings.PositionEnabled) {
        for (const auto& row : _settings.MultipleTargetPositionList) {
            // The target is used as a distance to move by, not a place to reach, and the random
            // offset is drawn anew for each row on each run.
            glm::vec3 by = row.TargetPosition + row.DrawOffset();
            Tween move =
                Tween::BlendableBy([t] { return t->Position(); }, [t](glm::vec3 p) { t->SetPosition(p); }, by,
                                   length(row.TargetPositionDuration))
                    .SetEase(row.TargetPositionEase);
            Window(move, row.TargetPositionDuration, row.TargetPositionEase);
        }
    }
    if (_settings.ScaleEnabled) {
        // The handle may still hold the reset from the last stop. It is killed before being
        // replaced, so that two sequences do not write the scale at once; rotation and colours do
        // the same.
        _scaleSequence.Kill();
        Tween scale = Tween::To([t] { return t->LocalScale(); }, [t](glm::vec3 s) { t->SetLocalScale(s); },
                                _settings.Scale, length(_settings.ScaleDuration))
                          .SetEase(_settings.ScaleEase);
        _scaleSequence = Window(scale, _settings.ScaleDuration, _settings.ScaleEase);
    }
    if (_settings.RotationEnabled) {
        // The start rotation is read when the turn begins, after its window's wait. It is held by
        // a shared pointer because the start callback writes it and the setter reads it; separate
        // copies would never meet.
        _rotationSequence.Kill();
        // The shorter way between the rotation when the tween starts and the target.
        auto from = std::make_shared<glm::quat>();
        const glm::quat to = glm::quat(glm::radians(_settings.Rotation));
        Tween turn =
            Tween::FromTo<float>([t, from, to](float f) { t->SetRotation(glm::slerp(*from, to, f)); }, 0.0f,
                                 1.0f, length(_settings.RotationDuration))
                .SetEase(_settings.RotationEase)
                .OnStart([t, from] { *from = t->Rotation(); });
        _rotationSequence = Window(turn, _settings.RotationDuration, _settings.RotationEase);
    }
    if (_settings.ColorEnabled) {
        if (Image* image = _image) {
            _imageColorSequence.Kill();
            Tween c =
                Tween::To([image] { return image->GetColor(); }, [image](Color v) { image->SetColor(v); },
                          _settings.TargetColor, length(_settings.ColorDuration))
                    .SetEase(_settings.ColorEase);
            _imageColorSequence = Window(c, _settings.ColorDuration, _settings.ColorEase);
        }
        if (Text* text = _text) {
            _textColorSequence.Kill();
            Tween c = Tween::To([text] { return text->GetColor(); }, [text](Color v) { text->SetColor(v); },
                                _settings.TargetColor, length(_settings.ColorDuration))
                          .SetEase(_settings.ColorEase);
            _textColorSequence = Window(c, _settings.ColorDuration, _settings.ColorEase);
        }
    }
    if (real) {
        // Counted from the end of the start delay, as the windows are: with a delay of 0.5 and a
        // total of 2, the object goes back about 2.5 seconds after the start.
        co_await RealSeconds{_settings.TotalDuration};
    } else {
        co_await Seconds{_settings.TotalDuration};
    }
    // The routine ends by itself: the stop steps without stopping it again.
    _animating = false;
    _animationRoutine = RoutineHandle();
    StopAnimationAndPool();
}

void PoolWorldUIAnimatorBase::StopAnimationAndPool() {
    // Before the first successful start there is nothing to reset, and the object is not returned
    // to the pool either.
    if (!_everStarted) {
        return;
    }
    StopRoutine(_animationRoutine);
    _animating = false;
    Transform* t = &GetTransform();
    // Zero-length resets on real time, so they apply at the next update even while paused.
    auto reset = [this](Sequence& s, const TweenBase& tween) {
        // Killing the old sequence first keeps a half-played tween from writing over the restored
        // value.
        s.Kill();
        s = Sequence::Create();
        s.Append(tween);
        s.SetRealTime(true).SetLink(GetSceneObject());
    };
    const glm::vec3 scale = _scaleSourcePosition;
    reset(_scaleSequence,
          Tween::To([t] { return t->LocalScale(); }, [t](glm::vec3 s) { t->SetLocalScale(s); }, scale, 0.0f));
    const glm::quat rotation = glm::quat(glm::radians(_rotationSourcePosition));
    // The setter ignores the tween's progress and writes the stored rotation outright.
    reset(_rotationSequence,
          Tween::FromTo<float>([t, rotation](float) { t->SetRotation(rotation); }, 0.0f, 1.0f, 0.0f));
    if (Image* image = _image) {
        reset(_imageColorSequence,
              Tween::To([image] { return image->GetColor(); }, [image](Color v) { image->SetColor(v); },
                        _imageColorSource, 0.0f));
    }
    if (Text* text = _text) {
        reset(_textColorSequence, Tween::To([text] { return text->GetColor(); },
                                            [text](Color v) { text->SetColor(v); }, _textColorSource, 0.0f));
    }
    // Comes last because the return deactivates the object. Without a live controller the resets
    // are still queued, but the object stays where it is.
    if (PoolController* pools = PoolController::Instance.Get()) {
        pools->ReturnPooledObject(ReturnPool(), &GetSceneObject());
    }
}
