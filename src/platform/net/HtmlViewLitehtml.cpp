#include "platform/net/HtmlView.h"

#include "platform/device/Application.h"
#include "platform/net/WebRequest.h"
#include "platform/render/Render.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <cctype>
#include <litehtml.h>

namespace {
// What the view knows of HTML before any page's own styles.
const char* MasterCss = R"(
html, address, blockquote, body, dd, div, dl, dt, fieldset, form, frame, frameset, h1, h2, h3, h4,
h5, h6, noframes, ol, p, ul, center, dir, hr, menu, pre, header, footer, section, article, nav { display: block; }
head, style, script, title, meta, link, noscript, template { display: none; }
body { margin: 8px; }
p { margin-top: 1em; margin-bottom: 1em; }
b, strong { font-weight: bold; }
i, em { font-style: italic; }
a { color: #0000ee; text-decoration: underline; }
img { display: inline-block; }
li { display: list-item; }
center { text-align: center; }
table { display: table; border-spacing: 2px; }
tr { display: table-row; }
td, th { display: table-cell; padding: 1px; }
h1 { font-size: 2em; font-weight: bold; margin: 0.67em 0; }
h2 { font-size: 1.5em; font-weight: bold; margin: 0.83em 0; }
h3 { font-size: 1.17em; font-weight: bold; margin: 1em 0; }
)";

} // namespace

struct HtmlView::Container : public litehtml::document_container {
    Options Settings;
    litehtml::context Context;
    std::shared_ptr<litehtml::document> Document;
    SDL_Surface* Target = nullptr;
    std::string Clicked;
    struct Picture {
        std::shared_ptr<WebRequest> Request;
        SDL_Surface* Surface = nullptr;
    };
    std::map<std::string, Picture> Pictures;
    bool ImagesChanged = false;
    std::vector<TTF_Font*> Fonts;

    Container() { Context.load_master_stylesheet(MasterCss); }
    ~Container() {
        Document.reset();
        for (auto& [src, picture] : Pictures) {
            if (picture.Surface) {
                SDL_FreeSurface(picture.Surface);
            }
        }
        for (TTF_Font* f : Fonts) {
            TTF_CloseFont(f);
        }
        if (Target) {
            SDL_FreeSurface(Target);
        }
    }

    static Uint32 Map(SDL_Surface* s, const litehtml::web_color& c) {
        return SDL_MapRGBA(s->format, c.red, c.green, c.blue, c.alpha);
    }
    // A page can ask for any geometry: rectangles are cut to the target's clip in 64-bit
    // arithmetic before SDL sees them, so no sum overflows and no layer outgrows the banner.
    bool VisiblePart(long long x, long long y, long long w, long long h, SDL_Rect& out) const {
        SDL_Rect clip;
        SDL_GetClipRect(Target, &clip);
        const long long x0 = std::max<long long>(x, clip.x);
        const long long y0 = std::max<long long>(y, clip.y);
        const long long x1 = std::min<long long>(x + w, static_cast<long long>(clip.x) + clip.w);
        const long long y1 = std::min<long long>(y + h, static_cast<long long>(clip.y) + clip.h);
        if (x1 <= x0 || y1 <= y0) {
            return false;
        }
        out = {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
               static_cast<int>(y1 - y0)};
        return true;
    }
    void Fill(const litehtml::position& p, const litehtml::web_color& c) {
        FillArea(p.x, p.y, p.width, p.height, c);
    }
    void FillArea(long long x, long long y, long long w, long long h, const litehtml::web_color& c) {
        SDL_Rect r;
        if (c.alpha == 0 || w <= 0 || h <= 0 || !VisiblePart(x, y, w, h, r)) {
            return;
        }
        if (c.alpha == 255) {
            SDL_FillRect(Target, &r, Map(Target, c));
            return;
        }
        SDL_Surface* layer = SDL_CreateRGBSurfaceWithFormat(0, r.w, r.h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(layer, nullptr, Map(layer, c));
        SDL_SetSurfaceBlendMode(layer, SDL_BLENDMODE_BLEND);
        SDL_BlitSurface(layer, nullptr, Target, &r);
        SDL_FreeSurface(layer);
    }

    litehtml::uint_ptr create_font(const litehtml::tchar_t*, int size, int weight, litehtml::font_style,
                                   unsigned int decoration, litehtml::font_metrics* fm) override {
        if (!TTF_WasInit() && TTF_Init() != 0) {
            return 0;
        }
        const char* file =
            weight >= 600 ? "fonts/quicksand/Quicksand-Bold.ttf" : "fonts/quicksand/Quicksand-Medium.ttf";
        TTF_Font* font = TTF_OpenFont(AssetPath(file).c_str(), std::clamp(size, 4, 200));
        if (!font) {
            return 0;
        }
        if (decoration & litehtml::font_decoration_underline) {
            TTF_SetFontStyle(font, TTF_STYLE_UNDERLINE);
        }
        Fonts.push_back(font);
        if (fm) {
            fm->ascent = TTF_FontAscent(font);
            fm->descent = -TTF_FontDescent(font);
            fm->height = TTF_FontHeight(font);
            fm->x_height = fm->ascent / 2;
            fm->draw_spaces = false;
        }
        return reinterpret_cast<litehtml::uint_ptr>(font);
    }
    void delete_font(litehtml::uint_ptr) override {} // closed with the view
    int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr font) override {
        int w = 0;
        if (font && text && *text) {
            TTF_SizeUTF8(reinterpret_cast<TTF_Font*>(font), text, &w, nullptr);
        }
        return w;
    }
    void draw_text(litehtml::uint_ptr, const litehtml::tchar_t* text, litehtml::uint_ptr font,
                   litehtml::web_color color, const litehtml::position& pos) override {
        if (!font || !text || !*text || !Target) {
            return;
        }
        SDL_Color c{color.red, color.green, color.blue, color.alpha};
        SDL_Surface* glyphs = TTF_RenderUTF8_Blended(reinterpret_cast<TTF_Font*>(font), text, c);
        if (!glyphs) {
            return;
        }
        SDL_Rect r{pos.x, pos.y, glyphs->w, glyphs->h};
        SDL_BlitSurface(glyphs, nullptr, Target, &r);
        SDL_FreeSurface(glyphs);
    }
    int pt_to_px(int pt) const override { return pt * 96 / 72; }
    int get_default_font_size() const override { return 16; }
    const litehtml::tchar_t* get_default_font_name() const override { return "Quicksand"; }
    void draw_list_marker(litehtml::uint_ptr, const litehtml::list_marker& marker) override {
        litehtml::position p = marker.pos;
        Fill(p, marker.color);
    }
    void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t*, bool) override {
        std::string url = src ? src : "";
        if (Pictures.count(url) || static_cast<int>(Pictures.size()) >= Settings.MaxImages) {
            return;
        }
        Picture picture;
        // Only https images, through the same caps as every request; inline data is refused.
        if (url.rfind("https://", 0) == 0) {
            picture.Request = WebRequest::Get(url, WebRequest::Kind::Image);
        }
        Pictures.emplace(url, std::move(picture));
    }
    void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t*, litehtml::size& sz) override {
        auto it = Pictures.find(src ? src : "");
        if (it != Pictures.end() && it->second.Surface) {
            sz.width = it->second.Surface->w;
            sz.height = it->second.Surface->h;
        } else {
            sz.width = sz.height = 0;
        }
    }
    void DrawImage(SDL_Surface* image, const litehtml::position& box) {
        SDL_Rect r{box.x, box.y, box.width, box.height};
        SDL_SetSurfaceBlendMode(image, SDL_BLENDMODE_BLEND);
        SDL_BlitScaled(image, nullptr, Target, &r);
    }
    void draw_background(litehtml::uint_ptr, const litehtml::background_paint& bg) override {
        if (!Target) {
            return;
        }
        SDL_Rect clip{bg.clip_box.x, bg.clip_box.y, bg.clip_box.width, bg.clip_box.height};
        SDL_Rect old;
        SDL_GetClipRect(Target, &old);
        SDL_Rect both;
        if (SDL_IntersectRect(&clip, &old, &both) == SDL_FALSE) {
            return;
        }
        SDL_SetClipRect(Target, &both);
        Fill(bg.clip_box, bg.color);
        if (!bg.image.empty()) {
            auto it = Pictures.find(bg.image);
            if (it != Pictures.end() && it->second.Surface) {
                litehtml::position box{bg.position_x, bg.position_y, bg.image_size.width,
                                       bg.image_size.height};
                DrawImage(it->second.Surface, box);
            }
        }
        SDL_SetClipRect(Target, &old);
    }
    void draw_borders(litehtml::uint_ptr, const litehtml::borders& b, const litehtml::position& p,
                      bool) override {
        auto side = [&](const litehtml::border& border, long long x, long long y, long long w, long long h) {
            if (border.width > 0 && border.style != litehtml::border_style_none &&
                border.style != litehtml::border_style_hidden) {
                FillArea(x, y, w, h, border.color);
            }
        };
        const long long x = p.x, y = p.y, w = p.width, h = p.height;
        side(b.top, x, y, w, b.top.width);
        side(b.bottom, x, y + h - b.bottom.width, w, b.bottom.width);
        side(b.left, x, y, b.left.width, h);
        side(b.right, x + w - b.right.width, y, b.right.width, h);
    }
    void set_caption(const litehtml::tchar_t*) override {}
    void set_base_url(const litehtml::tchar_t*) override {}
    void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
    void on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr&) override {
        Clicked = url ? url : "";
    }
    void set_cursor(const litehtml::tchar_t*) override {}
    void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override {
        for (char& c : text) {
            if (tt == litehtml::text_transform_uppercase) {
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            } else if (tt == litehtml::text_transform_lowercase) {
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
        }
    }
    void import_css(litehtml::tstring& text, const litehtml::tstring&, litehtml::tstring&) override {
        text.clear(); // no external style sheets: nothing but the page itself is fetched
    }
    void set_clip(const litehtml::position& pos, const litehtml::border_radiuses&, bool, bool) override {
        if (Target) {
            SDL_Rect r{pos.x, pos.y, pos.width, pos.height};
            SDL_SetClipRect(Target, &r);
        }
    }
    void del_clip() override {
        if (Target) {
            SDL_SetClipRect(Target, nullptr);
        }
    }
    void get_client_rect(litehtml::position& client) const override {
        client = {0, 0, Settings.Width, Settings.Height};
    }
    std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t*, const litehtml::string_map&,
                                                      const std::shared_ptr<litehtml::document>&) override {
        return nullptr;
    }
    void get_media_features(litehtml::media_features& media) const override {
        media.type = litehtml::media_type_screen;
        media.width = media.device_width = Settings.Width;
        media.height = media.device_height = Settings.Height;
        media.color = 8;
        media.monochrome = 0;
        media.color_index = 256;
        media.resolution = 96;
    }
    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override {
        language = "en";
        culture.clear();
    }
};

HtmlView::HtmlView() = default;
HtmlView::~HtmlView() = default;

void HtmlView::MoveFrame() {
    // The desktop's page is drawn into the game's texture: there is no element to move.
}

bool HtmlView::Load(const std::string& html, const Options& options, std::string& error) {
    _container.reset();
    _pixels.clear();
    if (!Admissible(html, options, error)) {
        return false;
    }
    auto container = std::make_unique<Container>();
    container->Settings = options;
    container->Document =
        litehtml::document::createFromUTF8(html.c_str(), container.get(), &container->Context);
    if (!container->Document) {
        error = "page could not be read";
        return false;
    }
    container->Document->render(options.Width);
    _container = std::move(container);
    _pixelWidth = options.Width;
    _pixelHeight = options.Height;
    _dirty = true;
    return true;
}

bool HtmlView::Loaded() const {
    return _container != nullptr;
}

int HtmlView::PendingImages() const {
    int pending = 0;
    if (_container) {
        for (const auto& [src, picture] : _container->Pictures) {
            pending += picture.Request && !picture.Request->IsDone() ? 1 : 0;
        }
    }
    return pending;
}

bool HtmlView::Update() {
    if (!_container) {
        return false;
    }
    for (auto& [src, picture] : _container->Pictures) {
        if (!picture.Request || !picture.Request->IsDone()) {
            continue;
        }
        auto request = std::move(picture.Request);
        if (request->GetResult() != WebRequest::Result::Success) {
            continue; // logged by the request; the page draws without it
        }
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, request->Width(), request->Height(), 32,
                                                        SDL_PIXELFORMAT_RGBA32);
        if (s) {
            for (int y = 0; y < s->h; ++y) {
                std::copy_n(request->Pixels().data() + static_cast<std::size_t>(y) * s->w * 4,
                            static_cast<std::size_t>(s->w) * 4,
                            static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
            }
            picture.Surface = s;
            _dirty = true;
            _container->Document->render(_container->Settings.Width); // the image has a size now
        }
    }
    if (!_dirty) {
        return false;
    }
    Draw();
    _dirty = false;
    return true;
}

void HtmlView::Draw() {
    Container& c = *_container;
    if (!c.Target) {
        c.Target = SDL_CreateRGBSurfaceWithFormat(0, _pixelWidth, _pixelHeight, 32, SDL_PIXELFORMAT_RGBA32);
    }
    SDL_SetClipRect(c.Target, nullptr);
    SDL_FillRect(c.Target, nullptr, SDL_MapRGBA(c.Target->format, 255, 255, 255, 255));
    litehtml::position clip{0, 0, _pixelWidth, _pixelHeight};
    c.Document->draw(0, 0, 0, &clip);
    _pixels.resize(static_cast<std::size_t>(_pixelWidth) * _pixelHeight * 4);
    SDL_LockSurface(c.Target);
    for (int y = 0; y < _pixelHeight; ++y) {
        std::copy_n(static_cast<const std::uint8_t*>(c.Target->pixels) + y * c.Target->pitch,
                    static_cast<std::size_t>(_pixelWidth) * 4,
                    _pixels.data() + static_cast<std::size_t>(y) * _pixelWidth * 4);
    }
    SDL_UnlockSurface(c.Target);
}

std::string HtmlView::Click(int x, int y) {
    if (!_container) {
        return {};
    }
    _container->Clicked.clear();
    litehtml::position::vector boxes;
    _container->Document->on_lbutton_down(x, y, x, y, boxes);
    _container->Document->on_lbutton_up(x, y, x, y, boxes);
    return _container->Clicked;
}
