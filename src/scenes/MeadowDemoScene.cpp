#include "scenes/MeadowDemoScene.h"

#include "input/TessikJoystick.h"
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
        PlayerController* player = BuildGameWorld(SceneObject::Create("World"));
        player->Setup();
    });
}
