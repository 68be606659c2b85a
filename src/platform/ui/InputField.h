#pragma once
// A one-line text field: tapping it gives it the focus, typed text (Input::InputString)
// goes in when the content type allows each character, Backspace removes the last one,
// Return or a tap elsewhere ends the edit. Focused by a key or a pad it takes typing at once
// (as a browser's field does); Return ends the edit and leaves the focus on it. The length is limited to
// CharacterLimit code points (0: no limit).
#include "platform/device/Platform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

#include <vector>

class InputField : public Selectable, public IPointerClickHandler, public IDeselectHandler {
public:
    enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric, Name, Pin };

    ContentType Content = ContentType::Standard;
    int CharacterLimit = 0;
    UIEvent<const std::string&> OnValueChanged;
    UIEvent<const std::string&> OnEndEdit;

    const std::string& GetText() const { return _text; }
    // Sets the text as the field would accept it typed (filtered and cut to the limit).
    void SetText(std::string_view text);
    bool IsFocused() const { return _focused; }
    void SetTextComponent(Text* text) {
        _textComponent = Ref<Text>(text);
        Refresh();
    }
    void SetPlaceholder(Graphic* placeholder) {
        _placeholder = Ref<Graphic>(placeholder);
        Refresh();
    }
    void ActivateInputField();
    void DeactivateInputField();
    // True when `c` may be added at the end of `current` for this content type.
    static bool Accepts(ContentType type, const std::string& current, char32_t c);

    void OnPointerClick(PointerEventData& e) override;
    void OnDeselect() override;
    void OnSubmit() override { ActivateInputField(); }
    void OnFocusedByNavigation() override { ActivateInputField(); }
    // The keyboard this field asks for: a number pad for numbers and PINs.
    KeyboardKind WantedKeyboard() const;
    // The fields enabled and active now (a page places its keyboard's focus from them).
    static const std::vector<InputField*>& EnabledFields() { return _enabled; }

    ~InputField() override { std::erase(_enabled, this); }
    void OnEnable() override;
    // A field switched off while it has the focus ends its edit (and the keyboard goes).
    void OnDisable() override;
    void Update() override;

private:
    bool Append(std::string_view typed);
    void Refresh();
    std::string _text;
    bool _focused = false;
    std::uint64_t _focusedFrame = 0; // the Return that gave the focus does not end it
    Ref<Text> _textComponent;
    Ref<Graphic> _placeholder;
    static inline std::vector<InputField*> _enabled;
};
