#pragma once
// A drop-down: a button showing the chosen option; tapping it opens a list of the options
// over everything on its canvas, with a full-screen blocker behind the list that closes
// it. Choosing an option sets Value and tells the listeners. With keys or a pad the list
// holds the focus while it is open (on the chosen option at first), and choosing gives it
// back to the drop-down.
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

#include <string>
#include <vector>

class Dropdown : public Selectable, public IPointerClickHandler {
public:
    std::vector<std::string> Options;
    UIEvent<int> OnValueChanged;
    // Every choice from the list, also of the option already chosen (a form that must
    // know the player has answered listens here).
    UIEvent<int> OnItemChosen;
    // Look of the list.
    float ItemHeight = 40.0f;
    float ItemFontSize = 0.0f; // 0: half the item height
    int Columns = 1;           // options row by row in this many columns
    float ListWidth = 0.0f;    // 0: as wide as the button
    Color ListColor{1.0f, 0.97f, 0.9f, 1.0f};
    Color ItemTextColor{0.3f, 0.2f, 0.12f, 1.0f};

    int Value() const { return _value; }
    void SetValue(int index, bool notify = true);
    void SetCaption(Text* caption) {
        _caption = Ref<Text>(caption);
        RefreshCaption();
    }
    bool IsExpanded() const { return _list.Get() != nullptr; }
    void Show();
    void Hide();
    // The list's option buttons while it is shown (tests and keyboard control).
    Button* OptionButton(int index) const;

    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit() override;
    void OnDisable() override { Hide(); }

private:
    void RefreshCaption();
    int _value = 0;
    Ref<Text> _caption;
    Ref<SceneObject> _list; // the blocker; the list panel is its child
    std::vector<Ref<Button>> _items;
};
