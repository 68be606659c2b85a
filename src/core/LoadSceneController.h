#pragma once
// The loader scene: shows the maker's logo while the scene "Game" loads in the background,
// and lets it take over once the load has reached 90 % and at least MinimumDisplaySeconds
// have passed. Then it destroys itself.
//
// Registers by pattern A, so it survives the scene change; its scene routine keeps
// running into the main scene until it sees the load done and destroys its own object.
// Activation is allowed at most once: _timerDone is cleared when it is.
#include "core/LoaderLogo.h"
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"

#include <memory>

class LoadSceneController : public Component {
public:
    static constexpr float MinimumDisplaySeconds = 4.1f;
    static constexpr float LogoFadeSeconds = 1.1f;
    static constexpr const char* MainSceneName = "Game";

    static inline Ref<LoadSceneController> Instance;

    explicit LoadSceneController(LoaderLogo* tessikLogoImage) : _tessikLogoImage(tessikLogoImage) {}

    void Awake() override;
    void Start() override;

    bool TimerDone() const { return _timerDone; }

private:
    Routine SceneRoutine();
    Routine TimerRoutine();
    void SetLogoAlpha(float alpha);

    Ref<LoaderLogo> _tessikLogoImage;
    std::shared_ptr<AsyncOperation> _async;
    bool _timerDone = false;
};
