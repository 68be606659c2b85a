#pragma once
// The overlay's frame-rate panel: the rate of the last interval and the running average,
// the process's memory and, as chosen, facts about the device, graded by colour. The text
// is rebuilt once per _updateInterval of real time with one reused builder; between
// rebuilds a frame only counts itself.
#include "diagnostics/DebugController.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <string>

class Button;
class RectTransform;
class Text;

class DebugFPS : public Component {
public:
    struct Settings {
        DebugController::AnchorType Anchor = DebugController::AnchorType::TopLeft;
        std::string FontAsset; // a font family; empty: the whole text is bold
        float UpdateInterval = 1.0f;
        std::string GoodColor = "<#5BF96FFF>";
        std::string WarningColor = "<#ECE058FF>";
        std::string ErrorColor = "<#F95B5BFF>";
        std::string DeviceColor = "<#C3C3C3FF>";
        float PrimaryFontSize = 4.5f;
        float SecondaryFontSize = 4.5f;
        bool FpsData = true;
        bool Memory = true;
        bool Platform = false;
        bool CpuModel = false;
        bool GpuModel = false;
        bool GpuApi = false;
        bool GpuSpec = false;
        bool RamSize = false;
        bool ScreenData = false;
        bool DeviceModel = false;
    };

    DebugFPS() = default;
    explicit DebugFPS(Settings settings) : _s(std::move(settings)) {}

    void Awake() override;
    void Update() override;

    // Bound to the panel's button: swaps left and right (the centre anchors stay). The panel
    // stays where it docked; the anchor is read at the next creation.
    void ChangeAnchorPosition();

    // The grade of a frame rate and of a memory figure (MB).
    const std::string& RateGrade(float rate) const;
    const std::string& MemoryGrade(float megabytes) const;

    DebugController::AnchorType Anchor() const { return _s.Anchor; }
    Text* Label() const { return _text.Get(); }
    RectTransform* Panel() const { return _rect.Get(); }
    const std::string& BuiltText() const { return _stringBuilder; }

private:
    void Rebuild(double now);

    Settings _s;
    DebugController::AnchorType _previousAnchor = DebugController::AnchorType::TopLeft;
    double _lastInterval = 0.0;
    int _frames = 0;
    float _framesAvg = 0.0f;
    float _framesAvgTick = 0.0f;
    const std::string* _fpsColor = nullptr;
    const std::string* _fpsAvgColor = nullptr;
    const std::string* _memColor = nullptr;
    Ref<RectTransform> _rect;
    Ref<Button> _button;
    Ref<Text> _text;
    std::string _stringBuilder;
    Ref<DebugController> _debugController;
};
