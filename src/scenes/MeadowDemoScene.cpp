#include "scenes/MeadowDemoScene.h"

#include "input/TessikJoystick.h"
#include "platform/device/Input.h"
#include "platform/ui/Canvas.h"
#include "scenes/GameWorld.h"
#include "world/PlayerController.h"

const std::string& MeadowDemoSceneName() {
    static const std::string name = "MeadowDemo";
    return name;
}

void RegisterMeadowDemoScene(Engine& engine) {
    engine.RegisterScene(MeadowDemoSceneName(), [](Scene&) {
        // No state machine here: the joystick works as if a run were in play.
        TessikJoystick::GameInPlaySource = [] { return true; };
        // No screen controller either: the joystick takes its scale from a canvas of the demo.
        auto* canvasObject = SceneObject::Create("Demo Canvas");
        canvasObject->AddComponent<RectTransform>();
        Ref<Canvas> canvas(canvasObject->AddComponent<Canvas>());
        auto* scaler = canvasObject->AddComponent<CanvasScaler>();
        scaler->ReferenceResolution = {480.0f, 320.0f};
        scaler->MatchWidthOrHeight = 0.5f;
        TessikJoystick::CanvasScaleFactorSource = [canvas] {
            const Canvas* c = canvas.Get();
            return c ? c->ScaleFactorFor(Input::ScreenWidth(), Input::ScreenHeight()) : 0.0f;
        };
        PlayerController* player = BuildGameWorld(SceneObject::Create("World"));
        player->Setup();
    });
}
