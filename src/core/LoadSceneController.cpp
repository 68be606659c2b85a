/*
 * Two routines run side by side: one only waits and then sets _timerDone, the other fades in the
 * logo, starts the load and polls both conditions once a frame. Awake sets the logo's alpha to
 * zero first, so the fade has somewhere to start.
 */
#include "core/LoadSceneController.h"

#include "core/Registration.h"
#include "platform/engine/Tween.h"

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
    // easing; it ends with the logo if the loader goes first.
    if (LoaderLogo* logo = _tessikLogoImage.Get()) {
        // The tween holds a Ref, not the raw pointer, so once the logo is destroyed the getter
        // reads 1 and the setter does nothing.
        Ref<LoaderLogo> target(logo);
        Tween::To([target] { return target ? target->Alpha() : 1.0f; },
                  [target](float a) {
                      if (LoaderLogo* l = target.Get()) {
                          l->SetAlpha(a);
                      }
                  },
                  1.0f, LogoFadeSeconds)
            .SetTarget(logo)
            .SetLink(*logo);
    }

    _async = Engine::Current().LoadSceneAsync(MainSceneName);
    // Held back before the first poll, so a fast load cannot take over ahead of the timer.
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

void LoadSceneController::SetLogoAlpha(float alpha) {
    if (LoaderLogo* logo = _tessikLogoImage.Get()) {
        logo->SetAlpha(alpha);
    }
}
