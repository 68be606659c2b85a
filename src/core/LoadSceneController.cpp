#include "core/LoadSceneController.h"

#include "core/Registration.h"
#include "platform/Time.h"

#include <algorithm>

void LoadSceneController::Awake() {
    if (!Registration::RegisterAndSurvive(Instance, *this)) {
        return;
    }
    SetLogoAlpha(0.0f);
}

void LoadSceneController::Start() {
    StartRoutine(SceneRoutine());
    StartRoutine(TimerRoutine());
}

Routine LoadSceneController::TimerRoutine() {
    co_await Seconds{MinimumDisplaySeconds};
    _timerDone = true;
}

Routine LoadSceneController::SceneRoutine() {
    // The fade runs beside this routine, on game time with the tween library's default
    // easing (OutQuad). When the tween library lands this line becomes the tween:
    //   Tween::To(alpha getter, alpha setter, 1.0f, LogoFadeSeconds).SetTarget(logo).SetLink(this);
    StartRoutine(FadeLogo(1.0f, LogoFadeSeconds));

    _async = Engine::Current().LoadSceneAsync(MainSceneName);
    _async->AllowSceneActivation = false;
    for (;;) {
        if (_async->IsDone()) {
            SceneObject::Destroy(&GetSceneObject());
            co_return;
        }
        if (_async->Progress() >= 0.9f && _timerDone) {
            _timerDone = false;
            _async->AllowSceneActivation = true;
        }
        co_await NextFrame{};
    }
}

Routine LoadSceneController::FadeLogo(float to, float duration) {
    LoaderLogo* logo = _tessikLogoImage.Get();
    const float from = logo ? logo->Alpha() : 0.0f;
    float elapsed = 0.0f;
    while (elapsed < duration) {
        co_await NextFrame{};
        elapsed += Time::DeltaTime();
        const float t = std::min(1.0f, elapsed / duration);
        const float eased = 1.0f - (1.0f - t) * (1.0f - t); // OutQuad
        SetLogoAlpha(from + (to - from) * eased);
    }
}

void LoadSceneController::SetLogoAlpha(float alpha) {
    if (LoaderLogo* logo = _tessikLogoImage.Get()) {
        logo->SetAlpha(alpha);
    }
}
