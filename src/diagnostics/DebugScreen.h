#pragma once
// The overlay's short on-screen log: the newest _maxMessages entries, each in its level's
// colour, in one rich-text label docked into a group of the DebugController on the same
// object. DebugException feeds it the unhandled exceptions; tapping the panel empties it.
#include "diagnostics/DebugController.h"
#include "diagnostics/DebugScreenLog.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <string>
#include <string_view>
#include <vector>

class RectTransform;
class Text;
class Button;

class DebugScreen : public Component, public DebugScreenLog {
public:
    struct Settings {
        DebugController::AnchorType Anchor = DebugController::AnchorType::TopLeft;
        std::string FontAsset; // a font family; empty: the label's default font
        int MaxMessages = 4;
        float FontSize = 6.0f;
        std::string NormalColor = "<#FFFFFFFF>";
        std::string WarningColor = "<#ECE058FF>";
        std::string ErrorColor = "<#F95B5BFF>";
        std::string ExceptionColor = "<#E35BF9FF>";
    };

    DebugScreen() = default;
    explicit DebugScreen(Settings settings) : _s(std::move(settings)) {}

    void Awake() override;

    void Log(std::string_view message) { Add(_s.NormalColor, message); }
    void LogWarning(std::string_view message) { Add(_s.WarningColor, message); }
    void LogError(std::string_view message) { Add(_s.ErrorColor, message); }
    void LogException(std::string_view message) override { Add(_s.ExceptionColor, message); }
    // Bound to the panel's button.
    void ClearScreen();

    const std::vector<std::string>& Entries() const { return _textArray; }
    Text* Label() const { return _text.Get(); }
    RectTransform* Panel() const { return _rect.Get(); }

private:
    void Add(const std::string& color, std::string_view message);

    Settings _s;
    Ref<RectTransform> _rect;
    Ref<Button> _button;
    Ref<Text> _text;
    std::vector<std::string> _textArray;
    std::string _joined;
    Ref<DebugController> _debugController;
};
