#include "core/LoadSceneController.h"
#include "core/LoaderLogo.h"
#include "platform/device/Input.h"
#include "platform/engine/Engine.h"
#include "platform/render/Render.h"
#include "platform/ui/Font.h"
#include "scenes/Scenes.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// The warm start: while the loader holds its logo, the work of the main menu's first frame
// is done ahead. The biggest pictures of the game scene are rasterised in the background,
// so the first frame does not stop to make them (a warmed raster stands in until the exact
// size is ready); and the fonts are measured at every size the screens' texts and their
// fitting take on this screen, a few sizes a frame, so that laying the screens out opens no
// font face. Two sizes a frame: about two milliseconds, and the lot is done in under two
// and a half seconds of the 4.1 s hold.
class LoaderWarmStart : public Component {
public:
    void Start() override {
        TextureCache* textures = RenderSystem::Get().Textures();
        if (!textures) {
            return; // nothing is drawn (headless): nothing to warm
        }
        // The trees are the biggest pictures of a run.
        textures->Prewarm("art/tree.svg", 256, 256);
        // The screens' canvas scales its 480x320 units to the screen like this (the
        // square root of the area ratio); texts are up to 40 units tall, and fitting
        // shrinks the ones that do not fit (those of parked screens too) down to the
        // smallest size.
        const float pixelsPerUnit = std::sqrt(static_cast<float>(Input::ScreenWidth()) *
                                              static_cast<float>(Input::ScreenHeight()) / (480.0f * 320.0f));
        const int hi = std::min(Font::MaxPixels, static_cast<int>(std::ceil(40.0f * pixelsPerUnit)));
        for (int px = hi; px >= Font::MinPixels; --px) {
            for (const char* family : {"quicksand", "comfortaa"}) {
                _sizes.push_back({family, px, false});
                _sizes.push_back({family, px, true});
            }
        }
    }
    void Update() override {
        for (int i = 0; i < SizesPerFrame && _next < _sizes.size(); ++i) {
            const Size& s = _sizes[_next++];
            Font::Get(s.Family).WarmMetrics(s.Pixels, s.Bold);
        }
    }

private:
    struct Size {
        const char* Family;
        int Pixels;
        bool Bold;
    };
    static constexpr int SizesPerFrame = 2;
    std::vector<Size> _sizes;
    std::size_t _next = 0;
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
