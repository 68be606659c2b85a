// Layout only where something changed must give exactly what a full layout gives. Each
// kind of change is made to the real game screens (and to a small list with a layout
// group and a fitter, which the screens do not use yet); the draw list after the dirty
// layout is compared with the one after laying everything out again.
#include "platform/engine/Tween.h"
#include "platform/render/Render.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Text.h"
#include "scenes/Scenes.h"
#include "support/Harness.h"
#include "ui/UIController.h"

#include <functional>

namespace {
// Changes the loaded game screens step by step and checks that the canvas redoes enough layout to
// be right and no more than it needs. Correctness is tested by drawing after the dirty layout and
// again after a forced full one, then comparing the vertices. Economy is tested with the canvas's
// own counters for layouts and for gathering graphics, read before and after a change. The fixture
// loads the loader scene and steps the engine until the menu is at rest; the helpers depend on
// that, because they dereference the controller and the menu without a check.
class DirtyLayoutTest : public Harness {
protected:
    // Tweens, the time scale and the screen size are reached through globals, so they are set
    // first and an earlier test's values cannot reach the scene. The scenes must be registered
    // before one is loaded by name.
    DirtyLayoutTest() {
        TweenManager::Get().Clear();
        Time::SetTimeScale(1.0f);
        Input::SetScreen(540, 960, 0.0f);
        Scenes::RegisterScenes(engine);
        engine.LoadScene(Scenes::LoaderSceneName);
        StepSeconds(5.0f); // the loader's hold and the main menu's show animation
    }
    Canvas& Screens() { return *UIController::Instance->UICanvas(); }
    SceneObject& Menu() { return *SceneObject::Find("UI Main Menu"); }
    // Looks the object up anew on each call and needs the name to exist. Inactive objects have to
    // be found as well: the test below switches Missions off and then on again through this.
    SceneObject& In(const char* name) { return *Menu().FindInChildren(name); }

    // Draws the canvas after only the dirty layout, then after a full one, and compares.
    void ExpectSameAsFullLayout(const std::string& change) {
        // The order matters: the dirty layout is drawn first, since a full one would put right
        // whatever it had missed. The canvas is left fully laid out, so an error from one change
        // is not carried into the next comparison.
        Canvas& c = Screens();
        int w = Input::ScreenWidth(), h = Input::ScreenHeight();
        c.UpdateLayout(w, h);
        DrawList dirty, full;
        c.Draw(dirty, w, h);
        c.ForceFullLayout(w, h);
        c.Draw(full, w, h);
        // The loop below indexes both lists by the full one's size, so unequal sizes must stop
        // here. ASSERT returns from this helper only; the calling test goes on with its next
        // change.
        ASSERT_EQ(dirty.Vertices().size(), full.Vertices().size()) << change;
        int differing = 0;
        for (std::size_t i = 0; i < full.Vertices().size(); ++i) {
            glm::vec2 d = dirty.Vertices()[i].Position - full.Vertices()[i].Position;
            // Allows for rounding: a difference of 0.0005 on an axis passes, one of 0.002 counts.
            differing += std::abs(d.x) > 1e-3f || std::abs(d.y) > 1e-3f ? 1 : 0;
        }
        EXPECT_EQ(differing, 0) << change;
        EXPECT_EQ(dirty.Batches().size(), full.Batches().size()) << change;
    }
};

TEST_F(DirtyLayoutTest, EveryKindOfChangeGivesTheRectanglesOfAFullLayout) {
    ASSERT_NE(UIController::Instance.Get(), nullptr);
    ASSERT_NE(Menu().FindInChildren("Play"), nullptr);
    // The changes add up: each is made on the screens as the earlier ones left them, so the order
    // is part of the test. "activated", for example, needs "deactivated" before it.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"size",
         [&] {
             RectOf(&In("Play"))->SetSizeDelta({200, 60});
         }},
        {"anchors",
         [&] {
             RectOf(&In("Options"))->SetAnchorMin({0.1f, 0.2f});
         }},
        {"pivot",
         [&] {
             RectOf(&In("Credits"))->SetPivot({0.0f, 1.0f});
         }},
        {"position",
         [&] {
             RectOf(&In("Shop"))->SetAnchoredPosition({13, -7});
         }},
        {"scale and rotation",
         [&] {
             // A panel high in the menu, so that whatever lies below it has to follow the new
             // scale and rotation.
             RectTransform* panel = RectOf(Menu().GetChild(0));
             panel->SetLocalScale({0.8f, 0.9f, 1.0f});
             panel->SetRotationZ(10.0f);
         }},
        {"text", [&] { In("Play").GetComponentInChildren<Text>()->SetText("Play a longer game now"); }},
        {"deactivated", [&] { In("Missions").SetActive(false); }},
        {"activated", [&] { In("Missions").SetActive(true); }},
        {"child added",
         [&] {
             RectTransform::Create("Badge", &In("Play"), {1, 1}, {1, 1}, {0, 0}, {20, 20})
                 ->GetSceneObject()
                 .AddComponent<Image>();
         }},
        {"sibling order", [&] { In("Play").SetAsFirstSibling(); }},
        {"parent", [&] { In("Options").SetParent(&In("Credits"), false); }},
        {"graphic switched off", [&] { In("Shop").GetComponent<Image>()->SetEnabled(false); }},
        {"mask added", [&] { In("Credits").AddComponent<RectMask>(); }},
        {"screen size", [&] { Input::SetScreen(960, 540, 0.0f); }},
        {"reference resolution",
         [&] {
             UIController::Instance->SetDeviceOrientation(UIController::DeviceOrientationType::Landscape);
         }},
    };
    for (const auto& [name, change] : changes) {
        change();
        // Checks the canvas's own update directly; the second check, after the Step, covers the
        // path through the engine's frame.
        ExpectSameAsFullLayout(name);
        Step(); // through the engine, as the game lays out
        ExpectSameAsFullLayout(std::string(name) + " (after a frame)");
    }
}

TEST_F(DirtyLayoutTest, AFrameWithoutChangesLaysNothingOut) {
    Canvas& c = Screens();
    int w = Input::ScreenWidth(), h = Input::ScreenHeight();
    DrawList list;
    c.Draw(list, w, h); // texts measure themselves at the drawn size once
    c.UpdateLayout(w, h);
    // Read after the first draw and update, so the work they cause is not counted against the idle
    // frames.
    std::uint64_t before = c.LayoutCount();
    for (int i = 0; i < 5; ++i) {
        list.Clear();
        c.Draw(list, w, h);
    }
    EXPECT_EQ(c.LayoutCount(), before);
    // Shows that the counter does move: one changed rectangle costs exactly one more layout.
    RectOf(&In("Play"))->SetAnchoredPosition({1, 1});
    c.UpdateLayout(w, h);
    EXPECT_EQ(c.LayoutCount(), before + 1);
}

// A canvas is walked only for changes in its own tree, and gathers its graphics again only
// when what it draws changed, not when something merely moved.
TEST_F(DirtyLayoutTest, OnlyTheChangedCanvasWorksAndAMoveKeepsItsGraphicsList) {
    Canvas& screens = Screens();
    // Created without a parent, so it is a tree of its own and not part of the screens' canvas.
    RectTransform* root = RectTransform::CreateStretched("Other Canvas", nullptr);
    auto* other = root->GetSceneObject().AddComponent<Canvas>();
    RectTransform* badge = RectTransform::Create("Badge", &root->GetSceneObject());
    badge->GetSceneObject().AddComponent<Image>();
    int w = Input::ScreenWidth(), h = Input::ScreenHeight();
    // Settles both canvases, so that building the new one is not counted in the numbers read
    // below.
    Step();
    screens.UpdateLayout(w, h);
    other->UpdateLayout(w, h);
    const std::uint64_t screensLaid = screens.LayoutCount(), screensGathered = screens.CollectCount();
    const std::uint64_t otherLaid = other->LayoutCount(), otherGathered = other->CollectCount();

    badge->SetAnchoredPosition({30, 40}); // the other canvas only, a move
    Step();
    EXPECT_EQ(screens.LayoutCount(), screensLaid);
    EXPECT_EQ(screens.CollectCount(), screensGathered);
    EXPECT_EQ(other->LayoutCount(), otherLaid + 1);
    EXPECT_EQ(other->CollectCount(), otherGathered);

    RectOf(&In("Play"))->SetAnchoredPosition({5, 5}); // a move on the screens' canvas
    Step();
    EXPECT_EQ(screens.LayoutCount(), screensLaid + 1);
    EXPECT_EQ(screens.CollectCount(), screensGathered);
    // Still the one layout from its own move; the change on the screens' canvas must not reach it.
    EXPECT_EQ(other->LayoutCount(), otherLaid + 1);
    ExpectSameAsFullLayout("moved, list kept");

    const std::size_t drawn = screens.GraphicCount();
    const std::uint64_t gathered = screens.CollectCount(); // the full layout above gathered too
    In("Missions").SetActive(false);                       // what is drawn changes
    Step();
    EXPECT_EQ(screens.CollectCount(), gathered + 1);
    EXPECT_EQ(other->CollectCount(), otherGathered);
    // Confirms that the new gathering really dropped the hidden graphics and did not just run
    // again.
    EXPECT_LT(screens.GraphicCount(), drawn);
    ExpectSameAsFullLayout("deactivated");
}

TEST_F(DirtyLayoutTest, AGroupAndAFitterFollowTheirChildren) {
    RectTransform* list = RectTransform::Create("List", &Screens().GetSceneObject(), {0, 1}, {0, 1},
                                                {20, -20}, {200, 0}, {0, 1});
    // The list has no graphic of its own, so a wrong size or spacing can show up in the comparison
    // only through the vertices of its rows.
    auto* group = list->GetSceneObject().AddComponent<VerticalLayoutGroup>();
    group->Spacing = 4;
    list->GetSceneObject().AddComponent<ContentSizeFitter>();
    std::vector<SceneObject*> rows;
    for (const char* words : {"one", "two words", "three words here"}) {
        RectTransform* row = RectTransform::Create("Row", &list->GetSceneObject());
        row->GetSceneObject().AddComponent<Text>()->SetText(words);
        // Kept in order of creation. Reordering the siblings later does not change these indices,
        // so rows[2] is still the "three words here" row after it has become the first child.
        rows.push_back(&row->GetSceneObject());
    }
    ExpectSameAsFullLayout("list built");
    // These add up too: hidden comes before shown, and the group is switched off before it is
    // switched on again.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"text wraps to more lines",
         [&] { rows[0]->GetComponent<Text>()->SetText("a much longer text that wraps onto lines"); }},
        {"row hidden", [&] { rows[1]->SetActive(false); }},
        {"row shown", [&] { rows[1]->SetActive(true); }},
        {"rows reordered", [&] { rows[2]->SetAsFirstSibling(); }},
        {"font size", [&] { rows[2]->GetComponent<Text>()->SetFontSize(40.0f); }},
        {"row added",
         [&] {
             RectTransform::Create("Row", &list->GetSceneObject())
                 ->GetSceneObject()
                 .AddComponent<LayoutElement>()
                 ->PreferredHeight = 33.0f;
         }},
        {"group switched off", [&] { group->SetEnabled(false); }},
        {"group switched on", [&] { group->SetEnabled(true); }},
    };
    // No engine frame is run in between, so each change is laid out by the canvas's own update
    // alone.
    for (const auto& [name, change] : changes) {
        change();
        ExpectSameAsFullLayout(name);
    }
}
} // namespace
