/*
 * Builds a horizontal pager on a 480 by 320 screen and checks where its content rests after
 * swipes, button steps and instant jumps. The fixture makes the canvas, Build adds pages and
 * buttons and runs one frame, and Drag feeds one finger through the input layer, a frame per move.
 * With three pages, page i rests with the content at x = 480 - 480 * i, so turning forward moves
 * the content left. Glides take frames to finish, so the tests step the clock before checking a
 * resting position.
 */
#include "diagnostics/DebugFile.h"
#include "platform/engine/Tween.h"
#include "platform/ui/Image.h"
#include "support/Harness.h"
#include "ui/UIScreen.h"
#include "ui/UIScrollRectSnapScroll.h"

namespace {
class PagerTest : public Harness {
protected:
    PagerTest() {
        TweenManager::Get().Clear();
        Input::SetScreen(480, 320, 0.0f);
        // A swipe that turns a page adds one click, a snap back to the nearest page adds none. The
        // sink captures this fixture, so the destructor has to clear it.
        ButtonClickSinkForTests = [this] { ++clicks; };
        SceneObject::Create("Events")->AddComponent<EventSystem>();
        root = RectTransform::CreateStretched("Canvas", nullptr);
        root->GetSceneObject().AddComponent<Canvas>();
        // One canvas unit is one pixel, so touch distances and content positions compare directly.
        root->GetSceneObject().AddComponent<CanvasScaler>()->UiScaleMode =
            CanvasScaler::ScaleMode::ConstantPixelSize;
    }
    ~PagerTest() override {
        ButtonClickSinkForTests = nullptr;
        TweenManager::Get().Clear();
    }
    UIScrollRectSnapScroll* Build(int pages, bool withButtons = true) {
        RectTransform* view = RectTransform::CreateStretched("Pager", &root->GetSceneObject());
        view->GetSceneObject().AddComponent<Image>();
        auto* scroll = view->GetSceneObject().AddComponent<ScrollRect>();
        scroll->Vertical = false;
        // As a pager is authored: the pager alone moves the content after a drag.
        scroll->Movement = ScrollRect::MovementType::Unrestricted;
        scroll->Inertia = false;
        content = RectTransform::Create("Content", &view->GetSceneObject());
        scroll->SetContent(content);
        // The pages start stacked at the centre of the content; the spread checked in the first
        // test is the pager's own work.
        for (int i = 0; i < pages; ++i) {
            RectTransform::Create("Page", &content->GetSceneObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                                  {480, 320});
        }
        auto* pager = view->GetSceneObject().AddComponent<UIScrollRectSnapScroll>();
        if (withButtons) {
            auto button = [&](const char* name) {
                RectTransform* b =
                    RectTransform::Create(name, &root->GetSceneObject(), {0, 0}, {0, 0}, {30, 30}, {40, 40});
                RectTransform* child = RectTransform::Create("Icon", &b->GetSceneObject(), {0.5f, 0.5f},
                                                             {0.5f, 0.5f}, {0, 0}, {30, 30});
                return std::pair{b->GetSceneObject().AddComponent<Button>(),
                                 child->GetSceneObject().AddComponent<Image>()};
            };
            auto [p, pi] = button("Previous");
            auto [n, ni] = button("Next");
            previous = p;
            next = n;
            previousIcon = pi;
            nextIcon = ni;
            pager->SetPageButtons(p, n);
            pager->SetButtonChildImages(pi, ni);
        }
        // This frame counts: when Build returns, the pages are laid out and the glide to the start
        // page has taken its first step.
        Step();
        return pager;
    }
    // Presses at the screen centre, moves dx pixels sideways in equal steps and releases where the
    // last move ended. It takes frames + 2 steps in all, so a small count makes a quick swipe. The
    // step size also decides how much travel is lost before the drag begins: at 6 pixels a move it
    // begins on the second, 12 pixels out.
    void Drag(float dx, int frames) {
        glm::vec2 from{240, 160};
        Input::FeedTouchDown(1, from);
        Step();
        for (int i = 1; i <= frames; ++i) {
            Input::FeedTouchMove(
                1, from + glm::vec2(dx * static_cast<float>(i) / static_cast<float>(frames), 0));
            Step();
        }
        Input::FeedTouchUp(1, from + glm::vec2(dx, 0));
        Step();
    }
    RectTransform* root;
    RectTransform* content = nullptr;
    Button *previous = nullptr, *next = nullptr;
    Image *previousIcon = nullptr, *nextIcon = nullptr;
    int clicks = 0;
};

TEST_F(PagerTest, LaysPagesOutAsTheExampleAndGlidesToTheStartPage) {
    Input::SetScreen(480, 320, 0.0f);
    auto* pager = Build(3);
    EXPECT_EQ(pager->FastSwipeThresholdMaxLimit(), 480);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(
            RectOf(content->GetSceneObject().GetChild(static_cast<std::size_t>(i)))->AnchoredPosition().x,
            -480.0f + 480.0f * static_cast<float>(i));
    }
    // Resting positions are the page positions with the sign turned: the page at -480 reaches the
    // centre when the content moves to 480.
    EXPECT_EQ(pager->PagePositions()[0], glm::vec2(480, 0));
    EXPECT_EQ(pager->PagePositions()[2], glm::vec2(-480, 0));
    EXPECT_EQ(content->SizeDelta(), glm::vec2(1440, 0));
    // It started at 720 and glides about 42 % of the way each frame at 60 fps.
    EXPECT_NEAR(content->AnchoredPosition().x, 720.0f - 240.0f * 25.0f / 60.0f, 0.5f);
    // Each frame leaves 35/60 of the gap, so after thirteen frames about 0.2 of the 240 units
    // would remain. The exact comparison below holds because the pager ends the glide on the page
    // itself.
    Step(12);
    EXPECT_FALSE(pager->Gliding());
    EXPECT_EQ(content->AnchoredPosition(), glm::vec2(480, 0));
}

TEST_F(PagerTest, SwipeRules) {
    auto* pager = Build(3);
    Step(20);
    clicks = 0;
    // The travel counts from where the drag begins (10 pixels from the press).
    Drag(-24, 4); // 12 units past the threshold, quick: one page on
    EXPECT_EQ(pager->CurrentPage(), 1);
    EXPECT_EQ(clicks, 1);
    Step(20);
    Drag(-100, 4); // a quick drag of 75 units turns one page
    EXPECT_EQ(pager->CurrentPage(), 2);
    Step(20);
    pager->FastSwipeThresholdDistance = 50;
    clicks = 0;
    // The content is let go at -480 + 20 = -460, still nearest to page 2 at -480.
    Drag(30, 3); // 20 units, too short for a swipe now: back to the nearest page
    EXPECT_EQ(pager->CurrentPage(), 2);
    EXPECT_EQ(clicks, 0);
    Step(20);
    EXPECT_EQ(content->AnchoredPosition(), glm::vec2(-480, 0));
    // The travel exceeds the limit of 480. The content goes from -480 to 60, which is nearest to
    // page 1 at 0.
    Drag(600, 10); // 540 units, longer than a page: never a swipe, nearest page
    EXPECT_EQ(pager->CurrentPage(), 1);
    EXPECT_EQ(clicks, 0);
}

TEST_F(PagerTest, ButtonsGreyOutAtTheEndsAndJumpsAreInstant) {
    auto* pager = Build(5);
    Step();
    EXPECT_FALSE(previous->Interactable());
    EXPECT_FLOAT_EQ(previousIcon->Alpha(), 0.6f);
    EXPECT_TRUE(next->Interactable());
    pager->LastPageNoAnimation();
    EXPECT_EQ(pager->CurrentPage(), 4);
    EXPECT_EQ(content->AnchoredPosition(), pager->PagePositions()[4]);
    // The jump needed no frame; this one lets the buttons catch up with the new page.
    Step();
    EXPECT_FALSE(next->Interactable());
    EXPECT_FLOAT_EQ(nextIcon->Alpha(), 0.6f);
    EXPECT_TRUE(previous->Interactable());
    EXPECT_FLOAT_EQ(previousIcon->Alpha(), 1.0f);
    pager->NextPage(); // clamped at the last page
    EXPECT_EQ(pager->CurrentPage(), 4);
    pager->PreviousPage();
    Time::SetTimeScale(0.0f); // the glide stands still while paused
    Step(30);
    EXPECT_EQ(content->AnchoredPosition(), pager->PagePositions()[4]);
    // The time scale is global, so it is set back before the test ends. The glide PreviousPage
    // asked for then finishes.
    Time::SetTimeScale(1.0f);
    Step(30);
    EXPECT_EQ(content->AnchoredPosition(), pager->PagePositions()[3]);
}

TEST_F(PagerTest, ASinglePageDisablesBothButtons) {
    auto* pager = Build(1);
    Step();
    // Page 0 is both ends at once, so each button meets its own end rule.
    EXPECT_TRUE(pager->OnFirstPage() && pager->OnLastPage());
    EXPECT_FALSE(previous->Interactable());
    EXPECT_FALSE(next->Interactable());
}
} // namespace
