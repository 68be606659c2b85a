// Focus for keys and gamepads in the UI toolkit: which control a direction or Tab leads
// to, what activation does, which controls never take the focus, the mark over the focused
// one, scroll lists that bring it into view, the wheel, and drop-downs that hold it.
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Layout.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "support/Harness.h"

namespace {
class FocusTest : public Harness {
protected:
    FocusTest() {
        Input::SetScreen(960, 640, 0.0f); // a 480 x 320 canvas at two pixels a unit
        events = SceneObject::Create("Events")->AddComponent<EventSystem>();
        root = RectTransform::CreateStretched("Canvas", nullptr);
        canvas = root->GetSceneObject().AddComponent<Canvas>();
        root->GetSceneObject().AddComponent<CanvasScaler>();
        // The menu's layout: a wide button over two rows of two.
        play = MakeButton("Play", {0, 60}, {200, 46});
        options = MakeButton("Options", {-62, 8}, {116, 38});
        credits = MakeButton("Credits", {62, 8}, {116, 38});
        shop = MakeButton("Shop", {-62, -38}, {116, 38});
        missions = MakeButton("Missions", {62, -38}, {116, 38});
        mark = RectTransform::Create("Mark", &root->GetSceneObject());
        mark->GetSceneObject().AddComponent<Image>();
        events->SetFocusMark(mark, 5.0f);
    }
    SceneObject* MakeButton(const std::string& name, glm::vec2 at, glm::vec2 size,
                            SceneObject* parent = nullptr) {
        RectTransform* r = RectTransform::Create(name, parent ? parent : &root->GetSceneObject(),
                                                 {0.5f, 0.5f}, {0.5f, 0.5f}, at, size);
        r->GetSceneObject().AddComponent<Image>();
        r->GetSceneObject().AddComponent<Button>()->OnClick.AddListener(
            [this, name] { clicked.push_back(name); });
        return &r->GetSceneObject();
    }
    void Press(KeyCode key) {
        Input::FeedKey(key, true);
        Step();
        Input::FeedKey(key, false);
        Step();
    }
    void PressPad(GamepadButton b) {
        Input::FeedGamepadButton(b, true);
        Step();
        Input::FeedGamepadButton(b, false);
        Step();
    }
    // Shows the mark on `start`: a click on nothing hides it, and the first key after that
    // only shows it.
    void FocusOn(SceneObject* start) {
        Input::FeedMouseMove({1, 1});
        Input::FeedMouseButton(0, true);
        Step();
        Input::FeedMouseButton(0, false);
        Step();
        events->Focus(start);
        Press(KeyCode::Down);
        ASSERT_EQ(events->Selected(), start);
        ASSERT_TRUE(events->FocusMarkShown());
    }
    std::string SelectedName() const {
        return events->Selected() ? events->Selected()->Name() : std::string("none");
    }
    EventSystem* events;
    RectTransform* root;
    Canvas* canvas;
    RectTransform* mark;
    SceneObject *play, *options, *credits, *shop, *missions;
    std::vector<std::string> clicked;
};

TEST_F(FocusTest, DirectionsLeadToTheNearestControlThatWay) {
    const struct {
        SceneObject* From;
        KeyCode Key;
        const char* To;
    } cases[] = {
        {play, KeyCode::Down, "Options"}, // a wide control: the nearer row, its left one on a tie
        {options, KeyCode::Right, "Credits"},
        {options, KeyCode::Down, "Shop"}, // straight below beats nearer but off to the side
        {missions, KeyCode::Up, "Credits"},
        {credits, KeyCode::Up, "Play"},
        {shop, KeyCode::Left, "Shop"}, // nothing that way: the focus stays
        {play, KeyCode::Up, "Play"},
    };
    for (const auto& c : cases) {
        FocusOn(c.From);
        Press(c.Key);
        EXPECT_EQ(SelectedName(), c.To) << c.From->Name();
    }
    // A gamepad's D-pad and its stick go the same ways; the stick counts once per push.
    FocusOn(play);
    PressPad(GamepadButton::DpadDown);
    EXPECT_EQ(SelectedName(), "Options");
    Input::FeedGamepadAxis(GamepadAxis::LeftX, 0.9f);
    Step();
    Input::FeedGamepadAxis(GamepadAxis::LeftX, 0.45f); // still out (it lets go under a third)
    Step();
    Input::FeedGamepadAxis(GamepadAxis::LeftX, 0.0f);
    Step();
    EXPECT_EQ(SelectedName(), "Credits");
}

TEST_F(FocusTest, OnlyControlsAPlayerCouldTapTakeTheFocus) {
    // Right below "Shop", in turn: switched off, not interactable, hidden, parked below the
    // screen, covered by a panel, out of navigation, out of the game's scope. None of them
    // may take the focus: Down from "Shop" stays on it.
    SceneObject* inactive = MakeButton("Inactive", {-62, -80}, {116, 30});
    inactive->SetActive(false);
    MakeButton("Disabled", {-62, -80}, {116, 30})->GetComponent<Button>()->SetInteractable(false);
    MakeButton("Parked", {-62, -1000}, {116, 30});
    SceneObject* covered = MakeButton("Covered", {-62, -80}, {116, 30});
    RectTransform* panel = RectTransform::Create("Panel", &root->GetSceneObject(), {0.5f, 0.5f}, {0.5f, 0.5f},
                                                 {-62, -80}, {130, 40});
    panel->GetSceneObject().AddComponent<Image>();
    SceneObject* blocker = MakeButton("Blocker", {-62, -120}, {116, 30});
    blocker->GetComponent<Button>()->Navigation = Selectable::NavigationMode::None;
    SceneObject* elsewhere = MakeButton("Elsewhere", {-62, -150}, {116, 20});
    events->FocusScope = [elsewhere](const SceneObject& o) { return &o != elsewhere; };
    FocusOn(shop);
    Press(KeyCode::Down);
    EXPECT_EQ(SelectedName(), "Shop");
    EXPECT_FALSE(events->IsNavigable(covered));
    // Uncovered, the one below is reached.
    panel->GetSceneObject().SetActive(false);
    Step();
    Press(KeyCode::Down);
    EXPECT_EQ(SelectedName(), "Covered");
}

TEST_F(FocusTest, TabGoesInReadingOrderAndActivationDoesWhatATapDoes) {
    FocusOn(play);
    std::vector<std::string> order;
    for (int i = 0; i < 5; ++i) {
        Press(KeyCode::Tab);
        order.push_back(SelectedName());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"Options", "Credits", "Shop", "Missions", "Play"}));
    Input::FeedKey(KeyCode::Shift, true);
    Press(KeyCode::Tab);
    Input::FeedKey(KeyCode::Shift, false);
    EXPECT_EQ(SelectedName(), "Missions");
    PressPad(GamepadButton::RightShoulder);
    EXPECT_EQ(SelectedName(), "Play");

    // Enter, Space and A press the focused button.
    Press(KeyCode::Return);
    Press(KeyCode::Space);
    PressPad(GamepadButton::A);
    EXPECT_EQ(clicked, (std::vector<std::string>{"Play", "Play", "Play"}));

    // A toggle flips; a slider takes left and right in tenths, and up and down leave it.
    RectTransform* t = RectTransform::Create("Toggle", &root->GetSceneObject(), {0.5f, 0.5f}, {0.5f, 0.5f},
                                             {0, -90}, {50, 28});
    t->GetSceneObject().AddComponent<Image>();
    auto* toggle = t->GetSceneObject().AddComponent<Toggle>();
    RectTransform* sl = RectTransform::Create("Slider", &root->GetSceneObject(), {0.5f, 0.5f}, {0.5f, 0.5f},
                                              {0, -130}, {120, 18});
    sl->GetSceneObject().AddComponent<Image>();
    auto* slider = sl->GetSceneObject().AddComponent<Slider>();
    slider->SetValue(0.5f);
    FocusOn(&t->GetSceneObject());
    Press(KeyCode::Return);
    EXPECT_TRUE(toggle->IsOn());
    Press(KeyCode::Down);
    ASSERT_EQ(SelectedName(), "Slider");
    Press(KeyCode::Right);
    Press(KeyCode::Right);
    EXPECT_FLOAT_EQ(slider->Value(), 0.7f);
    for (int i = 0; i < 9; ++i) {
        Press(KeyCode::Left);
    }
    EXPECT_FLOAT_EQ(slider->Value(), 0.0f);
    EXPECT_EQ(SelectedName(), "Slider");
    Press(KeyCode::Up);
    EXPECT_EQ(SelectedName(), "Toggle");
}

TEST_F(FocusTest, TheMarkShowsForKeysOnlyAndTheFirstKeyOnlyShowsIt) {
    events->FocusDefault = [this] { return credits; };
    Step();
    EXPECT_FALSE(events->FocusMarkShown());
    // The first key shows where the focus is (the default), without moving it.
    Press(KeyCode::Down);
    EXPECT_EQ(SelectedName(), "Credits");
    ASSERT_TRUE(events->FocusMarkShown());
    // The mark lies over the control, its padding wider on each side.
    Step();
    EXPECT_EQ(mark->GetSceneObject().Parent(), &root->GetSceneObject());
    EXPECT_EQ(root->GetSceneObject().Children().back(), &mark->GetSceneObject());
    EXPECT_NEAR(mark->AnchoredPosition().x, 240.0f + 62.0f, 0.01f);
    EXPECT_NEAR(mark->AnchoredPosition().y, 160.0f + 8.0f, 0.01f);
    EXPECT_NEAR(mark->SizeDelta().x, 116.0f + 10.0f, 0.01f);
    Press(KeyCode::Down);
    EXPECT_EQ(SelectedName(), "Missions");
    // The wheel (or a touch, or a click) hides it; the next key shows it again first.
    Input::FeedMouseWheel({0, -1});
    Step();
    EXPECT_FALSE(events->FocusMarkShown());
    Press(KeyCode::Up);
    EXPECT_TRUE(events->FocusMarkShown());
    EXPECT_EQ(SelectedName(), "Missions");
    Input::FeedTouchDown(1, {5, 5});
    Step();
    Input::FeedTouchUp(1, {5, 5});
    Step();
    EXPECT_FALSE(events->FocusMarkShown());
    // A tap on nothing lets go of the focus too; activation then acts on the default at
    // once, mark shown or not.
    Press(KeyCode::Return);
    EXPECT_EQ(clicked, std::vector<std::string>{"Credits"});
    EXPECT_TRUE(events->FocusMarkShown());
}

TEST_F(FocusTest, AHeldDirectionRepeatsAfterADelay) {
    // A column of ten buttons below the menu's: hold Down from the first.
    std::vector<SceneObject*> column;
    for (int i = 0; i < 10; ++i) {
        column.push_back(MakeButton("Row " + std::to_string(i), {200, 140.0f - 30.0f * i}, {60, 20}));
    }
    FocusOn(column[0]);
    Input::FeedKey(KeyCode::Down, true);
    Step(); // the press: one move
    EXPECT_EQ(SelectedName(), "Row 1");
    StepSeconds(EventSystem::RepeatDelay - 0.05f);
    EXPECT_EQ(SelectedName(), "Row 1");
    StepSeconds(0.05f + EventSystem::RepeatInterval * 3.0f + 0.01f); // the delay, then three
    EXPECT_EQ(SelectedName(), "Row 5");
    Input::FeedKey(KeyCode::Down, false);
    StepSeconds(1.0f);
    EXPECT_EQ(SelectedName(), "Row 5");
}

TEST_F(FocusTest, ALostFocusGoesToTheDefaultAndAFreshOneIsWaitedFor) {
    events->FocusDefault = [this] { return play; };
    FocusOn(credits);
    // Its control goes away: the default takes the focus (once the moment a control just
    // chosen is given to come in has passed).
    StepSeconds(EventSystem::FocusGrace);
    credits->SetActive(false);
    Step(2);
    EXPECT_EQ(SelectedName(), "Play");
    // Without a default, the nearest to where it was.
    events->FocusDefault = nullptr;
    FocusOn(shop);
    StepSeconds(EventSystem::FocusGrace);
    shop->SetActive(false);
    Step(2);
    EXPECT_EQ(SelectedName(), "Options");
    // A control chosen a moment ago that is still coming in is waited for.
    missions->GetTransform().SetLocalScale({0, 0, 1});
    Step();
    events->Focus(missions);
    Step(3);
    EXPECT_EQ(events->Selected(), missions);
    EXPECT_FALSE(events->FocusMarkShown());
    missions->GetTransform().SetLocalScale({1, 1, 1});
    Step(2);
    EXPECT_EQ(events->Selected(), missions);
    EXPECT_TRUE(events->FocusMarkShown());
    // A new screen: only its default may take the focus for a moment.
    events->ResetFocus();
    Step(3);
    EXPECT_EQ(events->Selected(), nullptr);
    StepSeconds(EventSystem::FocusGrace);
    EXPECT_NE(events->Selected(), nullptr);
}

TEST_F(FocusTest, AScrollListBringsTheFocusedRowIntoViewAndTheWheelScrollsItWithinItsEnds) {
    // A list of ten 40-unit rows in a 100-unit masked view at the right.
    RectTransform* view = RectTransform::Create("View", &root->GetSceneObject(), {0.5f, 0.5f}, {0.5f, 0.5f},
                                                {190, 0}, {90, 100});
    view->GetSceneObject().AddComponent<Image>();
    view->GetSceneObject().AddComponent<RectMask>();
    auto* list = view->GetSceneObject().AddComponent<ScrollRect>();
    list->Horizontal = false;
    list->Inertia = false;
    RectTransform* content = RectTransform::Create("Content", &view->GetSceneObject(), {0, 1}, {1, 1}, {0, 0},
                                                   {0, 0}, {0.5f, 1.0f});
    auto* group = content->GetSceneObject().AddComponent<VerticalLayoutGroup>();
    group->Spacing = 0.0f;
    content->GetSceneObject().AddComponent<ContentSizeFitter>();
    list->SetContent(content);
    std::vector<SceneObject*> rows;
    for (int i = 0; i < 10; ++i) {
        SceneObject* row =
            MakeButton("Row " + std::to_string(i), {0, 0}, {80, 40}, &content->GetSceneObject());
        row->AddComponent<LayoutElement>()->PreferredHeight = 40.0f;
        rows.push_back(row);
    }
    auto wholly = [&](SceneObject* row) {
        glm::vec2 r[4], v[4];
        RectOf(row)->GetScreenCorners(r);
        view->GetScreenCorners(v);
        return r[0].y >= v[0].y - 0.01f && r[1].y <= v[1].y + 0.01f;
    };
    FocusOn(rows[0]);
    for (int i = 1; i < 10; ++i) {
        Press(KeyCode::Down);
        ASSERT_EQ(events->Selected(), rows[static_cast<std::size_t>(i)]);
        EXPECT_TRUE(wholly(rows[static_cast<std::size_t>(i)])) << i;
    }
    EXPECT_NEAR(content->AnchoredPosition().y, 400.0f - 100.0f, 0.01f); // at its end
    // The wheel over the list: up a notch shows 40 units more of the top; past the top it
    // stops there, never beyond.
    Input::FeedMouseMove({2 * (240 + 190), 2 * 160});
    Input::FeedMouseWheel({0, 1});
    Step();
    EXPECT_NEAR(content->AnchoredPosition().y, 300.0f - list->ScrollSensitivity, 0.01f);
    Input::FeedMouseWheel({0, 30});
    Step(2);
    EXPECT_NEAR(content->AnchoredPosition().y, 0.0f, 0.01f);
    // A trackpad's fractions scroll by their fractions.
    Input::FeedMouseWheel({0, -0.25f});
    Step();
    EXPECT_NEAR(content->AnchoredPosition().y, 0.25f * list->ScrollSensitivity, 0.01f);
}

TEST_F(FocusTest, ADropDownHoldsTheFocusWhileOpenAndGivesItBack) {
    RectTransform* r = RectTransform::Create("Month", &root->GetSceneObject(), {0.5f, 0.5f}, {0.5f, 0.5f},
                                             {0, -100}, {120, 30});
    r->GetSceneObject().AddComponent<Image>();
    auto* month = r->GetSceneObject().AddComponent<Dropdown>();
    month->Options = {"January", "February", "March"};
    month->ItemHeight = 20.0f;
    FocusOn(&r->GetSceneObject());
    Press(KeyCode::Return);
    ASSERT_TRUE(month->IsExpanded());
    EXPECT_EQ(events->Selected(), &month->OptionButton(0)->GetSceneObject());
    // The list holds the focus: the menu behind it is out of reach.
    Press(KeyCode::Down);
    Press(KeyCode::Down);
    EXPECT_EQ(events->Selected(), &month->OptionButton(2)->GetSceneObject());
    Press(KeyCode::Down);
    EXPECT_EQ(events->Selected(), &month->OptionButton(2)->GetSceneObject());
    Press(KeyCode::Return);
    EXPECT_FALSE(month->IsExpanded());
    EXPECT_EQ(month->Value(), 2);
    EXPECT_EQ(events->Selected(), &r->GetSceneObject());
    Press(KeyCode::Up);
    EXPECT_EQ(SelectedName(), "Shop");
}

TEST_F(FocusTest, ATextFieldReachedByKeysTakesTypingAndReturnEndsTheEditOnly) {
    RectTransform* r = RectTransform::Create("Year", &root->GetSceneObject(), {0.5f, 0.5f}, {0.5f, 0.5f},
                                             {-62, -100}, {116, 30});
    r->GetSceneObject().AddComponent<Image>();
    auto* year = r->GetSceneObject().AddComponent<InputField>();
    year->Content = InputField::ContentType::IntegerNumber;
    FocusOn(shop);
    Press(KeyCode::Down);
    ASSERT_EQ(SelectedName(), "Year");
    EXPECT_TRUE(year->IsFocused());
    Input::FeedText("1990");
    Step();
    Press(KeyCode::Return);
    EXPECT_EQ(year->GetText(), "1990");
    EXPECT_FALSE(year->IsFocused());
    EXPECT_EQ(SelectedName(), "Year"); // the focus stays for the next key
    Press(KeyCode::Return);            // and Return edits again
    EXPECT_TRUE(year->IsFocused());
}
} // namespace
