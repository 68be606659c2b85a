#include "scenes/MenuScreens.h"

#include "animators/Animators.h"
#include "animators/UIRectAnchoredPositionAnimator.h"
#include "camera/CameraController.h"
#include "core/GameController.h"
#include "platform/device/Application.h"
#include "platform/render/SpriteData.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "scenes/Palette.h"
#include "ui/UIAnimator.h"
#include "ui/UIConfirm.h"
#include "ui/UIController.h"
#include "ui/UIFit.h"
#include "ui/UIInfo.h"
#include "ui/UIScreens.h"
#include "ui/UIScrollRectSnapScroll.h"
#include "ui/UIViewCoin.h"
#include "world/PlayerController.h"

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
// Also the empty part of a slider, the off state of a switch and the tutorial dots that are not
// selected.
constexpr Color Sand{0.90f, 0.84f, 0.70f, 1.0f}; // wells and tracks on the cream panels

// Gives six decimals, so 1.5 becomes "1.500000". The result goes both into SVG attributes and into
// the names of generated sprites, so a change of format changes those names too.
std::string Num(float v) {
    return std::to_string(v);
}

// A rounded shape with a dark outline and a soft shadow, drawn at the size it is shown.
SpritePtr Rounded(const Color& fill, float radius, bool shadow = true) {
    // The colours become strings here because the generator keeps its own copies of what it draws
    // with; it may run after this function has returned, once a pixel size is known.
    const std::string fillCss = Css(fill), borderCss = Css(Brown);
    // The name carries the fill, the radius and the shadow flag, the three inputs that change the
    // drawing. The outline is Brown in each case, so it is left out. A new parameter that alters
    // the picture needs a place in the name, or two different looks would share one.
    return Sprite::FromGenerator(
        "menu-rounded-" + fillCss + "-" + Num(radius) + (shadow ? "-s" : ""),
        [fillCss, borderCss, radius, shadow](int w, int h) {
            // Stroke, shadow and corners scale with the shorter side, so a wide button and a
            // square one of the same height get the same outline. The floor of 1 keeps an empty
            // size from giving a zero here.
            float shorter = static_cast<float>(std::max(1, std::min(w, h)));
            // Five percent of the shorter side: a 30 pixel high button gets 1.5, a 100 pixel one
            // gets 5, and from 120 up it stays at 6.
            float stroke = std::clamp(shorter * 0.05f, 1.5f, 6.0f);
            float drop = shadow ? std::clamp(shorter * 0.05f, 1.0f, 6.0f) : 0.0f;
            // SVG centres a stroke on the edge of its shape, so half of it lies outside. Starting
            // half a stroke in keeps the outline from being cut off at the picture's border.
            float x = stroke * 0.5f;
            float bw = static_cast<float>(w) - stroke;
            // The body gives up the height of the shadow, which needs that room below it. At 120 x
            // 30 with a shadow, stroke and drop are 1.5 each, so the body is 118.5 x 27.
            float bh = static_cast<float>(h) - stroke - drop;
            // The radius is a percentage of the shorter side, capped at half the body. With 50 at
            // 120 x 30 it asks for 15 and gets 13.5, half of the 27 high body, which makes a full
            // pill; 10 would give 3, a slightly rounded card.
            float r = std::min(radius / 100.0f * shorter, std::min(bw, bh) * 0.5f);
            std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='" + std::to_string(w) +
                              "' height='" + std::to_string(h) + "'>";
            // SVG paints in document order, so the shadow has to come before the body to lie under
            // it. Moved down by the drop, it ends half a stroke above the picture's bottom edge.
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
    // The two states share their outline and knob colours and differ in the fill and in the side
    // of the knob, so a fixed name for each state is enough.
    const std::string fill = Css(on ? Meadow : Sand), border = Css(Brown), knob = Css(Cream);
    return Sprite::FromGenerator(
        on ? "menu-switch-on" : "menu-switch-off", [fill, border, knob, on](int w, int h) {
            // At 52 x 28 the stroke is 2.24, the body 49.76 x 25.76 and its end radius 12.88. The
            // knob's radius is then about 10.2, which leaves a ring of the fill colour around it.
            float stroke = std::clamp(static_cast<float>(h) * 0.08f, 1.5f, 4.0f);
            float x = stroke * 0.5f, bw = static_cast<float>(w) - stroke, bh = static_cast<float>(h) - stroke;
            float r = bh * 0.5f;
            float kr = r - stroke * 1.2f;
            // The knob's centre is that of the pill's round end. At 52 x 28 it stands at x = 14
            // when off and at x = 38 when on, the same distance from either side.
            float kx = on ? static_cast<float>(w) - x - r : x + r;
            return "<svg xmlns='http://www.w3.org/2000/svg' width='" + std::to_string(w) + "' height='" +
                   std::to_string(h) + "'><rect x='" + Num(x) + "' y='" + Num(x) + "' width='" + Num(bw) +
                   "' height='" + Num(bh) + "' rx='" + Num(r) + "' fill='" + fill + "' stroke='" + border +
                   "' stroke-width='" + Num(stroke) + "'/><circle cx='" + Num(kx) + "' cy='" + Num(x + r) +
                   "' r='" + Num(kr) + "' fill='" + knob + "' stroke='" + border + "' stroke-width='" +
                   Num(stroke * 0.8f) + "'/></svg>";
        });
}

// A small cream triangle pointing up, outlined like the pills it sits on.
SpritePtr PointerSprite() {
    const std::string fill = Css(Cream), border = Css(Brown);
    return Sprite::FromGenerator("menu-pointer-up", [fill, border](int w, int h) {
        const float stroke = std::clamp(static_cast<float>(h) * 0.18f, 1.0f, 4.0f);
        const float x0 = stroke, x1 = static_cast<float>(w) - stroke, top = stroke * 0.8f;
        const float bottom = static_cast<float>(h);
        return "<svg xmlns='http://www.w3.org/2000/svg' width='" + std::to_string(w) + "' height='" +
               std::to_string(h) + "'><path d='M" + Num(x0) + " " + Num(bottom) + " L" + Num(w * 0.5f) + " " +
               Num(top) + " L" + Num(x1) + " " + Num(bottom) + "' fill='" + fill + "' stroke='" + border +
               "' stroke-width='" + Num(stroke) + "' stroke-linejoin='round'/></svg>";
    });
}

// Takes the bare picture name, without folder or extension: "heart" loads art/heart.svg.
SpritePtr Art(const std::string& file) {
    return Sprite::FromFile("art/" + file + ".svg");
}

// Using one anchor point for both corners gives a rect of fixed size that does not stretch with
// its parent. The position runs from that anchor to the rect's centre, with y upwards, so children
// hung from the top take a negative y.
RectTransform* Rect(const std::string& name, SceneObject* parent, glm::vec2 anchor, glm::vec2 position,
                    glm::vec2 size) {
    return RectTransform::Create(name, parent, anchor, anchor, position, size);
}

Text* Label(SceneObject* parent, const std::string& name, const std::string& text, float size,
            const Color& color, glm::vec2 anchor, glm::vec2 position, glm::vec2 rectSize,
            TextAnchor align = TextAnchor::MiddleCenter) {
    RectTransform* r = Rect(name, parent, anchor, position, rectSize);
    auto* t = r->GetSceneObject().AddComponent<Text>();
    // Text lets pointer events through, so a tap on a caption reaches the button or switch behind
    // it.
    t->RaycastTarget = false;
    t->SetText(text);
    t->SetFontSize(size);
    t->SetColor(color);
    t->SetAlignment(align);
    return t;
}

// For decoration: the picture takes no pointer events. A null sprite is allowed and is used for
// the shop pictures that are filled in later.
Image* Picture(SceneObject* parent, const std::string& name, SpritePtr sprite, glm::vec2 anchor,
               glm::vec2 position, glm::vec2 size) {
    RectTransform* r = Rect(name, parent, anchor, position, size);
    auto* image = r->GetSceneObject().AddComponent<Image>();
    image->SetSprite(std::move(sprite));
    image->RaycastTarget = false;
    return image;
}

// The background image is the button's touch area, since the caption ignores the pointer. Handlers
// added later run beside the one given here instead of replacing it, so a caller that must create
// its target afterwards passes an empty one first.
Button* MakeButton(SceneObject* parent, const std::string& name, const std::string& caption, glm::vec2 anchor,
                   glm::vec2 position, glm::vec2 size, const Color& fill, std::function<void()> onClick) {
    RectTransform* r = Rect(name, parent, anchor, position, size);
    r->GetSceneObject().AddComponent<Image>()->SetSprite(Rounded(fill, 50.0f));
    auto* button = r->GetSceneObject().AddComponent<Button>();
    button->OnClick.AddListener(std::move(onClick));
    // The font follows the height and the text box stays clear of the round ends: a 120 x 30
    // button gets size 12.6 and a box 108 wide. The box sits one unit up, towards the middle of
    // the body above its shadow.
    Text* t = Label(&r->GetSceneObject(), "Caption", caption, size.y * 0.42f, Cream, {0.5f, 0.5f}, {0, 1},
                    {size.x - size.y * 0.4f, size.y});
    t->SetBold(true);
    // The caption stays on one line, and the fit component then deals with text that is too wide
    // for the box.
    t->SetWrap(false);
    t->GetSceneObject().AddComponent<UITextFit>();
    return button;
}

// Looked up again at each use, so a click handler talks to the controller that exists at the time
// of the click and not to one remembered from the build. The result can be null when there is no
// controller.
UIController* C() {
    return UIController::Instance.Get();
}

// Anchors as fractions of the parent, with y = 1 at its top edge.
constexpr glm::vec2 Top{0.5f, 1.0f};
constexpr glm::vec2 Bottom{0.5f, 0.0f};
constexpr glm::vec2 Middle{0.5f, 0.5f};

// --- options ------------------------------------------------------------------------------

// A row: the setting's name at the left and its switch at the right. Rows are as tall as a
// thumb's press, and the switch takes the whole height of its row.
constexpr glm::vec2 RowSize{212.0f, 38.0f};

Toggle* SwitchRow(SceneObject* card, const std::string& name, const std::string& caption, float y,
                  std::function<void()> onSwitch) {
    RectTransform* row = Rect(name, card, Top, {0, y}, RowSize);
    Label(&row->GetSceneObject(), "Label", caption, 18.0f, Brown, {0, 0.5f}, {80, 0}, {160, RowSize.y},
          TextAnchor::MiddleLeft)
        ->SetBold(true);
    RectTransform* sw = Rect("Switch", &row->GetSceneObject(), {1, 0.5f}, {-31, 0}, {62, 36});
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

// A row: the channel's name at the left and its volume slider at the right. The slider
// takes presses over the whole height of the row; its track is the thin bar drawn in it.
Slider* VolumeSlider(SceneObject* card, const std::string& name, const std::string& caption, float y,
                     std::function<void(float)> onChange) {
    RectTransform* row = Rect(name, card, Top, {0, y}, RowSize);
    Label(&row->GetSceneObject(), "Label", caption, 18.0f, Brown, {0, 0.5f}, {45, 0}, {90, RowSize.y},
          TextAnchor::MiddleLeft)
        ->SetBold(true);
    RectTransform* r = Rect("Slider", &row->GetSceneObject(), {1, 0.5f}, {-62, 0}, {124, RowSize.y});
    r->GetSceneObject().AddComponent<Image>()->SetColor({1, 1, 1, 0}); // catches the presses
    RectTransform* track =
        RectTransform::Create("Track", &r->GetSceneObject(), {0, 0.5f}, {1, 0.5f}, {0, 0}, {-12, 18});
    auto* trackImage = track->GetSceneObject().AddComponent<Image>();
    trackImage->SetSprite(Rounded(Sand, 50.0f, false));
    trackImage->RaycastTarget = false;
    RectTransform* fill = RectTransform::CreateStretched("Fill", &track->GetSceneObject());
    auto* fillImage = fill->GetSceneObject().AddComponent<Image>();
    fillImage->SetSprite(Rounded(Orange, 50.0f, false));
    fillImage->RaycastTarget = false;
    RectTransform* handle =
        RectTransform::Create("Handle", &track->GetSceneObject(), {0, 0}, {0, 1}, {0, 0}, {24, 8});
    auto* handleImage = handle->GetSceneObject().AddComponent<Image>();
    handleImage->SetSprite(Rounded(Cream, 50.0f));
    handleImage->RaycastTarget = false;
    auto* slider = r->GetSceneObject().AddComponent<Slider>();
    slider->SetTargetGraphic(trackImage);
    slider->MinValue = 0.0f;
    slider->MaxValue = 1.0f;
    slider->SetFillRect(fill);
    slider->SetHandleRect(handle);
    slider->OnValueChanged.AddListener(std::move(onChange));
    return slider;
}

// Places a card's parts for the shape of the screen: one arrangement upright, another lying
// down (15 % wider than tall or more), where the card is laid out wide so that it keeps a
// readable size on a short screen. Each part keeps its anchors and moves between its two
// places. Runs only when the shape changes.
class ShapeLayout : public Component, public ILayoutController {
public:
    struct Place {
        Ref<RectTransform> Rect;
        glm::vec2 Portrait, Landscape;
        // Lying down, a width of its own (0: the same as upright).
        float LandscapeWidth = 0.0f;
        float PortraitWidth = 0.0f;
    };
    // How much wider than tall the screen is where the wide arrangement starts.
    float WideFrom = 1.15f;
    // Lying down, a wide card moves left (as far as its margins allow) to keep this much of
    // the screen's top right corner free: the rewarded-video control sits there over the menus.
    float ClearCorner = 0.0f;
    float Margin = 12.0f;

    ShapeLayout(Ref<RectTransform> panel, glm::vec2 portraitSize, glm::vec2 landscapeSize,
                std::vector<Place> places)
        : _panel(std::move(panel)), _portraitSize(portraitSize), _landscapeSize(landscapeSize),
          _places(std::move(places)) {}
    void SetLayout(RectTransform& self) override {
        const UIRect& area = self.Rect();
        const int wide = area.Width > area.Height * WideFrom ? 1 : 0;
        RectTransform* panel = _panel.Get();
        if (!panel) {
            return;
        }
        if (wide != _wide) {
            _wide = wide;
            panel->SetSizeDelta(wide ? _landscapeSize : _portraitSize);
            for (Place& p : _places) {
                if (RectTransform* r = p.Rect.Get()) {
                    if (p.PortraitWidth <= 0.0f) {
                        p.PortraitWidth = r->SizeDelta().x;
                    }
                    r->SetAnchoredPosition(wide ? p.Landscape : p.Portrait);
                    if (p.LandscapeWidth > 0.0f) {
                        r->SetSizeDelta({wide ? p.LandscapeWidth : p.PortraitWidth, r->SizeDelta().y});
                    }
                }
            }
        }
        // The card is the panel's first child; the panel itself is the transitions' to move.
        RectTransform* card = panel->GetSceneObject().ChildCount() > 0
                                  ? RectOf(panel->GetSceneObject().Children()[0])
                                  : nullptr;
        if (!card) {
            return;
        }
        float shift = 0.0f;
        if (wide && ClearCorner > 0.0f) {
            const glm::vec2 design = _landscapeSize;
            const float scale = std::min(
                {1.0f, (area.Width - 2.0f * Margin) / design.x, (area.Height - 2.0f * Margin) / design.y});
            const float slack = std::max(0.0f, (area.Width - 2.0f * Margin - design.x * scale) * 0.5f);
            shift = -std::min(ClearCorner * 0.5f, slack);
        }
        if (card->AnchoredPosition().x != shift) {
            card->SetAnchoredPosition({shift, 0.0f});
        }
    }

private:
    Ref<RectTransform> _panel;
    glm::vec2 _portraitSize, _landscapeSize;
    std::vector<Place> _places;
    int _wide = -1;
};

// Lays a row of dots side by side, centred, `Spacing` apart.
class DotRow : public Component, public ILayoutController {
public:
    // The gap between the edges of neighbouring dots, not between their centres.
    float Spacing = 6.0f;
    void SetLayout(RectTransform&) override {
        // Two passes over the children, no list: layout may run every frame.
        float width = 0.0f;
        // Children without a rect are passed over in both loops. The two have to skip the same
        // ones, or the row would be off centre.
        int count = 0;
        for (SceneObject* child : GetSceneObject().Children()) {
            if (RectTransform* r = child->GetComponent<RectTransform>()) {
                width += r->SizeDelta().x;
                ++count;
            }
        }
        // There is one gap fewer than there are dots, and none in an empty row. Five dots of 10
        // give 50 + 4 x 6 = 74, so x starts at -37 and the centres fall at -32, -16, 0, 16 and 32.
        width += Spacing * static_cast<float>(count > 0 ? count - 1 : 0);
        float x = -width * 0.5f;
        for (SceneObject* child : GetSceneObject().Children()) {
            if (RectTransform* r = child->GetComponent<RectTransform>()) {
                // The offsets are counted from the middle of the row, so the dots must be anchored
                // there whatever anchors they were made with.
                r->SetAnchorMin({0.5f, 0.5f});
                r->SetAnchorMax({0.5f, 0.5f});
                r->SetAnchoredPosition({x + r->SizeDelta().x * 0.5f, 0.0f});
                x += r->SizeDelta().x + Spacing;
            }
        }
    }
};

// --- tutorial -------------------------------------------------------------------------------

// Places the tutorial card clear of the HUD's top rows and the joystick: at the top under the
// bar and the hearts in portrait (the HUD's mission line gives way to the card's own), at
// the right under the bar in landscape. It keeps to less than half of the screen, so the
// camera has room to show the creature beside it (the camera keeps the creature in what the
// card and the HUD leave uncovered), and scales down no further than its buttons can still
// be pressed.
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
        constexpr float Margin = 8.0f;
        // Portrait: under the HUD's bar and its row of hearts and coins, and the band below
        // it where the hearts' call-out points up at them.
        constexpr float UnderHud = 132.0f;
        // Landscape: under the HUD's bar, which holds the hearts and coins there.
        constexpr float UnderBar = 56.0f;
        float scale = std::min(1.0f, (room.x - 2.0f * Margin) / _size.x);
        if (landscape) {
            scale = std::min({scale, (room.y - UnderBar - Margin) / _size.y, room.x * 0.45f / _size.x});
        } else {
            scale = std::min({scale, (room.y * 0.5f - UnderHud * 0.5f) / _size.y, room.y * 0.45f / _size.y});
        }
        // Its buttons stay a thumb's size, unless the screen is too small to hold it whole.
        const float whole = std::min((room.x - 2.0f * Margin) / _size.x,
                                     (room.y - (landscape ? UnderBar : UnderHud) - Margin) / _size.y);
        scale = std::max(0.05f, std::min(std::clamp(scale, 0.6f, 1.0f), whole));
        const glm::vec2 anchor = landscape ? glm::vec2(1.0f, 1.0f) : glm::vec2(0.5f, 1.0f);
        self.SetAnchorMin(anchor);
        self.SetAnchorMax(anchor);
        self.SetPivot(anchor);
        self.SetSizeDelta(_size);
        self.SetAnchoredPosition(landscape ? glm::vec2(-Margin, -UnderBar) : glm::vec2(0.0f, -UnderHud));
        self.SetLocalScale({scale, scale, 1.0f});
    }

private:
    glm::vec2 _size;
};

// Keeps a call-out beside the creature wherever the camera shows it: `portrait` or
// `landscape` units from the creature's place on the screen (the shape of the screen picks
// the one), moved again only when the creature moved on the screen.
class BesideCreature : public Component {
public:
    BesideCreature(glm::vec2 portrait, glm::vec2 landscape) : _portrait(portrait), _landscape(landscape) {}
    void LateUpdate() override {
        RectTransform* self = RectOf(&GetSceneObject());
        RectTransform* parent = self ? self->ParentRect() : nullptr;
        const Canvas* canvas = parent ? parent->LaidOutBy() : nullptr;
        PlayerController* player = PlayerController::Instance.Get();
        glm::vec2 at;
        if (!canvas || !player || canvas->ScaleFactor() <= 0.0f ||
            !CameraController::GroundToScreen(player->GetTransform().DrawPosition(), at)) {
            return;
        }
        glm::vec2 c[4];
        parent->GetScreenCorners(c);
        const glm::vec2 middle = (c[0] + c[2]) * 0.5f;
        const glm::vec2 room = parent->Rect().Size();
        const float scale = canvas->ScaleFactor();
        glm::vec2 offset = room.x > room.y ? _landscape : _portrait;
        // Inside what the overlays leave uncovered: above the creature where there is no room
        // below it, and along the side where it stands near an edge.
        const CameraController* camera = CameraController::Instance.Get();
        const ScreenBox area = camera ? camera->ViewArea() : ScreenBox{};
        const glm::vec2 half = self->SizeDelta() * scale * 0.5f;
        if (!area.Empty()) {
            if (at.y + offset.y * scale - half.y < area.Min.y) {
                offset.y = -offset.y;
            }
            const float x = at.x + offset.x * scale;
            const float lo = area.Min.x + half.x, hi = area.Max.x - half.x;
            if (lo <= hi) {
                offset.x += (std::clamp(x, lo, hi) - x) / scale;
            }
        }
        const glm::vec2 place = (at - middle) / scale + offset;
        const glm::vec2 now = self->AnchoredPosition();
        if (std::abs(place.x - now.x) > 0.25f || std::abs(place.y - now.y) > 0.25f) {
            self->SetAnchoredPosition(place);
        }
    }

private:
    glm::vec2 _portrait;
    glm::vec2 _landscape;
};

// Puts a call-out at one place on an upright screen and at another on a wide one (where the
// HUD's hearts sit in its top bar).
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

// Holds plain pointers, so the texts must outlive it; the string literals below do.
struct PageSpec {
    const char* Title;
    const char* Body;
};

// The order matters: a page's index also picks its animation in BuildGesture and its place in the
// views' mission texts. Moving or adding an entry means changing those too.
constexpr PageSpec Pages[] = {
    {"Move", "Drag the joystick to steer your creature."},
    {"Attack", "Your claws beat any bug on the ground: steer into them!"},
    {"Hide", "Leaves fall from the trees: wait under one until they land."},
    {"Hearts", "A bug on your shell costs a heart. No hearts, no run."},
    {"Coins", "Walk into bushes and rocks: some hide coins for the shop."},
};

using Step = UIRectAnchoredPositionAnimatorData;

// The animator's steps aim at a rect and not at coordinates, so each stop of a path is an
// invisible rect of size zero. It is anchored in the middle of the stage like the things that
// move, which makes their positions comparable.
Ref<RectTransform> Marker(SceneObject* stage, const std::string& name, glm::vec2 position) {
    RectTransform* m = Rect(name, stage, Middle, position, {0, 0});
    return Ref<RectTransform>(m);
}

// The delay is the wait before the move. A step towards the place where the mover already stands
// serves as a pause, and one with duration 0 as a jump.
Step MoveTo(const Ref<RectTransform>& marker, float delay, float duration, Ease ease = Ease::InOutSine) {
    Step s;
    s.Position = marker;
    s.DelayUntilStart = delay;
    s.Duration = duration;
    s.EaseType = ease;
    return s;
}

// Takes the step by value and returns it, so it can wrap a MoveTo call inside a list. The colour
// is set along with the sprite: the default white also brings back an image that an earlier step
// made transparent.
Step WithImage(Step s, Image* image, SpritePtr sprite, Color color = Color::White()) {
    s.ChangeImageOnStart = true;
    s.Image = Ref<Image>(image);
    s.SpriteOnStart = std::move(sprite);
    s.ColorOnStart = color;
    return s;
}

// The path runs round without end, so a gesture that must not jump has to end where its first step
// begins.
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
        // The finger is a child of the knob, so moving the knob alone carries it along and one
        // path is enough for both.
        Image* hand = Picture(&knob->GetSceneObject(), "Finger", finger, Middle, {8, -16}, {30, 38});
        auto centre = Marker(stage, "Centre", {0, 0});
        auto right = Marker(stage, "Right", {22, 0});
        auto up = Marker(stage, "Up", {0, 22});
        auto left = Marker(stage, "Left", {-22, 0});
        // The finger is pressed while the knob goes right, up, left and back to the centre, then
        // lifts for a last step that stays in place, so the release can be seen before the next
        // round. One round takes 0.4 + 0.2 + 4 x 0.4 + 0.2 = 2.4 seconds.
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
        // A quarter turn clockwise, which makes the picture's top face the bug at the right. The
        // path is not affected, as it moves the rect in the stage's own directions.
        clawImage->GetSceneObject().GetTransform().SetLocalEulerAngles(glm::vec3(0, 0, -90));
        auto start = Marker(stage, "Start", {-60, 0});
        auto hit = Marker(stage, "Hit", {22, 0});
        // At the hit the claws' front edge is at 22 + 25 = 47 and the bug's near edge at 56 - 22 =
        // 34, so they overlap by 13 and the blow is seen to land.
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
        // Later siblings are drawn on top, and the shell is made after the tree, so without this
        // it would run across the canopy.
        shell->GetSceneObject().SetSiblingIndex(0); // under the canopy
        auto open = Marker(stage, "Open", {-64, -14});
        auto under = Marker(stage, "Under", {40, -4});
        // The third step goes to where the shell already is and so holds it under the tree for 0.8
        // seconds before it walks back.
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
            // The beats start at 0, 0.2 and 0.4 seconds, and since the three loops are equally
            // long they keep that distance.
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
        // The stops are 44 apart like the hearts, each 4 to the right of its heart's centre. The
        // finger is lifted while it travels, and a step without delay or duration presses it on
        // arrival. The last step returns to the first heart, so the round closes.
        AddPath(&point->GetSceneObject(), {WithImage(MoveTo(a, 0.3f, 0.0f), pointImage, pressed),
                                           WithImage(MoveTo(b, 0.5f, 0.4f), pointImage, finger),
                                           WithImage(MoveTo(b, 0.0f, 0.0f), pointImage, pressed),
                                           WithImage(MoveTo(c, 0.5f, 0.4f), pointImage, finger),
                                           WithImage(MoveTo(c, 0.0f, 0.0f), pointImage, pressed),
                                           WithImage(MoveTo(a, 0.5f, 0.6f), pointImage, finger)});
        break;
    }
    default: { // a coin jumps out of a bush
        // Made before the bush, so the bush is drawn over it and the coin seems to come out from
        // behind.
        RectTransform* coin = Rect("Coin", stage, Middle, {0, -4}, {26, 26});
        auto* coinImage = coin->GetSceneObject().AddComponent<Image>();
        coinImage->RaycastTarget = false;
        coinImage->SetSprite(Art("tutorial_coin"));
        Picture(stage, "Bush", Art("tutorial_bush"), Middle, {0, -10}, {70, 56});
        auto hidden = Marker(stage, "Hidden", {0, -4});
        auto out = Marker(stage, "Out", {46, 18});
        // The first step puts the coin back in the bush with its alpha at 0, which hides the jump
        // back from the end of the last round. The second makes it visible through the default
        // white, and the third holds it outside for 0.8 seconds.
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
    RectTransform* hub = Rect("Hub", card, Top, {0, -64}, {236, 26});
    Picture(&hub->GetSceneObject(), "Coin Icon", Art("tutorial_coin"), {0, 0.5f}, {12, 0}, {22, 22});
    // One line each, shrunk to fit however many coins and metres there are.
    Text* coins = Label(&hub->GetSceneObject(), "Coin Count", "0", 18.0f, Amber, {0, 0.5f}, {61, 0}, {72, 26},
                        TextAnchor::MiddleLeft);
    coins->SetBold(true);
    coins->SetWrap(false);
    coins->GetSceneObject().AddComponent<UITextFit>();
    Text* best = Label(&hub->GetSceneObject(), "Best Score", "Best 0 m", 18.0f, Brown, {1, 0.5f}, {-69, 0},
                       {138, 26}, TextAnchor::MiddleRight);
    best->SetBold(true);
    best->SetWrap(false);
    best->GetSceneObject().AddComponent<UITextFit>();
    menu->SetHubLabels(best);
    auto* coinView = coins->GetSceneObject().AddComponent<UIViewCoin>();
    coinView->SetLabel(coins);
    // Rate and quit. iOS apps do not quit themselves, so the quit button is left out there.
    // The rate button waits, hidden, for the game scene to offer it (OfferRateButton): only
    // where the game has a store page, never as a button that does nothing.
    const bool canQuit = Application::Platform() != RuntimePlatform::IPhone;
    Button* rate = MakeButton(card, "Rate", "Rate", Bottom, {0, 44}, {116, 38}, Orange, [] {
        if (GameController* game = GameController::Instance.Get()) {
            game->RateGame();
        }
    });
    rate->GetSceneObject().SetActive(false);
    if (canQuit) {
        MakeButton(card, "Quit", "Quit", Bottom, {0, 44}, {116, 38}, Coral, [] {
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

void OfferRateButton(UIMainMenu* menu, bool offered) {
    SceneObject* rate = menu ? menu->GetSceneObject().FindInChildren("Rate") : nullptr;
    if (!rate) {
        return;
    }
    rate->SetActive(offered);
    // Side by side with the quit button where there is one, else alone in the middle.
    SceneObject* quit = menu->GetSceneObject().FindInChildren("Quit");
    const float apart = offered && quit ? 62.0f : 0.0f;
    auto* rateRect = rate->GetComponent<RectTransform>();
    rateRect->SetAnchoredPosition({-apart, rateRect->AnchoredPosition().y});
    if (quit) {
        auto* quitRect = quit->GetComponent<RectTransform>();
        quitRect->SetAnchoredPosition({apart, quitRect->AnchoredPosition().y});
    }
}

// --- options ------------------------------------------------------------------------------

void BuildOptionsContents(SceneObject* card, UIOptions* options) {
    UIOptions::Parts parts;
    parts.BackgroundMusicSlider = VolumeSlider(card, "Music Volume", "Music", -70.0f,
                                               [options](float v) { options->SetBackgroundMusicVolume(v); });
    parts.SoundEffectsSlider = VolumeSlider(card, "Sound Effects Volume", "Sounds", -112.0f,
                                            [options](float v) { options->SetSoundEffectsVolume(v); });
    parts.VibrateToggle =
        SwitchRow(card, "Vibration", "Vibration", -154.0f, [options] { options->SwitchVibrate(); });
    parts.TutorialToggle =
        SwitchRow(card, "Tutorial", "Tutorial", -196.0f, [options] { options->SwitchTutorial(); });
    parts.LeftHandedToggle =
        SwitchRow(card, "Left Handed", "Left-handed", -238.0f, [options] { options->SwitchLeftHanded(); });
    // Long captions come out smaller than a button's usual: deeper fills keep them readable.
    Button* replay = MakeButton(card, "Replay Tutorial", "Replay tutorial", Bottom, {-64, 96}, {124, 40},
                                Palette::DeepMeadow, [options] { options->ConfirmEnableTutorial(); });
    Button* reset = MakeButton(card, "Reset", "Reset game", Bottom, {64, 96}, {124, 40}, Palette::DeepCoral,
                               [options] { options->ConfirmResetGame(); });
    // How to play with the keyboard or a gamepad, where a player looks for settings.
    Button* controls = MakeButton(card, "Controls", "Controls", Bottom, {-64, 46}, {124, 36}, Orange, [] {
        if (UIInfo* info = C() ? C()->UIInfo() : nullptr) {
            info->Controls();
        }
    });
    Button* back =
        MakeButton(card, "Back", "Back", Bottom, {64, 46}, {124, 40}, Meadow, [] { C()->UIHide(); });
    options->SetParts(UIOptions::UIOptionsType::Default, parts);
    // Lying down: the sliders and the vibration switch at the left, the other switches and the
    // controls at the right, the three other buttons side by side along the bottom.
    auto rect = [](Component* c) { return Ref<RectTransform>(RectOf(&c->GetSceneObject())); };
    auto row = [](Component* c) { return Ref<RectTransform>(RectOf(c->GetSceneObject().Parent())); };
    // (The rows narrow there, so the two columns keep apart.)
    constexpr float Column = 200.0f;
    std::vector<ShapeLayout::Place> places = {
        {row(parts.BackgroundMusicSlider), {0, -70}, {-114, -66}, Column},
        {row(parts.SoundEffectsSlider), {0, -112}, {-114, -106}, Column},
        {row(parts.VibrateToggle), {0, -154}, {-114, -146}, Column},
        {row(parts.TutorialToggle), {0, -196}, {114, -66}, Column},
        {row(parts.LeftHandedToggle), {0, -238}, {114, -106}, Column},
        {rect(replay), {-64, 96}, {-142, 44}},
        {rect(reset), {64, 96}, {0, 44}},
        {rect(controls), {-64, 46}, {114, 84}},
        {rect(back), {64, 46}, {142, 44}},
    };
    SceneObject* panel = card->Parent();
    auto* layout = panel->Parent()->AddComponent<ShapeLayout>(
        Ref<RectTransform>(RectOf(panel)),
        glm::vec2(MenuPanelSizes::OptionsWidth, MenuPanelSizes::OptionsHeight), glm::vec2(452.0f, 230.0f),
        std::move(places));
    layout->WideFrom = 1.5f; // a tablet lying down keeps the tall card, which fits it
    layout->ClearCorner = 58.0f;
    options->SetFocusOrder({parts.BackgroundMusicSlider});
}

// --- credits ------------------------------------------------------------------------------

void BuildCreditsContents(SceneObject* card, UICredits* credits) {
    Text* title = Label(card, "Developer Title", "", 20.0f, Brown, Top, {0, -60}, {240, 24});
    title->SetBold(true);
    // The credits scroll in a frame of their own: at a readable size whatever the screen, and
    // as long as the list of libraries grows.
    RectTransform* view = Rect("Credits Scroll View", card, Top, {0, -156}, {280, 164});
    view->GetSceneObject().AddComponent<Image>()->SetColor({1, 1, 1, 0}); // catches drags
    view->GetSceneObject().AddComponent<RectMask>();
    auto* scroll = view->GetSceneObject().AddComponent<ScrollRect>();
    scroll->Horizontal = false;
    scroll->Movement = ScrollRect::MovementType::Elastic;
    RectTransform* body = RectTransform::Create("Developer Content", &view->GetSceneObject(), {0, 1}, {1, 1},
                                                {0, 0}, {0, 0}, {0.5f, 1.0f});
    auto* content = body->GetSceneObject().AddComponent<Text>();
    content->RaycastTarget = false;
    content->SetText(UICredits::DeveloperContent());
    content->SetFontSize(13.5f);
    content->SetColor(Brown);
    content->SetAlignment(TextAnchor::UpperCenter);
    body->GetSceneObject().AddComponent<ContentSizeFitter>()->VerticalFit =
        ContentSizeFitter::FitMode::PreferredSize;
    scroll->SetContent(body);
    scroll->SetViewport(view);
    Button* back =
        MakeButton(card, "Back", "Back", Bottom, {0, 46}, {150, 40}, Meadow, [] { C()->UIHide(); });
    credits->SetLabels(title, content, nullptr);
    credits->SetFocusOrder({back});
}

// --- shop ---------------------------------------------------------------------------------

UIViewCoin* BuildShopContents(SceneObject* card, UIShop* shop) {
    // The player's coins, beside the title.
    RectTransform* wallet = Rect("Wallet", card, Top, {0, -64}, {120, 22});
    Picture(&wallet->GetSceneObject(), "Coin Icon", Art("tutorial_coin"), {0, 0.5f}, {12, 0}, {22, 22});
    Text* coins = Label(&wallet->GetSceneObject(), "Coin Count", "0", 18.0f, Amber, {0, 0.5f}, {66, 0},
                        {84, 24}, TextAnchor::MiddleLeft);
    coins->SetBold(true);
    auto* coinView = coins->GetSceneObject().AddComponent<UIViewCoin>();
    coinView->SetLabel(coins);

    const glm::vec2 page{190.0f, 160.0f};
    RectTransform* view = Rect("Shop Pager", card, Middle, {0, -4}, page);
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
        auto* button = o.AddComponent<Button>();
        button->FocusRoundness = 0.12f; // the card's corners
        button->OnClick.AddListener([item] { item->InteractItem(); });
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
    Button* previous = MakeButton(card, "Previous Page", "<", Middle, {-117, -4}, {40, 44}, Coral, [] {});
    Button* next = MakeButton(card, "Next Page", ">", Middle, {117, -4}, {40, 44}, Coral, [] {});
    previous->OnClick.AddListener([pager] { pager->PreviousPage(); });
    next->OnClick.AddListener([pager] { pager->NextPage(); });
    pager->SetPageButtons(previous, next);
    pager->ButtonChildType = UIScrollRectSnapScroll::ChildType::Text;
    pager->SetButtonChildTexts(previous->GetSceneObject().GetComponentInChildren<Text>(),
                               next->GetSceneObject().GetComponentInChildren<Text>());
    Button* back =
        MakeButton(card, "Back", "Back", Bottom, {0, 46}, {150, 40}, Meadow, [] { C()->UIHide(); });
    shop->SetFocusOrder({back}); // after the card shown (UIShop::PreferredFocus)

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
    const glm::vec2 size{250.0f, 246.0f};
    // The call-outs around the creature, kept beside it wherever the camera shows it.
    auto callout = [&](const std::string& name, const std::string& text, float width) {
        RectTransform* r = Rect(name, &panel->GetSceneObject(), Middle, {0, 0}, {width, 28});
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
    auto beside = [](SceneObject* o, glm::vec2 portrait, glm::vec2 landscape) {
        o->AddComponent<BesideCreature>(portrait, landscape);
        return o;
    };
    views.PlayerText = beside(callout("Player Text", "This is you!", 150.0f), {0, -52}, {0, -52});
    views.ClawsText = beside(callout("Claws Text", "Claws first into bugs!", 170.0f), {0, -52}, {0, -52});
    views.FrontText = beside(callout("Front Text", "Front: claws", 108.0f), {-60, -52}, {-60, -52});
    views.BackText = beside(callout("Back Text", "Back: shell", 108.0f), {60, -52}, {60, -52});
    // Under the HUD's hearts at the top left, pointing up at them.
    views.HealthText = callout("Health Text", "Hearts", 70.0f);
    RectTransform* health = RectOf(views.HealthText);
    health->SetAnchorMin({0, 1});
    health->SetAnchorMax({0, 1});
    views.HealthText->AddComponent<OrientedPlacement>(glm::vec2(53, -114), glm::vec2(59, -80));
    Picture(views.HealthText, "Pointer", PointerSprite(), Top, {0, 4}, {16, 10})
        ->GetSceneObject()
        .SetAsFirstSibling();

    RectTransform* cardRect = Rect("Card", &panel->GetSceneObject(), Top, {0, -132}, size);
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
    pager->PlayerTurnsPages = false; // a page is a step of the run: only its buttons turn it

    // The dots, the previous and next buttons and the play button along the bottom.
    RectTransform* dots = Rect("Tutorial Page Index", card, Bottom, {0, 60}, {100, 12});
    dots->GetSceneObject().AddComponent<DotRow>();
    TemplatePtr dotTemplate = MakeTemplate("Tutorial Page Selected (1)", [](SceneObject& o) {
        auto* r = o.AddComponent<RectTransform>();
        r->SetSizeDelta({10, 10});
        o.AddComponent<Image>()->RaycastTarget = false;
    });
    SceneObject::Instantiate(dotTemplate, &dots->GetSceneObject(), "Tutorial Page Selected (1)");

    Button* previous = MakeButton(card, "Previous", "<", Bottom, {-87, 30}, {56, 44}, Meadow, [] {});
    Button* next = MakeButton(card, "Next", "Next", Bottom, {83, 30}, {68, 44}, Orange, [] {});
    Button* play = MakeButton(card, "Play", "Play", Bottom, {0, 30}, {96, 44}, Coral, [] {});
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
    tutorial->SetFocusOrder({play, next, previous}); // the way on first
    return tutorial;
}
