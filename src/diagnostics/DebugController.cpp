/*
 * Builds the overlay's six docking groups and moves panels between them. Awake registers the
 * instance, finds the canvas and root, then fills the two tables that Group and GroupBackground
 * read by anchor value. CreatePanel makes a panel under the root and hands it to
 * SetAnchorPosition, which moves it into its group and switches off groups left empty. Visibility
 * of the whole overlay is the active state of the canvas object, so no separate flag is stored.
 * Until Awake has found a root, CreatePanel returns an empty Panel and the group lookups return
 * null.
 */
#include "diagnostics/DebugController.h"

#include "core/Registration.h"
#include "platform/device/Application.h"
#include "platform/device/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "util/RectExtension.h"

const char* DebugController::GroupName(AnchorType anchor) {
    switch (anchor) {
    case AnchorType::TopLeft:
        return "Top Left";
    case AnchorType::TopCenter:
        return "Top Center";
    case AnchorType::TopRight:
        return "Top Right";
    case AnchorType::BottomLeft:
        return "Bottom Left";
    case AnchorType::BottomCenter:
        return "Bottom Center";
    case AnchorType::BottomRight:
        return "Bottom Right";
    }
    // Reached only by a value cast from outside the enumeration.
    return "";
}

// x runs from 0 at the left to 1 at the right and y from 0 at the bottom to 1 at the top, so
// TopCenter is (0.5, 1). Awake hands this point to the group's rectangle, which ties each group to
// its own corner or edge.
glm::vec2 DebugController::GroupAnchor(AnchorType anchor) {
    switch (anchor) {
    case AnchorType::TopLeft:
        return {0.0f, 1.0f};
    case AnchorType::TopCenter:
        return {0.5f, 1.0f};
    case AnchorType::TopRight:
        return {1.0f, 1.0f};
    case AnchorType::BottomLeft:
        return {0.0f, 0.0f};
    case AnchorType::BottomCenter:
        return {0.5f, 0.0f};
    case AnchorType::BottomRight:
        return {1.0f, 0.0f};
    }
    return {0.0f, 0.0f};
}

// The centre groups have no side of their own and borrow one: TopCenter aligns right, BottomCenter
// left. The bottom groups still align to the upper edge.
TextAnchor DebugController::PanelAlignment(AnchorType anchor) {
    switch (anchor) {
    case AnchorType::TopLeft:
    case AnchorType::BottomLeft:
    case AnchorType::BottomCenter:
        return TextAnchor::UpperLeft;
    case AnchorType::TopCenter:
    case AnchorType::TopRight:
    case AnchorType::BottomRight:
        return TextAnchor::UpperRight;
    }
    return TextAnchor::UpperLeft;
}

// When registration is refused, nothing below runs: canvas, root and groups stay empty, Shown() is
// false and SetShown() does nothing.
void DebugController::Awake() {
    if (!Registration::RegisterAndSurvive(Instance, *this)) {
        return;
    }
    // The overlay's canvas is one of its children. A screen canvas draws over the game
    // directly, so there is no camera to hand it.
    _canvas = Ref<Canvas>(GetSceneObject().GetComponentInChildren<Canvas>(true));
    // A root given in the settings wins. Otherwise the canvas's direct children are tried in order
    // and the first with a rectangle is taken; deeper descendants are not searched.
    RectTransform* root = _s.Root.Get();
    if (!root && _canvas.Get()) {
        for (SceneObject* child : _canvas.Get()->GetSceneObject().Children()) {
            if ((root = child->GetComponent<RectTransform>()) != nullptr) {
                break;
            }
        }
    }
    if (!root) {
        Application::ConsoleLog("DebugController - no root rectangle under the overlay canvas");
        return;
    }
    // Stored only once a root is certain, because CreatePanel and DebugFPS take a non-null Root()
    // as the sign that panels can be made.
    _root = Ref<RectTransform>(root);
    root->SetAnchoredPosition({0.0f, 0.0f});
    root->SetSizeDelta({0.0f, 0.0f});
    RectExtension::SetStretchStretchAnchor(*root);
    root->SetPivot({0.5f, 0.5f});
    root->SetLocalScale({1.0f, 1.0f, 1.0f});

    // The loop index doubles as the enumeration value and the table index, so the AnchorType
    // values must stay contiguous from 0 and match AnchorTypeCount.
    for (int i = 0; i < AnchorTypeCount; ++i) {
        const auto anchor = static_cast<AnchorType>(i);
        const glm::vec2 corner = GroupAnchor(anchor);
        RectTransform* rect = RectTransform::Create(GroupName(anchor), &root->GetSceneObject(), corner,
                                                    corner, {0, 0}, {0, 0}, corner);
        SceneObject& group = rect->GetSceneObject();
        auto* layout = group.AddComponent<VerticalLayoutGroup>();
        layout->Padding = {2.0f, 2.0f, 2.0f, 2.0f};
        layout->Spacing = 1.0f;
        layout->ChildAlignmentX = 0.0f;
        layout->ChildControlWidth = true;
        layout->ChildControlHeight = true;
        layout->ChildForceExpandHeight = true;
        auto* fitter = group.AddComponent<ContentSizeFitter>();
        fitter->HorizontalFit = ContentSizeFitter::FitMode::PreferredSize;
        fitter->VerticalFit = ContentSizeFitter::FitMode::PreferredSize;
        auto* background = group.AddComponent<Image>();
        background->SetColor({0.0f, 0.0f, 0.0f, _s.BackgroundAlpha});
        // The background is decoration and must not catch presses aimed at what lies behind it.
        background->RaycastTarget = false;
        // Disabled rather than left out, so GroupBackground still returns an image that can be
        // switched on later.
        if (!_s.DisplayBackgrounds) {
            background->SetEnabled(false);
        }
        // A new group has no children yet; SetAnchorPosition activates it when the first panel
        // docks.
        group.SetActive(false);
        _groups[static_cast<std::size_t>(i)] = Ref<SceneObject>(&group);
        _backgrounds[static_cast<std::size_t>(i)] = Ref<Image>(background);
    }
    SetShown(_s.Shown);
}

// The controller sits above the canvas object, so hiding the canvas does not stop this Update and
// F1 can bring the overlay back.
void DebugController::Update() {
    if (Application::Platform() == RuntimePlatform::Desktop && Input::GetKeyDown(KeyCode::F1)) {
        SetShown(!Shown());
    }
}

bool DebugController::Shown() const {
    Canvas* canvas = _canvas.Get();
    return canvas && canvas->GetSceneObject().ActiveSelf();
}

void DebugController::SetShown(bool shown) {
    if (Canvas* canvas = _canvas.Get()) {
        canvas->GetSceneObject().SetActive(shown);
    }
}

// The range check keeps a cast value such as 6 from indexing past the table. An anchor in range
// still gives null before Awake has built the groups.
SceneObject* DebugController::Group(AnchorType anchor) const {
    return InTable(anchor) ? _groups[static_cast<std::size_t>(anchor)].Get() : nullptr;
}

Image* DebugController::GroupBackground(AnchorType anchor) const {
    return InTable(anchor) ? _backgrounds[static_cast<std::size_t>(anchor)].Get() : nullptr;
}

// The move can empty the group the panel came from, so the tidying runs after SetParent. The
// target then has at least this child and stays active.
void DebugController::SetAnchorPosition(AnchorType anchor, RectTransform& rect) {
    if (SceneObject* group = Group(anchor)) {
        if (!group->ActiveSelf()) {
            group->SetActive(true);
        }
        rect.GetSceneObject().SetParent(group, false);
    }
    DeactivateEmptyGroups();
}

void DebugController::SetAnchorPosition(AnchorType anchor, RectTransform& rect, Text& label) {
    if (SceneObject* group = Group(anchor)) {
        if (!group->ActiveSelf()) {
            group->SetActive(true);
        }
        // Alignment is set again on every docking, since a label moved from TopLeft to TopRight
        // has to switch from left to right.
        label.SetAlignment(PanelAlignment(anchor));
        rect.GetSceneObject().SetParent(group, false);
    }
    DeactivateEmptyGroups();
}

// Only switches groups off; switching on is left to SetAnchorPosition.
void DebugController::DeactivateEmptyGroups() {
    for (const Ref<SceneObject>& ref : _groups) {
        if (SceneObject* group = ref.Get(); group && group->ChildCount() == 0) {
            group->SetActive(false);
        }
    }
}

namespace {
// A panel's height for its group: its text's, and never less than the least height.
class PanelHeight : public Component, public ILayoutElement {
public:
    explicit PanelHeight(float least) : _least(least) {}
    // Answers for the height only (axis 1); the width, or an object without a Text, gets -1
    // instead of a size. With a least height of 10, a text 6 high yields 10 and one 14 high yields
    // 14.
    float PreferredSize(int axis, float width) override {
        Text* label = GetSceneObject().GetComponent<Text>();
        if (axis == 0 || !label) {
            return -1.0f;
        }
        return std::max(_least, label->PreferredSize(1, width));
    }
    int LayoutElementPriority() const override { return 1; }

private:
    float _least;
};
} // namespace

// The panel is first created directly under the root, then docked as the last step, when its label
// exists and can be aligned. Callers have to check the returned pointers, as all three are null
// together when there is no root.
DebugController::Panel DebugController::CreatePanel(const std::string& name, AnchorType anchor,
                                                    const std::string& fontAsset, float fontSize,
                                                    std::function<void()> onClick) {
    Panel panel;
    RectTransform* root = Root();
    if (!root) {
        return panel;
    }
    panel.Rect = RectTransform::Create(name, &root->GetSceneObject(), {0, 1}, {0, 1}, {0, 0}, {0, 0}, {0, 1});
    SceneObject& object = panel.Rect->GetSceneObject();
    panel.Label = object.AddComponent<Text>();
    // An empty name leaves the label on the font a new Text starts with.
    if (!fontAsset.empty()) {
        panel.Label->SetFont(fontAsset);
    }
    panel.Label->SetWrap(false);
    panel.Label->SetRichText(true);
    panel.Label->SetFontSize(fontSize);
    panel.Tap = object.AddComponent<Button>();
    panel.Tap->OnClick.AddListener(std::move(onClick));
    // With a minimum of 0 no PanelHeight is added, so the text alone decides the height.
    if (_s.MinimumPanelHeight > 0.0f) {
        object.AddComponent<PanelHeight>(_s.MinimumPanelHeight);
    }
    SetAnchorPosition(anchor, *panel.Rect, *panel.Label);
    return panel;
}
