#pragma once
// A small bar over a world object (a health bar, say), kept in the WorldUIProgressBar pool:
// it follows a target at an offset, fills to current ÷ maximum with a short tween, flashes
// on every change, tints its fill from a gradient and shows a text in one of four formats
// (p = the whole part of 100 × current ÷ maximum): "p%", "p/100", "current",
// "current/max". The fraction is not clamped: 450 of 300 reads 150% (the fill cannot show
// more than full). A maximum of 0 or less shows 0 rather than a meaningless number.
#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/Curve.h"
#include "platform/engine/Easing.h"
#include "platform/engine/Tween.h"

#include <glm/vec3.hpp>
#include <string>

class Image;
class Text;

class ProgressBarView : public Component {
public:
    enum class BarTextType {
        CurrentPercentage = 0,
        CurrentPercentageAndTotalPercentage = 1,
        CurrentAmount = 2,
        CurrentAmountAndMaxAmount = 3,
    };

    struct Settings {
        Ref<Image> BarImage;
        Ref<Image> BarFillImage;
        Ref<Image> BarFlashImage;
        Ref<Text> BarText;
        bool BarFollowTargetEnabled = true;
        Ref<SceneObject> BarFollowTargetTransform;
        glm::vec3 BarFollowTargetBufferPosition{0.0f};
        float BarAnimationDuration = 0.15f;
        Ease BarAnimationEase = Ease::Linear;
        bool BarFlashImageEnabled = true;
        float BarFlashImageAnimationAlpha = 1.0f;
        float BarFlashImageAnimationDuration = 0.15f;
        Ease BarFlashImageAnimationEase = Ease::Linear;
        bool BarGradientEnabled = true;
        Gradient BarGradient;
        bool BarTextEnabled = true;
        BarTextType TextType = BarTextType::CurrentPercentage;
        float BarFillAmountOnStart = 1.0f;
    };

    explicit ProgressBarView(Settings settings);

    void Awake() override;
    void LateUpdate() override;

    void UpdateProgressBar(int currentBarAmount, int maxBarAmount);
    // The same at once: no flash and no fill tween for this one call.
    void SetupProgressBar(int currentBarAmount, int maxBarAmount);
    void SetFollowTargetEnabled(bool value) { _s.BarFollowTargetEnabled = value; }
    void SetFollowTargetTargetTransform(SceneObject* target) {
        _s.BarFollowTargetTransform = Ref<SceneObject>(target);
    }
    void SetFollowTargetTargetBufferPosition(const glm::vec3& offset) {
        _s.BarFollowTargetBufferPosition = offset;
    }

    float BarPercentage() const { return _barPercentage; }
    int CurrentBarAmount() const { return _currentBarAmount; }
    int MaxBarAmount() const { return _maxBarAmount; }
    // The label's text for the given amounts in the bar's format.
    static std::string FormatText(BarTextType type, int current, int max);

private:
    // Authoring aids: UpdateProgressBar(n, 100) for n = 0, 10 ... 100.
    void SetProgressBarToPercent(int percent) { UpdateProgressBar(percent, 100); }

    Settings _s;
    Color _barSourceColor = Color::White();
    float _barPercentage = 1.0f;
    int _currentBarAmount = 50;
    int _maxBarAmount = 100;
    Sequence _fillSequence;
    Sequence _flashSequence;
    Sequence _colorSequence;
};
