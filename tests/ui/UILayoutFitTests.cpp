// Every screen fits every phone shape from 4:3 to 21:9 in both orientations (and the
// extreme shapes beyond): each card lies inside the canvas with a margin, every button
// lies inside its card clear of the outline, and every title fits its label on one line.
#include "platform/ui/Canvas.h"
#include "platform/ui/Selectable.h"
#include "scenes/MenuScreens.h"
#include "ui/UIFit.h"
#include "ui/UiTestSupport.h"

#include <vector>

namespace {
struct Shape {
    int Width, Height;
    bool InRange = false; // between 4:3 and 21:9
};

std::vector<Shape> Shapes() {
    // Ratios of common phones and tablets, upright and lying, then the shapes the fit must
    // survive beyond them.
    const float ratios[] = {4.0f / 3.0f, 3.0f / 2.0f, 16.0f / 9.0f, 19.5f / 9.0f, 20.0f / 9.0f, 21.0f / 9.0f};
    std::vector<Shape> shapes;
    for (float r : ratios) {
        int shortSide = 720;
        int longSide = static_cast<int>(shortSide * r + 0.5f);
        shapes.push_back({shortSide, longSide, true});
        shapes.push_back({longSide, shortSide, true});
    }
    for (Shape s : {Shape{450, 1000}, Shape{1000, 450}, Shape{768, 1024}, Shape{1024, 768}, Shape{300, 1000},
                    Shape{1600, 400}, Shape{360, 640}}) {
        shapes.push_back(s);
    }
    return shapes;
}

struct Box {
    glm::vec2 Min, Max;
};
Box ScreenBox(RectTransform* r) {
    glm::vec2 c[4];
    r->GetScreenCorners(c);
    Box b{c[0], c[0]};
    for (auto p : c) {
        b.Min = glm::min(b.Min, p);
        b.Max = glm::max(b.Max, p);
    }
    return b;
}

class UILayoutFitTest : public ScreensFixture {};

TEST_F(UILayoutFitTest, EveryScreenFitsEveryShape) {
    ToMainMenu();
    OfferRateButton(C().UIMainMenu(), true); // the fullest menu: rate and quit side by side
    // The longest question's title, which wrapped before titles shrank to fit.
    C().UIConfirm()->MissionComplete();
    Settle();
    Canvas* canvas = C().UICanvas();
    ASSERT_NE(canvas, nullptr);
    std::vector<UIPanelFit*> cards;
    SceneObject::Find("UI Controller")->GetComponentsInChildren(cards, true);
    // Every card but the tutorial's, which places itself beside the creature (its own test).
    ASSERT_GE(cards.size(), 9u);
    std::vector<UIAnimator*> animators;
    SceneObject::Find("UI Controller")->GetComponentsInChildren(animators, true);
    for (UIAnimator* a : animators) {
        a->DisplayUI(); // every panel at the centre, as when shown
        RectOf(a->GetSceneObject().FindChild("Panel"))->SetLocalScale({1, 1, 1});
    }
    for (Shape shape : Shapes()) {
        SCOPED_TRACE(std::to_string(shape.Width) + "x" + std::to_string(shape.Height));
        canvas->UpdateLayout(shape.Width, shape.Height);
        const float unit = canvas->ScaleFactor();
        // The rewarded-video coins control, over the menus at the top right, stays on the
        // canvas and clear of every menu card.
        Box reward = ScreenBox(
            RectOf(SceneObject::Find("UI Controller")->FindInChildren("Reward Video Ad Currency Button")));
        EXPECT_GE(reward.Min.x, 0.0f);
        EXPECT_LE(reward.Max.x, static_cast<float>(shape.Width));
        EXPECT_LE(reward.Max.y, static_cast<float>(shape.Height));
        for (const char* menu : {"UI Main Menu", "UI Options", "UI Credits", "UI Shop", "UI Mission"}) {
            SCOPED_TRACE(menu);
            Box b = ScreenBox(RectOf(Find(menu, "Card")));
            EXPECT_TRUE(reward.Min.y >= b.Max.y || reward.Min.x >= b.Max.x);
        }
        for (UIPanelFit* fit : cards) {
            SceneObject& card = fit->GetSceneObject();
            SCOPED_TRACE(card.Parent()->Parent()->Name());
            Box b = ScreenBox(RectOf(&card));
            const float margin = 10.0f * unit;
            if (shape.InRange) {
                EXPECT_GE(fit->FitScale(), 0.75f); // shrunk, but still readable
            }
            EXPECT_GE(b.Min.x, margin);
            EXPECT_GE(b.Min.y, margin);
            EXPECT_LE(b.Max.x, static_cast<float>(shape.Width) - margin);
            EXPECT_LE(b.Max.y, static_cast<float>(shape.Height) - margin);
            // Buttons keep clear of the card's outline and shadow.
            const float inset = 10.0f * unit * fit->FitScale();
            std::vector<Button*> buttons;
            card.GetComponentsInChildren(buttons, true);
            for (Button* button : buttons) {
                SCOPED_TRACE(button->GetSceneObject().Name());
                // The shop's cards are buttons on pages that scroll inside its clipped pager.
                if (button->GetSceneObject().Parent() && button->GetSceneObject().Parent()->Parent() &&
                    button->GetSceneObject().Parent()->Parent()->GetComponent<RectMask>()) {
                    continue;
                }
                Box k = ScreenBox(RectOf(&button->GetSceneObject()));
                EXPECT_GE(k.Min.x, b.Min.x + inset);
                EXPECT_GE(k.Min.y, b.Min.y + inset);
                EXPECT_LE(k.Max.x, b.Max.x - inset);
                EXPECT_LE(k.Max.y, b.Max.y - inset);
            }
            // Fitted labels hold their text: one line across for titles and captions, the
            // wrapped block within the height for bodies.
            std::vector<UITextFit*> labels;
            card.GetComponentsInChildren(labels, true);
            for (UITextFit* label : labels) {
                Text* text = label->GetSceneObject().GetComponent<Text>();
                SCOPED_TRACE(text->GetText());
                const UIRect& r = RectOf(&label->GetSceneObject())->Rect();
                if (text->Wrap()) {
                    EXPECT_LE(text->PreferredSize(1, r.Width), r.Height + 0.5f);
                } else {
                    EXPECT_LE(text->PreferredSize(0, 0.0f), r.Width + 0.5f);
                    EXPECT_LE(text->PreferredSize(1, r.Width), r.Height + 0.5f);
                }
            }
        }
    }
}

TEST_F(UILayoutFitTest, TheHudFitsEveryShapeWithoutOverlaps) {
    ToGame();
    Canvas* canvas = C().UICanvas();
    SceneObject* notice = Find("UI Game", "Mission Complete Notice");
    notice->SetActive(true); // laid out as when a mission completes
    const char* parts[] = {"Score", "Pause Button", "Hearts",
                           "Coins", "Mission Line", "Mission Complete Notice"};
    for (Shape shape : Shapes()) {
        SCOPED_TRACE(std::to_string(shape.Width) + "x" + std::to_string(shape.Height));
        canvas->UpdateLayout(shape.Width, shape.Height);
        std::vector<Box> boxes;
        for (const char* name : parts) {
            SCOPED_TRACE(name);
            Box b = ScreenBox(RectOf(Find("UI Game", name)));
            EXPECT_GE(b.Min.x, 0.0f);
            EXPECT_LE(b.Max.x, static_cast<float>(shape.Width));
            EXPECT_GE(b.Min.y, 0.0f);
            EXPECT_LE(b.Max.y, static_cast<float>(shape.Height));
            for (const Box& other : boxes) { // no two parts overlap
                bool apart = b.Max.x <= other.Min.x || other.Max.x <= b.Min.x || b.Max.y <= other.Min.y ||
                             other.Max.y <= b.Min.y;
                EXPECT_TRUE(apart);
            }
            boxes.push_back(b);
        }
        // The mission line's description and its count keep apart.
        Box content = ScreenBox(RectOf(Find("UI Game", "Mission Content")));
        Box count = ScreenBox(RectOf(Find("UI Game", "Mission Current Counter")));
        EXPECT_LE(content.Max.x, count.Min.x);
    }
}

TEST_F(UILayoutFitTest, TheTutorialCardLeavesTheHudReadable) {
    ToGame();
    C().DisplayUITutorial(); // as during a first run
    Settle();
    // The card carries the step's own mission: the HUD's mission line gives way to it.
    EXPECT_FALSE(Find("UI Game", "Mission Line")->ActiveSelf());
    Canvas* canvas = C().UICanvas();
    SceneObject* card = Find("UI Tutorial", "Card");
    ASSERT_NE(card, nullptr);
    for (Shape shape : Shapes()) {
        SCOPED_TRACE(std::to_string(shape.Width) + "x" + std::to_string(shape.Height));
        canvas->UpdateLayout(shape.Width, shape.Height);
        Box c = ScreenBox(RectOf(card));
        EXPECT_GE(c.Min.y, 0.0f); // on the screen, under the HUD's top rows
        for (const char* name : {"Hearts", "Coins", "Pause Button"}) {
            SCOPED_TRACE(name);
            Box b = ScreenBox(RectOf(Find("UI Game", name)));
            bool apart = b.Max.x <= c.Min.x || c.Max.x <= b.Min.x || b.Max.y <= c.Min.y || c.Max.y <= b.Min.y;
            EXPECT_TRUE(apart);
        }
    }
    C().UIHide();
    Settle();
    EXPECT_TRUE(Find("UI Game", "Mission Line")->ActiveSelf());
}

TEST_F(UILayoutFitTest, CardsShrinkOnlyWhenTheCanvasIsTooSmall) {
    ToMainMenu();
    Canvas* canvas = C().UICanvas();
    auto* fit = Find("UI Main Menu", "Card")->GetComponent<UIPanelFit>();
    canvas->UpdateLayout(1024, 768); // plenty of room: as designed
    EXPECT_FLOAT_EQ(fit->FitScale(), 1.0f);
    canvas->UpdateLayout(1000, 450); // too short: scaled to the height less the margins
    const float height = 450.0f / canvas->ScaleFactor();
    EXPECT_NEAR(fit->FitScale(), (height - 2 * fit->Margin) / 300.0f, 1e-4f);
    canvas->UpdateLayout(1024, 768); // and back, after the window grows again
    EXPECT_FLOAT_EQ(fit->FitScale(), 1.0f);
}
} // namespace
