#include "scenes/GameScreens.h"
#include "scenes/GameWorld.h"
#include "scenes/MenuScreens.h"

#include "core/DataAssetLoader.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "ui/UIAnimator.h"
#include "ui/UIConfirm.h"
#include "ui/UIController.h"
#include "ui/UIInfo.h"
#include "ui/UIScreens.h"
#include "ui/UIScrollRectSnapScroll.h"
#include "ui/UIViewCoin.h"
#include "ui/UIViewScore.h"

#include <cstdio>
#include <string>

namespace {
// The palette: meadow greens, warm orange and coral accents, cream panels, dark brown text.
constexpr Color Cream{1.0f, 0.97f, 0.88f, 1.0f};
constexpr Color Brown{0.30f, 0.19f, 0.11f, 1.0f};
constexpr Color Meadow{0.42f, 0.68f, 0.30f, 1.0f};
constexpr Color Orange{0.97f, 0.60f, 0.22f, 1.0f};
constexpr Color Coral{0.95f, 0.45f, 0.38f, 1.0f};
constexpr Color Gold{1.0f, 0.82f, 0.25f, 1.0f};

std::string Css(const Color& c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", static_cast<int>(c.r * 255.0f + 0.5f),
                  static_cast<int>(c.g * 255.0f + 0.5f), static_cast<int>(c.b * 255.0f + 0.5f));
    return buf;
}

// A rounded panel with a soft shadow and a border, drawn for the size it is shown at so the
// corners stay round on wide buttons and tall panels alike. `radius` is a percentage of the
// shorter side (50 makes a pill).
SpritePtr RoundedSprite(const std::string& key, const Color& fill, const Color& border, float radius) {
    std::string fillCss = Css(fill);
    std::string borderCss = Css(border);
    return Sprite::FromGenerator(key, [fillCss, borderCss, radius](int w, int h) {
        float shorter = static_cast<float>(std::max(1, std::min(w, h)));
        float stroke = std::max(1.5f, shorter * 0.035f);
        float shadow = std::max(1.0f, shorter * 0.04f);
        float r = std::min(radius, 50.0f) / 100.0f * shorter;
        auto num = [](float v) { return std::to_string(v); };
        float x = stroke * 0.5f;
        float bodyW = static_cast<float>(w) - stroke;
        float bodyH = static_cast<float>(h) - stroke - shadow;
        float rr = std::min(r, std::min(bodyW, bodyH) * 0.5f);
        return "<svg xmlns='http://www.w3.org/2000/svg' width='" + std::to_string(w) + "' height='" +
               std::to_string(h) + "' viewBox='0 0 " + std::to_string(w) + " " + std::to_string(h) + "'>" +
               "<rect x='" + num(x) + "' y='" + num(x + shadow) + "' width='" + num(bodyW) + "' height='" +
               num(bodyH) + "' rx='" + num(rr) + "' fill='#000000' fill-opacity='0.18'/>" + "<rect x='" +
               num(x) + "' y='" + num(x) + "' width='" + num(bodyW) + "' height='" + num(bodyH) + "' rx='" +
               num(rr) + "' fill='" + fillCss + "' stroke='" + borderCss + "' stroke-width='" + num(stroke) +
               "'/></svg>";
    });
}

Text* Label(SceneObject* parent, const std::string& text, float size, const Color& color,
            bool title = false) {
    RectTransform* r = RectTransform::CreateStretched("Label", parent);
    auto* t = r->GetSceneObject().AddComponent<Text>();
    t->RaycastTarget = false;
    t->SetText(text);
    t->SetFontSize(size);
    t->SetColor(color);
    if (title) {
        t->SetFont("comfortaa");
    }
    return t;
}

Button* MakeButton(SceneObject* parent, const std::string& name, const std::string& caption,
                   glm::vec2 position, glm::vec2 size, const Color& fill, std::function<void()> onClick) {
    RectTransform* r = RectTransform::Create(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    auto* image = r->GetSceneObject().AddComponent<Image>();
    image->SetSprite(RoundedSprite("button-" + Css(fill), fill, Brown, 50.0f));
    auto* button = r->GetSceneObject().AddComponent<Button>();
    button->OnClick.AddListener(std::move(onClick));
    Text* t = Label(&r->GetSceneObject(), caption, size.y * 0.42f, Cream);
    t->SetBold(true);
    return button;
}

// A screen: a stretched object with the screen component and its animator, and a panel
// (its first child) of the given size, with a title.
template <typename S>
S* MakeScreen(SceneObject* canvas, const std::string& name, glm::vec2 panelSize, const std::string& title,
              SceneObject*& panelOut, bool fullScreen = false) {
    RectTransform* screen = RectTransform::CreateStretched(name, canvas);
    RectTransform* panel = fullScreen ? RectTransform::CreateStretched("Panel", &screen->GetSceneObject())
                                      : RectTransform::Create("Panel", &screen->GetSceneObject(),
                                                              {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, panelSize);
    if (!fullScreen) {
        panel->GetSceneObject().AddComponent<Image>()->SetSprite(RoundedSprite("panel", Cream, Brown, 10.0f));
    }
    if (!title.empty()) {
        RectTransform* t = RectTransform::Create("Title", &panel->GetSceneObject(), {0, 1}, {1, 1}, {0, -34},
                                                 {-20, 48}, {0.5f, 0.5f});
        Text* label =
            Label(&t->GetSceneObject(), title, fullScreen ? 38.0f : 30.0f, fullScreen ? Cream : Brown, true);
        (void)label;
    }
    screen->GetSceneObject().AddComponent<UIAnimator>();
    panelOut = &panel->GetSceneObject();
    return screen->GetSceneObject().AddComponent<S>();
}

UIController* C() {
    return UIController::Instance.Get();
}
} // namespace

Color PanelColor() {
    return Cream;
}

const char* ScreensOnlySceneName() {
    return "Screens";
}

void RegisterScreensOnlyScene(Engine& engine) {
    engine.RegisterScene(ScreensOnlySceneName(), [&engine](Scene&) { BuildScreens(engine); });
}

HudViews BuildScreens(Engine&) {
    HudViews views;
    SceneObject::Create("Event System")->AddComponent<EventSystem>();
    SceneObject* root = SceneObject::Create("UI Controller");
    root->AddComponent<RectTransform>();
    auto* controller = root->AddComponent<UIController>();

    RectTransform* canvasRect = RectTransform::CreateStretched("UI Canvas", root);
    SceneObject* canvas = &canvasRect->GetSceneObject();
    canvas->AddComponent<Canvas>();
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    scaler->ReferenceResolution = {480.0f, 320.0f};
    scaler->MatchWidthOrHeight = 0.5f;

    controller->SetUIBackgroundTemplate(MakeTemplate("UI Background", [](SceneObject& bg) {
        auto* r = bg.AddComponent<RectTransform>();
        // Oversized so it covers the screen below a panel that is scaled or moved.
        r->SetAnchorMin({0, 0});
        r->SetAnchorMax({1, 1});
        r->SetSizeDelta({400, 400});
        r->SetAnchoredPosition({0, -1000});
        bg.AddComponent<Image>()->SetColor({0.16f, 0.10f, 0.05f, 0.6f});
        bg.AddComponent<Button>()->SetInteractable(false);
    }));

    UIController::Screens s;
    SceneObject* panel = nullptr;

    s.Game = MakeScreen<UIGame>(canvas, "UI Game", {}, "", panel, true);
    {
        RectTransform* bar = RectTransform::Create("Top Bar", panel, {0, 1}, {1, 1}, {0, -28}, {-16, 48});
        bar->GetSceneObject().AddComponent<Image>()->SetSprite(RoundedSprite("bar", Meadow, Brown, 40.0f));
        Text* score = Label(&bar->GetSceneObject(), "0 m", 24.0f, Cream);
        score->SetBold(true);
        views.Score = score->GetSceneObject().AddComponent<UIViewScore>();
        views.Score->SetLabel(score);
        // Coins at the left of the bar: a gold coin and the count.
        RectTransform* coinIcon = RectTransform::Create("Coin Icon", &bar->GetSceneObject(), {0, 0.5f},
                                                        {0, 0.5f}, {26, 0}, {28, 28});
        coinIcon->GetSceneObject().AddComponent<Image>()->SetSprite(
            RoundedSprite("coin", Gold, Brown, 50.0f));
        RectTransform* coinText =
            RectTransform::Create("Coin Count", &bar->GetSceneObject(), {0, 0}, {0, 1}, {92, 0}, {90, 0});
        Text* coins = Label(&coinText->GetSceneObject(), "0", 22.0f, Cream);
        coins->SetBold(true);
        coins->SetAlignment(TextAnchor::MiddleLeft);
        views.Coin = coins->GetSceneObject().AddComponent<UIViewCoin>();
        views.Coin->SetLabel(coins);
        RectTransform* pause = RectTransform::Create("Pause Button", &bar->GetSceneObject(), {1, 0.5f},
                                                     {1, 0.5f}, {-28, 0}, {40, 40});
        pause->GetSceneObject().AddComponent<Image>()->SetSprite(
            RoundedSprite("pause", Orange, Brown, 90.0f));
        auto* pauseButton = pause->GetSceneObject().AddComponent<Button>();
        pauseButton->OnClick.AddListener([] { C()->DisplayUIPause(); });
        Label(&pause->GetSceneObject(), "II", 20.0f, Cream)->SetBold(true);
        s.Game->SetPauseButton(pauseButton);
    }

    s.MainMenu = MakeScreen<UIMainMenu>(canvas, "UI Main Menu", {280, 350}, "Clawmeadow", panel);
    MakeButton(panel, "Play", "Play", {0, 50}, {200, 50}, Orange, [] { C()->DisplayUIGame(); });
    MakeButton(panel, "Options", "Options", {-62, -10}, {116, 40}, Meadow, [] { C()->DisplayUIOptions(); });
    MakeButton(panel, "Credits", "Credits", {62, -10}, {116, 40}, Meadow, [] { C()->DisplayUICredits(); });
    MakeButton(panel, "Shop", "Shop", {-62, -62}, {116, 40}, Coral, [] { C()->DisplayUIShop(); });
    MakeButton(panel, "Missions", "Missions", {62, -62}, {116, 40}, Coral, [] { C()->DisplayUIMission(); });
    BuildMainMenuExtras(panel, s.MainMenu);

    auto simple = [&](auto* screen, const std::string& body) {
        (void)screen;
        RectTransform* b = RectTransform::Create("Body", panel, {0, 0}, {1, 1}, {0, 0}, {-40, -130});
        Label(&b->GetSceneObject(), body, 18.0f, Brown);
        MakeButton(panel, "Back", "Back", {0, -110}, {140, 40}, Meadow, [] { C()->UIHide(); });
    };
    s.Options = MakeScreen<UIOptions>(canvas, "UI Options",
                                      {MenuPanelSizes::OptionsWidth, MenuPanelSizes::OptionsHeight},
                                      "Options", panel);
    BuildOptionsContents(panel, s.Options);
    s.Credits = MakeScreen<UICredits>(canvas, "UI Credits",
                                      {MenuPanelSizes::CreditsWidth, MenuPanelSizes::CreditsHeight},
                                      "Credits", panel);
    BuildCreditsContents(panel, s.Credits);
    s.Shop = MakeScreen<UIShop>(canvas, "UI Shop", {MenuPanelSizes::ShopWidth, MenuPanelSizes::ShopHeight},
                                "Shop", panel);
    BuildShopContents(panel, s.Shop);
    s.Mission = MakeScreen<UIMission>(canvas, "UI Mission", {280, 290}, "Missions", panel);
    simple(s.Mission, "Score missions and rewards");

    s.Pause = MakeScreen<UIPause>(canvas, "UI Pause", {260, 220}, "Paused", panel);
    MakeButton(panel, "Resume", "Resume", {0, 10}, {180, 46}, Orange, [] { C()->UIHide(); });
    MakeButton(panel, "Home", "Home", {0, -52}, {180, 40}, Meadow, [] { C()->DisplayUIMainMenu(); });

    s.GameOver = MakeScreen<UIGameOver>(canvas, "UI Game Over", {280, 260}, "Game Over", panel);
    MakeButton(panel, "Play Again", "Play again", {0, -20}, {200, 46}, Orange, [] { C()->DisplayUIGame(); });
    MakeButton(panel, "Home", "Home", {0, -80}, {160, 40}, Meadow, [] { C()->DisplayUIMainMenu(); });

    s.Tutorial = BuildTutorialScreen(canvas, views.TutorialMissionTexts);

    // The dialogs are last: drawn over every other screen.
    s.Confirm = MakeScreen<UIConfirm>(canvas, "UI Confirm", {280, 200}, "", panel);
    {
        RectTransform* t = RectTransform::Create("Title", panel, {0, 1}, {1, 1}, {0, -32}, {-20, 44});
        Text* title = Label(&t->GetSceneObject(), "", 28.0f, Brown, true);
        RectTransform* b = RectTransform::Create("Content", panel, {0, 0}, {1, 1}, {0, 10}, {-40, -110});
        Text* content = Label(&b->GetSceneObject(), "", 19.0f, Brown);
        UIConfirm* confirm = s.Confirm;
        MakeButton(panel, "Yes", "Yes", {-64, -62}, {112, 40}, Orange, [confirm] { confirm->Yes(); });
        MakeButton(panel, "No", "No", {64, -62}, {112, 40}, Meadow, [] { C()->UIHide(); });
        s.Confirm->SetLabels(title, content);
    }
    s.Info = MakeScreen<UIInfo>(canvas, "UI Info", {280, 190}, "", panel);
    {
        RectTransform* t = RectTransform::Create("Title", panel, {0, 1}, {1, 1}, {0, -32}, {-20, 44});
        Text* title = Label(&t->GetSceneObject(), "", 28.0f, Brown, true);
        RectTransform* b = RectTransform::Create("Content", panel, {0, 0}, {1, 1}, {0, 10}, {-40, -110});
        Text* content = Label(&b->GetSceneObject(), "", 19.0f, Brown);
        Button* ok = MakeButton(panel, "OK", "OK", {0, -66}, {140, 42}, Orange, [] { C()->UIHide(); });
        s.Info->SetLabels(title, content, ok);
    }
    controller->SetScreens(s);
    return views;
}
