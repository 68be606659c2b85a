/*
 * Opens a list of options over the canvas and keeps the chosen index and the caption in step. Show
 * builds the blocker, the panel and one button per option; IsExpanded then reads _list, so that
 * Ref alone decides between open and closed. A tap on an option runs SetValue, Hide and the
 * OnItemChosen listeners in that order, while a tap on the blocker just runs Hide. Hide must hand
 * back the modal root and the focus before the objects go.
 */
#include "platform/ui/Dropdown.h"

#include <algorithm>

void Dropdown::SetValue(int index, bool notify) {
    // With no options there is nothing to clamp to, so the old value stays and nobody is told.
    if (Options.empty()) {
        return;
    }
    index = std::clamp(index, 0, static_cast<int>(Options.size()) - 1);
    bool changed = index != _value;
    _value = index;
    RefreshCaption();
    if (changed && notify) {
        OnValueChanged.Invoke(_value);
    }
}

void Dropdown::RefreshCaption() {
    if (Text* t = _caption.Get()) {
        // Clamped again because Options is public and may have shrunk since _value was set.
        t->SetText(Options.empty() ? std::string()
                                   : Options[static_cast<std::size_t>(
                                         std::clamp(_value, 0, static_cast<int>(Options.size()) - 1))]);
    }
}

void Dropdown::OnPointerClick(PointerEventData&) {
    if (IsInteractable()) {
        IsExpanded() ? Hide() : Show();
    }
}

void Dropdown::OnSubmit() {
    if (!IsInteractable()) {
        return;
    }
    if (IsExpanded()) {
        Hide();
        return;
    }
    Show();
    EventSystem* es = EventSystem::Current();
    // Show may have returned without opening; _items is then empty, OptionButton gives null and
    // the focus stays put.
    if (Button* chosen = OptionButton(_value); es && chosen) {
        es->Focus(&chosen->GetSceneObject());
    }
}

Button* Dropdown::OptionButton(int index) const {
    if (index < 0 || index >= static_cast<int>(_items.size())) {
        return nullptr;
    }
    return _items[static_cast<std::size_t>(index)].Get();
}

void Dropdown::Show() {
    if (IsExpanded() || Options.empty()) {
        return;
    }
    RectTransform* self = RectOf(&GetSceneObject());
    Canvas* canvas = self ? self->LaidOutBy() : nullptr;
    // Without a canvas that has laid this out, the nearest one among the parents serves.
    if (!canvas) {
        canvas = GetSceneObject().GetComponentInParent<Canvas>();
    }
    if (!canvas || !self) {
        return;
    }
    // The blocker covers the canvas and sits above every other child of it.
    RectTransform* blocker = RectTransform::CreateStretched("Dropdown Blocker", &canvas->GetSceneObject());
    auto* blockerImage = blocker->GetSceneObject().AddComponent<Image>();
    // Fully transparent: it shows nothing, yet gives the blocker a graphic for taps to land on.
    blockerImage->SetColor({0, 0, 0, 0});
    auto* blockerButton = blocker->GetSceneObject().AddComponent<Button>();
    blockerButton->Navigation = NavigationMode::None; // it closes the list; nobody aims at it
    // The listeners hold a Ref and test it, as the drop-down may be gone when they run.
    Ref<Dropdown> me(this);
    blockerButton->OnClick.AddListener([me] {
        if (Dropdown* d = me.Get()) {
            d->Hide();
        }
    });
    _list = Ref<SceneObject>(&blocker->GetSceneObject());
    if (EventSystem* es = EventSystem::Current()) {
        es->SetModalRoot(_list.Get()); // while open, the focus stays in the list
    }

    // The list opens below the button, at the button's place on the canvas, in Columns
    // columns (row by row), and is moved as far as needed to stay on the canvas.
    const int columns = std::max(1, Columns);
    // Rounded up, so a part-filled last row counts: 7 options in 3 columns give (7 + 2) / 3 = 3
    // rows.
    const int rows = (static_cast<int>(Options.size()) + columns - 1) / columns;
    glm::vec2 bottomLeft = self->ToCanvas().Apply(self->Rect().Min());
    float width = ListWidth > 0.0f ? ListWidth : self->Rect().Width;
    float height = ItemHeight * static_cast<float>(rows);
    // Centred on the button: a 300 wide list under a 200 wide button starts 50 to its left.
    float left = bottomLeft.x + (self->Rect().Width - width) * 0.5f;
    float top = bottomLeft.y;
    if (RectTransform* area = RectOf(&canvas->GetSceneObject()); area && area->Rect().Width > 0.0f) {
        const glm::vec2 size = area->Rect().Size();
        // The inner max keeps the upper bound from going below zero; a list wider than the canvas
        // starts at its left edge.
        left = std::clamp(left, 0.0f, std::max(0.0f, size.x - width));
        // y runs upwards and top is the list's upper edge: with a canvas 600 high, a list of 400
        // and a button bottom at 150, top rises to 400 and the list ends at 0.
        top = std::clamp(top, std::min(height, size.y), size.y);
    }
    RectTransform* panel = RectTransform::Create("Dropdown List", &blocker->GetSceneObject(), {0, 0}, {0, 0},
                                                 {left, top}, {width, height}, {0, 1});
    panel->GetSceneObject().AddComponent<Image>()->SetColor(ListColor);
    _items.clear();
    const float itemWidth = width / static_cast<float>(columns);
    for (std::size_t i = 0; i < Options.size(); ++i) {
        const int row = static_cast<int>(i) / columns;
        const int column = static_cast<int>(i) % columns;
        RectTransform* item = RectTransform::Create(
            "Item " + std::to_string(i), &panel->GetSceneObject(), {0, 1}, {0, 1},
            {itemWidth * static_cast<float>(column), -ItemHeight * static_cast<float>(row)},
            {itemWidth, ItemHeight}, {0.0f, 1.0f});
        auto* bg = item->GetSceneObject().AddComponent<Image>();
        bg->SetColor(static_cast<int>(i) == _value ? Color{1.0f, 0.85f, 0.7f, 1.0f} : ListColor);
        auto* button = item->GetSceneObject().AddComponent<Button>();
        int index = static_cast<int>(i);
        button->OnClick.AddListener([me, index] {
            if (Dropdown* d = me.Get()) {
                // OnValueChanged listeners run while the list is still open, OnItemChosen
                // listeners after it has closed.
                d->SetValue(index);
                d->Hide();
                d->OnItemChosen.Invoke(index);
            }
        });
        RectTransform* label = RectTransform::CreateStretched("Label", &item->GetSceneObject());
        auto* text = label->GetSceneObject().AddComponent<Text>();
        text->RaycastTarget = false;
        text->SetText(Options[i]);
        text->SetFontSize(ItemFontSize > 0.0f ? ItemFontSize : ItemHeight * 0.5f);
        text->SetColor(ItemTextColor);
        _items.push_back(Ref<Button>(button));
    }
}

void Dropdown::Hide() {
    // Does nothing harmful when already closed, which OnDisable relies on.
    if (SceneObject* list = _list.Get()) {
        if (EventSystem* es = EventSystem::Current()) {
            // Another object may have become the modal root since; that one is left alone.
            if (es->ModalRoot() == list) {
                es->SetModalRoot(nullptr);
            }
            // The focus was on an option: it comes back here.
            for (SceneObject* o = es->Selected(); o; o = o->Parent()) {
                if (o == list) {
                    es->SetSelected(&GetSceneObject());
                    break;
                }
            }
        }
        SceneObject::Destroy(list);
    }
    _list.Reset();
    _items.clear();
}
