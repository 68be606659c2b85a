/*
 * Counts frames, and after each interval turns the count into a rate, a running average and a
 * block of rich text for the label. Awake obtains the panel from the DebugController on the same
 * object, so that controller must already have its root. Update does the counting and timing, and
 * Rebuild reads those counters before Update resets them. Without a label, Update does nothing.
 */
#include "diagnostics/DebugFPS.h"

#include "platform/device/Input.h"
#include "platform/device/SystemInfo.h"
#include "platform/engine/Time.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
constexpr double BytesPerMegabyte = 1048576.0;

// A number with up to `decimals` digits after the point and no trailing zeros ("29.9",
// "16.67", "60"); appended without allocating once the builder has grown.
void AppendNumber(std::string& out, double value, int decimals) {
    char text[48];
    int n = std::snprintf(text, sizeof text, "%.*f", decimals, value);
    if (n <= 0) {
        return;
    }
    // Trims only behind a decimal point: "4.50" becomes "4.5" and "60.00" becomes "60". With 0
    // decimals the step is skipped, or "60" would shrink to "6".
    if (decimals > 0) {
        while (n > 0 && text[n - 1] == '0') {
            --n;
        }
        if (n > 0 && text[n - 1] == '.') {
            --n;
        }
    }
    // A tiny negative value such as -0.001 prints as "-0.00" and is trimmed to "-0"; the sign is
    // dropped so that it reads "0".
    if (n == 2 && text[0] == '-' && text[1] == '0') {
        n = 1;
        text[0] = '0';
    }
    out.append(text, static_cast<std::size_t>(n));
}

void AppendInt(std::string& out, long long value) {
    char text[24];
    int n = std::snprintf(text, sizeof text, "%lld", value);
    if (n > 0) {
        out.append(text, static_cast<std::size_t>(n));
    }
}
} // namespace

// A component that is disabled here, or finds no controller with a root, gets no label. Awake does
// not try again, so enabling it later does not bring up the panel.
void DebugFPS::Awake() {
    if (!Enabled()) {
        return;
    }
    // Room for the whole text up front, so that the regular rebuilds seldom have to allocate.
    _stringBuilder.reserve(1024);
    _debugController = Ref<DebugController>(GetSceneObject().GetComponent<DebugController>());
    DebugController* controller = _debugController.Get();
    if (!controller || !controller->Root()) {
        return;
    }
    DebugController::Panel panel = controller->CreatePanel(
        "Debug FPS", _s.Anchor, _s.FontAsset, _s.PrimaryFontSize, [this] { ChangeAnchorPosition(); });
    _rect = Ref<RectTransform>(panel.Rect);
    _text = Ref<Text>(panel.Label);
    _button = Ref<Button>(panel.Tap);
    _previousAnchor = _s.Anchor;
    // The first interval starts now: frames counted from creation are divided by the time
    // since creation, not since the app started (the loader ran before this scene).
    _lastInterval = Time::RealTime();
}

// Only the setting changes here, and nothing is docked again. A centre anchor has no opposite side
// and is left alone.
void DebugFPS::ChangeAnchorPosition() {
    if (!Enabled()) {
        return;
    }
    using A = DebugController::AnchorType;
    switch (_s.Anchor) {
    case A::TopLeft:
        _s.Anchor = A::TopRight;
        break;
    case A::TopRight:
        _s.Anchor = A::TopLeft;
        break;
    case A::BottomLeft:
        _s.Anchor = A::BottomRight;
        break;
    case A::BottomRight:
        _s.Anchor = A::BottomLeft;
        break;
    case A::TopCenter:
    case A::BottomCenter:
        break;
    }
}

// The limits belong to the better grade: 9.9 is an error, 10 a warning and 30 good. The result
// refers to a string in the settings, which is why Rebuild can keep its address without copying.
const std::string& DebugFPS::RateGrade(float rate) const {
    if (rate < 10.0f) {
        return _s.ErrorColor;
    }
    if (rate < 30.0f) {
        return _s.WarningColor;
    }
    return _s.GoodColor;
}

// Runs opposite to RateGrade, as less is better: 24.9 is good, 25 already a warning and 50 an
// error.
const std::string& DebugFPS::MemoryGrade(float megabytes) const {
    if (megabytes < 25.0f) {
        return _s.GoodColor;
    }
    if (megabytes < 50.0f) {
        return _s.WarningColor;
    }
    return _s.ErrorColor;
}

void DebugFPS::Update() {
    Text* text = _text.Get();
    if (!text) {
        return;
    }
    // Compared each frame, so a changed primary size shows on the next frame, while the secondary
    // size is part of the text and waits for a rebuild.
    if (text->FontSize() != _s.PrimaryFontSize) {
        text->SetFontSize(_s.PrimaryFontSize);
    }
    ++_frames;
    const double now = Time::RealTime();
    // The comparison is strict, so with an interval of 0 or more some time has passed when Rebuild
    // divides by it.
    if (now <= _lastInterval + static_cast<double>(_s.UpdateInterval)) {
        return;
    }
    // The count and the start time are reset only after the rebuild, which derives the rate from
    // both.
    Rebuild(now);
    text->SetText(_stringBuilder);
    _frames = 0;
    _lastInterval = now;
}

void DebugFPS::Rebuild(double now) {
    // 60 frames in 1.25 seconds give a rate of 48 and a frame time of 20.83 ms.
    const float rate = static_cast<float>(_frames / (now - _lastInterval));
    const float frameTime = 1000.0f / std::max(rate, 0.00001f);
    // The average is the mean of the interval rates since Awake, each weighing the same however
    // long its interval was. Rates of 60 and 31 average 45.5, which is cut to 45 and shown with
    // 22.22 ms.
    _framesAvg += rate;
    _framesAvgTick += 1.0f;
    const int average = static_cast<int>(_framesAvg / _framesAvgTick);
    // A mean below 1 is cut to 0, so the lower bound is what keeps this division from dividing by
    // zero.
    const float averageTime = 1000.0f / std::max(static_cast<float>(average), 0.00001f);

    const MemoryUse memory = SystemInfo::Memory();
    const double reservedMB = static_cast<double>(memory.ReservedBytes) / BytesPerMegabyte;
    const double allocatedMB = static_cast<double>(memory.AllocatedBytes) / BytesPerMegabyte;
    _fpsColor = &RateGrade(rate);
    _fpsAvgColor = &RateGrade(static_cast<float>(average));
    // Graded by the reserved figure alone; the allocated line below uses the same colour.
    _memColor = &MemoryGrade(static_cast<float>(reservedMB));

    std::string& sb = _stringBuilder;
    sb.clear();
    // Bold stands in for a chosen font; the tag opened here is closed at the end under the same
    // flag.
    const bool bold = _s.FontAsset.empty();
    if (bold) {
        sb += "<b>";
    }
    if (_s.FpsData) {
        sb += *_fpsColor;
        sb += "FPS: ";
        // The number is rounded but the grade used the exact rate, so 29.7 reads "30" in the
        // warning colour.
        AppendNumber(sb, rate, 0);
        sb += " [";
        AppendNumber(sb, frameTime, 2);
        sb += " MS]\n";
        sb += *_fpsAvgColor;
        sb += "AVG: ";
        AppendInt(sb, average);
        sb += " [";
        AppendNumber(sb, averageTime, 2);
        sb += " MS]\n";
    }
    if (_s.Memory) {
        sb += *_memColor;
        sb += "MEM TOTAL: ";
        AppendNumber(sb, reservedMB, 2);
        sb += " MB\n";
        sb += *_memColor;
        sb += "MEM ALLOC: ";
        AppendNumber(sb, allocatedMB, 2);
        sb += " MB\n";
    }
    // Written even when no device fact is chosen; the colour and size apply to the lines that
    // follow.
    sb += _s.DeviceColor;
    sb += "<size=";
    AppendNumber(sb, _s.SecondaryFontSize, 2);
    sb += ">";
    const DeviceFacts& d = SystemInfo::Facts();
    if (_s.Platform) {
        sb += "OS: ";
        sb += d.OperatingSystem;
        sb += " [";
        sb += d.PlatformName;
        sb += "]\n";
    }
    if (_s.CpuModel) {
        sb += "CPU: ";
        sb += d.ProcessorType;
        sb += " [";
        AppendInt(sb, d.ProcessorCount);
        sb += " cores]\n";
    }
    if (_s.GpuModel) {
        sb += "GPU: ";
        sb += d.GraphicsDeviceName;
        sb += "\n";
    }
    if (_s.GpuApi) {
        sb += "GPU: ";
        sb += d.GraphicsDeviceVersion;
        sb += " [";
        sb += d.GraphicsDeviceType;
        sb += "]\n";
    }
    if (_s.GpuSpec) {
        sb += "GPU: SM: ";
        const int level = d.GraphicsShaderLevel;
        // The level holds major and minor version as two digits, so 45 is shown as "4.5". Anything
        // outside 10 to 99 cannot be split that way and reads "N/A".
        if (level >= 10 && level <= 99) {
            AppendInt(sb, level / 10);
            sb += ".";
            AppendInt(sb, level % 10);
        } else {
            sb += "N/A";
        }
        sb += ", VRAM: ";
        if (d.GraphicsMemorySize > 0) {
            AppendInt(sb, d.GraphicsMemorySize);
            sb += " MB\n";
        } else {
            sb += "N/A\n";
        }
    }
    // An unknown RAM size drops the whole line, unlike VRAM, which shows "N/A".
    if (_s.RamSize && d.SystemMemorySize > 0) {
        sb += "RAM: ";
        AppendInt(sb, d.SystemMemorySize);
        sb += " MB\n";
    }
    if (_s.ScreenData) {
        // The display's resolution and refresh rate come first, then the window's current size,
        // which can differ from it.
        sb += "SCR: ";
        AppendInt(sb, d.ResolutionWidth);
        sb += "x";
        AppendInt(sb, d.ResolutionHeight);
        sb += "@";
        AppendInt(sb, d.RefreshRate);
        sb += "Hz [window size: ";
        AppendInt(sb, Input::ScreenWidth());
        sb += "x";
        AppendInt(sb, Input::ScreenHeight());
        // The density is left out when the platform reports none, that is 0 or less.
        if (Input::ScreenDpi() > 0.0f) {
            sb += ", DPI: ";
            AppendNumber(sb, Input::ScreenDpi(), 0);
        }
        sb += "]\n";
    }
    if (_s.DeviceModel) {
        sb += "Model: ";
        sb += d.DeviceModel;
        sb += "\n";
    }
    if (bold) {
        sb += "</b>";
    }
}
