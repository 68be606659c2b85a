#pragma once
// Rich-text labels: the markup of RichText, one of the OFL fonts, a size in units,
// alignment in the rectangle, word wrapping and line spacing. The layout is kept until the
// text, the style, the rectangle's size or the canvas scale changes; glyphs are drawn from
// the font's atlas at the pixel size they appear on screen.
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/RichText.h"

#include <string>
#include <vector>

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text : public Graphic, public ILayoutElement {
public:
    // Longer texts are cut: a label is never a document.
    static constexpr std::size_t MaxCodepoints = 4096;

    const std::string& GetText() const { return _text; }
    void SetText(std::string_view text);
    const std::string& FontFamily() const { return _family; }
    void SetFont(std::string family);
    float FontSize() const { return _fontSize; }
    void SetFontSize(float size);
    TextAnchor Alignment() const { return _alignment; }
    void SetAlignment(TextAnchor a);
    bool Wrap() const { return _wrap; }
    void SetWrap(bool wrap);
    bool RichTextEnabled() const { return _richText; }
    void SetRichText(bool on);
    bool Bold() const { return _bold; }
    void SetBold(bool on);
    float LineSpacing() const { return _lineSpacing; }
    void SetLineSpacing(float spacing);
    void SetColor(const Color& c) override { _color = c; }

    // Size of the text without wrapping (width) or wrapped at `width` (height), in units.
    float PreferredSize(int axis, float width) override;
    // The runs of the last parse (what the markup was read as).
    const std::vector<RichTextRun>& Runs();
    // Lines of the last layout.
    int LineCount() const { return static_cast<int>(_lines.size()); }

    void Populate(DrawList& list, const Canvas& canvas, int clip) override;

private:
    struct LaidGlyph {
        char32_t Codepoint;
        bool Bold;
        int Pixels;      // raster size
        float UnitScale; // units per pixel of this glyph
        glm::vec2 Pen;   // baseline start, units, relative to the block's top-left
        Color C;
        bool HasColor;
    };
    struct Line {
        int First, Count;
        float Width, Ascent, Height;
    };
    // The text's preferred size may change: its rectangle (and any layout group above it)
    // is laid out again.
    void Invalidate() {
        _dirty = true;
        if (_rect) {
            _rect->MarkLayoutDirty();
        }
    }
    void Parse();
    // Lays the text out for a rectangle `width` wide at `pixelsPerUnit`; returns the block size.
    glm::vec2 Layout(float width, bool wrap, float pixelsPerUnit, std::vector<LaidGlyph>& glyphs,
                     std::vector<Line>& lines);

    std::string _text;
    std::string _family = "quicksand";
    float _fontSize = 24.0f;
    TextAnchor _alignment = TextAnchor::MiddleCenter;
    bool _wrap = true;
    bool _richText = true;
    bool _bold = false;
    float _lineSpacing = 1.0f;

    bool _parsed = false;
    std::vector<RichTextRun> _runs;
    bool _dirty = true;
    float _laidWidth = -1.0f;
    float _laidScale = -1.0f;
    glm::vec2 _blockSize{0.0f};
    std::vector<LaidGlyph> _glyphs;
    std::vector<Line> _lines;
    // The glyph quads of the last layout in the rectangle's own space, kept until the text,
    // its layout, its rectangle, its alignment or the glyph placements change.
    struct GlyphQuad {
        glm::vec2 Min, Max;
        const Texture* Tex;
        glm::vec2 Uv0, Uv1;
        int Glyph; // index into _glyphs (colour)
    };
    void BuildQuads(bool textured);
    std::vector<GlyphQuad> _quads;
    bool _quadsValid = false;
    bool _quadsTextured = false;
    std::uint64_t _quadsPlacement = 0;
    UIRect _quadsRect;
    TextAnchor _quadsAlignment = TextAnchor::MiddleCenter;
    // Scratch for preferred-size queries.
    std::vector<LaidGlyph> _measureGlyphs;
    std::vector<Line> _measureLines;
    float _lastPixelsPerUnit = 1.0f;
};
