#include "scenes/GameScreens.h"

#include "scenes/GameWorld.h"
#include "scenes/MenuScreens.h"
#include "scenes/Palette.h"

#include "core/AssetController.h"
#include "scenes/MissionScreen.h"

#include "ads/CrossPromotion.h"
#include "ads/RewardedVideoOffer.h"
#include "ads/UIMarketingController.h"
#include "animators/Animators.h"
#include "camera/CameraController.h"
#include "core/DataAssetLoader.h"
#include "input/InputController.h"
#include "input/TessikJoystick.h"
#include "platform/engine/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/SafeArea.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "ui/UIAnimator.h"
#include "ui/UIConfirm.h"
#include "ui/UIController.h"
#include "ui/UIFit.h"
#include "ui/UIFocus.h"
#include "ui/UIInfo.h"
#include "ui/UIScreens.h"
#include "ui/UIScrollRectSnapScroll.h"
#include "ui/UIViewCoin.h"
#include "ui/UIViewScore.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {
using Palette::Brown;
using Palette::Coral;
using Palette::Cream;
using Palette::Css;
using Palette::DeepOrange;
using Palette::Gold;
using Palette::Meadow;
using Palette::Orange;

// A rounded panel with a soft shadow and a border, drawn for the size it is shown at so the
// corners stay round on wide buttons and tall panels alike. `radius` is a percentage of the
// shorter side (50 makes a pill).
SpritePtr RoundedSprite(const std::string& key, const Color& fill, const Color& border, float radius) {
    std::string fillCss = Css(fill);
    std::string borderCss = Css(border);
    return Sprite::FromGenerator(key, [fillCss, borderCss, radius](int w, int h) {
        float shorter = static_cast<float>(std::max(1, std::min(w, h)));
        // The outline and shadow grow with the shape but stay a fine line on large panels.
        float stroke = std::clamp(shorter * 0.03f, 1.5f, 9.0f);
        float shadow = std::clamp(shorter * 0.035f, 1.0f, 10.0f);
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

// A label on one line that shrinks to its rectangle's width (titles, captions).
Text* FittedLabel(SceneObject* parent, const std::string& text, float size, const Color& color,
                  bool title = false) {
    Text* t = Label(parent, text, size, color, title);
    t->SetWrap(false);
    t->GetSceneObject().AddComponent<UITextFit>();
    return t;
}

// A wrapped label whose font shrinks until the block fits its rectangle's height.
Text* FittedBlock(SceneObject* parent, const std::string& text, float size, const Color& color) {
    Text* t = Label(parent, text, size, color);
    t->GetSceneObject().AddComponent<UITextFit>();
    return t;
}

// The top-right corner the rewarded-video control covers over the menus.
constexpr glm::vec2 RewardControlCorner{58.0f, 58.0f};

// Where a button sits in its card: its centre is `position` from the anchor point.
constexpr glm::vec2 Middle{0.5f, 0.5f};
constexpr glm::vec2 Bottom{0.5f, 0.0f};
constexpr glm::vec2 Top{0.5f, 1.0f};
// Units between a card's bottom edge and its bottom buttons: clear of the outline and
// the shadow at every size the card is drawn at.
constexpr float BottomInset = 24.0f;

Button* MakeButton(SceneObject* parent, const std::string& name, const std::string& caption,
                   glm::vec2 position, glm::vec2 size, const Color& fill, std::function<void()> onClick,
                   glm::vec2 anchor = Middle) {
    RectTransform* r = RectTransform::Create(name, parent, anchor, anchor, position, size);
    auto* image = r->GetSceneObject().AddComponent<Image>();
    image->SetSprite(RoundedSprite("button-" + Css(fill), fill, Brown, 50.0f));
    auto* button = r->GetSceneObject().AddComponent<Button>();
    button->OnClick.AddListener(std::move(onClick));
    RectTransform* c = RectTransform::Create("Caption", &r->GetSceneObject(), {0, 0}, {1, 1}, {0, 0},
                                             {-std::min(size.y * 0.5f, size.x * 0.2f), 0});
    Text* t = FittedLabel(&c->GetSceneObject(), caption, size.y * 0.42f, Cream);
    t->SetBold(true);
    return button;
}

// A button whose bottom edge keeps the bottom inset from its card's bottom edge.
Button* BottomButton(SceneObject* card, const std::string& name, const std::string& caption, float x,
                     glm::vec2 size, const Color& fill, std::function<void()> onClick) {
    return MakeButton(card, name, caption, {x, BottomInset + size.y * 0.5f}, size, fill, std::move(onClick),
                      Bottom);
}

// A screen: a stretched object with the screen component and its animator, and a panel
// (its first child, which the transitions move and scale) of the designed size. Inside the
// panel, the card is the visible body: it fills the panel and scales itself down when the
// canvas is too small for it (UIPanelFit), so every screen fits any phone shape. Its
// contents are placed in the card; the title is one line that shrinks to fit.
template <typename S>
S* MakeScreen(SceneObject* canvas, const std::string& name, glm::vec2 panelSize, const std::string& title,
              SceneObject*& cardOut, bool fullScreen = false) {
    RectTransform* screen = RectTransform::CreateStretched(name, canvas);
    SceneObject* card = nullptr;
    if (fullScreen) {
        card = &RectTransform::CreateStretched("Panel", &screen->GetSceneObject())->GetSceneObject();
    } else {
        RectTransform* panel =
            RectTransform::Create("Panel", &screen->GetSceneObject(), Middle, Middle, {0, 0}, panelSize);
        card = &RectTransform::CreateStretched("Card", &panel->GetSceneObject())->GetSceneObject();
        card->AddComponent<Image>()->SetSprite(RoundedSprite("panel", Cream, Brown, 10.0f));
        card->AddComponent<UIPanelFit>();
    }
    if (!title.empty()) {
        RectTransform* t = RectTransform::Create("Title", card, {0, 1}, {1, 1}, {0, -36}, {-36, 44});
        FittedLabel(&t->GetSceneObject(), title, fullScreen ? 38.0f : 30.0f, fullScreen ? Cream : Brown,
                    true);
    }
    screen->GetSceneObject().AddComponent<UIAnimator>();
    cardOut = card;
    return screen->GetSceneObject().AddComponent<S>();
}

UIController* C() {
    return UIController::Instance.Get();
}

// Pulses a heart while "Scale" is set (the last one left), faster and larger while
// "Alert" is set (one left).
Animator* AddHeartAnimator(SceneObject& heart) {
    auto* a = heart.AddComponent<Animator>();
    Ref<SceneObject> node(&heart);
    auto rest = [node] { node->GetTransform().SetLocalScale(glm::vec3(1.0f)); };
    a->AddState("Idle", {rest, nullptr, nullptr});
    a->AddState("Scale", {nullptr,
                          [node](float t) {
                              float s = 1.0f + 0.12f * std::sin(t * 6.0f);
                              node->GetTransform().SetLocalScale(glm::vec3(s, s, 1));
                          },
                          rest});
    a->AddState("Alert", {nullptr,
                          [node](float t) {
                              float s = 1.0f + 0.25f * std::abs(std::sin(t * 10.0f));
                              node->GetTransform().SetLocalScale(glm::vec3(s, s, 1));
                          },
                          rest});
    a->AddTransition("", "Alert", Animator::When("Alert", true));
    a->AddTransition("Alert", "Idle", Animator::When("Alert", false));
    a->AddTransition("Idle", "Scale", Animator::When("Scale", true));
    a->AddTransition("Scale", "Idle", Animator::When("Scale", false));
    return a;
}

// Places the HUD's rows for the shape of the screen. Upright, they stack under the bar:
// hearts and coins, then the mission line and the notice. Lying down, where height is
// scarce and the creature sits close below the top, the hearts and coins move into the
// bar at its two ends, the mission line narrows under it and the notice moves to the
// bottom edge, so the middle of the view stays free. Runs only when the shape changes.
class HudLayout : public Component, public ILayoutController {
public:
    struct Rects {
        Ref<RectTransform> Score, Hearts, Coins, Line, Notice;
    };
    explicit HudLayout(Rects rects) : _r(std::move(rects)) {}
    bool DependsOnChildren() const override { return false; }
    void SetLayout(RectTransform& self) override {
        const UIRect& area = self.Rect();
        const int wide = area.Width > area.Height * 1.15f ? 1 : 0;
        if (wide == _wide) {
            return;
        }
        _wide = wide;
        RectTransform* score = _r.Score.Get();
        RectTransform* hearts = _r.Hearts.Get();
        RectTransform* coins = _r.Coins.Get();
        RectTransform* line = _r.Line.Get();
        RectTransform* notice = _r.Notice.Get();
        if (!score || !hearts || !coins || !line || !notice) {
            return;
        }
        if (wide) {
            score->SetAnchoredPosition({-30, 0});
            score->SetSizeDelta({-260, -6});
            hearts->SetAnchoredPosition({16, -15});
            coins->SetAnchoredPosition({-62, -15});
            // From the left edge to a little past the screen's middle: the rest of the row
            // under the bar is left to the meadow.
            line->SetAnchorMin({0, 1});
            line->SetAnchorMax({0, 1});
            line->SetPivot({0, 0.5f});
            line->SetSizeDelta({std::min(420.0f, area.Width * 0.5f + 24.0f), 34});
            line->SetAnchoredPosition({8, -76});
            notice->SetAnchorMin({0.5f, 0});
            notice->SetAnchorMax({0.5f, 0});
            // Just above the bottom edge: the HUD is laid out above the banner's strip.
            notice->SetAnchoredPosition({0, 28});
        } else {
            score->SetAnchoredPosition({0, 0});
            score->SetSizeDelta({-112, -6});
            hearts->SetAnchoredPosition({10, -62});
            coins->SetAnchoredPosition({-8, -62});
            line->SetAnchorMin({0, 1});
            line->SetAnchorMax({1, 1});
            line->SetPivot({0.5f, 0.5f});
            line->SetSizeDelta({-16, 34});
            line->SetAnchoredPosition({0, -114});
            notice->SetAnchorMin({0.5f, 1});
            notice->SetAnchorMax({0.5f, 1});
            notice->SetAnchoredPosition({0, -152});
        }
    }

private:
    Rects _r;
    int _wide = -1;
};

// A heart does not vanish from one frame to the next: when one goes (the player hides it), a
// copy in its place swells and fades for a moment, on real time (it plays out also when
// the game stops at once, as at game over).
class HeartLossView : public Component {
public:
    struct Heart {
        Ref<SceneObject> Shown;
        Ref<Image> Ghost;
    };
    static constexpr float Seconds = 0.5f;
    explicit HeartLossView(std::vector<Heart> hearts) : _hearts(std::move(hearts)), _state(_hearts.size()) {}
    void LateUpdate() override {
        const float dt = Time::UnscaledDeltaTime();
        for (std::size_t i = 0; i < _hearts.size(); ++i) {
            SceneObject* shown = _hearts[i].Shown.Get();
            Image* ghost = _hearts[i].Ghost.Get();
            if (!shown || !ghost) {
                continue;
            }
            State& st = _state[i];
            const bool now = shown->ActiveSelf();
            if (st.WasShown && !now) {
                st.Time = 0.0f; // just lost
                ghost->GetSceneObject().SetActive(true);
            } else if (now && ghost->GetSceneObject().ActiveSelf()) {
                st.Time = Seconds; // a new run gave it back
            }
            st.WasShown = now;
            if (!ghost->GetSceneObject().ActiveSelf()) {
                continue;
            }
            st.Time += dt;
            const float t = std::clamp(st.Time / Seconds, 0.0f, 1.0f);
            if (t >= 1.0f) {
                ghost->GetSceneObject().SetActive(false);
                continue;
            }
            const float scale = 1.0f + 0.8f * t;
            ghost->GetTransform().SetLocalScale({scale, scale, 1.0f});
            Color c = ghost->GetColor();
            c.a = 1.0f - t * t;
            ghost->SetColor(c);
        }
    }

private:
    struct State {
        bool WasShown = true;
        float Time = Seconds;
    };
    std::vector<Heart> _hearts;
    std::vector<State> _state;
};

// Tells the camera which part of the screen the game's overlays leave uncovered, so it keeps
// the creature, and what comes at it, in view: the part the notch, the home indicator and
// the banner leave free, less the HUD's rows, the tutorial's card and the joystick while
// the game screen is up. Worked out again only when one of them moved.
class CameraViewArea : public Component {
public:
    static constexpr int MaxCovers = 10;
    void SetCovers(std::vector<Ref<RectTransform>> covers) { _covers = std::move(covers); }

    void LateUpdate() override {
        CameraController* camera = CameraController::Instance.Get();
        UIController* ui = UIController::Instance.Get();
        if (!camera || !ui) {
            return;
        }
        ScreenBox area;
        SafeAreaRect::ScreenRect(UIController::ContentInsets(), area.Min.x, area.Min.y, area.Max.x,
                                 area.Max.y);
        ScreenBox covers[MaxCovers];
        int n = 0;
        const UIController::UIType active = ui->ActiveUI();
        const bool inGame = active == UIController::UIType::Game ||
                            active == UIController::UIType::Tutorial || active == UIController::UIType::Pause;
        if (inGame) {
            for (const Ref<RectTransform>& r : _covers) {
                RectTransform* rect = r.Get();
                if (n < MaxCovers && rect && rect->GetSceneObject().ActiveInHierarchy() &&
                    rect->LaidOutBy()) {
                    glm::vec2 c[4];
                    rect->GetScreenCorners(c);
                    covers[n++] = {glm::min(glm::min(c[0], c[1]), glm::min(c[2], c[3])),
                                   glm::max(glm::max(c[0], c[1]), glm::max(c[2], c[3]))};
                }
            }
            InputController* input = InputController::Instance.Get();
            TessikJoystick* stick = input ? input->Joystick(0) : nullptr;
            if (n < MaxCovers && stick && stick->Configuration() &&
                stick->GetSceneObject().ActiveInHierarchy()) {
                const glm::vec2 half = stick->BaseSize() * TessikJoystick::CanvasScaleFactor() * 0.5f;
                covers[n++] = {stick->Center() - half, stick->Center() + half};
            }
        }
        bool same = n == _count && area == _area;
        for (int i = 0; same && i < n; ++i) {
            same = covers[i] == _last[i];
        }
        if (same && camera->ViewArea() == _view) {
            return;
        }
        _area = area;
        _count = n;
        std::copy(covers, covers + n, _last);
        _view = LargestClearBox(area, covers, n);
        camera->SetViewArea(_view);
    }

private:
    std::vector<Ref<RectTransform>> _covers;
    ScreenBox _area;
    ScreenBox _last[MaxCovers];
    int _count = -1;
    ScreenBox _view;
};

// The HUD, laid out from the top edge so it fits any width from 4:3 to 21:9 and beyond:
// a bar with the score in the middle and the pause button at its right; below it the
// hearts at the left and the coins at the right; then the mission line with its count,
// and the notice of a mission completed during the run.
// While the tutorial's card is up it shows the step's own mission: the HUD's mission line
// goes until the tutorial screen closes, rather than lie under the card.
class HudDuringTutorial : public Component {
public:
    explicit HudDuringTutorial(Ref<SceneObject> line) : _line(std::move(line)) {}
    void Update() override {
        UIController* ui = UIController::Instance.Get();
        SceneObject* line = _line.Get();
        if (!ui || !line) {
            return;
        }
        const bool tutorial = ui->ActiveUI() == UIController::UIType::Tutorial;
        if (tutorial == line->ActiveSelf()) {
            line->SetActive(!tutorial);
        }
    }

private:
    Ref<SceneObject> _line;
};

void BuildHud(SceneObject* panel, UIGame* game, HudViews& views, std::vector<Ref<RectTransform>>& covers) {
    RectTransform* bar = RectTransform::Create("Top Bar", panel, {0, 1}, {1, 1}, {0, -30}, {-16, 48});
    bar->GetSceneObject().AddComponent<Image>()->SetSprite(RoundedSprite("bar", Meadow, Brown, 40.0f));
    RectTransform* scoreRect =
        RectTransform::Create("Score", &bar->GetSceneObject(), {0, 0}, {1, 1}, {0, 0}, {-112, -6});
    Text* score = FittedLabel(&scoreRect->GetSceneObject(), "0 m", 26.0f, Cream);
    score->SetBold(true);
    views.Score = score->GetSceneObject().AddComponent<UIViewScore>();
    views.Score->SetLabel(score);
    views.ScoreTextObject = &scoreRect->GetSceneObject();
    RectTransform* pause = RectTransform::Create("Pause Button", &bar->GetSceneObject(), {1, 0.5f}, {1, 0.5f},
                                                 {-26, 0}, {38, 38});
    pause->GetSceneObject().AddComponent<Image>()->SetSprite(RoundedSprite("pause", Orange, Brown, 50.0f));
    auto* pauseButton = pause->GetSceneObject().AddComponent<Button>();
    pauseButton->OnClick.AddListener([] { C()->DisplayUIPause(); });
    for (float x : {-5.0f, 5.0f}) { // the two bars of the pause sign
        RectTransform* line =
            RectTransform::Create("Pause Sign", &pause->GetSceneObject(), Middle, Middle, {x, 0}, {5, 16});
        Image* sign = line->GetSceneObject().AddComponent<Image>();
        sign->SetColor(Cream);
        sign->RaycastTarget = false;
    }

    // Hearts at the left, below the bar, each over the dim mark of its place, so the player
    // sees how many are gone; a heart lost swells and fades from its place.
    RectTransform* hearts =
        RectTransform::Create("Hearts", panel, {0, 1}, {0, 1}, {10, -62}, {86, 30}, {0, 1});
    views.HeartContainerObject = &hearts->GetSceneObject();
    std::vector<HeartLossView::Heart> losses;
    for (int i = 0; i < 3; ++i) {
        const glm::vec2 at{14.0f + 28.0f * i, 0};
        RectTransform* slot = RectTransform::Create(
            "Heart Slot " + std::to_string(i), &hearts->GetSceneObject(), {0, 0.5f}, {0, 0.5f}, at, {22, 22});
        Image* mark = slot->GetSceneObject().AddComponent<Image>();
        mark->SetSprite(Sprite::FromFile("art/heart.svg"));
        mark->SetColor({Brown.r, Brown.g, Brown.b, 0.35f});
        mark->RaycastTarget = false;
        RectTransform* h = RectTransform::Create("Heart " + std::to_string(i), &hearts->GetSceneObject(),
                                                 {0, 0.5f}, {0, 0.5f}, at, {26, 26});
        Image* heart = h->GetSceneObject().AddComponent<Image>();
        heart->SetSprite(Sprite::FromFile("art/heart.svg"));
        heart->RaycastTarget = false;
        views.Hearts.emplace_back(&h->GetSceneObject());
        views.HeartAnimators.emplace_back(AddHeartAnimator(h->GetSceneObject()));
        losses.push_back({Ref<SceneObject>(&h->GetSceneObject()), {}});
    }
    // The hearts going, drawn over the ones still there.
    for (int i = 0; i < 3; ++i) {
        RectTransform* g = RectTransform::Create("Heart Lost " + std::to_string(i), &hearts->GetSceneObject(),
                                                 {0, 0.5f}, {0, 0.5f}, {14.0f + 28.0f * i, 0}, {26, 26});
        Image* ghost = g->GetSceneObject().AddComponent<Image>();
        ghost->SetSprite(Sprite::FromFile("art/heart.svg"));
        ghost->RaycastTarget = false;
        g->GetSceneObject().SetActive(false);
        losses[static_cast<std::size_t>(i)].Ghost = Ref<Image>(ghost);
    }
    hearts->GetSceneObject().AddComponent<HeartLossView>(std::move(losses));

    // Coins at the right, below the bar: a gold coin and the count in a pill.
    RectTransform* coinPill =
        RectTransform::Create("Coins", panel, {1, 1}, {1, 1}, {-8, -62}, {100, 30}, {1, 1});
    coinPill->GetSceneObject().AddComponent<Image>()->SetSprite(RoundedSprite("coins", Meadow, Brown, 50.0f));
    RectTransform* coinIcon = RectTransform::Create("Coin Icon", &coinPill->GetSceneObject(), {0, 0.5f},
                                                    {0, 0.5f}, {16, 1}, {22, 22});
    coinIcon->GetSceneObject().AddComponent<Image>()->SetSprite(RoundedSprite("coin", Gold, Brown, 50.0f));
    RectTransform* coinText =
        RectTransform::Create("Coin Count", &coinPill->GetSceneObject(), {0, 0}, {1, 1}, {15, 1}, {-42, -4});
    Text* coins = FittedLabel(&coinText->GetSceneObject(), "0", 20.0f, Cream);
    coins->SetBold(true);
    coins->SetAlignment(TextAnchor::MiddleLeft);
    views.Coin = coins->GetSceneObject().AddComponent<UIViewCoin>();
    views.Coin->SetLabel(coins);

    // The mission line: the description at the left, the count and target at the right.
    RectTransform* line = RectTransform::Create("Mission Line", panel, {0, 1}, {1, 1}, {0, -114}, {-16, 34});
    // A dark band like the tutorial's: the count's green flash reads on it as well as the words.
    line->GetSceneObject().AddComponent<Image>()->SetSprite(
        RoundedSprite("mission-line", Brown, Brown, 50.0f));
    RectTransform* content = RectTransform::Create("Mission Content", &line->GetSceneObject(), {0, 0}, {1, 1},
                                                   {-42, 0}, {-128, -6});
    Text* contentText = FittedLabel(&content->GetSceneObject(), "", 16.0f, Cream);
    contentText->SetAlignment(TextAnchor::MiddleLeft);
    RectTransform* current = RectTransform::Create("Mission Current Counter", &line->GetSceneObject(), {1, 0},
                                                   {1, 1}, {-58, 0}, {44, -6}, {1, 0.5f});
    Text* currentText = FittedLabel(&current->GetSceneObject(), "", 16.0f, Gold);
    currentText->SetBold(true);
    currentText->SetAlignment(TextAnchor::MiddleRight);
    RectTransform* max = RectTransform::Create("Mission Max Counter", &line->GetSceneObject(), {1, 0}, {1, 1},
                                               {-12, 0}, {46, -6}, {1, 0.5f});
    Text* maxText = FittedLabel(&max->GetSceneObject(), "", 16.0f, Cream);
    maxText->SetAlignment(TextAnchor::MiddleLeft);

    // The notice of a mission completed during the run, a dark pill with gold words under the
    // line (they flash light green, which reads on the dark pill too).
    RectTransform* notice =
        RectTransform::Create("Mission Complete Notice", panel, {0.5f, 1}, {0.5f, 1}, {0, -152}, {200, 32});
    notice->GetSceneObject().AddComponent<Image>()->SetSprite(RoundedSprite("notice", Brown, Gold, 50.0f));
    RectTransform* noticeLabel =
        RectTransform::Create("Label", &notice->GetSceneObject(), {0, 0}, {1, 1}, {0, 1}, {-24, -4});
    Text* noticeText = FittedLabel(&noticeLabel->GetSceneObject(), "Mission complete!", 18.0f, Gold);
    noticeText->SetBold(true);
    notice->GetSceneObject().SetActive(false);

    panel->AddComponent<HudLayout>(HudLayout::Rects{Ref<RectTransform>(scoreRect), Ref<RectTransform>(hearts),
                                                    Ref<RectTransform>(coinPill), Ref<RectTransform>(line),
                                                    Ref<RectTransform>(notice)});
    panel->AddComponent<HudDuringTutorial>(Ref<SceneObject>(&line->GetSceneObject()));
    // What the camera keeps the creature clear of.
    for (RectTransform* r : {bar, hearts, coinPill, line, notice}) {
        covers.emplace_back(r);
    }

    UIGame::Parts parts;
    parts.PauseButton = pauseButton;
    parts.MissionContentText = contentText;
    parts.MissionCurrentCounterText = currentText;
    parts.MissionMaxCounterText = maxText;
    parts.MissionCompleteText = noticeText;
    parts.MissionCompleteObject = &notice->GetSceneObject();
    game->SetParts(parts);
}

// Arranges the game-over card for the shape of the screen. Upright, everything stacks in a
// tall card: the score, the best, the list of the last ten and the two buttons. Lying
// down, the card is wide instead, with the score, the best and the buttons on the left and
// the list on the right, so it keeps a readable size on short screens. Runs only when the
// shape changes.
class GameOverLayout : public Component, public ILayoutController {
public:
    struct Rects {
        Ref<RectTransform> Panel, Score, Best, List, PlayAgain, Home;
    };
    explicit GameOverLayout(Rects rects) : _r(std::move(rects)) {}
    bool DependsOnChildren() const override { return false; }
    void SetLayout(RectTransform& self) override {
        const UIRect& area = self.Rect();
        const int wide = area.Width > area.Height * 1.15f ? 1 : 0;
        if (wide == _wide) {
            return;
        }
        RectTransform* panel = _r.Panel.Get();
        RectTransform* score = _r.Score.Get();
        RectTransform* best = _r.Best.Get();
        RectTransform* list = _r.List.Get();
        RectTransform* play = _r.PlayAgain.Get();
        RectTransform* home = _r.Home.Get();
        if (!panel || !score || !best || !list || !play || !home) {
            return;
        }
        _wide = wide;
        auto place = [](RectTransform* r, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 position,
                        glm::vec2 size) {
            r->SetAnchorMin(anchorMin);
            r->SetAnchorMax(anchorMax);
            r->SetAnchoredPosition(position);
            r->SetSizeDelta(size);
        };
        if (wide) {
            panel->SetSizeDelta({520, 250});
            place(score, {0, 1}, {0.5f, 1}, {4, -84}, {-28, 36});
            place(best, {0, 1}, {0.5f, 1}, {4, -112}, {-28, 24});
            place(list, {0.5f, 1}, {1, 1}, {-8, -68}, {-28, 136});
            place(play, {0.25f, 0}, {0.25f, 0}, {4, BottomInset + 48 + 22}, {170, 42});
            place(home, {0.25f, 0}, {0.25f, 0}, {4, BottomInset + 20}, {170, 40});
        } else {
            panel->SetSizeDelta({300, 344});
            place(score, {0, 1}, {1, 1}, {0, -76}, {-36, 36});
            place(best, {0, 1}, {1, 1}, {0, -106}, {-36, 24});
            place(list, {0, 1}, {1, 1}, {0, -124}, {-36, 136});
            place(play, Bottom, Bottom, {-54, BottomInset + 22}, {156, 44});
            place(home, Bottom, Bottom, {82, BottomInset + 22}, {96, 44});
        }
    }

private:
    Rects _r;
    int _wide = -1;
};

// The game-over card: the run's score and the best, the last ten scores in two columns
// (newest first, the newest in orange), and the buttons to play again or go home.
void BuildGameOver(SceneObject* card, UIGameOver* screen) {
    RectTransform* scoreRect = RectTransform::Create("Score", card, {0, 1}, {1, 1}, {0, -76}, {-36, 36});
    Text* score = FittedLabel(&scoreRect->GetSceneObject(), "", 26.0f, Brown);
    score->SetBold(true);
    RectTransform* bestRect = RectTransform::Create("Best Score", card, {0, 1}, {1, 1}, {0, -106}, {-36, 24});
    Text* best = FittedLabel(&bestRect->GetSceneObject(), "", 18.0f, DeepOrange);
    best->SetBold(true);

    RectTransform* box =
        RectTransform::Create("Last Scores", card, {0, 1}, {1, 1}, {0, -124}, {-36, 136}, {0.5f, 1.0f});
    box->GetSceneObject().AddComponent<Image>()->SetSprite(
        RoundedSprite("score-box", Color{0.95f, 0.89f, 0.74f, 1.0f}, Brown, 14.0f));
    RectTransform* caption =
        RectTransform::Create("Caption", &box->GetSceneObject(), {0, 1}, {1, 1}, {0, -14}, {-20, 20});
    FittedLabel(&caption->GetSceneObject(), "Last ten runs", 14.0f, Brown)->SetBold(true);
    UIGameOver::Parts parts;
    parts.ScoreText = score;
    parts.HighScoreText = best;
    for (int i = 0; i < 10; ++i) {
        const int column = i / 5;
        const int row = i % 5;
        RectTransform* r = RectTransform::Create(
            "Last Score " + std::to_string(i + 1), &box->GetSceneObject(), {column * 0.5f, 1},
            {column * 0.5f + 0.5f, 1}, {column == 0 ? 6.0f : 0.0f, -36.0f - 20.0f * row}, {-18, 20});
        Text* t = FittedLabel(&r->GetSceneObject(), "", 15.0f, Brown);
        t->SetAlignment(TextAnchor::MiddleLeft);
        parts.LastScoreTexts.push_back(t);
    }
    screen->SetParts(parts);
    screen->SetWords("Score", "Best");
    screen->NewestScoreColor = DeepOrange;
    screen->ScoreColor = Brown;
    screen->EmptyScoreColor = Color{Brown.r, Brown.g, Brown.b, 0.45f};

    Button* play =
        BottomButton(card, "Play Again", "Play again", -54, {156, 44}, Orange, [] { C()->DisplayUIGame(); });
    Button* home = BottomButton(card, "Home", "Home", 82, {96, 44}, Meadow, [] { C()->DisplayUIMainMenu(); });
    screen->SetFocusOrder({play, home});
    SceneObject* screenObject = card->Parent()->Parent();
    screenObject->AddComponent<GameOverLayout>(
        GameOverLayout::Rects{Ref<RectTransform>(RectOf(card->Parent())), Ref<RectTransform>(scoreRect),
                              Ref<RectTransform>(bestRect), Ref<RectTransform>(box),
                              Ref<RectTransform>(RectOf(&play->GetSceneObject())),
                              Ref<RectTransform>(RectOf(&home->GetSceneObject()))});
}
// The focus mark of keys and gamepads: a gold ring with the art's brown outline on both
// sides, a little outside the control, its corners following the control's (a pill round
// a button, gently rounded round a card). Drawn for the size and the density it is shown at.
SpritePtr FocusRing(float roundness, int padPixels, int strokePixels) {
    const std::string gold = Css(Gold), brown = Css(Brown);
    const std::string key = "focus-ring-" + std::to_string(static_cast<int>(roundness * 100.0f + 0.5f)) +
                            "-" + std::to_string(padPixels) + "-" + std::to_string(strokePixels);
    return Sprite::FromGenerator(key, [=](int w, int h) {
        const float shorter = static_cast<float>(std::max(1, std::min(w, h)));
        const float pad = static_cast<float>(padPixels);
        const float s = static_cast<float>(strokePixels);
        // The control's own corner, grown by the gap between it and the ring.
        const float r =
            std::min(shorter * 0.5f, roundness * std::max(0.0f, shorter - 2.0f * pad) + pad) - s * 0.5f;
        auto num = [](float v) { return std::to_string(v); };
        auto ring = [&](const std::string& colour, float width) {
            return "<rect x='" + num(s * 0.5f) + "' y='" + num(s * 0.5f) + "' width='" +
                   num(static_cast<float>(w) - s) + "' height='" + num(static_cast<float>(h) - s) + "' rx='" +
                   num(std::max(0.0f, r)) + "' fill='none' stroke='" + colour + "' stroke-width='" +
                   num(width) + "'/>";
        };
        return "<svg xmlns='http://www.w3.org/2000/svg' width='" + std::to_string(w) + "' height='" +
               std::to_string(h) + "'>" + ring(brown, s) + ring(gold, s * 0.6f) + "</svg>";
    });
}

void BuildFocusMark(SceneObject* canvas, EventSystem* events) {
    constexpr float Padding = 5.0f; // units between a control and the ring
    constexpr float Stroke = 4.5f;  // units of the ring's width
    RectTransform* mark = RectTransform::Create("Focus Mark", canvas);
    auto* ring = mark->GetSceneObject().AddComponent<Image>();
    ring->RaycastTarget = false;
    events->SetFocusMark(mark, Padding);
    events->OnFocusMarkMoved = [ring](RectTransform& markRect, const Selectable& target) {
        const Canvas* on = markRect.LaidOutBy();
        const RectTransform* targetRect = RectOf(&target.GetSceneObject());
        const Canvas* targetCanvas = targetRect ? targetRect->LaidOutBy() : nullptr;
        const float scale = targetCanvas ? targetCanvas->ScaleFactor() : on ? on->ScaleFactor() : 1.0f;
        ring->SetSprite(FocusRing(target.FocusRoundness, static_cast<int>(std::lround(Padding * scale)),
                                  std::max(2, static_cast<int>(std::lround(Stroke * scale)))));
    };
}
} // namespace

Color PanelColor() {
    return Cream;
}

const char* ScreensOnlySceneName() {
    return "Screens";
}

void RegisterScreensOnlyScene(Engine& engine) {
    engine.RegisterScene(ScreensOnlySceneName(), [&engine](Scene&) {
        // The shop's cards and the tutorial read their tables even without the game.
        AssetController::Assets assets;
        assets.ShopItemAsset =
            DataAssetLoader::LoadShopItemAssetOrBuiltIn(DataAssetLoader::DataFolder() + "/shop_items.json");
        assets.TutorialAsset =
            DataAssetLoader::LoadTutorialAssetOrBuiltIn(DataAssetLoader::DataFolder() + "/tutorial.json");
        SceneObject::Create("Asset Controller")->AddComponent<AssetController>(std::move(assets));
        BuildScreens(engine);
    });
}

// The cross-promotion buttons: a framed icon at the bottom centre, the left or the right
// edge, each sliding along its own axis. The right one sits in the lower corner, clear of
// the main menu's card at every screen shape; the scene uses that one.
CrossPromotionButtons BuildCrossPromotionButtons(SceneObject* area) {
    CrossPromotionButtons out;
    // They slide in from beyond the edge of the safe area and out again: what lies past it
    // (under a notch or a rounded corner) is not drawn, nor a button parked there.
    RectTransform* clip = RectTransform::CreateStretched("Cross Promotion Area", area);
    clip->GetSceneObject().AddComponent<RectMask>();
    SceneObject* canvas = &clip->GetSceneObject();
    constexpr glm::vec2 size{64, 64};
    const glm::vec2 anchors[3] = {{0.5f, 0.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}};
    const glm::vec2 positions[3] = {{0, -85}, {-85, 24}, {85, 24}};
    const char* names[3] = {"Cross Promotion Bottom", "Cross Promotion Left", "Cross Promotion Right"};
    for (int i = 0; i < 3; ++i) {
        RectTransform* r =
            RectTransform::Create(names[i], canvas, anchors[i], anchors[i], positions[i], size, anchors[i]);
        SceneObject* button = &r->GetSceneObject();
        button->AddComponent<Image>()->SetSprite(RoundedSprite("cross-promotion-frame", Cream, Brown, 14.0f));
        auto* promote = button->AddComponent<Button>();
        promote->FocusRoundness = 0.14f; // the frame's corners
        promote->OnClick.AddListener([] {
            if (UIMarketingController* m = UIMarketingController::Instance.Get()) {
                m->CrossPromotionClicked();
            }
        });
        RectTransform* iconRect = RectTransform::Create("Icon", button, {0, 0}, {1, 1}, {0, 1}, {-14, -14});
        auto* icon = iconRect->GetSceneObject().AddComponent<Image>();
        icon->RaycastTarget = false;
        button->AddComponent<CrossPromotion>(icon);
        // The pulse: a small punch of the scale, then a rest, for as long as it shows.
        LoopSettings loop;
        loop.Duration = 0.5f;
        loop.NextAnimationDelay = 1.5f;
        button->AddComponent<UIRectPunchScaleAnimator>(loop, PunchSettings{{0.08f, 0.08f, 0.08f}, 8, 1.0f});
        out.Objects[i] = button;
    }
    return out;
}

HudViews BuildScreens(Engine&) {
    HudViews views;
    auto* events = SceneObject::Create("Event System")->AddComponent<EventSystem>();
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
        auto* blocker = bg.AddComponent<Button>();
        blocker->SetInteractable(false);
        blocker->Navigation = Selectable::NavigationMode::None; // it closes what is over it by a tap
    }));

    // Every screen is laid out inside the part of the screen the device and the banner leave
    // free; their backdrops and the world behind still cover all of it.
    SceneObject* screenCanvas = canvas;
    RectTransform* area = RectTransform::CreateStretched("Safe Area", canvas);
    area->GetSceneObject().AddComponent<SafeAreaRect>()->Insets = [] {
        return UIController::ContentInsets();
    };
    canvas = &area->GetSceneObject();

    UIController::Screens s;
    SceneObject* panel = nullptr;

    s.Game = MakeScreen<UIGame>(canvas, "UI Game", {}, "", panel, true);
    std::vector<Ref<RectTransform>> covers;
    BuildHud(panel, s.Game, views, covers);

    // Every card is laid out from its edges: the title along the top, the buttons that
    // close it along the bottom, clear of the outline, so nothing sits on a border.
    s.MainMenu = MakeScreen<UIMainMenu>(canvas, "UI Main Menu", {280, 300}, "Clawmeadow", panel);
    Button* play = MakeButton(
        panel, "Play", "Play", {0, -110}, {200, 46}, Orange, [] { C()->DisplayUIGame(); }, Top);
    s.MainMenu->SetFocusOrder({play});
    MakeButton(
        panel, "Options", "Options", {-62, -162}, {116, 38}, Meadow, [] { C()->DisplayUIOptions(); }, Top);
    MakeButton(
        panel, "Credits", "Credits", {62, -162}, {116, 38}, Meadow, [] { C()->DisplayUICredits(); }, Top);
    MakeButton(
        panel, "Shop", "Shop", {-62, -208}, {116, 38}, Coral, [] { C()->DisplayUIShop(); }, Top);
    Button* missions = MakeButton(
        panel, "Missions", "Missions", {62, -208}, {116, 38}, Coral, [] { C()->DisplayUIMission(); }, Top);
    AddUnclaimedMissionNotice(s.MainMenu, missions);
    views.MoreCoins.push_back(BuildMainMenuExtras(panel, s.MainMenu));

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
    views.MoreCoins.push_back(BuildShopContents(panel, s.Shop));
    UIViewCoin* missionCoin = nullptr;
    s.Mission = BuildMissionScreen(canvas, missionCoin);
    views.MoreCoins.push_back(missionCoin);
    // Over the menus the rewarded-video control holds the top right corner.
    for (UIScreen* menu : std::initializer_list<UIScreen*>{s.MainMenu, s.Options, s.Credits, s.Shop}) {
        if (SceneObject* card = menu->GetSceneObject().FindInChildren("Card")) {
            card->GetComponent<UIPanelFit>()->ClearCorner = RewardControlCorner;
        }
    }

    s.Pause = MakeScreen<UIPause>(canvas, "UI Pause", {260, 220}, "Paused", panel);
    Button* resume = MakeButton(
        panel, "Resume", "Resume", {0, -100}, {180, 46}, Orange, [] { C()->UIHide(); }, Top);
    Button* home =
        BottomButton(panel, "Home", "Home", 0, {180, 40}, Meadow, [] { C()->DisplayUIMainMenu(); });
    s.Pause->SetFocusOrder({resume, home});

    s.GameOver = MakeScreen<UIGameOver>(canvas, "UI Game Over", {300, 344}, "Game Over", panel);
    BuildGameOver(panel, s.GameOver);

    s.Tutorial = BuildTutorialScreen(canvas, views.Tutorial);
    covers.emplace_back(RectOf(s.Tutorial->GetSceneObject().FindInChildren("Card")));
    root->AddComponent<CameraViewArea>()->SetCovers(std::move(covers));

    views.CrossPromotion = BuildCrossPromotionButtons(canvas);

    // The rewarded-video coins control, a gold coin at the top right over the menus, small
    // enough to stay clear of every card: the HUD hides it while it is shown.
    RectTransform* rewardRect = RectTransform::Create("Reward Video Ad Currency Button", canvas, {1, 1},
                                                      {1, 1}, {-32, -32}, {48, 48});
    SceneObject* reward = &rewardRect->GetSceneObject();
    Button* rewardButton =
        MakeButton(reward, "Reward Video Ad Currency Caption", "Free", {0, 0}, {48, 48}, Gold, [] {
            if (UIConfirm* confirm = C()->UIConfirm()) {
                confirm->RewardBasedVideoAdCurrency();
            }
        });
    if (Text* caption = rewardButton->GetSceneObject().GetComponentInChildren<Text>(true)) {
        caption->SetColor(Brown); // dark on the gold coin
    }
    // Offered only while a video can be shown.
    reward->AddComponent<RewardedVideoOffer>(rewardButton);
    s.Game->SetRewardBasedVideoAdCurrencyButtonObject(reward);

    // The dialogs are last: drawn over every other screen. Their titles are written when a
    // question is set up, so they shrink to fit whatever is asked.
    auto dialogLabels = [&](float height) {
        RectTransform* t = RectTransform::Create("Title", panel, {0, 1}, {1, 1}, {0, -34}, {-36, 40});
        Text* title = FittedLabel(&t->GetSceneObject(), "", 28.0f, Brown, true);
        // The question fills the room between the title and the buttons.
        const float room = height - 58.0f - BottomInset - 40.0f - 8.0f;
        RectTransform* b =
            RectTransform::Create("Content", panel, {0, 1}, {1, 1}, {0, -58}, {-40, room}, {0.5f, 1.0f});
        Text* content = FittedBlock(&b->GetSceneObject(), "", 19.0f, Brown);
        return std::pair{title, content};
    };
    s.Confirm = MakeScreen<UIConfirm>(canvas, "UI Confirm", {280, 200}, "", panel);
    {
        auto [title, content] = dialogLabels(200);
        UIConfirm* confirm = s.Confirm;
        Button* yes =
            BottomButton(panel, "Yes", "Yes", -64, {112, 40}, Orange, [confirm] { confirm->Yes(); });
        Button* no = BottomButton(panel, "No", "No", 64, {112, 40}, Meadow, [] { C()->UIHide(); });
        s.Confirm->SetLabels(title, content);
        s.Confirm->SetAnswerButtons(yes, no);
    }
    s.Info = MakeScreen<UIInfo>(canvas, "UI Info", {280, 200}, "", panel);
    {
        auto [title, content] = dialogLabels(200);
        Button* ok = BottomButton(panel, "OK", "OK", 0, {140, 42}, Orange, [] { C()->UIHide(); });
        s.Info->SetLabels(title, content, ok);
    }
    controller->SetScreens(s);
    root->AddComponent<UIFocus>();
    BuildFocusMark(canvas, events);
    views.Controller = controller;
    views.Canvas = screenCanvas;
    return views;
}
