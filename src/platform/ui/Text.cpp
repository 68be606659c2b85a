/*
 * Turns a string into textured quads in three cached stages: Parse splits it into styled runs,
 * Layout places their glyphs in lines, and BuildQuads fits those lines to the rectangle and the
 * alignment. Populate drives them at draw time and repeats only what its checks find out of date.
 * PreferredSize runs Layout into buffers of its own, so measuring leaves the drawn glyphs alone.
 * Colours are worked out at each draw, so a fade needs no new layout.
 */
#include "platform/ui/Text.h"

#include "platform/codec/Utf8.h"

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
        // The size is an input of the parser, which gives the runs their sizes, so they must be
        // parsed again.
        _parsed = false;
        Invalidate();
    }
}
void Text::SetAlignment(TextAnchor a) {
    // Lines are laid out without regard to alignment. Populate compares it with the one the quads
    // were built for and rebuilds only those.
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
    // Layout combines this with each run's own flag, so the parsed runs stay valid.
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

// Places glyphs in text units: x from the start of their line, y downwards from 0 at the top of
// the block. Returns the widest line and the total height. The font is asked for whole pixel
// sizes, so pixelsPerUnit affects the widths slightly.
glm::vec2 Text::Layout(float width, bool wrap, float pixelsPerUnit, std::vector<LaidGlyph>& glyphs,
                       std::vector<Line>& lines) {
    Parse();
    glyphs.clear();
    lines.clear();
    Font& font = Font::Get(_family);
    if (!(pixelsPerUnit > 0.0f) || !std::isfinite(pixelsPerUnit)) {
        pixelsPerUnit = 1.0f;
    }
    // An infinite limit makes the wrap test below fail for every glyph, so a width of zero or less
    // also means no wrapping.
    const float limit = wrap && width > 0.0f ? width : std::numeric_limits<float>::infinity();

    int lineFirst = 0;
    int breakIndex = -1; // first glyph after the last space of the line
    float penX = 0.0f;
    float breakPen = 0.0f;
    // Rounds to a whole pixel size within the font's limits; UnitScale undoes the rounding. Size
    // 10 at 1.26 pixels per unit gives 13 pixels, unless those limits step in, and each then
    // counts 10 / 13 of a unit.
    auto pixelsFor = [&](float size) {
        return std::clamp(static_cast<int>(std::lround(size * pixelsPerUnit)), Font::MinPixels,
                          Font::MaxPixels);
    };
    // Closes the line from lineFirst up to, but not including, `end` and starts the next one
    // there. It leaves penX and breakPen alone; the callers still need them to move a wrapped
    // word.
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
        // A line without glyphs takes its height from the base font, so blank lines keep their
        // space and an empty text is one line high.
        if (line.Count == 0) {
            int px = pixelsFor(_fontSize);
            float us = _fontSize / static_cast<float>(px);
            line.Ascent = static_cast<float>(font.Ascent(px, _bold)) * us;
            line.Height = static_cast<float>(font.LineSkip(px, _bold)) * us;
        }
        line.Width = w;
        // Only the height is scaled, so the spacing changes the distance between lines but not
        // where the first baseline lies.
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
        // DecodeUtf8 advances `i`, while `count` runs on across the runs and includes skipped
        // characters; text beyond MaxCodepoints is not laid out.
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
            // A space may hang over the limit instead of starting a line, and a line's first glyph
            // is placed even when it is too wide, so a narrow rectangle cannot produce endless
            // empty lines.
            if (penX + adv > limit && cp != U' ' && n > lineFirst) {
                if (breakIndex > lineFirst) {
                    // Move the word after the last space onto a new line.
                    finish(breakIndex);
                    // finish has moved lineFirst to the start of the word, whose pens still count
                    // from the old line. With breakPen at 60, glyphs at 60, 70 and 80 go to 0, 10
                    // and 20, and penX goes from 90 to 30.
                    for (int k = lineFirst; k < n; ++k) {
                        glyphs[static_cast<std::size_t>(k)].Pen.x -= breakPen;
                    }
                    penX -= breakPen;
                } else {
                    // Without a space to break at, the word is split before this glyph.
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
    // Runs even when no glyph is left, so a text ending in a line feed has an empty last line.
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

// Axis 0 gives the width without wrapping; the other gives the height at `width`. It measures at
// the scale last drawn, so the result matches the glyph sizes on screen.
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
    // The length of one canvas unit on the screen, which holds for a rotated canvas too.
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
        // The quads refer to glyphs by index, so they cannot outlive the layout they were built
        // from.
        _quadsValid = false;
    }
    Color base = FinalColor();
    if (base.a <= 0.0f) {
        return;
    }
    // Parked off screen (a hidden screen): nothing to draw or rasterise. The block may
    // overflow its rectangle, so its size widens the test.
    glm::vec2 spill = glm::max(_blockSize - r.Size(), glm::vec2(0.0f));
    const glm::vec2 box[4] = {
        ToPixels(canvas, {r.X - spill.x, r.Y + r.Height + spill.y}), ToPixels(canvas, r.Max() + spill),
        ToPixels(canvas, {r.X + r.Width + spill.x, r.Y - spill.y}), ToPixels(canvas, r.Min() - spill)};
    if (canvas.OffScreen(box)) {
        return;
    }
    const bool textured = RenderSystem::Get().Textures() != nullptr;
    // Moving or realigning the text, or a new placement generation of the font, needs new quads
    // but no new layout.
    if (!_quadsValid || _quadsTextured != textured || _quadsPlacement != Font::PlacementGeneration() ||
        _quadsAlignment != _alignment || _quadsRect.X != r.X || _quadsRect.Y != r.Y ||
        _quadsRect.Width != r.Width || _quadsRect.Height != r.Height) {
        BuildQuads(textured);
    }
    for (const GlyphQuad& q : _quads) {
        const LaidGlyph& g = _glyphs[static_cast<std::size_t>(q.Glyph)];
        // A run with its own colour still takes the text's alpha, so it fades along with the rest.
        Color c = g.HasColor ? Color{g.C.r, g.C.g, g.C.b, g.C.a * _color.a} * _tint : base;
        const glm::vec2 corners[4] = {ToPixels(canvas, {q.Min.x, q.Max.y}), ToPixels(canvas, q.Max),
                                      ToPixels(canvas, {q.Max.x, q.Min.y}), ToPixels(canvas, q.Min)};
        // Same order as the corners: top left, top right, bottom right, bottom left, with Uv0 at
        // the top left.
        const glm::vec2 uvs[4] = {q.Uv0, {q.Uv1.x, q.Uv0.y}, q.Uv1, {q.Uv0.x, q.Uv1.y}};
        list.AddQuad(q.Tex, corners, uvs, c);
    }
}

void Text::BuildQuads(bool textured) {
    const UIRect& r = _rect->Rect();
    _quads.clear();
    _quadsValid = true;
    _quadsTextured = textured;
    // Read before the loop below asks for glyphs: if rasterising them changes the generation, the
    // next Populate sees a difference and builds again.
    _quadsPlacement = Font::PlacementGeneration();
    _quadsAlignment = _alignment;
    _quadsRect = r;
    // The value is read as a grid of three columns: 5 is column 2, row 1, so right and middle.
    int column = static_cast<int>(_alignment) % 3;
    int row = static_cast<int>(_alignment) / 3;
    // In the middle row, a block 40 high in a rectangle from 0 to 100 starts at 50 + 20 = 70. A
    // block taller than the rectangle spills evenly at both ends there.
    float top = row == 0   ? r.Y + r.Height
                : row == 1 ? r.Y + r.Height * 0.5f + _blockSize.y * 0.5f
                           : r.Y + _blockSize.y;
    Font& font = Font::Get(_family);
    for (const Line& line : _lines) {
        float left = column == 0   ? r.X
                     : column == 1 ? r.X + (r.Width - line.Width) * 0.5f
                                   : r.X + r.Width - line.Width;
        for (int k = line.First; k < line.First + line.Count; ++k) {
            const LaidGlyph& g = _glyphs[static_cast<std::size_t>(k)];
            if (g.Codepoint == U' ') {
                continue;
            }
            glm::vec2 origin{left + g.Pen.x, top + g.Pen.y};
            GlyphQuad q{};
            q.Glyph = k;
            q.Uv0 = {0, 0};
            q.Uv1 = {1, 1};
            if (textured) {
                const Font::Glyph& fg = font.GetRasterisedGlyph(g.Codepoint, g.Pixels, g.Bold);
                // A glyph without an image is left out, but its advance is already in the pens, so
                // its neighbours keep their places.
                if (!fg.Rasterised) {
                    continue;
                }
                float ascent = static_cast<float>(font.Ascent(g.Pixels, g.Bold)) * g.UnitScale;
                // Only a negative MinX shifts the image, to the left of the pen. The image hangs
                // down from the ascent line, so its height sets the lower edge.
                q.Min = {origin.x + static_cast<float>(std::min(0, fg.MinX)) * g.UnitScale,
                         origin.y + ascent - static_cast<float>(fg.Height) * g.UnitScale};
                q.Max = {q.Min.x + static_cast<float>(fg.Width) * g.UnitScale, origin.y + ascent};
                q.Tex = fg.Atlas;
                q.Uv0 = fg.Uv0;
                q.Uv1 = fg.Uv1;
            } else {
                // No renderer: a box per glyph keeps the draw list's shape for tests.
                const Font::Glyph& fg = font.GetGlyph(g.Codepoint, g.Pixels, g.Bold);
                q.Min = origin;
                q.Max = origin + glm::vec2(fg.Advance * g.UnitScale, _fontSize * 0.7f);
                q.Tex = nullptr;
            }
            _quads.push_back(q);
        }
    }
}
