// The meadow's ground is drawn as coloured geometry without a picture: it fills the view
// wherever the ground reaches, with the gradient and the patches where the look puts
// them, from any camera position (only the cells in view are emitted).
#include "platform/render/Render.h"
#include "support/Harness.h"
#include "world/MeadowGround.h"

#include <SDL.h>
#include <cmath>

namespace {
constexpr int W = 270, H = 480;

// Takes a point as a fraction of the ground. Dividing its offset by the patch's radii turns the
// ellipse into a unit circle: half a radius on both axes gives 0.25 + 0.25 = 0.5, inside; 0.8 on
// both gives 1.28, outside.
bool InPatch(glm::vec2 part) {
    for (const MeadowGround::Patch& p : MeadowGround::MeadowLook().Patches) {
        const glm::vec2 d = (part - p.Centre) / p.Radii;
        if (glm::dot(d, d) <= 1.0f) {
            return true;
        }
    }
    return false;
}

// Draws the ground in software into a surface in memory, so the tests can read back real pixels.
class MeadowGroundTest : public Harness {
protected:
    MeadowGroundTest() {
        RenderSystem::Get().SetTextures(cache.get());
        auto* groundObject = SceneObject::Create("Ground");
        // The ground's side in world units. The pixel test divides by the same 64, so the two must
        // change together.
        ground = groundObject->AddComponent<MeadowGround>(64.0f);
        cameraObject = SceneObject::Create("Camera");
        camera = cameraObject->AddComponent<Camera>();
    }
    // Members are destroyed only after this body, so the renderer and the cache are reset by hand
    // before the SDL renderer they were built on goes.
    ~MeadowGroundTest() override {
        engine.Clear();
        RenderSystem::Get().SetTextures(nullptr);
        renderer.reset();
        cache.reset();
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
    }
    // The pitch is in bytes and a pixel takes four, hence the division. The top byte, alpha, is
    // dropped: 0xFF804000 reads as red 128/255, green 64/255, blue 0.
    Color Pixel(int x, int y) const {
        const Uint32 p = static_cast<const Uint32*>(surface->pixels)[y * surface->pitch / 4 + x];
        return {static_cast<float>((p >> 16) & 0xFF) / 255.0f, static_cast<float>((p >> 8) & 0xFF) / 255.0f,
                static_cast<float>(p & 0xFF) / 255.0f, 1.0f};
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    std::unique_ptr<TextureCache> cache = std::make_unique<TextureCache>(sdl);
    std::unique_ptr<Renderer> renderer = std::make_unique<Renderer>(sdl);
    MeadowGround* ground = nullptr;
    SceneObject* cameraObject = nullptr;
    Camera* camera = nullptr;
};

TEST_F(MeadowGroundTest, FillsTheViewWithItsLookWithoutAPicture) {
    const Color clear{1.0f, 0.0f, 1.0f, 1.0f}; // shows wherever the ground does not reach
    struct View {
        const char* Name;
        glm::vec3 Eye;
    };
    // The ground spans -32 to 32 on both axes, so the corner view also checks the clear colour
    // beyond it. A name containing "patch" makes the test demand patch samples below.
    const View views[] = {
        {"the middle", {0.0f, 0.0f, -14.0f}},
        {"the gradient's centre and a patch below it", {0.5f, -2.0f, -14.0f}},
        {"a patch at the top left", {-20.75f, 17.0f, -14.0f}},
        {"the ground's corner", {32.0f, -32.0f, -14.0f}},
        {"higher up", {3.0f, 2.0f, -40.0f}},
    };
    for (const View& v : views) {
        SCOPED_TRACE(v.Name);
        cameraObject->GetTransform().SetPosition(v.Eye);
        DrawList list;
        list.SetOutputSize(W, H);
        camera->Render(list, W, H);
        ASSERT_FALSE(list.Batches().empty());
        for (const DrawList::Batch& b : list.Batches()) {
            EXPECT_EQ(b.Tex, nullptr);
        }
        renderer->Invalidate();
        ASSERT_TRUE(renderer->Submit(list, clear));
        int groundPixels = 0, patchPixels = 0, bad = 0;
        for (int y = 2; y < H; y += 7) {
            for (int x = 2; x < W; x += 7) {
                const glm::vec3 g = camera->ScreenToGround({x + 0.5f, y + 0.5f});
                // World y points up while the fraction runs down from the top: (0, 0) becomes
                // (0.5, 0.5) and (32, -32) becomes (1, 1).
                const glm::vec2 part(g.x / 64.0f + 0.5f, 0.5f - g.y / 64.0f);
                // A patch's rim fades over a pixel: judged away from it only.
                const float nudge = 2.0f / (camera->PixelsPerUnitAt(-v.Eye.z) * 64.0f);
                const bool in = InPatch(part);
                // The nudge is two pixels as a fraction of the ground: at 20 pixels per unit, 2 /
                // 1280 or about 0.0016. A sample is skipped if that step in one of four directions
                // crosses a rim.
                if (InPatch(part + glm::vec2(nudge, 0)) != in || InPatch(part - glm::vec2(nudge, 0)) != in ||
                    InPatch(part + glm::vec2(0, nudge)) != in || InPatch(part - glm::vec2(0, nudge)) != in) {
                    continue;
                }
                const bool on = part.x >= 0.0f && part.x <= 1.0f && part.y >= 0.0f && part.y <= 1.0f;
                if (on && (part.x < 0.01f || part.x > 0.99f || part.y < 0.01f || part.y > 0.99f)) {
                    continue; // the ground's own edge
                }
                const Color want = on ? ground->ColorAt(part) : clear;
                const Color got = Pixel(x, y);
                const float off =
                    std::max({std::abs(got.r - want.r), std::abs(got.g - want.g), std::abs(got.b - want.b)});
                if (off > 3.0f / 255.0f) {
                    ++bad;
                    ADD_FAILURE() << "at " << x << "," << y << " off by " << off * 255.0f;
                    // The sixth bad sample ends the whole test, later views included, so a wrong
                    // picture does not flood the log.
                    if (bad > 5) {
                        return;
                    }
                }
                groundPixels += on ? 1 : 0;
                patchPixels += on && in ? 1 : 0;
            }
        }
        // Without these counts, a view whose samples missed the ground or were skipped could pass
        // unjudged.
        EXPECT_GT(groundPixels, 0);
        if (std::string(v.Name).find("patch") != std::string::npos) {
            EXPECT_GT(patchPixels, 20) << "the view holds no patch to judge";
        }
    }
}

// A view that does not reach the ground draws nothing of it.
TEST_F(MeadowGroundTest, AViewBeyondTheGroundDrawsNothing) {
    // The eye is 48 units past the ground's edge at x = 32.
    cameraObject->GetTransform().SetPosition({80.0f, 0.0f, -14.0f});
    DrawList list;
    list.SetOutputSize(W, H);
    camera->Render(list, W, H);
    EXPECT_TRUE(list.Vertices().empty());
}
} // namespace
