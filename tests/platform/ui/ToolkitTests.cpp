/*
 * Checks the toolkit's text, layout and input code from markup up to whole canvases. The rich text
 * and field filter tests call static functions and need no scene. The others build rectangles
 * under a fresh canvas, where one unit is two pixels, so positions are given to the tree in units
 * and read back in pixels from the bottom-left. Input is fed first and acts on the next Step, so a
 * press and its release each get their own frame. Tests that only measure skip the frame and lay
 * out or draw the canvas directly.
 */
#include "platform/device/Platform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RichText.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "support/Harness.h"

namespace {
// --- rich text ------------------------------------------------------------------------

struct RichCase {
    const char* Input;
    const char* Plain; // what a reader sees
};

// An opening tag vanishes even if it is never closed, but a closing tag with nothing open stays as
// text. A tag whose value can't be read stays whole: five hex digits, a size in letters or a
// negative size.
TEST(RichTextTest, ReadableTagsVanishAndUnreadableOnesStayAsText) {
    const RichCase cases[] = {
        {"plain", "plain"},
        {"<b>bold</b> and <color=red>red</color>", "bold and red"},
        {"<#FF8000CC>hex</color>", "hex"},
        {"<color=#00FF00>six</color><size=30>big</size><size=150%>rel</size>", "sixbigrel"},
        {"<b>unclosed", "unclosed"},
        {"<i>unknown</i>", "<i>unknown</i>"},
        {"</b>stray", "</b>stray"},
        {"<color=notacolor>x</color>", "<color=notacolor>x</color>"},
        {"<#12345>x", "<#12345>x"},
        {"<size=abc>x", "<size=abc>x"},
        {"<size=-5>x", "<size=-5>x"},
        {"a < b > c", "a < b > c"},
        {"tail <", "tail <"},
        {"<b><color=blue>nest</b>ed</color>", "nested"},
    };
    for (const RichCase& c : cases) {
        EXPECT_EQ(RichText::StripTags(c.Input), c.Plain) << c.Input;
    }
}

TEST(RichTextTest, RunsCarryBoldColourAndClampedSizes) {
    std::vector<RichTextRun> runs;
    // 20 is the base size that percentages work from, and true turns tag reading on. Each change
    // of style starts a new run, so the letters a to f give six: the size of f is 50% of 20 = 10,
    // and the alpha of c is hex 80, or 128 of 255.
    RichText::Parse("a<b>b<#FF000080>c</b>d</color><size=99999>e</size><size=50%>f", 20.0f, true, runs);
    // An assertion rather than an expectation, because the lines below index the runs.
    ASSERT_EQ(runs.size(), 6u);
    EXPECT_FALSE(runs[0].Bold);
    EXPECT_TRUE(runs[1].Bold);
    EXPECT_TRUE(runs[2].Bold && runs[2].HasColor);
    EXPECT_NEAR(runs[2].TextColor.a, 128.0f / 255.0f, 1e-6f);
    EXPECT_TRUE(!runs[3].Bold && runs[3].HasColor); // tags close by kind
    EXPECT_FLOAT_EQ(runs[4].Size, RichText::MaxSize);
    EXPECT_FLOAT_EQ(runs[5].Size, 10.0f);
    // With tag reading off the markup is plain text in one run. The vector still holds the six
    // runs from above, so a count of one also shows that Parse replaces its contents instead of
    // adding to them.
    RichText::Parse("<b>x</b>", 20.0f, false, runs);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].Text, "<b>x</b>");
}

TEST(RichTextTest, DeepNestingAndLongGarbageNeverCrash) {
    // 200 rounds of three tags leave 600 open at once around a single letter.
    std::string deep;
    for (int i = 0; i < 200; ++i) {
        deep += "<b><color=red><size=12>";
    }
    deep += "x";
    std::vector<RichTextRun> runs;
    RichText::Parse(deep, 20.0f, true, runs);
    EXPECT_FALSE(runs.empty());
    std::string junk(5000, '<');
    // After the brackets come two bytes that are not valid UTF-8 and a size too large for a float.
    // Parse must still return at least one run.
    junk += std::string(300, '>') + "\xff\xfe<size=1e40>";
    RichText::Parse(junk, 20.0f, true, runs);
    EXPECT_FALSE(runs.empty());
}

// --- layout, hit test, events ----------------------------------------------------------

class ToolkitTest : public Harness {
protected:
    ToolkitTest() {
        Input::SetScreen(960, 640, 0.0f);
        SceneObject::Create("Events")->AddComponent<EventSystem>();
        root = RectTransform::CreateStretched("Canvas", nullptr);
        canvas = root->GetSceneObject().AddComponent<Canvas>();
        scaler = root->GetSceneObject().AddComponent<CanvasScaler>();
    }
    // Lays the canvas out at the current screen size without running a frame. Call it after
    // changing a rectangle and before reading its size or corners.
    void Layout() { canvas->UpdateLayout(Input::ScreenWidth(), Input::ScreenHeight()); }
    RectTransform* root;
    Canvas* canvas;
    CanvasScaler* scaler;
};

TEST_F(ToolkitTest, RectanglesFollowAnchorsPivotScaleAndRotation) {
    // 960 x 640 on a 480 x 320 reference: factor 2, the root is 480 x 320 units.
    RectTransform* panel = RectTransform::Create("Panel", &root->GetSceneObject(), {0.5f, 0.5f}, {0.5f, 0.5f},
                                                 {10, 20}, {100, 50}, {0, 0});
    // Anchored along the panel's whole top edge, so its width is the panel's plus the size given:
    // 100 - 10 = 90. Its centre is 5 below the top of a panel 50 high, which puts it at (50, 45)
    // inside the panel.
    RectTransform* bar =
        RectTransform::Create("Bar", &panel->GetSceneObject(), {0, 1}, {1, 1}, {0, -5}, {-10, 10});
    Layout();
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2.0f);
    glm::vec2 c[4];
    // Corners run clockwise from the bottom-left: 0 is bottom-left, 1 top-left, 2 top-right.
    panel->GetScreenCorners(c);
    EXPECT_EQ(c[0], glm::vec2((240 + 10) * 2, (160 + 20) * 2)); // pivot at its bottom-left
    EXPECT_EQ(c[2], glm::vec2((240 + 110) * 2, (160 + 70) * 2));
    EXPECT_EQ(bar->Rect().Size(), glm::vec2(90, 10));
    bar->GetScreenCorners(c);
    EXPECT_EQ((c[0] + c[2]) * 0.5f, glm::vec2((250 + 50) * 2, (180 + 45) * 2));
    panel->SetLocalScale({2, 2, 1});
    panel->SetRotationZ(90.0f);
    Layout();
    panel->GetScreenCorners(c);
    // The panel turns about its pivot, which stays at (250, 180). The far corner (100, 50) becomes
    // (200, 100) when scaled and (-100, 200) when turned, so it lands at (150, 380) units. The
    // comparison allows a small error because the rotation is not exact in floats.
    EXPECT_NEAR(c[2].x, (250 - 100) * 2, 1e-3f); // (100, 50) scaled by 2, turned a quarter left
    EXPECT_NEAR(c[2].y, (180 + 200) * 2, 1e-3f);
}

TEST_F(ToolkitTest, TopmostTargetGetsTheClickAndDragsPassToTheScrollView) {
    RectTransform* back = RectTransform::CreateStretched("Back", &root->GetSceneObject());
    back->GetSceneObject().AddComponent<Image>();
    int backClicks = 0, frontClicks = 0;
    back->GetSceneObject().AddComponent<Button>()->OnClick.AddListener([&] { ++backClicks; });
    RectTransform* scroll = RectTransform::Create("Scroll", &root->GetSceneObject(), {0.5f, 0.5f},
                                                  {0.5f, 0.5f}, {0, 0}, {200, 100});
    scroll->GetSceneObject().AddComponent<Image>();
    scroll->GetSceneObject().AddComponent<RectMask>();
    auto* sr = scroll->GetSceneObject().AddComponent<ScrollRect>();
    sr->Vertical = false;
    // Without inertia the content rests where the drag left it, so its offset can be compared
    // exactly.
    sr->Inertia = false;
    RectTransform* content = RectTransform::Create("Content", &scroll->GetSceneObject(), {0.5f, 0.5f},
                                                   {0.5f, 0.5f}, {0, 0}, {600, 100});
    sr->SetContent(content);
    RectTransform* button = RectTransform::Create("Button", &content->GetSceneObject(), {0.5f, 0.5f},
                                                  {0.5f, 0.5f}, {0, 0}, {50, 50});
    button->GetSceneObject().AddComponent<Image>();
    button->GetSceneObject().AddComponent<Button>()->OnClick.AddListener([&] { ++frontClicks; });
    Step();
    glm::vec2 centre{480, 320};
    // A tap: the button on top clicks, the back does not.
    Input::FeedMouseMove(centre);
    Input::FeedMouseButton(0, true);
    Step();
    Input::FeedMouseButton(0, false);
    Step();
    EXPECT_EQ(frontClicks, 1);
    EXPECT_EQ(backClicks, 0);
    // Moves below the threshold still click; beyond it the scroll view drags instead.
    Input::FeedMouseButton(0, true);
    Step();
    Input::FeedMouseMove(centre + glm::vec2(8, 0));
    Step();
    // The distance dragged counts from this point and not from the press: from -12 to -72 is 60
    // pixels. The press began on the button, yet the release must not click it, so the count stays
    // at 1.
    Input::FeedMouseMove(centre + glm::vec2(-12, 0)); // the drag begins here
    Step();
    Input::FeedMouseMove(centre + glm::vec2(-72, 0));
    Step();
    Input::FeedMouseButton(0, false);
    Step();
    EXPECT_EQ(frontClicks, 1);
    EXPECT_NEAR(content->AnchoredPosition().x, -30.0f, 1e-3f); // 60 pixels = 30 units
    // A point clipped away by the mask hits what lies below it.
    Input::FeedMouseMove(centre + glm::vec2(400, 0));
    Input::FeedMouseButton(0, true);
    Step();
    Input::FeedMouseButton(0, false);
    Step();
    EXPECT_EQ(backClicks, 1);
}

TEST_F(ToolkitTest, TapsOutsideEveryElementDoNothing) {
    // Centred 20 units from the bottom-left corner and 20 units wide, so it covers pixels 20 to 60
    // each way. The second touch, at (40, 40), hits its middle.
    RectTransform* b =
        RectTransform::Create("B", &root->GetSceneObject(), {0, 0}, {0, 0}, {20, 20}, {20, 20});
    b->GetSceneObject().AddComponent<Image>();
    int clicks = 0;
    b->GetSceneObject().AddComponent<Button>()->OnClick.AddListener([&] { ++clicks; });
    Input::FeedTouchDown(3, {900, 600});
    Step();
    Input::FeedTouchUp(3, {900, 600});
    Step();
    EXPECT_EQ(clicks, 0);
    Input::FeedTouchDown(4, {40, 40});
    Step();
    Input::FeedTouchUp(4, {40, 40});
    Step();
    EXPECT_EQ(clicks, 1);
}

TEST_F(ToolkitTest, VerticalGroupStacksChildrenAndTheFitterSizesToThem) {
    // Starts with no height. Its pivot is the top-left corner, so the fitter makes it grow
    // downwards while the top edge stays on the canvas's.
    RectTransform* list =
        RectTransform::Create("List", &root->GetSceneObject(), {0, 1}, {0, 1}, {0, 0}, {200, 0}, {0, 1});
    auto* group = list->GetSceneObject().AddComponent<VerticalLayoutGroup>();
    group->Padding = {5, 5, 10, 10};
    group->Spacing = 4;
    list->GetSceneObject().AddComponent<ContentSizeFitter>();
    for (float h : {30.0f, 20.0f, 40.0f}) {
        RectTransform* row = RectTransform::Create("Row", &list->GetSceneObject());
        row->GetSceneObject().AddComponent<LayoutElement>()->PreferredHeight = h;
    }
    Layout();
    // The sum is 118: the rows' 90, two gaps of 4 and the padding of 10 at top and bottom.
    EXPECT_FLOAT_EQ(list->Rect().Height, 10 + 30 + 4 + 20 + 4 + 40 + 10);
    RectTransform* second = RectOf(list->GetSceneObject().GetChild(1));
    // The group sets the width too: 200 less the padding of 5 on each side.
    EXPECT_EQ(second->Rect().Size(), glm::vec2(190, 20));
    glm::vec2 c[4];
    second->GetScreenCorners(c);
    EXPECT_FLOAT_EQ(c[1].y, (320.0f - 10 - 30 - 4) * 2); // its top edge
    EXPECT_FLOAT_EQ(c[1].x, 5.0f * 2);
}

TEST_F(ToolkitTest, TextWrapsIntoLinesAndMeasuresItsHeight) {
    RectTransform* r =
        RectTransform::Create("T", &root->GetSceneObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {120, 100});
    auto* text = r->GetSceneObject().AddComponent<Text>();
    text->SetFontSize(20);
    text->SetText("one two three four five six seven");
    DrawList list;
    canvas->Draw(list, 960, 640);
    EXPECT_GT(text->LineCount(), 2);
    // The first argument picks the axis, 1 being height, and the second is the width to wrap in.
    // At 10000 nothing wraps, which gives the height of one line to compare with.
    float oneLine = text->PreferredSize(1, 10000.0f);
    EXPECT_GT(text->PreferredSize(1, 120.0f), oneLine * 2.0f);
    EXPECT_GT(list.QuadCount(), 20u);
    text->SetText("<size=99999><b>huge</b>");
    canvas->Draw(list, 960, 640); // clamped, drawn, no crash
    EXPECT_EQ(text->Runs().front().Size, RichText::MaxSize);
}

TEST(InputFieldTest, AcceptsOnlyWhatTheFieldAllows) {
    using C = InputField::ContentType;
    // The second argument is the text already in the field, since the answer can depend on it: a
    // minus is taken only at the start, and a second decimal point is refused.
    EXPECT_TRUE(InputField::Accepts(C::IntegerNumber, "", U'-'));
    EXPECT_FALSE(InputField::Accepts(C::IntegerNumber, "1", U'-'));
    EXPECT_FALSE(InputField::Accepts(C::IntegerNumber, "", U'a'));
    EXPECT_FALSE(InputField::Accepts(C::DecimalNumber, "1.5", U'.'));
    EXPECT_FALSE(InputField::Accepts(C::Pin, "", U' '));
    EXPECT_FALSE(InputField::Accepts(C::Standard, "", U'\n'));
    EXPECT_FALSE(InputField::Accepts(C::Alphanumeric, "", U'!'));
}

TEST_F(ToolkitTest, TypedTextIsFilteredAndLimited) {
    RectTransform* r = RectTransform::Create("Field", &root->GetSceneObject());
    r->GetSceneObject().AddComponent<Image>();
    auto* field = r->GetSceneObject().AddComponent<InputField>();
    field->Content = InputField::ContentType::IntegerNumber;
    field->CharacterLimit = 4;
    Input::FeedTouchDown(1, {480, 320});
    Step();
    Input::FeedTouchUp(1, {480, 320});
    Step();
    ASSERT_TRUE(field->IsFocused());
    // A phone's browser is asked for its number pad while the field has the focus.
    EXPECT_TRUE(Platform::KeyboardShown());
    EXPECT_EQ(Platform::ShownKeyboardKind(), KeyboardKind::Number);
    // The letter and the line break are dropped without ending the edit, which leaves 1987654, and
    // the limit of 4 cuts it to 1987.
    Input::FeedText("19x8\n7654");
    Step();
    EXPECT_EQ(field->GetText(), "1987");
    Input::FeedKey(KeyCode::Backspace, true);
    Step();
    EXPECT_EQ(field->GetText(), "198");
    // Text set from code passes the same filter. The letters go before the limit counts: cutting
    // to four first would leave only "1".
    field->SetText("abc12345");
    EXPECT_EQ(field->GetText(), "1234");
    // A tap elsewhere ends the edit.
    std::string ended;
    field->OnEndEdit.AddListener([&](const std::string& s) { ended = s; });
    // The touch going down is enough to end the edit; no release is fed before the checks.
    Input::FeedTouchDown(2, {10, 10});
    Step();
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(ended, "1234");
    EXPECT_FALSE(Platform::KeyboardShown());
    // A field switched off while it has the focus ends its edit, and its keyboard goes.
    field->ActivateInputField();
    ASSERT_TRUE(Platform::KeyboardShown());
    r->GetSceneObject().SetActive(false);
    EXPECT_FALSE(field->IsFocused());
    EXPECT_FALSE(Platform::KeyboardShown());
}
} // namespace
