#include "scenes/MenuScreens.h"

#include "animators/Animators.h"
#include "animators/UIRectAnchoredPositionAnimator.h"
#include "core/GameController.h"
#include "platform/device/Application.h"
#include "platform/render/SpriteData.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "scenes/Palette.h"
#include "ui/UIAnimator.h"
#include "ui/UIConfirm.h"
#include "ui/UIController.h"
#include "ui/UIFit.h"
#include "ui/UIScreens.h"
#include "ui/UIScrollRectSnapScroll.h"
#include "ui/UIViewCoin.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {
using Palette::Brown;
using Palette::Coral;
using Palette::Cream;
using Palette::Css;
using Palette::Meadow;
using Palette::Orange;
// The menus' colours beyond the shared palette.
constexpr Color Amber{0.60f, 0.36f, 0.0f, 1.0f}; // coins written on cream
constexpr Color Sand{0.90f, 0.84f, 0.70f, 1.0f}; // wells and tracks on the cream panels

std::string Num(float v) {
    return std::to_string(v);
}

// A rounded shape with a dark outline and a soft shadow, drawn at the size it is shown.
SpritePtr Rounded(const Color& fill, float radius, bool shadow = true) {
    const std::string fillCss = Css(fill), borderCss = Css(Brown);
    return Sprite::FromGenerator(
        "menu-rounded-" + fillCss + "-" + Num(radius) + (shadow ? "-s" : ""),
        [fillCss, borderCss, radius, shadow](int w, int h) {
            float shorter = static_cast<float>(std::max(1, std::min(w, h)));
            float stroke = std::clamp(shorter * 0.05f, 1.5f, 6.0f);
            float drop = shadow ? std::clamp(shorter * 0.05f, 1.0f, 6.0f) : 0.0f;
            float x = stroke * 0.5f;
            float bw = static_cast<float>(w) - stroke;
            float bh = static_cast<float>(h) - stroke - drop;
            float r = std::min(radius / 100.0f * shorter, std::min(bw, bh) * 0.5f);
            std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='" + std::to_string(w) +
                              "' height='" + std::to_string(h) + "'>";
            if (shadow) {
                svg += "<rect x='" + Num(x) + "' y='" + Num(x + drop) + "' width='" + Num(bw) + "' height='" +
                       Num(bh) + "' rx='" + Num(r) + "' fill='#000' fill-opacity='0.18'/>";
            }
            svg += "<rect x='" + Num(x) + "' y='" + Num(x) + "' width='" + Num(bw) + "' height='" + Num(bh) +
                   "' rx='" + Num(r) + "' fill='" + fillCss + "' stroke='" + borderCss + "' stroke-width='" +
                   Num(stroke) + "'/></svg>";
            return svg;
        });
}

// A switch drawn as a pill with its knob: off (sand, knob left) or on (green, knob right).
SpritePtr SwitchSprite(bool on) {
    const std::string fill = Css(on ? Meadow : Sand), border = Css(Brown), knob = Css(Cream);
    return Sprite::FromGenerator(
        on ? "menu-switch-on" : "menu-switch-off", [fill, border, knob, on](int w, int h) {
            float stroke = std::clamp(static_cast<float>(h) * 0.08f, 1.5f, 4.0f);
            float x = stroke * 0.5f, bw = static_cast<float>(w) - stroke, bh = static_cast<float>(h) - stroke;
            float r = bh * 0.5f;
            float kr = r - stroke * 1.2f;
            float kx = on ? static_cast<float>(w) - x - r : x + r;
            return "<svg xmlns='http://www.w3.org/2000/svg' width='" + std::to_string(w) + "' height='" +
                   std::to_string(h) + "'><rect x='" + Num(x) + "' y='" + Num(x) + "' width='" + Num(bw) +
                   "' height='" + Num(bh) + "' rx='" + Num(r) + "' fill='" + fill + "' stroke='" + border +
                   "' stroke-width='" + Num(stroke) + "'/><circle cx='" + Num(kx) + "' cy='" + Num(x + r) +
                   "' r='" + Num(kr) + "' fill='" + knob + "' stroke='" + border + "' stroke-width='" +
                   Num(stroke * 0.8f) + "'/></svg>";
        });
}

SpritePtr Art(const std::string& file) {
    return Sprite::FromFile("art/" + file + ".svg");
}

RectTransform* Rect(const std::string& name, SceneObject* parent, glm::vec2 anchor, glm::vec2 position,
                    glm::vec2 size) {
    return RectTransform::Create(name, parent, anchor, anchor, position, size);
}

Text* Label(SceneObject* parent, const std::string& name, const std::string& text, float size,
            const Color& color, glm::vec2 anchor, glm::vec2 position, glm::vec2 rectSize,
            TextAnchor align = TextAnchor::MiddleCenter) {
    RectTransform* r = Rect(name, parent, anchor, position, rectSize);
    auto* t = r->GetSceneObject().AddComponent<Text>();
    t->RaycastTarget = false;
    t->SetText(text);
    t->SetFontSize(size);
    t->SetColor(color);
    t->SetAlignment(align);
    return t;
}

Image* Picture(SceneObject* parent, const std::string& name, SpritePtr sprite, glm::vec2 anchor,
               glm::vec2 position, glm::vec2 size) {
    RectTransform* r = Rect(name, parent, anchor, position, size);
    auto* image = r->GetSceneObject().AddComponent<Image>();
    image->SetSprite(std::move(sprite));
    image->RaycastTarget = false;
    return image;
}

Button* MakeButton(SceneObject* parent, const std::string& name, const std::string& caption, glm::vec2 anchor,
                   glm::vec2 position, glm::vec2 size, const Color& fill, std::function<void()> onClick) {
    RectTransform* r = Rect(name, parent, anchor, position, size);
    r->GetSceneObject().AddComponent<Image>()->SetSprite(Rounded(fill, 50.0f));
    auto* button = r->GetSceneObject().AddComponent<Button>();
    button->OnClick.AddListener(std::move(onClick));
    Text* t = Label(&r->GetSceneObject(), "Caption", caption, size.y * 0.42f, Cream, {0.5f, 0.5f}, {0, 1},
                    {size.x - size.y * 0.4f, size.y});
    t->SetBold(true);
    t->SetWrap(false);
    t->GetSceneObject().AddComponent<UITextFit>();
    return button;
}

UIController* C() {
    return UIController::Instance.Get();
}

constexpr glm::vec2 Top{0.5f, 1.0f};
constexpr glm::vec2 Bottom{0.5f, 0.0f};
constexpr glm::vec2 Middle{0.5f, 0.5f};

// --- options ------------------------------------------------------------------------------

// A row: the setting's name at the left and its switch at the right.
Toggle* SwitchRow(SceneObject* card, const std::string& name, const std::string& caption, float y,
                  std::function<void()> onSwitch) {
    RectTransform* row = Rect(name, card, Top, {0, y}, {226, 30});
    Label(&row->GetSceneObject(), "Label", caption, 18.0f, Brown, {0, 0.5f}, {80, 0}, {160, 30},
          TextAnchor::MiddleLeft)
        ->SetBold(true);
    RectTransform* sw = Rect("Switch", &row->GetSceneObject(), {1, 0.5f}, {-26, 0}, {52, 28});
    sw->GetSceneObject().AddComponent<Image>()->SetSprite(SwitchSprite(false));
    RectTransform* markRect = RectTransform::CreateStretched("On", &sw->GetSceneObject());
    auto* mark = markRect->GetSceneObject().AddComponent<Image>();
    mark->SetSprite(SwitchSprite(true));
    mark->RaycastTarget = false;
    auto* toggle = sw->GetSceneObject().AddComponent<Toggle>();
    toggle->SetGraphic(mark);
    toggle->OnValueChanged.AddListener([onSwitch](bool) { onSwitch(); });
    return toggle;
}

// A row: the channel's name at the left and its volume slider at the right.
Slider* VolumeSlider(SceneObject* card, const std::string& name, const std::string& caption, float y,
                     std::function<void(float)> onChange) {
    RectTransform* row = Rect(name, card, Top, {0, y}, {226, 30});
    Label(&row->GetSceneObject(), "Label", caption, 18.0f, Brown, {0, 0.5f}, {45, 0}, {90, 30},
          TextAnchor::MiddleLeft)
        ->SetBold(true);
    RectTransform* r = Rect("Slider", &row->GetSceneObject(), {1, 0.5f}, {-76, 0}, {120, 18});
    r->GetSceneObject().AddComponent<Image>()->SetSprite(Rounded(Sand, 50.0f, false));
    RectTransform* fill = RectTransform::CreateStretched("Fill", &r->GetSceneObject());
    auto* fillImage = fill->GetSceneObject().AddComponent<Image>();
    fillImage->SetSprite(Rounded(Orange, 50.0f, false));
    fillImage->RaycastTarget = false;
    RectTransform* handle =
        RectTransform::Create("Handle", &r->GetSceneObject(), {0, 0}, {0, 1}, {0, 0}, {24, 8});
    auto* handleImage = handle->GetSceneObject().AddComponent<Image>();
    handleImage->SetSprite(Rounded(Cream, 50.0f));
    handleImage->RaycastTarget = false;
    auto* slider = r->GetSceneObject().AddComponent<Slider>();
    slider->MinValue = 0.0f;
    slider->MaxValue = 1.0f;
    slider->SetFillRect(fill);
    slider->SetHandleRect(handle);
    slider->OnValueChanged.AddListener(std::move(onChange));
    return slider;
}

// Lays a row of dots side by side, centred, `Spacing` apart.
class DotRow : public Component, public ILayoutController {
public:
    float Spacing = 6.0f;
    void SetLayout(RectTransform&) override {
        // Two passes over the children, no list: layout may run every frame.
        float width = 0.0f;
        int count = 0;
        for (SceneObject* child : GetSceneObject().Children()) {
            if (RectTransform* r = child->GetComponent<RectTransform>()) {
                width += r->SizeDelta().x;
                ++count;
            }
        }
        width += Spacing * static_cast<float>(count > 0 ? count - 1 : 0);
        float x = -width * 0.5f;
        for (SceneObject* child : GetSceneObject().Children()) {
            if (RectTransform* r = child->GetComponent<RectTransform>()) {
                r->SetAnchorMin({0.5f, 0.5f});
                r->SetAnchorMax({0.5f, 0.5f});
                r->SetAnchoredPosition({x + r->SizeDelta().x * 0.5f, 0.0f});
                x += r->SizeDelta().x + Spacing;
            }
        }
    }
};

// --- tutorial -------------------------------------------------------------------------------

// Places the tutorial card clear of the creature (the middle of the screen) and the
// joystick: at the top in portrait, at the right in landscape between the HUD's bar and the
// banner strip; scaled down when the canvas is smaller than the card and a margin.
class TutorialCardPlacement : public Component, public ILayoutController {
public:
    explicit TutorialCardPlacement(glm::vec2 size) : _size(size) {}
    bool DependsOnChildren() const override { return false; }
    void SetLayout(RectTransform& self) override {
        RectTransform* parent = self.ParentRect();
        if (!parent) {
            return;
        }
        const glm::vec2 room = parent->Rect().Size();
        const bool landscape = room.x > room.y;
        const float margin = 8.0f;
        float scale =
            std::min({1.0f, (room.x - 2.0f * margin) / _size.x, (room.y - 2.0f * margin) / _size.y});
        // Portrait: under the HUD's bar and hearts, down to the creature's head at most; on a
        // screen too short for that, over the HUD's top (the hearts page shows its own hearts).
        constexpr float UnderHud = 98.0f;
        float top = UnderHud;
        // Landscape: between the HUD's bar at the top and the banner strip at the bottom.
        constexpr float HudBar = 56.0f;
        constexpr float BannerStrip = 34.0f;
        if (landscape) {
            // Beside the creature: no wider than the room right of the screen's middle.
            scale = std::min(scale, (room.x * 0.5f - 40.0f - margin) / _size.x);
            scale = std::min(scale, (room.y - HudBar - BannerStrip) / _size.y);
        } else {
            const float head = room.y * 0.5f - 28.0f;
            if ((head - UnderHud) / _size.y < 0.7f) {
                top = margin;
            }
            scale = std::min(scale, (head - top) / _size.y);
        }
        scale = std::clamp(scale, 0.6f, 1.0f); // readable on the shortest phones
        const glm::vec2 anchor = landscape ? glm::vec2(1.0f, 0.5f) : glm::vec2(0.5f, 1.0f);
        self.SetAnchorMin(anchor);
        self.SetAnchorMax(anchor);
        self.SetPivot(anchor);
        self.SetSizeDelta(_size);
        self.SetAnchoredPosition(landscape ? glm::vec2(-margin, (BannerStrip - HudBar) * 0.5f)
                                           : glm::vec2(0.0f, -top));
        self.SetLocalScale({scale, scale, 1.0f});
    }

private:
    glm::vec2 _size;
};

// Puts a call-out at one place on an upright screen and at another on a wide one (where the
// tutorial's card stands at the right and the HUD's hearts sit in its top bar).
class OrientedPlacement : public Component, public ILayoutController {
public:
    OrientedPlacement(glm::vec2 portrait, glm::vec2 landscape) : _portrait(portrait), _landscape(landscape) {}
    bool DependsOnChildren() const override { return false; }
    void SetLayout(RectTransform& self) override {
        RectTransform* parent = self.ParentRect();
        if (parent) {
            const glm::vec2 room = parent->Rect().Size();
            self.SetAnchoredPosition(room.x > room.y ? _landscape : _portrait);
        }
    }

private:
    glm::vec2 _portrait;
    glm::vec2 _landscape;
};

struct PageSpec {
    const char* Title;
    const char* Body;
};

constexpr PageSpec Pages[] = {
    {"Move", "Drag the joystick to steer your creature."},
    {"Attack", "Your claws beat any bug on the ground: steer into them!"},
    {"Hide", "Leaves fall from the trees: wait under one until they land."},
    {"Hearts", "A bug on your shell costs a heart. No hearts, no run."},
    {"Coins", "Walk into bushes and rocks: some hide coins for the shop."},
};

using Step = UIRectAnchoredPositionAnimatorData;

Ref<RectTransform> Marker(SceneObject* stage, const std::string& name, glm::vec2 position) {
    RectTransform* m = Rect(name, stage, Middle, position, {0, 0});
    return Ref<RectTransform>(m);
}

Step MoveTo(const Ref<RectTransform>& marker, float delay, float duration, Ease ease = Ease::InOutSine) {
    Step s;
    s.Position = marker;
    s.DelayUntilStart = delay;
    s.Duration = duration;
    s.EaseType = ease;
    return s;
}

Step WithImage(Step s, Image* image, SpritePtr sprite, Color color = Color::White()) {
    s.ChangeImageOnStart = true;
    s.Image = Ref<Image>(image);
    s.SpriteOnStart = std::move(sprite);
    s.ColorOnStart = color;
    return s;
}

void AddPath(SceneObject* mover, std::vector<Step> steps) {
    UIRectAnchoredPositionAnimator::Settings settings;
    settings.Steps = std::move(steps);
    settings.Repeat = true;
    settings.AnimateOnPause = true; // the gesture plays even when game time stands still
    mover->AddComponent<UIRectAnchoredPositionAnimator>(std::move(settings));
}

// The animated picture of each step's gesture, in a 200 x 86 stage.
void BuildGesture(SceneObject* stage, int page) {
    const SpritePtr finger = Art("finger"), pressed = Art("finger_press");
    switch (page) {
    case 0: { // a finger drags the joystick's knob round in a loop
        Picture(stage, "Joystick Well", Rounded(Sand, 50.0f, false), Middle, {0, 0}, {72, 72});
        Picture(stage, "Joystick Base", Art("joystick_base"), Middle, {0, 0}, {70, 70});
        RectTransform* knob = Rect("Knob", stage, Middle, {0, 0}, {36, 36});
        auto* knobImage = knob->GetSceneObject().AddComponent<Image>();
        knobImage->SetSprite(Art("joystick_knob"));
        knobImage->RaycastTarget = false;
        Image* hand = Picture(&knob->GetSceneObject(), "Finger", finger, Middle, {8, -16}, {30, 38});
        auto centre = Marker(stage, "Centre", {0, 0});
        auto right = Marker(stage, "Right", {22, 0});
        auto up = Marker(stage, "Up", {0, 22});
        auto left = Marker(stage, "Left", {-22, 0});
        AddPath(&knob->GetSceneObject(),
                {WithImage(MoveTo(centre, 0.4f, 0.2f), hand, pressed), MoveTo(right, 0.0f, 0.4f),
                 MoveTo(up, 0.0f, 0.4f), MoveTo(left, 0.0f, 0.4f), MoveTo(centre, 0.0f, 0.4f),
                 WithImage(MoveTo(centre, 0.0f, 0.2f), hand, finger)});
        break;
    }
    case 1: { // the claws run at a bug
        Picture(stage, "Bug", Art("tutorial_bug"), Middle, {56, 0}, {44, 44});
        RectTransform* claws = Rect("Claws", stage, Middle, {-60, 0}, {50, 50});
        auto* clawImage = claws->GetSceneObject().AddComponent<Image>();
        clawImage->RaycastTarget = false;
        clawImage->SetSprite(Art("claws_meadow"));
        clawImage->GetSceneObject().GetTransform().SetLocalEulerAngles(glm::vec3(0, 0, -90));
        auto start = Marker(stage, "Start", {-60, 0});
        auto hit = Marker(stage, "Hit", {22, 0});
        AddPath(&claws->GetSceneObject(), {MoveTo(start, 0.3f, 0.0f), MoveTo(hit, 0.0f, 0.6f, Ease::InQuad),
                                           MoveTo(start, 0.4f, 0.6f)});
        break;
    }
    case 2: { // the shell hurries under the tree before a leaf lands
        Picture(stage, "Tree", Art("tree"), Middle, {40, 4}, {78, 78});
        RectTransform* shell = Rect("Shell", stage, Middle, {-64, -14}, {36, 36});
        auto* shellImage = shell->GetSceneObject().AddComponent<Image>();
        shellImage->SetSprite(Art("creature_shell_0"));
        shellImage->RaycastTarget = false;
        shell->GetSceneObject().SetSiblingIndex(0); // under the canopy
        auto open = Marker(stage, "Open", {-64, -14});
        auto under = Marker(stage, "Under", {40, -4});
        AddPath(&shell->GetSceneObject(), {MoveTo(open, 0.5f, 0.0f), MoveTo(under, 0.0f, 0.8f),
                                           MoveTo(under, 0.8f, 0.0f), MoveTo(open, 0.2f, 0.8f)});
        break;
    }
    case 3: { // a finger points at each heart in turn
        for (int i = 0; i < 3; ++i) {
            Image* heart = Picture(stage, "Heart " + std::to_string(i), Art("heart"), Middle,
                                   {-44.0f + 44.0f * i, 12}, {36, 36});
            // Each heart beats in turn.
            LoopSettings beat;
            beat.Duration = 0.25f;
            beat.NextAnimationDelay = 0.9f;
            beat.StartDelay = 0.2f * static_cast<float>(i);
            beat.AnimateOnPause = true;
            heart->GetSceneObject().AddComponent<UIRectScaleAnimator>(beat, glm::vec2(1.15f, 1.15f));
        }
        RectTransform* point = Rect("Pointer", stage, Middle, {-40, -22}, {28, 36});
        auto* pointImage = point->GetSceneObject().AddComponent<Image>();
        pointImage->RaycastTarget = false;
        pointImage->SetSprite(finger);
        auto a = Marker(stage, "A", {-40, -22});
        auto b = Marker(stage, "B", {4, -22});
        auto c = Marker(stage, "C", {48, -22});
        AddPath(&point->GetSceneObject(), {WithImage(MoveTo(a, 0.3f, 0.0f), pointImage, pressed),
                                           WithImage(MoveTo(b, 0.5f, 0.4f), pointImage, finger),
                                           WithImage(MoveTo(b, 0.0f, 0.0f), pointImage, pressed),
                                           WithImage(MoveTo(c, 0.5f, 0.4f), pointImage, finger),
                                           WithImage(MoveTo(c, 0.0f, 0.0f), pointImage, pressed),
                                           WithImage(MoveTo(a, 0.5f, 0.6f), pointImage, finger)});
        break;
    }
    default: { // a coin jumps out of a bush
        RectTransform* coin = Rect("Coin", stage, Middle, {0, -4}, {26, 26});
        auto* coinImage = coin->GetSceneObject().AddComponent<Image>();
        coinImage->RaycastTarget = false;
        coinImage->SetSprite(Art("tutorial_coin"));
        Picture(stage, "Bush", Art("tutorial_bush"), Middle, {0, -10}, {70, 56});
        auto hidden = Marker(stage, "Hidden", {0, -4});
        auto out = Marker(stage, "Out", {46, 18});
        AddPath(&coin->GetSceneObject(),
                {WithImage(MoveTo(hidden, 0.4f, 0.0f), coinImage, Art("tutorial_coin"), Color{1, 1, 1, 0}),
                 WithImage(MoveTo(out, 0.0f, 0.5f, Ease::OutBack), coinImage, Art("tutorial_coin")),
                 MoveTo(out, 0.8f, 0.0f)});
        break;
    }
    }
}
} // namespace

// --- main menu ----------------------------------------------------------------------------------

UIViewCoin* BuildMainMenuExtras(SceneObject* card, UIMainMenu* menu) {
    RectTransform* hub = Rect("Hub", card, Top, {0, -62}, {220, 24});
    Picture(&hub->GetSceneObject(), "Coin Icon", Art("tutorial_coin"), {0, 0.5f}, {12, 0}, {22, 22});
    Text* coins = Label(&hub->GetSceneObject(), "Coin Count", "0", 18.0f, Amber, {0, 0.5f}, {70, 0}, {90, 26},
                        TextAnchor::MiddleLeft);
    coins->SetBold(true);
    Text* best = Label(&hub->GetSceneObject(), "Best Score", "Best 0 m", 18.0f, Brown, {1, 0.5f}, {-55, 0},
                       {110, 26}, TextAnchor::MiddleRight);
    best->SetBold(true);
    menu->SetHubLabels(best);
    auto* coinView = coins->GetSceneObject().AddComponent<UIViewCoin>();
    coinView->SetLabel(coins);
    // Rate and quit: iOS apps do not quit themselves, so the quit button is left out there.
    const bool canQuit = Application::Platform() != RuntimePlatform::IPhone;
    MakeButton(card, "Rate", "Rate", Bottom, {canQuit ? -62.0f : 0.0f, 40}, {116, 32}, Orange, [] {
        if (GameController* game = GameController::Instance.Get()) {
            game->RateGame();
        }
    });
    if (canQuit) {
        MakeButton(card, "Quit", "Quit", Bottom, {62, 40}, {116, 32}, Coral, [] {
            if (UIConfirm* confirm = C() ? C()->UIConfirm() : nullptr) {
                confirm->QuitApplication();
            }
        });
    }
    // The cross-promotion button's place: the top left corner of the menu card; the
    // cross-promotion fills and shows it.
    RectTransform* promo = Rect("Cross Promotion", card, {0, 1}, {30, -30}, {44, 44});
    promo->GetSceneObject().SetActive(false);
    return coinView;
}

// --- options ------------------------------------------------------------------------------

void BuildOptionsContents(SceneObject* card, UIOptions* options) {
    UIOptions::Parts parts;
    parts.BackgroundMusicSlider = VolumeSlider(card, "Music Volume", "Music", -62.0f,
                                               [options](float v) { options->SetBackgroundMusicVolume(v); });
    parts.SoundEffectsSlider = VolumeSlider(card, "Sound Effects Volume", "Sounds", -92.0f,
                                            [options](float v) { options->SetSoundEffectsVolume(v); });
    parts.VibrateToggle =
        SwitchRow(card, "Vibration", "Vibration", -122.0f, [options] { options->SwitchVibrate(); });
    parts.TutorialToggle =
        SwitchRow(card, "Tutorial", "Tutorial", -152.0f, [options] { options->SwitchTutorial(); });
    parts.LeftHandedToggle =
        SwitchRow(card, "Left Handed", "Left-handed", -182.0f, [options] { options->SwitchLeftHanded(); });
    MakeButton(card, "Replay Tutorial", "Replay tutorial", Bottom, {-64, 78}, {120, 30}, Meadow,
               [options] { options->ConfirmEnableTutorial(); });
    MakeButton(card, "Reset", "Reset game", Bottom, {64, 78}, {120, 30}, Coral,
               [options] { options->ConfirmResetGame(); });
    MakeButton(card, "Back", "Back", Bottom, {0, 42}, {140, 34}, Meadow, [] { C()->UIHide(); });
    options->SetParts(UIOptions::UIOptionsType::Default, parts);
}

// --- credits ------------------------------------------------------------------------------

void BuildCreditsContents(SceneObject* card, UICredits* credits) {
    Text* title = Label(card, "Developer Title", "", 20.0f, Brown, Top, {0, -60}, {240, 24});
    title->SetBold(true);
    Text* content = Label(card, "Developer Content", UICredits::DeveloperContent(), 13.5f, Brown, Top,
                          {0, -160}, {280, 172});
    content->GetSceneObject().AddComponent<UITextFit>(); // shrinks to the room on small cards
    MakeButton(card, "Back", "Back", Bottom, {0, 42}, {140, 34}, Meadow, [] { C()->UIHide(); });
    credits->SetLabels(title, content, nullptr);
}

// --- shop ---------------------------------------------------------------------------------

UIViewCoin* BuildShopContents(SceneObject* card, UIShop* shop) {
    // The player's coins, beside the title.
    RectTransform* wallet = Rect("Wallet", card, Top, {0, -60}, {120, 22});
    Picture(&wallet->GetSceneObject(), "Coin Icon", Art("tutorial_coin"), {0, 0.5f}, {12, 0}, {22, 22});
    Text* coins = Label(&wallet->GetSceneObject(), "Coin Count", "0", 18.0f, Amber, {0, 0.5f}, {66, 0},
                        {84, 24}, TextAnchor::MiddleLeft);
    coins->SetBold(true);
    auto* coinView = coins->GetSceneObject().AddComponent<UIViewCoin>();
    coinView->SetLabel(coins);

    const glm::vec2 page{190.0f, 160.0f};
    RectTransform* view = Rect("Shop Pager", card, Middle, {0, -6}, page);
    view->GetSceneObject().AddComponent<Image>()->SetColor({1, 1, 1, 0}); // catches drags
    view->GetSceneObject().AddComponent<RectMask>();
    auto* scroll = view->GetSceneObject().AddComponent<ScrollRect>();
    scroll->Vertical = false;
    scroll->Movement = ScrollRect::MovementType::Unrestricted;
    scroll->Inertia = false;
    RectTransform* content = RectTransform::Create("Content", &view->GetSceneObject());
    scroll->SetContent(content);
    // The card template: the shop clones it once per offered item.
    TemplatePtr cardTemplate = MakeTemplate("Shop Item (1)", [page](SceneObject& o) {
        auto* r = o.AddComponent<RectTransform>();
        r->SetAnchorMin({0.5f, 0.5f});
        r->SetAnchorMax({0.5f, 0.5f});
        r->SetSizeDelta(page);
        auto* body = o.AddComponent<Image>();
        body->SetSprite(Rounded(Sand, 12.0f, false));
        auto* item = o.AddComponent<ShopItem>();
        o.AddComponent<Button>()->OnClick.AddListener([item] { item->InteractItem(); });
        Label(&o, "Title", "", 18.0f, Brown, Top, {0, -16}, {180, 24})->SetBold(true);
        Picture(&o, "Item Image", nullptr, Middle, {0, 10}, {76, 76});
        Picture(&o, "Second Item Image", nullptr, {0, 0}, {20, 22}, {24, 24});
        RectTransform* price = Rect("Price Display", &o, Bottom, {0, 38}, {120, 22});
        Picture(&price->GetSceneObject(), "Price Coin", Art("tutorial_coin"), {0, 0.5f}, {30, 0}, {20, 20});
        Label(&price->GetSceneObject(), "Price Text", "", 18.0f, Amber, {0, 0.5f}, {74, 0}, {70, 24},
              TextAnchor::MiddleLeft)
            ->SetBold(true);
        Label(&o, "Item Info Text", "", 14.0f, Brown, Bottom, {8, 16}, {140, 20})->SetBold(true);
    });
    SceneObject::Instantiate(cardTemplate, &content->GetSceneObject(), "Shop Item (1)");
    auto* pager = view->GetSceneObject().AddComponent<UIScrollRectSnapScroll>();
    Button* previous = MakeButton(card, "Previous Page", "<", Middle, {-112, -6}, {32, 32}, Coral, [] {});
    Button* next = MakeButton(card, "Next Page", ">", Middle, {112, -6}, {32, 32}, Coral, [] {});
    previous->OnClick.AddListener([pager] { pager->PreviousPage(); });
    next->OnClick.AddListener([pager] { pager->NextPage(); });
    pager->SetPageButtons(previous, next);
    pager->ButtonChildType = UIScrollRectSnapScroll::ChildType::Text;
    pager->SetButtonChildTexts(previous->GetSceneObject().GetComponentInChildren<Text>(),
                               next->GetSceneObject().GetComponentInChildren<Text>());
    MakeButton(card, "Back", "Back", Bottom, {0, 42}, {140, 34}, Meadow, [] { C()->UIHide(); });

    UIShop::Settings settings;
    settings.ShopItemContainer = Ref<SceneObject>(&content->GetSceneObject());
    settings.ShopItemDisplay = UIShop::ShopItemDisplayType::Default;
    settings.LastShopItemType = ShopItemType::ShopItem6; // the six claw looks
    shop->SetSettings(std::move(settings));
    return coinView;
}

// --- tutorial -----------------------------------------------------------------------------

UITutorial* BuildTutorialScreen(SceneObject* canvas, TutorialViews& views) {
    RectTransform* screen = RectTransform::CreateStretched("UI Tutorial", canvas);
    RectTransform* panel = RectTransform::CreateStretched("Panel", &screen->GetSceneObject());
    const glm::vec2 size{250.0f, 226.0f};
    // The call-outs around the creature, which the camera keeps in the middle of the screen.
    auto callout = [&](const std::string& name, const std::string& text, glm::vec2 at, glm::vec2 wideAt,
                       float width, glm::vec2 anchor = {0.5f, 0.5f}) {
        RectTransform* r = Rect(name, &panel->GetSceneObject(), anchor, at, {width, 28});
        r->GetSceneObject().AddComponent<OrientedPlacement>(at, wideAt);
        auto* back = r->GetSceneObject().AddComponent<Image>();
        back->SetSprite(Rounded(Cream, 50.0f));
        back->RaycastTarget = false;
        Text* t =
            Label(&r->GetSceneObject(), "Label", text, 15.0f, Brown, Middle, {0, 1}, {width - 8.0f, 28});
        t->SetWrap(false);
        t->GetSceneObject().AddComponent<UITextFit>();
        t->SetBold(true);
        r->GetSceneObject().SetActive(false);
        return &r->GetSceneObject();
    };
    views.PlayerText = callout("Player Text", "This is you!", {0, -52}, {-40, -52}, 150.0f);
    views.ClawsText = callout("Claws Text", "Claws first into bugs!", {0, -52}, {-40, -52}, 170.0f);
    views.FrontText = callout("Front Text", "Front: claws", {-60, -52}, {-40, -52}, 108.0f);
    views.BackText = callout("Back Text", "Back: shell", {60, -52}, {-40, -86}, 108.0f);
    // Beside the HUD's hearts, at the top left.
    views.HealthText = callout("Health Text", "< Hearts", {124, -76}, {134, -30}, 64.0f, glm::vec2(0, 1));

    RectTransform* cardRect = Rect("Card", &panel->GetSceneObject(), Top, {0, -8}, size);
    cardRect->GetSceneObject().AddComponent<TutorialCardPlacement>(size);
    SceneObject* card = &cardRect->GetSceneObject();
    card->AddComponent<Image>()->SetSprite(Rounded(Cream, 10.0f));

    const glm::vec2 pageSize{234.0f, 172.0f};
    RectTransform* view = Rect("Tutorial Pager", card, Top, {0, -90}, pageSize);
    view->GetSceneObject().AddComponent<RectMask>();
    auto* scroll = view->GetSceneObject().AddComponent<ScrollRect>();
    scroll->Vertical = false; // nothing on the pages catches a drag: they turn by the buttons
    // The pager places its pages itself; an elastic spring-back would pull them towards the
    // bounds of the frame before they were laid out and leave a page off centre.
    scroll->Movement = ScrollRect::MovementType::Unrestricted;
    scroll->Inertia = false;
    RectTransform* content = RectTransform::Create("Content", &view->GetSceneObject());
    scroll->SetContent(content);
    std::vector<Text*>& missionTexts = views.MissionTexts;
    missionTexts.clear();
    int index = 0;
    for (const PageSpec& spec : Pages) {
        RectTransform* page = Rect("Tutorial Page " + std::to_string(index + 1), &content->GetSceneObject(),
                                   Middle, {0, 0}, pageSize);
        SceneObject* p = &page->GetSceneObject();
        Text* title = Label(p, "Title", spec.Title, 21.0f, Brown, Top, {0, -12}, {220, 24});
        title->SetBold(true);
        title->SetFont("comfortaa");
        RectTransform* stage = Rect("Gesture", p, Top, {0, -62}, {200, 72});
        BuildGesture(&stage->GetSceneObject(), index);
        Label(p, "Body", spec.Body, 13.5f, Brown, Top, {0, -121}, {226, 36})
            ->GetSceneObject()
            .AddComponent<UITextFit>();
        RectTransform* band = Rect("Mission", p, Bottom, {0, 16}, {220, 26});
        auto* bandImage = band->GetSceneObject().AddComponent<Image>();
        bandImage->SetSprite(Rounded(Brown, 40.0f, false));
        bandImage->RaycastTarget = false;
        Text* mission =
            Label(&band->GetSceneObject(), "Mission Text", "", 14.0f, Cream, Middle, {0, 0}, {212, 26});
        mission->SetWrap(false);
        mission->GetSceneObject().AddComponent<UITextFit>();
        mission->SetBold(true);
        missionTexts.push_back(mission);
        ++index;
    }
    auto* pager = view->GetSceneObject().AddComponent<UIScrollRectSnapScroll>();

    // The dots, the previous and next buttons and the play button along the bottom.
    RectTransform* dots = Rect("Tutorial Page Index", card, Bottom, {0, 42}, {100, 12});
    dots->GetSceneObject().AddComponent<DotRow>();
    TemplatePtr dotTemplate = MakeTemplate("Tutorial Page Selected (1)", [](SceneObject& o) {
        auto* r = o.AddComponent<RectTransform>();
        r->SetSizeDelta({10, 10});
        o.AddComponent<Image>()->RaycastTarget = false;
    });
    SceneObject::Instantiate(dotTemplate, &dots->GetSceneObject(), "Tutorial Page Selected (1)");

    Button* previous = MakeButton(card, "Previous", "<", Bottom, {-88, 20}, {40, 28}, Meadow, [] {});
    Button* next = MakeButton(card, "Next", "Next", Bottom, {80, 20}, {66, 28}, Orange, [] {});
    Button* play = MakeButton(card, "Play", "Play", Bottom, {0, 20}, {88, 30}, Coral, [] {});
    // They are the pager's page buttons too: at either end the one that leads nowhere is
    // shown greyed and takes no tap.
    pager->SetPageButtons(previous, next);
    pager->ButtonChildType = UIScrollRectSnapScroll::ChildType::Text;
    pager->SetButtonChildTexts(previous->GetSceneObject().GetComponentInChildren<Text>(true),
                               next->GetSceneObject().GetComponentInChildren<Text>(true));

    UITutorial::Settings s;
    s.TutorialEnabled = true;
    // The run is played on game time while the pages are up, and the world stays in view.
    s.PauseGameplayDuringTutorial = false;
    s.DisplayUIBackgroundDuringTutorial = false;
    s.DisplayTutorialPageIndex = true;
    s.ButtonDisplayType = UITutorial::TutorialButtonDisplayType::WhenCompleteBothButtons;
    s.TutorialPageContainer = Ref<RectTransform>(content);
    s.TutorialPageIndexContainer = Ref<RectTransform>(dots);
    s.PreviousTutorialPageButtonObject = Ref<SceneObject>(&previous->GetSceneObject());
    s.NextTutorialPageButtonObject = Ref<SceneObject>(&next->GetSceneObject());
    s.PlayGameButtonObject = Ref<SceneObject>(&play->GetSceneObject());
    auto dotSprite = Sprite::FromGenerator("menu-dot", [](int w, int h) {
        return "<svg xmlns='http://www.w3.org/2000/svg' width='" + std::to_string(w) + "' height='" +
               std::to_string(h) + "'><circle cx='" + Num(w * 0.5f) + "' cy='" + Num(h * 0.5f) + "' r='" +
               Num(std::min(w, h) * 0.5f - 1.0f) +
               "' fill='#FFFFFF' stroke='#4D301C' stroke-width='1.5'/></svg>";
    });
    s.PageIndexData = {dotSprite, Sand, {1.0f, 1.0f}};
    s.SelectedPageIndexData = {dotSprite, Orange, {1.3f, 1.3f}};
    screen->GetSceneObject().AddComponent<UIAnimator>();
    UITutorial* tutorial = screen->GetSceneObject().AddComponent<UITutorial>(std::move(s));
    previous->OnClick.RemoveAllListeners();
    previous->OnClick.AddListener([tutorial] { tutorial->PreviousTutorialPageUsingPreviousButton(); });
    next->OnClick.AddListener([tutorial] { tutorial->NextTutorialPageUsingNextButton(); });
    play->OnClick.AddListener([tutorial] { tutorial->EntireTutorialSuccessfullyComplete(); });
    return tutorial;
}
