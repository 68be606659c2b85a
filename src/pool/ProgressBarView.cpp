/*
 * Turns a current and a maximum amount into fill, flash, colour and text on a bar, and moves the
 * bar along with its target. UpdateProgressBar does all the display work; SetupProgressBar runs
 * the same code with the animation settings switched off for one call. Each image and the label
 * may be absent, in which case its part is skipped.
 */
#include "pool/ProgressBarView.h"

#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <cmath>

ProgressBarView::ProgressBarView(Settings settings) : _s(std::move(settings)) {}

// The fill's original colour is kept because UpdateProgressBar falls back to it when the gradient
// is disabled.
void ProgressBarView::Awake() {
    if (Image* fill = _s.BarFillImage.Get()) {
        _barSourceColor = fill->GetColor();
    }
    if (Image* bar = _s.BarImage.Get()) {
        bar->SetFillAmount(_s.BarFillAmountOnStart);
    }
}

// Only the target's position is copied, so its rotation and scale do not affect the bar. With no
// target the bar stays where it last was.
void ProgressBarView::LateUpdate() {
    SceneObject* target = _s.BarFollowTargetTransform.Get();
    if (_s.BarFollowTargetEnabled && target) {
        GetTransform().SetPosition(target->GetTransform().Position() + _s.BarFollowTargetBufferPosition);
    }
}

// The percentage is cut, not rounded: 299 of 300 gives 99%, so 100% does not appear before the
// maximum is reached. A maximum of 0 affects the two percentage formats only; the amounts are
// printed as given, for example "5/0".
std::string ProgressBarView::FormatText(BarTextType type, int current, int max) {
    const double fraction = max > 0 ? static_cast<double>(current) / static_cast<double>(max) : 0.0;
    const long long p = static_cast<long long>(std::trunc(100.0 * fraction));
    switch (type) {
    case BarTextType::CurrentPercentage:
        return std::to_string(p) + "%";
    case BarTextType::CurrentPercentageAndTotalPercentage:
        return std::to_string(p) + "/100";
    case BarTextType::CurrentAmount:
        return std::to_string(current);
    case BarTextType::CurrentAmountAndMaxAmount:
        return std::to_string(current) + "/" + std::to_string(max);
    }
    // Reached only by a value outside the four named formats.
    return {};
}

void ProgressBarView::UpdateProgressBar(int currentBarAmount, int maxBarAmount) {
    _currentBarAmount = currentBarAmount;
    _maxBarAmount = maxBarAmount;
    // A bar without a positive maximum shows empty instead of a fraction that is not a number.
    const float f =
        maxBarAmount > 0 ? static_cast<float>(currentBarAmount) / static_cast<float>(maxBarAmount) : 0.0f;
    if (Image* bar = _s.BarImage.Get()) {
        _fillSequence.Kill();
        _fillSequence = Sequence::Create();
        // The tween starts from the fill shown at that moment, so a second change during the first
        // continues smoothly from there.
        _fillSequence.Append(Tween::To([bar] { return bar->FillAmount(); },
                                       [bar](float v) { bar->SetFillAmount(v); }, f, _s.BarAnimationDuration)
                                 .SetEase(_s.BarAnimationEase));
        _fillSequence.SetLink(GetSceneObject());
    }
    if (_s.BarFlashImageEnabled) {
        if (Image* flash = _s.BarFlashImage.Get()) {
            _flashSequence.Kill();
            // The alpha jumps to its peak before the fade to 0, so rapid changes restart the flash
            // at full strength.
            flash->SetAlpha(_s.BarFlashImageAnimationAlpha);
            _flashSequence = Sequence::Create();
            _flashSequence.Append(Tween::To([flash] { return flash->Alpha(); },
                                            [flash](float a) { flash->SetAlpha(a); }, 0.0f,
                                            _s.BarFlashImageAnimationDuration)
                                      .SetEase(_s.BarFlashImageAnimationEase));
            _flashSequence.SetLink(GetSceneObject());
        }
    }
    if (Image* fill = _s.BarFillImage.Get()) {
        _colorSequence.Kill();
        // The colour follows the new fraction immediately, while the fill is still moving towards
        // it.
        const Color c = _s.BarGradientEnabled ? _s.BarGradient.Evaluate(f) : _barSourceColor;
        fill->SetColor(c);
    }
    if (Text* label = _s.BarText.Get()) {
        // With text disabled the label is emptied, so no old amount remains.
        label->SetText(_s.BarTextEnabled ? FormatText(_s.TextType, currentBarAmount, maxBarAmount)
                                         : std::string());
    }
    // Despite its name this holds a fraction: 150 of 300 stores 0.5, not 50.
    _barPercentage = f;
}

// This works because UpdateProgressBar reads both settings before it returns, so they can be put
// back straight after. Colour and text update as usual, and a flash already under way is left to
// finish.
void ProgressBarView::SetupProgressBar(int currentBarAmount, int maxBarAmount) {
    const bool flash = _s.BarFlashImageEnabled;
    const float duration = _s.BarAnimationDuration;
    _s.BarFlashImageEnabled = false;
    _s.BarAnimationDuration = 0.0f;
    UpdateProgressBar(currentBarAmount, maxBarAmount);
    _s.BarFlashImageEnabled = flash;
    _s.BarAnimationDuration = duration;
}
