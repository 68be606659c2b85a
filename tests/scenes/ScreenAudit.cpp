#include "scenes/ScreenAudit.h"

#include "input/InputController.h"
#include "input/TessikJoystick.h"
#include "platform/render/Render.h"
#include "platform/render/SpriteData.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/RichText.h"
#include "platform/ui/SafeArea.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "ui/UIController.h"
#include "ui/UIFit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <glm/geometric.hpp>
#include <unordered_map>

namespace {
using Box = ScreenAudit::Box;

// Pixels of slack in every geometric test: rounding to whole pixels is not a fault.
constexpr float Slack = 1.0f;

Box BoundsOf(const RectTransform& r) {
    glm::vec2 c[4];
    r.GetScreenCorners(c);
    Box b{c[0], c[0]};
    for (const glm::vec2& p : c) {
        b.Min = glm::min(b.Min, p);
        b.Max = glm::max(b.Max, p);
    }
    return b;
}

Box Intersect(const Box& a, const Box& b) {
    return {glm::max(a.Min, b.Min), glm::min(a.Max, b.Max)};
}

bool Overlaps(const Box& a, const Box& b) {
    Box i = Intersect(a, b);
    return i.Width() > Slack && i.Height() > Slack;
}

bool Inside(const Box& inner, const Box& outer) {
    return inner.Min.x >= outer.Min.x - Slack && inner.Min.y >= outer.Min.y - Slack &&
           inner.Max.x <= outer.Max.x + Slack && inner.Max.y <= outer.Max.y + Slack;
}

std::string Num(float v, int decimals = 1) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(v));
    return buf;
}

std::string Size(const Box& b) {
    return Num(b.Width(), 0) + "x" + Num(b.Height(), 0);
}

// WCAG 2 relative luminance and contrast ratio.
float Channel(float c) {
    return c <= 0.03928f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
float Luminance(const glm::vec3& c) {
    return 0.2126f * Channel(c.r) + 0.7152f * Channel(c.g) + 0.0722f * Channel(c.b);
}
float Contrast(float la, float lb) {
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

struct Element {
    SceneObject* Object = nullptr;
    RectTransform* Rect = nullptr;
    Graphic* Picture = nullptr;
    Canvas* Owner = nullptr;
    std::string Path;
    Box Bounds;
    Box Clip;           // what a mask above lets through (the screen without one)
    bool Drawn = false; // a graphic that puts pixels on screen
    float Alpha = 1.0f; // the graphic's own alpha as the game set it
    int Parent = -1;    // index of the parent element (on the same canvas), -1 at the top
};

// A card: a panel that carries an outline, whose inner edge nothing interactive may cross.
bool IsCard(const Element& e) {
    return e.Picture && (e.Object->GetComponent<UIPanelFit>() || e.Object->Name() == "Card");
}

// Reads a number attribute of the SVG element that starts at `at`.
float Attribute(const std::string& svg, std::size_t at, const char* name) {
    std::size_t end = svg.find('>', at);
    std::string key = std::string(" ") + name + "='";
    std::size_t p = svg.find(key, at);
    if (p == std::string::npos || p > end) {
        return 0.0f;
    }
    return std::strtof(svg.c_str() + p + key.size(), nullptr);
}

// The part of an outlined picture inside its outline (and above its drop shadow), in
// screen pixels: the outlined shape of the picture's own SVG at the size it is rasterised.
Box InnerBox(const Element& e, float canvasScale) {
    auto* image = dynamic_cast<Image*>(e.Picture);
    const Sprite* sprite = image && image->GetSprite() ? image->GetSprite().get() : nullptr;
    if (!sprite || !sprite->Generator) {
        return e.Bounds;
    }
    auto snap = [](float px) {
        return std::min(2048, static_cast<int>(std::ceil(std::max(1.0f, px) / 8.0f)) * 8);
    };
    const UIRect& r = e.Rect->Rect();
    const int w = snap(r.Width * canvasScale);
    const int h = snap(r.Height * canvasScale);
    const std::string svg = sprite->Generator(w, h);
    std::size_t stroke = svg.find("stroke-width='");
    if (stroke == std::string::npos) {
        return e.Bounds;
    }
    std::size_t at = svg.rfind("<rect", stroke);
    if (at == std::string::npos) {
        return e.Bounds;
    }
    const float sw = std::strtof(svg.c_str() + stroke + 14, nullptr);
    const float x = Attribute(svg, at, "x"), y = Attribute(svg, at, "y");
    const float bw = Attribute(svg, at, "width"), bh = Attribute(svg, at, "height");
    const float kx = e.Bounds.Width() / static_cast<float>(w);
    const float ky = e.Bounds.Height() / static_cast<float>(h);
    Box inner;
    inner.Min = {e.Bounds.Min.x + (x + sw * 0.5f) * kx, e.Bounds.Max.y - (y + bh - sw * 0.5f) * ky};
    inner.Max = {e.Bounds.Min.x + (x + bw - sw * 0.5f) * kx, e.Bounds.Max.y - (y + sw * 0.5f) * ky};
    return inner;
}

class Walker {
public:
    Walker(std::vector<Element>& out, const Box& screen) : _out(out), _screen(screen) {}
    void Walk(Canvas& canvas) {
        RectTransform* root = canvas.Root();
        if (!root) {
            return;
        }
        for (SceneObject* child : root->GetSceneObject().Children()) {
            Visit(canvas, child, "", _screen, -1);
        }
    }

private:
    void Visit(Canvas& canvas, SceneObject* object, const std::string& parentPath, Box clip, int parent) {
        if (!object->ActiveSelf()) {
            return;
        }
        RectTransform* rect = RectOf(object);
        if (!rect) {
            return;
        }
        Element e;
        e.Object = object;
        e.Rect = rect;
        e.Owner = &canvas;
        // Paths start at the screen: the safe area the screens are laid out in is left out.
        const bool area = parent < 0 && object->GetComponent<SafeAreaRect>();
        e.Path = area                 ? std::string()
                 : parentPath.empty() ? object->Name()
                                      : parentPath + "/" + object->Name();
        e.Bounds = BoundsOf(*rect);
        e.Parent = parent;
        if (rect->HasMask()) {
            clip = Intersect(clip, e.Bounds);
        }
        e.Clip = clip;
        Graphic* g = rect->GetGraphic();
        if (g && g->IsActiveAndEnabled()) {
            e.Picture = g;
            e.Alpha = g->GetColor().a;
            const float alpha = g->GetColor().a * g->Tint().a;
            e.Drawn = alpha > 0.0f && !e.Bounds.Empty() && Overlaps(e.Bounds, clip);
        }
        const int index = static_cast<int>(_out.size());
        _out.push_back(e);
        const std::string path = _out.back().Path;
        for (SceneObject* child : object->Children()) {
            Visit(canvas, child, path, clip, index);
        }
    }
    std::vector<Element>& _out;
    Box _screen;
};

// What the player can press: the object of the handler a tap would reach.
SceneObject* PressedBy(glm::vec2 p) {
    EventSystem* events = EventSystem::Current();
    SceneObject* hit = events ? events->RaycastObject(p) : nullptr;
    if (SceneObject* o = EventSystem::FindHandler<IPointerClickHandler>(hit)) {
        return o;
    }
    if (SceneObject* o = EventSystem::FindHandler<IPointerDownHandler>(hit)) {
        return o;
    }
    return EventSystem::FindHandler<IDragHandler>(hit);
}

bool IsAncestor(const std::vector<Element>& all, int ancestor, int of) {
    for (int i = all[static_cast<std::size_t>(of)].Parent; i >= 0;
         i = all[static_cast<std::size_t>(i)].Parent) {
        if (i == ancestor) {
            return true;
        }
    }
    return false;
}

bool IsBanner(const SceneObject* o) {
    const std::string& n = o->Name();
    return n == "No Wifi Banner Advertisement" || n == "Custom Banner Advertisement" || n == "Ads Banner";
}

// Whether the text is large in WCAG's sense (18 pt, or 14 pt bold; a point is 4/3 of a
// density-independent pixel).
bool Large(float sizeInPoints, bool bold) {
    return sizeInPoints >= (bold ? 18.66f : 24.0f);
}

// Where a label's text stands on screen: its ink (from the capitals' top on the first line
// to the baseline, or the descenders where it has any, of the last) and its box.
struct TextShape {
    bool Visible = false;
    Box Ink, Frame;
    float Width = 0.0f, BoxWidth = 0.0f; // units: the text on one line, and the box
    float Scale = 1.0f;                  // screen pixels per unit
    float SmallestCap = 0.0f;            // units
    bool Bold = false;
};

TextShape ShapeOf(const Element& e) {
    TextShape out;
    auto* t = dynamic_cast<Text*>(e.Picture);
    if (!t || !e.Drawn) {
        return out;
    }
    const std::string plain = RichText::StripTags(t->GetText());
    const UIRect& r = e.Rect->Rect();
    if (plain.find_first_not_of(" \n") == std::string::npos || r.Width <= 0.0f || r.Height <= 0.0f) {
        return out;
    }
    Font& font = Font::Get(t->FontFamily());
    const RichTextRun* first = nullptr;
    float smallest = 1e9f;
    for (const RichTextRun& run : t->Runs()) {
        if (run.Text.find_first_not_of(" \n") == std::string::npos) {
            continue;
        }
        first = first ? first : &run;
        const bool b = run.Bold || t->Bold();
        const float cap = run.Size * static_cast<float>(font.CapHeight(200, b)) / 200.0f;
        if (cap < smallest) {
            smallest = cap;
            out.Bold = b;
        }
    }
    if (!first) {
        return out;
    }
    out.Visible = true;
    out.SmallestCap = smallest;
    out.Scale = e.Bounds.Width() / r.Width;
    out.Width = t->PreferredSize(0, 0.0f);
    out.BoxWidth = r.Width;
    const float height = t->PreferredSize(1, r.Width);
    const float bw = t->Wrap() ? std::min(out.Width, r.Width) : out.Width;
    const int column = static_cast<int>(t->Alignment()) % 3;
    const int row = static_cast<int>(t->Alignment()) / 3;
    const float left = column == 0 ? r.X : column == 1 ? r.X + (r.Width - bw) * 0.5f : r.X + r.Width - bw;
    const float top = row == 0   ? r.Y + r.Height
                      : row == 1 ? r.Y + r.Height * 0.5f + height * 0.5f
                                 : r.Y + height;
    const bool bold = first->Bold || t->Bold();
    const int px = std::max(4, static_cast<int>(std::lround(first->Size * e.Owner->ScaleFactor())));
    const float perPixel = first->Size / static_cast<float>(px);
    const float ascent = static_cast<float>(font.Ascent(px, bold));
    const float overCaps = (ascent - static_cast<float>(font.CapHeight(px, bold))) * perPixel;
    const float descent = (static_cast<float>(font.FontHeight(px, bold)) - ascent) * perPixel;
    float under =
        static_cast<float>(std::max(0, font.LineSkip(px, bold) - font.FontHeight(px, bold))) * perPixel;
    if (plain.find_first_of("gjpqyQ,;()[]{}|/_@$") == std::string::npos) {
        under += descent;
    }
    auto toScreen = [&](float x0, float y0, float x1, float y1) {
        Box b{{1e9f, 1e9f}, {-1e9f, -1e9f}};
        for (glm::vec2 p : {glm::vec2(x0, y0), glm::vec2(x1, y1), glm::vec2(x0, y1), glm::vec2(x1, y0)}) {
            glm::vec2 s = e.Owner->CanvasToScreen(e.Rect->ToCanvas().Apply(p));
            b.Min = glm::min(b.Min, s);
            b.Max = glm::max(b.Max, s);
        }
        return b;
    };
    out.Ink = toScreen(left, top - height + under, left + bw, top - overCaps);
    out.Frame = toScreen(r.X, r.Y, r.X + r.Width, r.Y + r.Height);
    return out;
}
} // namespace

ScreenAudit::ScreenAudit(SDL_Renderer* sdl, Renderer& renderer, AuditShape shape)
    : _sdl(sdl), _renderer(renderer), _shape(shape) {}

void ScreenAudit::Fail(const std::string& kind, const std::string& state, const std::string& element,
                       const std::string& what) {
    ++_counts[kind];
    _failures.push_back(state + " @ " + _shape.Name + ": " + element + ": " + what);
}

glm::vec3 ScreenAudit::Backdrop(int x, int y) const {
    x = std::clamp(x, 0, _shape.Width - 1);
    y = std::clamp(y, 0, _shape.Height - 1);
    const std::size_t row = static_cast<std::size_t>(_shape.Height - 1 - y);
    const std::uint8_t* p =
        &_pixels[(row * static_cast<std::size_t>(_shape.Width) + static_cast<std::size_t>(x)) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
}

void ScreenAudit::Check(const std::string& state) {
    _states.push_back(state);
    const int W = _shape.Width, H = _shape.Height;
    const float pxPerPoint = _shape.Dpi > 0.0f ? _shape.Dpi / 160.0f : 1.0f;
    const Box screen{{0.0f, 0.0f}, {static_cast<float>(W), static_cast<float>(H)}};
    const SafeAreaInsets in = _shape.Insets;
    const Box safe{{in.Left, in.Bottom}, {W - in.Right, H - in.Top}};

    // The frame as the player sees it, without its texts: what every text is read against.
    DrawList list;
    RenderSystem::Get().Build(list, W, H); // lays every canvas out first
    // Every element in drawing order: canvases from the lowest sort order up.
    std::vector<Element> all;
    const std::vector<Canvas*>& canvases = Canvas::All();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        if ((*it)->Mode() == RenderMode::ScreenSpaceOverlay) {
            Walker(all, screen).Walk(**it);
        }
    }
    for (Element& e : all) {
        if (auto* t = dynamic_cast<Text*>(e.Picture)) {
            Color c = t->GetColor();
            c.a = 0.0f;
            t->SetColor(c);
        }
    }
    list.Clear();
    RenderSystem::Get().Build(list, W, H);
    _renderer.Submit(list, RenderSystem::Get().ClearColor);
    _pixels.assign(static_cast<std::size_t>(W) * static_cast<std::size_t>(H) * 4, 0);
    SDL_RenderReadPixels(_sdl, nullptr, SDL_PIXELFORMAT_ABGR8888, _pixels.data(), W * 4);
    for (Element& e : all) {
        if (auto* t = dynamic_cast<Text*>(e.Picture)) {
            Color c = t->GetColor();
            c.a = e.Alpha;
            t->SetColor(c);
        }
    }

    // A backdrop over the whole safe area (an overlay's dimming, the age gate's sheet, a
    // full-screen ad) or a catcher of every tap (a popup's blocker): what is drawn before
    // the last one is not on show.
    std::size_t lastBackdrop = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Element& e = all[i];
        if ((e.Drawn || (e.Picture && e.Picture->RaycastTarget)) && Inside(safe, e.Bounds)) {
            lastBackdrop = i;
        }
    }
    // The banner on screen, if any.
    std::vector<Box> banners;
    for (std::size_t i = lastBackdrop; i < all.size(); ++i) {
        if (IsBanner(all[i].Object) && !all[i].Bounds.Empty()) {
            banners.push_back(all[i].Bounds);
        }
    }

    // Every drawn element inside the safe area, unless it is a backdrop over all of it.
    for (const Element& e : all) {
        if (!e.Drawn) {
            continue;
        }
        Box shown = Intersect(e.Bounds, e.Clip);
        if (Inside(safe, shown) || Inside(shown, safe)) {
            continue;
        }
        Fail("outside the safe area", state, e.Path,
             "drawn at " + Num(shown.Min.x, 0) + "," + Num(shown.Min.y, 0) + " " + Size(shown) +
                 ", outside the safe area " + Num(safe.Min.x, 0) + "," + Num(safe.Min.y, 0) + " " +
                 Size(safe));
    }

    // --- texts ---
    std::vector<TextShape> shapes(all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        shapes[i] = ShapeOf(all[i]);
    }
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Element& e = all[i];
        const TextShape& shape = shapes[i];
        auto* t = dynamic_cast<Text*>(e.Picture);
        if (!t || !shape.Visible) {
            continue;
        }
        if (!Inside(e.Bounds, e.Clip) || i < lastBackdrop) {
            continue; // scrolled part way out of a list, or dimmed under an overlay
        }
        const float scale = shape.Scale;
        const float capPixels = shape.SmallestCap * scale;
        if (capPixels < 8.0f) {
            Fail("capitals under 8 px", state, e.Path, "capitals " + Num(capPixels) + " px tall");
        }
        const Box& block = shape.Ink;
        const Box& box = shape.Frame;
        if ((shape.Width - shape.BoxWidth) * scale > Slack && !t->Wrap()) {
            Fail("text clipped", state, e.Path,
                 "one line " + Num(shape.Width * scale, 0) + " px wide in a box " +
                     Num(shape.BoxWidth * scale, 0) + " px wide");
        } else if (const float hang = std::max(Slack, 0.2f * capPixels);
                   block.Max.y > box.Max.y + hang || block.Min.y < box.Min.y - hang) {
            const int lines = t->LineCount();
            Fail("text clipped", state, e.Path,
                 (lines > 1 ? std::to_string(lines) + " lines " : std::string("text ")) +
                     Num(block.Height(), 0) + " px tall in a box " + Num(box.Height(), 0) + " px tall");
        }
        // Nothing drawn over it.
        bool covered = false;
        for (std::size_t k = i + 1; k < all.size() && !covered; ++k) {
            const Element& over = all[k];
            if (!over.Drawn || IsAncestor(all, static_cast<int>(i), static_cast<int>(k))) {
                continue;
            }
            Box area = Intersect(over.Bounds, over.Clip);
            if (dynamic_cast<Text*>(over.Picture)) {
                if (!shapes[k].Visible) {
                    continue; // an empty label draws nothing
                }
                area = Intersect(shapes[k].Ink, over.Clip);
            }
            if (!Overlaps(area, block)) {
                continue;
            }
            // Wholly under an opaque cover (a row's "not done yet" card) it is simply not on
            // show; part way under, or under a see-through one, it is in the way.
            covered = true;
            const bool opaque = over.Picture->GetColor().a * over.Picture->Tint().a >= 0.98f &&
                                !dynamic_cast<Text*>(over.Picture);
            if (!opaque || !Inside(block, area)) {
                Fail("text covered", state, e.Path, "hidden under " + over.Path);
            }
        }
        if (covered) {
            continue;
        }
        // Inside every backing behind it (buttons, pills, rows, cards), clear of card outlines.
        for (int p = e.Parent; p >= 0; p = all[static_cast<std::size_t>(p)].Parent) {
            const Element& backing = all[static_cast<std::size_t>(p)];
            auto* image = dynamic_cast<Image*>(backing.Picture);
            if (!backing.Drawn || !image || !image->GetSprite()) {
                continue;
            }
            const Box room = IsCard(backing) ? InnerBox(backing, e.Owner->ScaleFactor()) : backing.Bounds;
            if (!Inside(block, room)) {
                Fail("text outside its backing", state, e.Path,
                     "text at " + Num(block.Min.x, 0) + "," + Num(block.Min.y, 0) + " " + Size(block) +
                         " sticks out of " + backing.Path + (IsCard(backing) ? " (inside its outline)" : ""));
                break;
            }
        }

        // Contrast against what is drawn behind the block; the caption of a control that is
        // switched off (a page button at the last page) is not held to it.
        bool inactive = false;
        for (int p = static_cast<int>(i); p >= 0 && !inactive; p = all[static_cast<std::size_t>(p)].Parent) {
            if (auto* control = all[static_cast<std::size_t>(p)].Object->GetComponent<Selectable>()) {
                inactive = !control->Interactable();
                break;
            }
        }
        if (inactive) {
            continue;
        }
        Box sample = Intersect(block, screen);
        if (sample.Empty()) {
            continue;
        }
        const float area = sample.Width() * sample.Height();
        const int step = std::max(1, static_cast<int>(std::sqrt(area / 4000.0f)));
        std::vector<glm::vec3> behind;
        for (int y = static_cast<int>(sample.Min.y); y < static_cast<int>(sample.Max.y); y += step) {
            for (int x = static_cast<int>(sample.Min.x); x < static_cast<int>(sample.Max.x); x += step) {
                behind.push_back(Backdrop(x, y));
            }
        }
        if (behind.empty()) {
            continue;
        }
        const Color base = t->GetColor() * t->Tint();
        std::vector<Color> inks;
        for (const RichTextRun& run : t->Runs()) {
            if (run.Text.find_first_not_of(" \n") == std::string::npos) {
                continue;
            }
            Color c = run.HasColor ? Color{run.TextColor.r, run.TextColor.g, run.TextColor.b,
                                           run.TextColor.a * base.a} *
                                         t->Tint()
                                   : base;
            if (std::none_of(inks.begin(), inks.end(), [&](const Color& k) { return k == c; })) {
                inks.push_back(c);
            }
        }
        const float points = t->FontSize() * scale / pxPerPoint;
        const float needed = Large(points, shape.Bold) ? 3.0f : 4.5f;
        for (const Color& ink : inks) {
            std::vector<float> ratios;
            ratios.reserve(behind.size());
            for (const glm::vec3& bg : behind) {
                const glm::vec3 fg = glm::vec3(ink.r, ink.g, ink.b) * ink.a + bg * (1.0f - ink.a);
                ratios.push_back(Contrast(Luminance(fg), Luminance(bg)));
            }
            // Nine in ten of the pixels behind the text: an outline's edge is not the background.
            const std::size_t k = ratios.size() / 10;
            std::nth_element(ratios.begin(), ratios.begin() + static_cast<std::ptrdiff_t>(k), ratios.end());
            const float ratio = ratios[k];
            if (ratio < needed) {
                char hex[16];
                std::snprintf(hex, sizeof hex, "#%02X%02X%02X", static_cast<int>(ink.r * 255.0f + 0.5f),
                              static_cast<int>(ink.g * 255.0f + 0.5f),
                              static_cast<int>(ink.b * 255.0f + 0.5f));
                Fail("contrast", state, e.Path,
                     std::string(hex) + " text " + Num(ratio, 2) + ":1 against what is behind it (needs " +
                         Num(needed, 1) + ":1)");
            }
        }
    }

    // --- controls ---
    struct Control {
        int Index;
        Box Bounds;
        std::string Path;
    };
    std::vector<Control> controls;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Element& e = all[i];
        bool interactive = false;
        for (const auto& c : e.Object->Components()) {
            if (auto* s = dynamic_cast<Selectable*>(c.get()); s && s->IsInteractable()) {
                interactive = true;
            }
        }
        if (!interactive || e.Bounds.Empty() || !Inside(e.Bounds, e.Clip)) {
            continue;
        }
        // Reached by a tap somewhere inside (not under an overlay's backdrop or a screen over it).
        bool reached = false;
        for (glm::vec2 f : {glm::vec2(0.5f, 0.5f), glm::vec2(0.25f, 0.25f), glm::vec2(0.75f, 0.25f),
                            glm::vec2(0.25f, 0.75f), glm::vec2(0.75f, 0.75f)}) {
            const glm::vec2 p = e.Bounds.Min + f * (e.Bounds.Max - e.Bounds.Min);
            if (PressedBy(p) == e.Object) {
                reached = true;
            }
        }
        if (reached) {
            controls.push_back({static_cast<int>(i), e.Bounds, e.Path});
        }
    }
    // The joystick, drawn by its own pass over the game screen.
    InputController* input = InputController::Instance.Get();
    TessikJoystick* stick = input ? input->Joystick(0) : nullptr;
    UIController* screens = UIController::Instance.Get();
    if (stick && stick->Configuration() && screens &&
        (screens->ActiveUI() == UIController::UIType::Game ||
         screens->ActiveUI() == UIController::UIType::Tutorial)) {
        const float s = screens->UICanvas() ? screens->UICanvas()->ScaleFactor() : 1.0f;
        const glm::vec2 half = stick->BaseSize() * s * 0.5f;
        const Box b{stick->Center() - half, stick->Center() + half};
        controls.push_back({-1, b, "Joystick"});
        if (!Inside(b, safe)) {
            Fail("outside the safe area", state, "Joystick",
                 "drawn at " + Num(b.Min.x, 0) + "," + Num(b.Min.y, 0) + " " + Size(b));
        }
    }
    for (std::size_t a = 0; a < controls.size(); ++a) {
        const Control& c = controls[a];
        const float wPt = c.Bounds.Width() / pxPerPoint, hPt = c.Bounds.Height() / pxPerPoint;
        if (wPt < 44.0f - 0.5f || hPt < 44.0f - 0.5f) {
            Fail("tap target under 44 pt", state, c.Path,
                 "tap target " + Num(wPt, 0) + "x" + Num(hPt, 0) + " pt");
        }
        for (std::size_t b = a + 1; b < controls.size(); ++b) {
            const Control& d = controls[b];
            if (c.Index >= 0 && d.Index >= 0 &&
                (IsAncestor(all, c.Index, d.Index) || IsAncestor(all, d.Index, c.Index))) {
                continue;
            }
            if (Overlaps(c.Bounds, d.Bounds)) {
                Fail("controls overlap", state, c.Path, "overlaps " + d.Path);
            }
        }
        if (c.Index >= 0) {
            for (int p = all[static_cast<std::size_t>(c.Index)].Parent; p >= 0;
                 p = all[static_cast<std::size_t>(p)].Parent) {
                const Element& card = all[static_cast<std::size_t>(p)];
                if (card.Drawn && IsCard(card)) {
                    if (!Inside(c.Bounds, InnerBox(card, card.Owner->ScaleFactor()))) {
                        Fail("control on a card's outline", state, c.Path,
                             "crosses the outline of " + card.Path);
                    }
                    break;
                }
            }
        }
        bool onBanner = false;
        for (int p = c.Index; p >= 0; p = all[static_cast<std::size_t>(p)].Parent) {
            onBanner = onBanner || IsBanner(all[static_cast<std::size_t>(p)].Object);
        }
        for (const Box& banner : banners) {
            if (!onBanner && Overlaps(c.Bounds, banner)) {
                Fail("under the banner", state, c.Path, "overlaps the banner");
            }
        }
    }
    // Cards clear of the banner too: the banner hides what it covers.
    for (std::size_t i = lastBackdrop; i < all.size(); ++i) {
        const Element& e = all[i];
        if (!e.Drawn || !IsCard(e)) {
            continue;
        }
        for (const Box& banner : banners) {
            if (Overlaps(e.Bounds, banner)) {
                Fail("under the banner", state, e.Path, "card overlaps the banner");
            }
        }
    }

    // One screen's pictures and texts clear of another's (a call-out on the hearts, a card
    // over the HUD, a panel on the banner), unless an overlay's backdrop lies between them.
    // The screen an element belongs to: the child of the canvas root, or of the safe area
    // that holds the screens.
    auto top = [&](std::size_t i) {
        while (all[i].Parent >= 0 &&
               !all[static_cast<std::size_t>(all[i].Parent)].Object->GetComponent<SafeAreaRect>()) {
            i = static_cast<std::size_t>(all[i].Parent);
        }
        return i;
    };
    auto shown = [&](std::size_t i) {
        const Element& e = all[i];
        if (!e.Drawn) {
            return Box{};
        }
        if (dynamic_cast<Text*>(e.Picture)) {
            return shapes[i].Visible ? Intersect(shapes[i].Ink, e.Clip) : Box{};
        }
        auto* image = dynamic_cast<Image*>(e.Picture);
        return image && image->GetSprite() ? Intersect(e.Bounds, e.Clip) : Box{};
    };
    for (std::size_t i = lastBackdrop; i < all.size(); ++i) {
        const Box a = dynamic_cast<Text*>(all[i].Picture) ? Box{} : shown(i); // texts: "text covered"
        if (a.Empty() || Inside(safe, a)) {
            continue;
        }
        for (std::size_t j = i + 1; j < all.size(); ++j) {
            if (top(j) == top(i)) {
                continue;
            }
            const Box b = shown(j);
            if (!b.Empty() && !Inside(safe, b) && Overlaps(a, b)) {
                Fail("covered by another screen", state, all[i].Path, "under " + all[j].Path);
                break;
            }
        }
    }
}
