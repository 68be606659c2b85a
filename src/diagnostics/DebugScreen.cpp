/*
 * Keeps a bounded list of coloured entries and shows them, oldest first, as one text in a docked
 * label. Awake needs the DebugController on the same object to have its root already, or no panel
 * is made. Add and ClearScreen update the list, the joined text and the label together; without a
 * label, entries are still collected.
 */
#include "diagnostics/DebugScreen.h"

#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

void DebugScreen::Awake() {
    if (!Enabled()) {
        return;
    }
    _debugController = Ref<DebugController>(GetSceneObject().GetComponent<DebugController>());
    DebugController* controller = _debugController.Get();
    if (!controller || !controller->Root()) {
        return;
    }
    DebugController::Panel made = controller->CreatePanel("Debug Screen", _s.Anchor, _s.FontAsset,
                                                          _s.FontSize, [this] { ClearScreen(); });
    _rect = Ref<RectTransform>(made.Rect);
    _text = Ref<Text>(made.Label);
    _button = Ref<Button>(made.Tap);
    SceneObject& panel = made.Rect->GetSceneObject();
    // In a bottom group the log sits above the panels docked before it, so it reads from
    // the top down; in a top group it goes below them.
    if (DebugController::IsBottom(_s.Anchor)) {
        panel.SetAsFirstSibling();
    } else {
        panel.SetAsLastSibling();
    }
}

void DebugScreen::Add(const std::string& color, std::string_view message) {
    if (!Enabled()) {
        return;
    }
    std::string entry;
    // The 9 is the length of the closing tag, 8 characters, plus the line feed.
    entry.reserve(color.size() + message.size() + 9);
    entry += color;
    entry += message;
    entry += "</color>\n";
    // A limit of 0 or less keeps no entry. It needs its own branch, because the loop below would
    // go on to erase from an empty list.
    if (_s.MaxMessages <= 0) {
        _textArray.clear();
    } else {
        while (static_cast<int>(_textArray.size()) >= _s.MaxMessages) {
            _textArray.erase(_textArray.begin());
        }
        _textArray.push_back(std::move(entry));
    }
    _joined.clear();
    for (const std::string& e : _textArray) {
        _joined += e;
    }
    if (Text* text = _text.Get()) {
        text->SetText(_joined);
    }
}

void DebugScreen::ClearScreen() {
    _textArray.clear();
    _joined.clear();
    if (Text* text = _text.Get()) {
        text->SetText("");
    }
}
