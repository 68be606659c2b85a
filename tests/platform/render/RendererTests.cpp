// The renderer draws a frame only when it differs from the one on screen, draws what an
// opaque quad over the whole output hides not at all, and knows the pictures that have no
// transparency. Drawn into a software renderer's surface, read back pixel by pixel.
#include "platform/render/Render.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Font.h"
#include "scenes/Scenes.h"
#include "support/Harness.h"
#include "ui/UIController.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <memory>
#include <set>

namespace {
constexpr int Size = 64;

// A software renderer over a surface, with the texture cache the render system draws with.
struct SurfaceTarget {
    SDL_Surface* Surface = SDL_CreateRGBSurfaceWithFormat(0, Size, Size, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* Sdl = SDL_CreateSoftwareRenderer(Surface);
    TextureCache* Cache = new TextureCache(Sdl);
    Renderer* Draw = new Renderer(Sdl);
    SurfaceTarget() { RenderSystem::Get().SetTextures(Cache); }
    ~SurfaceTarget() {
        RenderSystem::Get().SetTextures(nullptr);
        delete Draw;
        delete Cache;
        SDL_DestroyRenderer(Sdl);
        SDL_FreeSurface(Surface);
    }
    Uint32 Pixel(int x, int y) const {
        return static_cast<const Uint32*>(Surface->pixels)[y * Surface->pitch / 4 + x] & 0x00FFFFFFu;
    }
    // Paints the surface behind the renderer's back: a frame left alone keeps this.
    void Scribble() { SDL_FillRect(Surface, nullptr, 0xFF0000FFu); }
};

const Color Red{1.0f, 0.0f, 0.0f, 1.0f};
const Color Black{0.0f, 0.0f, 0.0f, 1.0f};

TEST(RendererTest, AnUnchangedFrameIsNotDrawnAgainAndAChangeIs) {
    SurfaceTarget t;
    DrawList list;
    list.SetOutputSize(Size, Size);
    list.AddRect(nullptr, {0, 0}, {32, 32}, Red);
    ASSERT_TRUE(t.Draw->Submit(list, Black));
    EXPECT_EQ(t.Pixel(10, 10), 0xFF0000u);

    t.Scribble();
    EXPECT_FALSE(t.Draw->Submit(list, Black)); // the same frame: the surface is left alone
    EXPECT_EQ(t.Pixel(10, 10), 0x0000FFu);
    EXPECT_EQ(t.Draw->UnchangedFrames(), 1);

    const std::pair<const char*, std::function<void(DrawList&, Color&)>> changes[] = {
        {"colour",
         [](DrawList& l, Color&) {
             l.AddRect(nullptr, {0, 0}, {32, 32}, {1.0f, 0.0f, 0.0f, 0.9f});
         }},
        {"position",
         [](DrawList& l, Color&) {
             l.AddRect(nullptr, {1, 0}, {32, 32}, Red);
         }},
        {"one more quad",
         [](DrawList& l, Color&) {
             l.AddRect(nullptr, {0, 0}, {32, 32}, Red);
             l.AddRect(nullptr, {40, 40}, {4, 4}, Red);
         }},
        {"clip",
         [](DrawList& l, Color&) {
             l.PushClip(0, 0, 16, 16);
             l.AddRect(nullptr, {0, 0}, {32, 32}, Red);
         }},
        {"clear colour",
         [](DrawList& l, Color& clear) {
             l.AddRect(nullptr, {0, 0}, {32, 32}, Red);
             clear = {0.0f, 0.0f, 0.2f, 1.0f};
         }},
    };
    for (const auto& [name, change] : changes) {
        DrawList changed;
        changed.SetOutputSize(Size, Size);
        Color clear = Black;
        change(changed, clear);
        t.Scribble();
        EXPECT_TRUE(t.Draw->Submit(changed, clear)) << name;
        EXPECT_NE(t.Pixel(60, 2), 0x0000FFu) << name; // drawn: the clear colour is back
        EXPECT_FALSE(t.Draw->Submit(changed, clear)) << name;
        ASSERT_TRUE(t.Draw->Submit(list, Black)) << name;
    }

    // A picture put on the GPU may change what the same list shows; so may the window.
    const Uint32 green[16] = {0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u,
                              0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u,
                              0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u};
    ASSERT_NE(t.Cache->Pack(green, 4, 4, 16), nullptr);
    EXPECT_TRUE(t.Draw->Submit(list, Black));
    EXPECT_FALSE(t.Draw->Submit(list, Black));
    t.Draw->Invalidate();
    EXPECT_TRUE(t.Draw->Submit(list, Black));
}

TEST(RendererTest, AnOpaqueQuadOverTheWholeOutputHidesWhatCameBefore) {
    Texture opaque, clear;
    opaque.Opaque = true;
    const Color half{1.0f, 1.0f, 1.0f, 0.5f};
    const glm::vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const glm::vec2 turned[4] = {{32, -48}, {112, 32}, {32, 112}, {-48, 32}}; // a diamond around it all
    struct Case {
        const char* Name;
        std::function<void(DrawList&)> Cover;
        bool Hides;
    };
    const Case cases[] = {
        {"flat colour",
         [](DrawList& l) {
             l.AddRect(nullptr, {-1, -1}, {Size + 2, Size + 2}, Red);
         },
         true},
        {"opaque picture",
         [&](DrawList& l) {
             l.AddRect(&opaque, {0, 0}, {Size, Size}, Color::White());
         },
         true},
        {"turned quad", [&](DrawList& l) { l.AddQuad(&opaque, turned, uvs, Color::White()); }, true},
        {"translucent",
         [&](DrawList& l) {
             l.AddRect(&opaque, {0, 0}, {Size, Size}, half);
         },
         false},
        {"picture with holes",
         [&](DrawList& l) {
             l.AddRect(&clear, {0, 0}, {Size, Size}, Color::White());
         },
         false},
        {"short of an edge",
         [](DrawList& l) {
             l.AddRect(nullptr, {0, 0}, {Size, Size - 1}, Red);
         },
         false},
        {"clipped",
         [](DrawList& l) {
             l.PushClip(0, 0, Size, Size);
             l.AddRect(nullptr, {0, 0}, {Size, Size}, Red);
         },
         false},
    };
    for (const Case& c : cases) {
        DrawList list;
        list.SetOutputSize(Size, Size);
        list.AddRect(nullptr, {4, 4}, {8, 8}, Black);
        list.AddRect(nullptr, {8, 8}, {8, 8}, Black);
        c.Cover(list);
        EXPECT_EQ(list.FirstVisibleIndex(), c.Hides ? 12 : 0) << c.Name;
    }
    // Drawn: only the cover and what comes after it.
    SurfaceTarget t;
    DrawList list;
    list.SetOutputSize(Size, Size);
    list.AddRect(nullptr, {0, 0}, {Size, Size}, Black);
    list.AddRect(nullptr, {0, 0}, {Size, Size}, Red);
    list.AddRect(nullptr, {0, 0}, {8, 8}, Black);
    ASSERT_TRUE(t.Draw->Submit(list, Black));
    EXPECT_EQ(list.FirstVisibleIndex(), 6);
    EXPECT_EQ(t.Pixel(30, 30), 0xFF0000u);
    EXPECT_EQ(t.Pixel(2, 2), 0x000000u);
}

// Drawn at a smaller size (a render scale), the frame is stretched over the whole output.
TEST(RendererTest, AFrameDrawnSmallerFillsTheOutput) {
    SurfaceTarget t;
    t.Draw->SetDrawSize(Size / 2, Size / 2);
    int w = 0, h = 0;
    t.Draw->DrawSize(w, h);
    EXPECT_EQ(w, Size / 2);
    EXPECT_EQ(h, Size / 2);
    DrawList list;
    list.SetOutputSize(w, h);
    list.AddRect(nullptr, {0, 0}, {16, 16}, Red); // the top-left quarter of the small frame
    ASSERT_TRUE(t.Draw->Submit(list, Black));
    t.Draw->Present();
    EXPECT_EQ(t.Pixel(4, 4), 0xFF0000u);
    EXPECT_EQ(t.Pixel(26, 26), 0xFF0000u);
    EXPECT_EQ(t.Pixel(40, 40), 0x000000u);
    EXPECT_EQ(t.Pixel(60, 10), 0x000000u);
    // Back at the output's size, the frame is drawn straight into it.
    t.Draw->SetDrawSize(0, 0);
    list.SetOutputSize(Size, Size);
    ASSERT_TRUE(t.Draw->Submit(list, Black));
    t.Draw->Present();
    EXPECT_EQ(t.Pixel(26, 26), 0x000000u);
}

TEST(RendererTest, PicturesWithoutTransparencyAreKnownOpaque) {
    SurfaceTarget t;
    const std::string field = "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'>"
                              "<rect width='8' height='8' fill='#4f9a3c'/></svg>";
    const Texture* ground = t.Cache->SvgText("field", field, 128, 128);
    const Texture* ant = t.Cache->Svg("art/ant_0.svg", 128, 128);
    const Texture* big = t.Cache->SvgText("field", field, 1200, 1200); // a texture of its own
    ASSERT_TRUE(ground && ant && big);
    EXPECT_TRUE(ground->Opaque);
    EXPECT_FALSE(ground->InAtlas); // a texture of its own, drawn without blending
    EXPECT_FALSE(ant->Opaque);
    EXPECT_TRUE(big->Opaque);
    EXPECT_FALSE(big->InAtlas);
}

// The real game on a software renderer's 540x960 surface, frames drawn as the shell does.
class RendererSceneTest : public Harness {
protected:
    RendererSceneTest() {
        Font::Shutdown(); // no face left open by another test
        RenderSystem::Get().SetTextures(cache.get());
        Input::SetScreen(540, 960, 0.0f);
        Scenes::RegisterScenes(engine);
    }
    ~RendererSceneTest() override {
        engine.Clear();
        RenderSystem::Get().SetTextures(nullptr);
        Font::Shutdown();
        renderer.reset();
        cache.reset();
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
    }
    // One frame; true when it was drawn.
    bool Frame() {
        Step();
        RenderSystem::Get().Build(list, 540, 960);
        return renderer->Submit(list, RenderSystem::Get().ClearColor);
    }
    std::size_t FontFaces() {
        return Font::Get("quicksand").FaceCount() + Font::Get("comfortaa").FaceCount();
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    std::unique_ptr<TextureCache> cache = std::make_unique<TextureCache>(sdl);
    std::unique_ptr<Renderer> renderer = std::make_unique<Renderer>(sdl);
    DrawList list;
};

// The main menu: once it has settled, frames in which nothing moves are not drawn again,
// and a screen change draws at once.
TEST_F(RendererSceneTest, TheSettledMainMenuIsNotRedrawnAndOpeningAScreenIs) {
    engine.LoadScene(Scenes::LoaderSceneName);
    for (int i = 0; i < 60 * 8; ++i) {
        Frame(); // the logo, the menu's show animation, the pictures' exact sizes made
    }
    ASSERT_EQ(UIController::Instance->ActiveUI(), UIController::UIType::MainMenu);
    const long drawnBefore = renderer->DrawnFrames();
    int unchanged = 0;
    for (int i = 0; i < 120; ++i) {
        unchanged += Frame() ? 0 : 1;
    }
    EXPECT_GT(unchanged, 60) << "drawn " << renderer->DrawnFrames() - drawnBefore;
    UIController::Instance->DisplayUIOptions();
    EXPECT_TRUE(Frame());
}

// The loader's hold measures the fonts at the sizes the screens take: the main menu's
// first frames open no font face of their own.
TEST_F(RendererSceneTest, TheLogosHoldMeasuresTheFontsTheMenuLaysOutWith) {
    engine.LoadScene(Scenes::LoaderSceneName);
    for (int i = 0; i < 60 * 4; ++i) {
        Frame(); // the hold, short of its end
    }
    ASSERT_EQ(UIController::Instance.Get(), nullptr) << "the main scene is not up yet";
    const std::size_t opened = FontFaces();
    EXPECT_GT(opened, 20u);
    for (int i = 0; i < 60; ++i) {
        Frame(); // the main menu comes up, laid out, fitted and drawn
    }
    ASSERT_NE(UIController::Instance.Get(), nullptr);
    ASSERT_EQ(UIController::Instance->ActiveUI(), UIController::UIType::MainMenu);
    EXPECT_EQ(FontFaces(), opened);
}

// A sprite that grows as it falls (a jumper, a leaf) is drawn at every size between; it is
// rasterised at a few rungs of sizes only, each at most a fifth larger than drawn, so the
// atlas stops filling once they were made.
TEST_F(RendererSceneTest, ASpriteDrawnAtEverySizeIsRasterisedAtAFewOfThem) {
    auto* camera = SceneObject::Create("Camera")->AddComponent<Camera>();
    SpritePtr leaf = MakeSprite("art/leaf.svg", {1.0f, 1.0f});
    std::set<const Texture*> made;
    for (float px = 40.0f; px <= 320.0f; px += 1.0f) {
        const Texture* tex = camera->TextureFor(*leaf, px, px);
        ASSERT_NE(tex, nullptr);
        made.insert(tex);
        EXPECT_GE(static_cast<float>(tex->Width), px);
        EXPECT_LE(static_cast<float>(tex->Width), px * 1.2f + 8.0f);
    }
    EXPECT_LE(made.size(), 12u);
    const std::uint64_t content = cache->ContentVersion();
    for (float px = 320.0f; px >= 40.0f; px -= 0.5f) {
        camera->TextureFor(*leaf, px, px); // falling again: nothing new to make
    }
    EXPECT_EQ(cache->ContentVersion(), content);
}
} // namespace
