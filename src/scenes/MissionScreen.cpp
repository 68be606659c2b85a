/*
 * Builds the mission list screen out of scene objects in code, and adds a pulsing badge to the
 * main menu's missions button. Visible pieces are made first and references to them gathered into
 * a parts or settings struct, which is then moved into the component that runs the row or the
 * screen, so that component has to be added last. The screen's coin counter serves both as the
 * view handed back to the caller and as part of the claim settings. Rows share two edge markers
 * fixed to the viewport, and a press on a row goes to its mission's claim. Card backgrounds are
 * SVG text generated from the pixel size asked for.
 */
#include "scenes/MissionScreen.h"

#include "animators/Animators.h"
#include "platform/render/SpriteData.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "progression/Mission.h"
#include "scenes/Palette.h"
#include "ui/UIAnimator.h"
#include "ui/UIController.h"
#include "ui/UIFit.h"
#include "ui/UIFitInParent.h"
#include "ui/UIMission.h"
#include "ui/UIScreens.h"
#include "ui/UIViewCoin.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {
using Palette::Brown;
using Palette::Coral;
using Palette::Cream;
using Palette::Css;
using Palette::DeepCoral;
using Palette::DeepMeadow;
using Palette::Meadow;
using Palette::Orange;
// The mission rows' colours beyond the shared palette.
constexpr Color Paper{0.99f, 0.92f, 0.76f, 1.0f};
constexpr Color Leaf{0.13f, 0.36f, 0.10f, 1.0f}; // progress: 4.5:1 on the paper, also greyed

// The claim settings of every row.
constexpr Mission::CoinAnimationType ClaimAnimation = Mission::CoinAnimationType::SlideToCoinIcon;
constexpr float ClaimAnimationDuration = 0.4f;
// Used for both the row's own rect and its preferred height in the list layout, so the two agree.
constexpr float RowHeight = 64.0f;
// The top-right corner the rewarded-video control covers over the menus, with a margin.
constexpr glm::vec2 RewardControlCorner{64.0f, 64.0f};

// A rounded card with a dark outline and a soft shadow, drawn for the size it is shown at.
SpritePtr Card(const std::string& key, const Color& fill, float radius, float fillOpacity = 1.0f) {
    // Both colours become strings here and are captured by value, so the generator can run after
    // this call has returned without reaching back to the caller's arguments.
    const std::string fillCss = Css(fill);
    const std::string borderCss = Css(Brown);
    return Sprite::FromGenerator("mission-" + key, [fillCss, borderCss, radius, fillOpacity](int w, int h) {
        // At least 1, so a zero-sized request still gives usable proportions.
        const float shorter = static_cast<float>(std::max(1, std::min(w, h)));
        // The outline and shadow grow with the shape but stay a fine line on a big card.
        const float stroke = std::clamp(shorter * 0.035f, 1.5f, 9.0f);
        const float shadow = std::clamp(shorter * 0.04f, 1.0f, 10.0f);
        // An SVG stroke is centred on the shape's edge, so the body gives up one stroke width in
        // each direction, and the height gives up the shadow's drop as well. A 200 by 64 card gets
        // a stroke of 2.24 and a shadow of 2.56, leaving a body of 197.76 by 59.2.
        const float bodyW = static_cast<float>(w) - stroke;
        const float bodyH = static_cast<float>(h) - stroke - shadow;
        // The radius is a percentage of the shorter side, capped at 50 and then at half the body.
        // On a 64-high row, 18 gives 11.52, while 50 gives 32, cut to 29.6, which makes fully
        // round ends.
        const float r = std::min(std::min(radius, 50.0f) / 100.0f * shorter, std::min(bodyW, bodyH) * 0.5f);
        const float x = stroke * 0.5f;
        auto num = [](float v) { return std::to_string(v); };
        // The shadow is the same rectangle moved down and written first, because SVG paints in
        // document order and the card has to cover it.
        return "<svg xmlns='http://www.w3.org/2000/svg' width='" + std::to_string(w) + "' height='" +
               std::to_string(h) + "'><rect x='" + num(x) + "' y='" + num(x + shadow) + "' width='" +
               num(bodyW) + "' height='" + num(bodyH) + "' rx='" + num(r) +
               "' fill='#000000' fill-opacity='0.18'/><rect x='" + num(x) + "' y='" + num(x) + "' width='" +
               num(bodyW) + "' height='" + num(bodyH) + "' rx='" + num(r) + "' fill='" + fillCss +
               "' fill-opacity='" + num(fillOpacity) + "' stroke='" + borderCss + "' stroke-width='" +
               num(stroke) + "'/></svg>";
    });
}

// The text fills its parent, so a caller places it by making a box of the wanted size and passing
// that as the parent. It takes no pointer hits, leaving them to what lies behind.
Text* Label(SceneObject* parent, const std::string& name, const std::string& text, float size,
            const Color& color, TextAnchor alignment = TextAnchor::MiddleCenter) {
    RectTransform* r = RectTransform::CreateStretched(name, parent);
    auto* t = r->GetSceneObject().AddComponent<Text>();
    t->RaycastTarget = false;
    t->SetText(text);
    t->SetFontSize(size);
    t->SetColor(color);
    t->SetAlignment(alignment);
    return t;
}

Image* Picture(SceneObject* parent, const std::string& name, const char* art, glm::vec2 anchor,
               glm::vec2 position, glm::vec2 size) {
    // The one anchor serves as both minimum and maximum, so the picture keeps a fixed size and its
    // position is an offset from that point of the parent.
    RectTransform* r = RectTransform::Create(name, parent, anchor, anchor, position, size);
    auto* image = r->GetSceneObject().AddComponent<Image>();
    image->SetSprite(Sprite::FromFile(art));
    image->RaycastTarget = false;
    return image;
}

// One row: description and progress at the left, the reward (or the claimed mark) at the
// right with the pulsing prompt under it, the lock overlay over everything.
void BuildRow(SceneObject& row, const Ref<RectTransform>& top, const Ref<RectTransform>& bottom) {
    auto* rect = row.AddComponent<RectTransform>();
    rect->SetSizeDelta({200.0f, RowHeight});
    row.AddComponent<LayoutElement>()->PreferredHeight = RowHeight;
    row.AddComponent<Image>()->SetSprite(Card("row", Paper, 18.0f));
    auto* button = row.AddComponent<Button>();
    button->FocusRoundness = 0.18f; // the row card's corners

    // Filled in step by step below and handed over whole at the end, when the Mission component is
    // created.
    Mission::Parts parts;
    // The description and progress at the left, clear of the reward and its prompt.
    RectTransform* text = RectTransform::Create("Text", &row, {0, 0}, {1, 1}, {-50, 0}, {-120, -8});
    parts.ContentText =
        Ref<Text>(Label(&text->GetSceneObject(), "Content", "", 14.0f, Brown, TextAnchor::UpperLeft));
    parts.ContentText->SetBold(true);
    RectTransform* counter =
        RectTransform::Create("Counter Area", &text->GetSceneObject(), {0, 0}, {1, 0}, {0, 12}, {0, 18});
    parts.CounterText =
        Ref<Text>(Label(&counter->GetSceneObject(), "Counter", "", 13.0f, Leaf, TextAnchor::MiddleLeft));

    // The reward spans 23 above to 3 below the row's middle, and the prompt 3 to 25 below it, so
    // the two meet without overlapping at rest. Moving one means moving the other.
    RectTransform* reward = RectTransform::Create("Reward", &row, {1, 0.5f}, {1, 0.5f}, {-46, 10}, {80, 26});
    parts.RewardContainerObject = Ref<SceneObject>(&reward->GetSceneObject());
    Image* coin = Picture(&reward->GetSceneObject(), "Coin", "art/coin.svg", {0, 0.5f}, {13, 0}, {24, 24});
    parts.CoinRect = Ref<RectTransform>(coin->GetSceneObject().GetComponent<RectTransform>());
    RectTransform* amount =
        RectTransform::Create("Amount", &reward->GetSceneObject(), {0, 0}, {1, 1}, {14, 0}, {-28, 0});
    parts.CoinRewardText = Ref<Text>(
        Label(&amount->GetSceneObject(), "Coin Reward Text", "", 17.0f, Brown, TextAnchor::MiddleLeft));
    parts.CoinRewardText->SetBold(true);

    // Its right edge rests 6 inside the row. The pulse to 1.1 widens the half-width from 50 to 55,
    // which still leaves 1.
    RectTransform* prompt =
        RectTransform::Create("Tap To Claim", &row, {1, 0.5f}, {1, 0.5f}, {-56, -14}, {100, 22});
    prompt->GetSceneObject().AddComponent<Image>()->SetSprite(Card("prompt", DeepCoral, 50.0f));
    // Inside the row even at the top of its pulse.
    RectTransform* promptText =
        RectTransform::Create("Text", &prompt->GetSceneObject(), {0, 0}, {1, 1}, {0, 0}, {-10, 0});
    Text* promptLabel = Label(&promptText->GetSceneObject(), "Label", "Tap to claim!", 12.0f, Cream);
    promptLabel->SetBold(true);
    promptLabel->SetWrap(false);
    promptLabel->GetSceneObject().AddComponent<UITextFit>();
    LoopSettings pulse;
    pulse.Duration = 0.35f;
    pulse.NextAnimationDelay = 0.3f;
    prompt->GetSceneObject().AddComponent<UIRectScaleAnimator>(pulse, glm::vec2(1.1f, 1.1f));
    parts.TapToClaimTextObject = Ref<SceneObject>(&prompt->GetSceneObject());

    // Lies across the place of both the reward and the prompt, so it starts hidden.
    RectTransform* claimed = RectTransform::Create("Claimed", &row, {1, 0.5f}, {1, 0.5f}, {-46, 0}, {80, 26});
    claimed->GetSceneObject().AddComponent<Image>()->SetSprite(Card("claimed", DeepMeadow, 50.0f));
    Label(&claimed->GetSceneObject(), "Label", "Claimed", 13.0f, Cream)->SetBold(true);
    parts.ClaimedTextObject = Ref<SceneObject>(&claimed->GetSceneObject());
    claimed->GetSceneObject().SetActive(false);

    // Made after the description, reward and prompt so that it is drawn over them, and slightly
    // smaller than the row so the card's outline stays visible around it.
    RectTransform* incomplete = RectTransform::Create("Incomplete", &row, {0, 0}, {1, 1}, {0, 0}, {-6, -8});
    Image* backdrop = incomplete->GetSceneObject().AddComponent<Image>();
    backdrop->SetSprite(Card("incomplete", Cream, 18.0f));
    backdrop->RaycastTarget = false;
    parts.IncompleteBackdrop = Ref<Image>(backdrop);
    parts.IncompleteText = Ref<Text>(Label(&incomplete->GetSceneObject(), "Incomplete Text",
                                           "Not done yet: keep walking!", 14.0f, DeepCoral));
    parts.IncompleteText->SetBold(true);

    // Two units shorter than the row and raised by one, so it is flush at the top and leaves the
    // bottom edge, where the row card's shadow falls, uncovered.
    RectTransform* locked = RectTransform::Create("Locked", &row, {0, 0}, {1, 1}, {0, 1}, {0, -2});
    // Opaque: what a locked mission asks is not shown until it is reached.
    locked->GetSceneObject().AddComponent<Image>()->SetSprite(
        Card("locked", {0.40f, 0.33f, 0.26f, 1.0f}, 18.0f));
    Image* lock =
        Picture(&locked->GetSceneObject(), "Lock", "art/padlock.svg", {1, 0.5f}, {-46, 0}, {34, 34});
    parts.LockedImageObject = Ref<SceneObject>(&lock->GetSceneObject());
    RectTransform* info =
        RectTransform::Create("Locked Info", &locked->GetSceneObject(), {0, 0}, {1, 1}, {0, 0}, {-16, 0});
    Label(&info->GetSceneObject(), "Label", "Finish the mission above to unlock", 13.0f, Cream)
        ->SetBold(true);
    parts.LockedInfoTextObject = Ref<SceneObject>(&info->GetSceneObject());
    // The padlock and the info text are children of this overlay, so deactivating it hides them
    // too, whatever their own state.
    parts.LockedBackgroundObject = Ref<SceneObject>(&locked->GetSceneObject());

    parts.MissionButton = Ref<Button>(button);
    parts.TopBoundary = top;
    parts.BottomBoundary = bottom;
    // The parts are moved from here, so nothing may read them after this line.
    Mission* mission = row.AddComponent<Mission>(std::move(parts));
    // The listener holds a plain pointer, which works because the button and the mission sit on
    // the same row object.
    button->OnClick.AddListener([mission] { mission->ClaimReward(); });
}
} // namespace

// Returns the screen's component and sets coinView to the new counter, whatever it held before.
UIMission* BuildMissionScreen(SceneObject* canvas, UIViewCoin*& coinView) {
    RectTransform* screen = RectTransform::CreateStretched("UI Mission", canvas);
    SceneObject* screenObject = &screen->GetSceneObject();
    RectTransform* panelRect =
        RectTransform::Create("Panel", screenObject, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 440});
    // The panel (moved by the transitions) takes the room the canvas has, up to its
    // designed size, so a short landscape screen shows fewer rows rather than smaller ones;
    // its card carries the look and the shared fit, which then never needs to shrink it.
    panelRect->GetSceneObject().AddComponent<UIFitInParent>(glm::vec2(320.0f, 460.0f), 12.0f,
                                                            RewardControlCorner);
    SceneObject* panel =
        &RectTransform::CreateStretched("Card", &panelRect->GetSceneObject())->GetSceneObject();
    panel->AddComponent<Image>()->SetSprite(Card("panel", Cream, 10.0f));
    panel->AddComponent<UIPanelFit>();

    RectTransform* title = RectTransform::Create("Title", panel, {0, 1}, {1, 1}, {0, -24}, {-28, 40});
    Text* titleText =
        Label(&title->GetSceneObject(), "Label", "Missions", 24.0f, Brown, TextAnchor::MiddleLeft);
    titleText->SetFont("comfortaa");
    titleText->GetSceneObject().AddComponent<UITextFit>();

    // The coin counter at the top right, drawn over the rows while the screen is shown.
    RectTransform* coins = RectTransform::Create("Coin Counter", panel, {1, 1}, {1, 1}, {-54, -24}, {90, 30});
    coins->GetSceneObject().AddComponent<Image>()->SetSprite(Card("counter", Meadow, 50.0f));
    Image* coinIcon = Picture(&coins->GetSceneObject(), "Coin", "art/coin.svg", {0, 0.5f}, {13, 1}, {24, 24});
    RectTransform* count =
        RectTransform::Create("Count", &coins->GetSceneObject(), {0, 0}, {1, 1}, {14, 0}, {-34, 0});
    Text* countText = Label(&count->GetSceneObject(), "Label", "0", 16.0f, Cream);
    countText->SetBold(true);
    countText->SetWrap(false); // one line, shrunk to fit however many coins there are
    countText->GetSceneObject().AddComponent<UITextFit>();
    coinView = count->GetSceneObject().AddComponent<UIViewCoin>();
    coinView->SetLabel(countText);

    // The list: a masked viewport between the title and the back button.
    RectTransform* view =
        RectTransform::Create("Mission Scroll View", panel, {0, 0}, {1, 1}, {0, 6}, {-20, -100});
    view->GetSceneObject().AddComponent<Image>()->SetColor({0.30f, 0.19f, 0.11f, 0.08f});
    view->GetSceneObject().AddComponent<RectMask>();
    auto* scroll = view->GetSceneObject().AddComponent<ScrollRect>();
    scroll->Horizontal = false;
    scroll->Movement = ScrollRect::MovementType::Elastic;
    // The pivot is at the top, so as the size fitter makes the content taller it grows downwards
    // and the first row stays in place.
    RectTransform* content = RectTransform::Create("Content", &view->GetSceneObject(), {0, 1}, {1, 1}, {0, 0},
                                                   {0, 0}, {0.5f, 1.0f});
    auto* group = content->GetSceneObject().AddComponent<VerticalLayoutGroup>();
    group->Padding = {4.0f, 4.0f, 4.0f, 4.0f};
    group->Spacing = 6.0f;
    content->GetSceneObject().AddComponent<ContentSizeFitter>();
    scroll->SetContent(content);
    scroll->SetViewport(view);
    // The claim band: a row not wholly inside the viewport cannot be claimed.
    RectTransform* top =
        RectTransform::Create("Top Boundary", &view->GetSceneObject(), {0, 1}, {1, 1}, {0, 0}, {0, 0});
    RectTransform* bottom =
        RectTransform::Create("Bottom Boundary", &view->GetSceneObject(), {0, 0}, {1, 0}, {0, 0}, {0, 0});
    const Ref<RectTransform> topRef(top);
    const Ref<RectTransform> bottomRef(bottom);
    // The builder captures the two references by value, so it doesn't depend on this function's
    // locals when a row is built. One row is placed here, and its container goes to UIMission
    // below.
    SceneObject::Instantiate(
        MakeTemplate("Mission Row",
                     [topRef, bottomRef](SceneObject& row) { BuildRow(row, topRef, bottomRef); }),
        &content->GetSceneObject(), "Mission (1)");

    RectTransform* back = RectTransform::Create("Back", panel, {0.5f, 0}, {0.5f, 0}, {0, 34}, {140, 40});
    back->GetSceneObject().AddComponent<Image>()->SetSprite(Card("back", Meadow, 50.0f));
    auto* backButton = back->GetSceneObject().AddComponent<Button>();
    // The controller is looked up at the press, not while building, so the screen can be made
    // before one exists. Without one the press does nothing.
    backButton->OnClick.AddListener([] {
        if (UIController* ui = UIController::Instance.Get()) {
            ui->UIHide();
        }
    });
    Label(&back->GetSceneObject(), "Label", "Back", 16.0f, Cream)->SetBold(true);

    screenObject->AddComponent<UIAnimator>();
    UIMission::Settings settings;
    // The counter made above, its icon and its view go in together with the claim animation, so
    // coinView must be set by now.
    settings.CoinContainerRect = Ref<RectTransform>(coins);
    settings.CoinRect = Ref<RectTransform>(coinIcon->GetSceneObject().GetComponent<RectTransform>());
    settings.MissionContainerRect = Ref<RectTransform>(content);
    settings.CoinView = Ref<UIViewCoin>(coinView);
    settings.CoinAnimationType = ClaimAnimation;
    settings.AnimationDuration = ClaimAnimationDuration;
    auto* missions = screenObject->AddComponent<UIMission>(std::move(settings));
    missions->SetFocusOrder({backButton}); // after the row that can be pressed (UIMission::PreferredFocus)
    return missions;
}

// Does nothing if either pointer is null. A call makes a new badge without looking for an earlier
// one, so call it once per menu.
void AddUnclaimedMissionNotice(UIMainMenu* menu, Button* missionsButton) {
    if (!menu || !missionsButton) {
        return;
    }
    // Centred just inside the button's top-right corner, so the 24-wide badge sticks out 4 to the
    // right and 6 above.
    RectTransform* badge = RectTransform::Create(
        "Unclaimed Mission Notice", &missionsButton->GetSceneObject(), {1, 1}, {1, 1}, {-8, -6}, {24, 24});
    badge->GetSceneObject().AddComponent<Image>()->SetSprite(Card("notice", Orange, 50.0f));
    Label(&badge->GetSceneObject(), "Label", "!", 16.0f, Cream)->SetBold(true);
    LoopSettings pulse;
    pulse.Duration = 0.3f;
    pulse.NextAnimationDelay = 0.5f;
    badge->GetSceneObject().AddComponent<UIRectScaleAnimator>(pulse, glm::vec2(1.25f, 1.25f));
    // Starts hidden, and the menu is given the object to show.
    badge->GetSceneObject().SetActive(false);
    menu->SetUnclaimedMissionNotification(&badge->GetSceneObject(), true);
}

// Meant to be called once a frame: it counts its calls and acts on the fortieth. If the controller
// or the mission screen is missing on that call, it returns without trying again on the next.
void ClaimOnceTheListIsUp() {
    static int frames = 0;
    if (++frames != 40) {
        return;
    }
    UIController* ui = UIController::Instance.Get();
    ::UIMission* screen = ui ? ui->UIMission() : nullptr;
    if (!screen) {
        return;
    }
    for (Mission* row : screen->Missions()) {
        const auto& parts = row->GetParts();
        // ActiveSelf reads the prompt's own flag, not its parents'. The first row with the prompt
        // on is claimed through the same call as a press, and the search stops there, so one
        // reward is claimed.
        if (parts.TapToClaimTextObject && parts.TapToClaimTextObject->ActiveSelf()) {
            row->ClaimReward();
            return;
        }
    }
}
