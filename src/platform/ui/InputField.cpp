/*
 * Edits a string of UTF-8 text at its end: characters are appended, and Backspace removes the last
 * one. Typed and assigned text both pass through Append, which filters with Accepts and keeps to
 * CharacterLimit. While the field is focused, Update polls the keyboard. An edit ends in
 * DeactivateInputField, whether by deselection, Return, or the field being disabled or no longer
 * interactable.
 */
#include "platform/ui/InputField.h"

#include "platform/codec/Utf8.h"
#include "platform/device/Input.h"
#include "platform/device/Platform.h"
#include "platform/engine/Time.h"

#include <cmath>

namespace {
std::size_t CountCodepoints(std::string_view s) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size();) {
        DecodeUtf8(s, i);
        ++n;
    }
    return n;
}
} // namespace

// Judges one character against the text so far: a decimal number takes a minus sign only at the
// start and a point only once, so 1.2.3 comes out as 1.23.
bool InputField::Accepts(ContentType type, const std::string& current, char32_t c) {
    if (c < 0x20 || c == 0x7F || c == 0xFFFD) {
        return false; // control characters and broken bytes never go in
    }
    auto digit = c >= U'0' && c <= U'9';
    auto letter = (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
    switch (type) {
    case ContentType::Standard:
        return true;
    case ContentType::Pin:
        return digit;
    case ContentType::IntegerNumber:
        return digit || (c == U'-' && current.empty());
    case ContentType::DecimalNumber:
        return digit || (c == U'-' && current.empty()) ||
               (c == U'.' && current.find('.') == std::string::npos);
    case ContentType::Alphanumeric:
        return digit || letter;
    case ContentType::Name:
        return letter || c >= 0x80 || ((c == U' ' || c == U'\'' || c == U'-') && !current.empty());
    }
    return false;
}

// Skips refused characters and carries on, but stops at the limit, which counts code points, not
// bytes: a1b2 typed into an empty Pin field leaves 12.
bool InputField::Append(std::string_view typed) {
    bool changed = false;
    std::size_t count = CountCodepoints(_text);
    for (std::size_t i = 0; i < typed.size();) {
        char32_t c = DecodeUtf8(typed, i);
        if (CharacterLimit > 0 && count >= static_cast<std::size_t>(CharacterLimit)) {
            break;
        }
        if (!Accepts(Content, _text, c)) {
            continue;
        }
        AppendUtf8(_text, c);
        ++count;
        changed = true;
    }
    return changed;
}

void InputField::SetText(std::string_view text) {
    std::string old = _text;
    _text.clear();
    Append(text);
    Refresh();
    if (_text != old) {
        OnValueChanged.Invoke(_text);
    }
}

void InputField::ActivateInputField() {
    if (!IsInteractable()) {
        return;
    }
    if (!_focused) {
        // Kept so that a Return press that focused the field does not also end the edit in the
        // same frame's Update.
        _focusedFrame = Time::FrameCount();
    }
    _focused = true;
    if (EventSystem* es = EventSystem::Current()) {
        es->SetSelected(&GetSceneObject());
    }
    // Comes after SetSelected, because another field that loses the selection there hides the
    // keyboard.
    Platform::ShowKeyboard(WantedKeyboard());
    Refresh();
}

void InputField::DeactivateInputField() {
    if (!_focused) {
        return;
    }
    // Cleared first, so a nested call from a listener returns at once and OnEndEdit fires once per
    // edit.
    _focused = false;
    Platform::HideKeyboard();
    Refresh();
    OnEndEdit.Invoke(_text);
}

void InputField::OnPointerClick(PointerEventData&) {
    ActivateInputField();
}

void InputField::OnDeselect() {
    DeactivateInputField();
}

KeyboardKind InputField::WantedKeyboard() const {
    const bool digits = Content == ContentType::IntegerNumber || Content == ContentType::DecimalNumber ||
                        Content == ContentType::Pin;
    return digits ? KeyboardKind::Number : KeyboardKind::Text;
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    _enabled.push_back(this);
}

void InputField::OnDisable() {
    std::erase(_enabled, this);
    DeactivateInputField();
}

void InputField::Update() {
    if (!_focused) {
        return;
    }
    if (!IsInteractable()) {
        DeactivateInputField();
        return;
    }
    bool changed = false;
    if (Input::GetKeyDown(KeyCode::Backspace) && !_text.empty()) {
        // Remove the last code point, not the last byte.
        std::size_t end = _text.size() - 1;
        // Continuation bytes have the form 10xxxxxx. For a followed by é (61 C3 A9) the loop steps
        // from A9 back to C3, and the erase leaves a.
        while (end > 0 && (static_cast<unsigned char>(_text[end]) & 0xC0) == 0x80) {
            --end;
        }
        _text.erase(end);
        changed = true;
    }
    if (!Input::InputString().empty()) {
        // Append stands first so that it runs even when Backspace has already set changed.
        changed = Append(Input::InputString()) || changed;
    }
    if (changed) {
        Refresh();
        OnValueChanged.Invoke(_text);
    }
    if (Input::GetKeyDown(KeyCode::Return) && Time::FrameCount() != _focusedFrame) {
        EventSystem* es = EventSystem::Current();
        if (es && es->Selected() == &GetSceneObject() && !es->FocusMarkShown()) {
            es->SetSelected(nullptr); // deselecting ends the edit
        } else {
            DeactivateInputField(); // a keyboard player's focus stays where it is
        }
        return;
    }
    // The caret blinks on real time.
    if (Text* t = _textComponent.Get()) {
        // The caret shows for the first half of each second; the bar goes into the component
        // alone, not into _text.
        bool caret = std::fmod(Time::RealTime(), 1.0) < 0.5;
        t->SetText(caret ? _text + "|" : _text);
    }
}

void InputField::Refresh() {
    if (Text* t = _textComponent.Get()) {
        t->SetText(_text);
    }
    if (Graphic* p = _placeholder.Get()) {
        p->SetAlpha(_text.empty() && !_focused ? 1.0f : 0.0f);
    }
}
