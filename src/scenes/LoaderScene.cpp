#include "core/LoadSceneController.h"
#include "core/LoaderLogo.h"
#include "platform/Engine.h"
#include "scenes/Scenes.h"

void Scenes::BuildLoaderScene(Scene& /*scene*/) {
    // The logo is a child of the loader so it leaves with it once the main scene is up.
    SceneObject* loader = SceneObject::Create("Load Scene Controller");
    SceneObject* logo = SceneObject::Create("Logo", loader);
    auto* logoImage = logo->AddComponent<LoaderLogo>();
    loader->AddComponent<LoadSceneController>(logoImage);
}

void Scenes::RegisterScenes(Engine& engine) {
    engine.RegisterScene(LoaderSceneName, &Scenes::BuildLoaderScene);
    engine.RegisterScene(GameSceneName, &Scenes::BuildGameScene);
}
