// The tutorial pages' rules for their buttons and dots, on a small pages screen of its own.
#include "platform/engine/Tween.h"
#include "platform/ui/Image.h"
#include "support/Harness.h"
#include "ui/UIScrollRectSnapScroll.h"
#include "ui/UITutorial.h"

namespace {
using Type = UITutorial::TutorialButtonDisplayType;

// Every test runs under its own 480 by 320 canvas. Build hangs a tutorial with a chosen page count
// and button rule below it, and Shown reads the three buttons back as a short code. The tween
// manager and the click sink outlive a fixture, so both ends of its life reset them.
class TutorialPagesTest : public Harness {
protected:
    TutorialPagesTest() {
        TweenManager::Get().Clear();
        Input::SetScreen(480, 320, 0.0f);
        ButtonClickSinkForTests = [this] { ++clicks; };
        SceneObject::Create("Events")->AddComponent<EventSystem>();
        root = RectTransform::CreateStretched("Canvas", nullptr);
        root->GetSceneObject().AddComponent<Canvas>();
    }
    ~TutorialPagesTest() override {
        // The sink captured this fixture's address; left in place, a later click would write to a
        // counter that no longer exists.
        ButtonClickSinkForTests = nullptr;
        TweenManager::Get().Clear();
    }
    // Builds the screen from the inside out: pages and scroll content exist before the snap scroll
    // is added, and containers and buttons before the tutorial receives them in its settings. It
    // returns with the first page open, so a test can check the buttons straight away.
    UITutorial* Build(int pages, Type type) {
        RectTransform* screen = RectTransform::CreateStretched("Tutorial", &root->GetSceneObject());
        RectTransform::CreateStretched("Panel", &screen->GetSceneObject());
        RectTransform* view = RectTransform::CreateStretched("Pager", &screen->GetSceneObject());
        auto* scroll = view->GetSceneObject().AddComponent<ScrollRect>();
        scroll->Vertical = false;
        RectTransform* content = RectTransform::Create("Content", &view->GetSceneObject());
        scroll->SetContent(content);
        for (int i = 0; i < pages; ++i) {
            // A page has the size of the whole test screen, so one page fills the view.
            RectTransform::Create("Page", &content->GetSceneObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                                  {480, 320});
        }
        view->GetSceneObject().AddComponent<UIScrollRectSnapScroll>();
        RectTransform* dots = RectTransform::Create("Dots", &screen->GetSceneObject());
        TemplatePtr dot = MakeTemplate("Dot", [](SceneObject& o) {
            o.AddComponent<RectTransform>();
            o.AddComponent<Image>();
        });
        // One dot goes in whatever the page count; with three pages the dots test still expects
        // three images from the tutorial.
        SceneObject::Instantiate(dot, &dots->GetSceneObject(), "Dot");
        auto button = [&](const char* name) {
            return Ref<SceneObject>(SceneObject::Create(name, &screen->GetSceneObject()));
        };
        UITutorial::Settings s;
        s.ButtonDisplayType = type;
        s.PauseGameplayDuringTutorial = false;
        s.TutorialPageContainer = Ref<RectTransform>(content);
        s.TutorialPageIndexContainer = Ref<RectTransform>(dots);
        s.PreviousTutorialPageButtonObject = button("Previous");
        s.NextTutorialPageButtonObject = button("Next");
        s.PlayGameButtonObject = button("Play");
        // The plain and selected looks differ in colour and in scale, so a test can tell from
        // either which dot is selected.
        s.PageIndexData.Color = Color(0.5f, 0.5f, 0.5f, 1.0f);
        s.SelectedPageIndexData.Color = Color(1.0f, 0.5f, 0.0f, 1.0f);
        s.SelectedPageIndexData.Scale = {1.5f, 1.5f};
        // The settings are moved out here, so s must not be read afterwards. A frame passes before
        // the tutorial is driven.
        auto* tutorial = screen->GetSceneObject().AddComponent<UITutorial>(std::move(s));
        Step();
        tutorial->SetTutorialInProgress(true);
        tutorial->FirstTutorialPage();
        return tutorial;
    }
    // Previous, next, play: which are shown.
    static std::string Shown(const UITutorial& t) {
        // The fixed order makes "PN-" mean previous and next shown, play hidden, and a mismatch
        // prints all three states at once.
        return std::string(t.PreviousButton()->ActiveSelf() ? "P" : "-") +
               (t.NextButton()->ActiveSelf() ? "N" : "-") + (t.PlayButton()->ActiveSelf() ? "G" : "-");
    }
    RectTransform* root = nullptr;
    int clicks = 0;
};

TEST_F(TutorialPagesTest, EachButtonRuleShowsTheWayOnAsItSays) {
    struct Case {
        Type Rule;
        const char* Start;       // on page 1, its task not done
        const char* Done;        // on page 1, its task done
        const char* LastNotDone; // on the last page, its task not done
        const char* LastDone;    // on the last page, its task done
    };
    // The WhenComplete rules keep every button back until the page's task is done, the NextButton
    // rules leave out the previous button, and G joins on the last page.
    const Case cases[] = {
        {Type::AlwaysBothButtons, "PN-", "PN-", "PNG", "PNG"},
        {Type::AlwaysNextButton, "-N-", "-N-", "-NG", "-NG"},
        {Type::WhenCompleteBothButtons, "---", "PN-", "---", "PNG"},
        {Type::WhenCompleteNextButton, "---", "-N-", "---", "-NG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Rule));
        UITutorial* t = Build(5, c.Rule);
        EXPECT_EQ(Shown(*t), c.Start);
        t->TutorialCheckpointComplete();
        EXPECT_EQ(Shown(*t), c.Done);
        // The counter runs on through all the cases, so each one measures from its own start.
        const int before = clicks;
        // Four turns lead from index 0 to index 4, the last of five pages. The calls bypass the
        // buttons, so they turn pages even where the rule hides them because the page's task is
        // not done.
        for (int i = 0; i < 4; ++i) {
            t->NextTutorialPageUsingNextButton();
        }
        EXPECT_EQ(clicks, before + 4); // every turn clicks
        EXPECT_EQ(t->CurrentTutorialPageIndex(), 4);
        EXPECT_EQ(Shown(*t), c.LastNotDone);
        t->TutorialCheckpointComplete();
        EXPECT_EQ(Shown(*t), c.LastDone);
        t->NextTutorialPageUsingNextButton(); // nothing past the end, not even a click
        EXPECT_EQ(t->CurrentTutorialPageIndex(), 4);
        EXPECT_EQ(clicks, before + 4);
        SceneObject::Destroy(&t->GetSceneObject());
        Step();
    }
}

TEST_F(TutorialPagesTest, DotsFollowThePageAndASinglePageHasNeitherDotsNorPaging) {
    UITutorial* t = Build(3, Type::AlwaysBothButtons);
    // Stops the test before the indexing below could read past the end.
    ASSERT_EQ(t->TutorialPageIndexImages().size(), 3u);
    t->NextTutorialPageUsingNextButton();
    const auto& dots = t->TutorialPageIndexImages();
    EXPECT_EQ(dots[0]->GetColor(), Color(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_EQ(dots[1]->GetColor(), Color(1.0f, 0.5f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(RectOf(&dots[1]->GetSceneObject())->LocalScale().x, 1.5f);
    t->PreviousTutorialPageUsingPreviousButton();
    EXPECT_EQ(dots[0]->GetColor(), Color(1.0f, 0.5f, 0.0f, 1.0f));
    t->PreviousTutorialPageUsingPreviousButton(); // nothing before the first page
    EXPECT_EQ(t->CurrentTutorialPageIndex(), 0);
    // The lookup at the end goes by the name "Tutorial", which both screens carry, so the first
    // one is destroyed and a frame stepped before the second is built.
    SceneObject::Destroy(&t->GetSceneObject());
    Step();

    UITutorial* single = Build(1, Type::AlwaysBothButtons);
    EXPECT_FALSE(single->PreviousButton()->ActiveSelf());
    EXPECT_FALSE(single->NextButton()->ActiveSelf());
    EXPECT_TRUE(single->PlayButton()->ActiveSelf()); // its one page is the last
    EXPECT_FALSE(SceneObject::Find("Tutorial")->FindChild("Dots")->ActiveSelf());
}
} // namespace
