#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <limits>

void Text::SetText(std::string_view text) {
    if (text != _text) {
        _text = std::string(text);
        _parsed = false;
        Invalidate();
    }
}
void Text::SetFont(std::string family) {
    _family = std::move(family);
    Invalidate();
}
void Text::SetFontSize(float size) {
    float s = std::isfinite(size) ? std::clamp(size, RichText::MinSize, RichText::MaxSize) : 24.0f;
    if (s != _fontSize) {
        _fontSize = s;
        _parsed = false;
        Invalidate();
    }
}
void Text::SetAlignment(TextAnchor a) {
    _alignment = a;
}
void Text::SetWrap(bool wrap) {
    _wrap = wrap;
    Invalidate();
}
void Text::SetRichText(bool on) {
    _richText = on;
    _parsed = false;
    Invalidate();
}
void Text::SetBold(bool on) {
    _bold = on;
    Invalidate();
}
void Text::SetLineSpacing(float spacing) {
    _lineSpacing = std::isfinite(spacing) ? std::clamp(spacing, 0.1f, 10.0f) : 1.0f;
    Invalidate();
}

void Text::Parse() {
    if (!_parsed) {
        RichText::Parse(_text, _fontSize, _richText, _runs);
        _parsed = true;
    }
}

const std::vector<RichTextRun>& Text::Runs() {
    Parse();
    return _runs;
}

glm::vec2 Text::Layout(float width, bool wrap, float pixelsPerUnit, std::vector<LaidGlyph>& glyphs,
                       std::vector<Line>& lines) {
    Parse();
    glyphs.clear();
    lines.clear();
    Font& font = Font::Get(_family);
    if (!(pixelsPerUnit > 0.0f) || !std::isfinite(pixelsPerUnit)) {
        pixelsPerUnit = 1.0f;
    }
    const float limit = wrap && width > 0.0f ? width : std::numeric_limits<float>::infinity();

    int lineFirst = 0;
    int breakIndex = -1; // first glyph after the last space of the line
    float penX = 0.0f;
    float breakPen = 0.0f;
    auto pixelsFor = [&](float size) {
        return std::clamp(static_cast<int>(std::lround(size * pixelsPerUnit)), Font::MinPixels,
                          Font::MaxPixels);
    };
    auto finish = [&](int end) {
        Line line{lineFirst, end - lineFirst, 0.0f, 0.0f, 0.0f};
        float w = 0.0f;
        for (int k = lineFirst; k < end; ++k) {
            const LaidGlyph& g = glyphs[static_cast<std::size_t>(k)];
            float adv = font.GetGlyph(g.Codepoint, g.Pixels, g.Bold).Advance * g.UnitScale;
            if (g.Codepoint != U' ') {
                w = g.Pen.x + adv; // trailing spaces do not count
            }
            line.Ascent =
                std::max(line.Ascent, static_cast<float>(font.Ascent(g.Pixels, g.Bold)) * g.UnitScale);
            line.Height =
                std::max(line.Height, static_cast<float>(font.LineSkip(g.Pixels, g.Bold)) * g.UnitScale);
        }
        if (line.Count == 0) {
            int px = pixelsFor(_fontSize);
            float us = _fontSize / static_cast<float>(px);
            line.Ascent = static_cast<float>(font.Ascent(px, _bold)) * us;
            line.Height = static_cast<float>(font.LineSkip(px, _bold)) * us;
        }
        line.Width = w;
        line.Height *= _lineSpacing;
        lines.push_back(line);
        lineFirst = end;
        breakIndex = -1;
    };

    std::size_t count = 0;
    for (const RichTextRun& run : _runs) {
        int px = pixelsFor(run.Size);
        float us = run.Size / static_cast<float>(px);
        bool bold = run.Bold || _bold;
        std::string_view s = run.Text;
        for (std::size_t i = 0; i < s.size() && count < MaxCodepoints; ++count) {
            char32_t cp = DecodeUtf8(s, i);
            if (cp == U'\r') {
                continue;
            }
            if (cp == U'\n') {
                finish(static_cast<int>(glyphs.size()));
                penX = 0.0f;
                continue;
            }
            if (cp == U'\t') {
                cp = U' ';
            }
            float adv = font.GetGlyph(cp, px, bold).Advance * us;
            int n = static_cast<int>(glyphs.size());
            if (penX + adv > limit && cp != U' ' && n > lineFirst) {
                if (breakIndex > lineFirst) {
                    // Move the word after the last space onto a new line.
                    finish(breakIndex);
                    for (int k = lineFirst; k < n; ++k) {
                        glyphs[static_cast<std::size_t>(k)].Pen.x -= breakPen;
                    }
                    penX -= breakPen;
                } else {
                    finish(n);
                    penX = 0.0f;
                }
            }
            glyphs.push_back({cp, bold, px, us, {penX, 0.0f}, run.TextColor, run.HasColor});
            penX += adv;
            if (cp == U' ') {
                breakIndex = static_cast<int>(glyphs.size());
                breakPen = penX;
            }
        }
    }
    finish(static_cast<int>(glyphs.size()));

    glm::vec2 block{0.0f};
    float y = 0.0f;
    for (Line& line : lines) {
        float baseline = y - line.Ascent;
        for (int k = line.First; k < line.First + line.Count; ++k) {
            glyphs[static_cast<std::size_t>(k)].Pen.y = baseline;
        }
        y -= line.Height;
        block.x = std::max(block.x, line.Width);
    }
    block.y = -y;
    return block;
}

float Text::PreferredSize(int axis, float width) {
    glm::vec2 size = Layout(axis == 0 ? 0.0f : width, axis == 0 ? false : _wrap, _lastPixelsPerUnit,
                            _measureGlyphs, _measureLines);
    return axis == 0 ? size.x : size.y;
}

void Text::Populate(DrawList& list, const Canvas& canvas, int /*clip*/) {
    if (!_rect) {
        return;
    }
    const UIRect& r = _rect->Rect();
    glm::vec2 unit = canvas.CanvasToScreen({1, 0}) - canvas.CanvasToScreen({0, 0});
    float ppu = std::sqrt(unit.x * unit.x + unit.y * unit.y);
    float measured = ppu > 0.0f ? ppu : 1.0f;
    if (measured != _lastPixelsPerUnit) {
        // Preferred sizes are measured at the drawn pixel size: lay out again with it.
        _lastPixelsPerUnit = measured;
        _rect->MarkLayoutDirty();
    }
    if (_dirty || _laidWidth != r.Width || _laidScale != ppu) {
        _blockSize = Layout(r.Width, _wrap, ppu, _glyphs, _lines);
        _laidWidth = r.Width;
        _laidScale = ppu;
        _dirty = false;
    }
    Color base = FinalColor();
    if (base.a <= 0.0f) {
        return;
    }
    int column = static_cast<int>(_alignment) % 3;
    int row = static_cast<int>(_alignment) / 3;
    float top = row == 0   ? r.Y + r.Height
                : row == 1 ? r.Y + r.Height * 0.5f + _blockSize.y * 0.5f
                           : r.Y + _blockSize.y;
    Font& font = Font::Get(_family);
    const bool textured = RenderSystem::Get().Textures() != nullptr;
    for (const Line& line : _lines) {
        float left = column == 0   ? r.X
                     : column == 1 ? r.X + (r.Width - line.Width) * 0.5f
                                   : r.X + r.Width - line.Width;
        for (int k = line.First; k < line.First + line.Count; ++k) {
            const LaidGlyph& g = _glyphs[static_cast<std::size_t>(k)];
            if (g.Codepoint == U' ') {
                continue;
            }
            Color c = g.HasColor ? Color{g.C.r, g.C.g, g.C.b, g.C.a * _color.a} * _tint : base;
            glm::vec2 origin{left + g.Pen.x, top + g.Pen.y};
            glm::vec2 min, max;
            const Texture* tex = nullptr;
            glm::vec2 uv0{0, 0}, uv1{1, 1};
            if (textured) {
                const Font::Glyph& fg = font.GetRasterisedGlyph(g.Codepoint, g.Pixels, g.Bold);
                if (!fg.Rasterised) {
                    continue;
                }
                float ascent = static_cast<float>(font.Ascent(g.Pixels, g.Bold)) * g.UnitScale;
                min = {origin.x + static_cast<float>(std::min(0, fg.MinX)) * g.UnitScale,
                       origin.y + ascent - static_cast<float>(fg.Height) * g.UnitScale};
                max = {min.x + static_cast<float>(fg.Width) * g.UnitScale, origin.y + ascent};
                tex = fg.Atlas;
                uv0 = fg.Uv0;
                uv1 = fg.Uv1;
            } else {
                // No renderer: a box per glyph keeps the draw list's shape for tests.
                const Font::Glyph& fg = font.GetGlyph(g.Codepoint, g.Pixels, g.Bold);
                min = origin;
                max = origin + glm::vec2(fg.Advance * g.UnitScale, _fontSize * 0.7f);
            }
            const glm::vec2 corners[4] = {ToPixels(canvas, {min.x, max.y}), ToPixels(canvas, max),
                                          ToPixels(canvas, {max.x, min.y}), ToPixels(canvas, min)};
            const glm::vec2 uvs[4] = {uv0, {uv1.x, uv0.y}, uv1, {uv0.x, uv1.y}};
            list.AddQuad(tex, corners, uvs, c);
        }
    }
}
