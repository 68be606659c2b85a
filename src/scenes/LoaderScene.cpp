#include "core/LoadSceneController.h"
#include "core/LoaderLogo.h"
#include "platform/engine/Engine.h"
#include "platform/render/Render.h"
#include "scenes/Scenes.h"

namespace {
// The warm start: while the loader holds its logo, the biggest pictures of the game scene's
// first screen are rasterised in the background, so the first frame of the main menu does
// not stop to make them (a warmed raster stands in until the exact size is ready).
class LoaderWarmStart : public Component {
public:
    void Start() override {
        TextureCache* textures = RenderSystem::Get().Textures();
        if (!textures) {
            return; // nothing is drawn (headless): nothing to warm
        }
        // The meadow's ground fills the view at the largest raster size; the trees are next.
        textures->Prewarm("art/meadow_ground.svg", 2048, 2048);
        textures->Prewarm("art/tree.svg", 256, 256);
    }
};
} // namespace

void Scenes::BuildLoaderScene(Scene& /*scene*/) {
    // The logo is a child of the loader so it leaves with it once the main scene is up.
    SceneObject* loader = SceneObject::Create("Load Scene Controller");
    SceneObject* logo = SceneObject::Create("Logo", loader);
    auto* logoImage = logo->AddComponent<LoaderLogo>();
    loader->AddComponent<LoadSceneController>(logoImage);
    loader->AddComponent<LoaderWarmStart>();
}

void Scenes::RegisterScenes(Engine& engine) {
    engine.RegisterScene(LoaderSceneName, &Scenes::BuildLoaderScene);
    engine.RegisterScene(GameSceneName, &Scenes::BuildGameScene);
}
