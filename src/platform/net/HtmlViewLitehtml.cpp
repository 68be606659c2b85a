// The desktop's HTML view: litehtml lays the page out and it is drawn with FreeType into
// an SDL surface, all on one worker thread (LayoutWorker) with a FreeType library of the
// page's own, so nothing it does meets the main thread's fonts. The main thread hands the
// page and its arrived pictures over and takes the drawn pixels and the links' boxes back;
// it alone starts the pictures' web requests.
#include "platform/net/HtmlView.h"

#include "platform/device/Application.h"
#include "platform/device/WorkerThreads.h"
#include "platform/net/WebRequest.h"
#include "platform/render/Render.h"

#include <SDL.h>
#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <ft2build.h>
#include <functional>
#include <iterator>
#include <litehtml.h>
#include <mutex>
#include <thread>
#include <unordered_map>
#include FT_FREETYPE_H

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

// One thread for every page's layout, the jobs in the order they were posted. Without
// worker threads a job runs at once, inside the call that posts it.
class LayoutWorker {
public:
    static LayoutWorker& Shared() {
        static LayoutWorker worker;
        return worker;
    }
    // True when the job ran at once, on the caller's thread (no worker threads).
    bool Post(std::function<void()> job) {
        if (!WorkerThreads::Available() || Gone) {
            job();
            return true;
        }
        {
            std::lock_guard lock(_mutex);
            _jobs.push_back(std::move(job));
            ++_inFlight;
            if (!_thread.joinable()) {
                _thread = std::thread([this] { Run(); });
            }
        }
        _wake.notify_all();
        return false;
    }
    bool WaitIdle(double timeoutSeconds) {
        std::unique_lock lock(_mutex);
        return _idle.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                              [this] { return _inFlight == 0; });
    }
    int InFlight() {
        std::lock_guard lock(_mutex);
        return _inFlight;
    }
    void Hold(bool hold) {
        {
            std::lock_guard lock(_mutex);
            _held = hold;
        }
        _wake.notify_all();
    }
    // Set once the worker is gone (at the program's end): a view freed after that frees
    // its page at once.
    static inline std::atomic<bool> Gone{false};
    ~LayoutWorker() {
        {
            std::lock_guard lock(_mutex);
            _stop = true;
        }
        Gone = true;
        _wake.notify_all();
        if (_thread.joinable()) {
            _thread.join();
        }
    }

private:
    void Run() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(_mutex);
                _wake.wait(lock, [this] { return _stop || (!_held && !_jobs.empty()); });
                if (_jobs.empty()) {
                    return;
                }
                job = std::move(_jobs.front());
                _jobs.pop_front();
            }
            job();
            job = nullptr; // a page whose view is gone is freed here, before it counts as done
            {
                std::lock_guard lock(_mutex);
                --_inFlight;
            }
            _idle.notify_all();
        }
    }
    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::deque<std::function<void()>> _jobs;
    int _inFlight = 0;
    bool _stop = false;
    bool _held = false;
    std::thread _thread;
};

// The game's two faces of Quicksand, read once for every page. Never freed: the layout
// worker may still be laying out a page while the program's statics go at its end, and
// this table is first made on that worker, so it would go before the worker is joined.
const std::string& FontFile(bool bold) {
    static const std::array<std::string, 2>& files = *new std::array<std::string, 2>([] {
        auto read = [](const char* relative) {
            std::ifstream in(AssetPath(relative), std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), {});
        };
        return std::array<std::string, 2>{read("fonts/quicksand/Quicksand-Medium.ttf"),
                                          read("fonts/quicksand/Quicksand-Bold.ttf")};
    }());
    return files[bold ? 1 : 0];
}

// The next code point of UTF-8 text (a broken byte counts as one unknown character).
char32_t NextCodePoint(const char*& at) {
    const auto b = static_cast<unsigned char>(*at++);
    if (b < 0x80) {
        return b;
    }
    int extra = b >= 0xf0 ? 3 : b >= 0xe0 ? 2 : b >= 0xc0 ? 1 : 0;
    char32_t cp = b & (0x3f >> extra);
    for (int i = 0; i < extra; ++i) {
        const auto c = static_cast<unsigned char>(*at);
        if ((c & 0xc0) != 0x80) {
            return 0xfffd;
        }
        cp = (cp << 6) | (c & 0x3f);
        ++at;
    }
    return extra == 0 ? 0xfffd : cp;
}

struct FontFace {
    FT_Face Face = nullptr;
    int Ascent = 0;
    int Descent = 0;
    int Height = 0;
    bool Underline = false;
    std::unordered_map<char32_t, int> Advances;
};
} // namespace

struct HtmlView::Container : public litehtml::document_container {
    // Set before the first job, read by the worker.
    Options Settings;
    std::string Html;
    // The worker's own while a job runs; the main thread touches it only when Busy is false.
    litehtml::context Context;
    std::shared_ptr<litehtml::document> Document;
    SDL_Surface* Target = nullptr;
    FT_Library Library = nullptr;
    std::vector<std::unique_ptr<FontFace>> Fonts;
    std::string Clicked;
    struct Picture {
        SDL_Surface* Surface = nullptr;
        int Width = 0; // the picture's own size, which the page is laid out with
        int Height = 0;
    };
    std::map<std::string, Picture> Pictures;
    struct Arrived {
        std::string Url;
        std::vector<std::uint8_t> Pixels;
        int Width = 0, Height = 0, SourceWidth = 0, SourceHeight = 0;
    };
    std::vector<Arrived> ArrivedPictures; // handed in with a job
    // What a job hands back.
    std::vector<std::string> WantedPictures;
    std::vector<std::uint8_t> Pixels;
    std::vector<HtmlView::Link> Links;
    bool Failed = false;
    bool Drawn = false; // new pixels wait to be taken
    std::atomic<bool> Busy{false};

    Container() = default;
    Container(const Container&) = delete;
    Container& operator=(const Container&) = delete;
    ~Container() {
        Document.reset();
        for (auto& [src, picture] : Pictures) {
            if (picture.Surface) {
                SDL_FreeSurface(picture.Surface);
            }
        }
        for (auto& f : Fonts) {
            FT_Done_Face(f->Face);
        }
        if (Library) {
            FT_Done_FreeType(Library);
        }
        if (Target) {
            SDL_FreeSurface(Target);
        }
    }

    // --- the jobs (worker thread) ---
    void Build() {
        Context.load_master_stylesheet(MasterCss);
        if (FT_Init_FreeType(&Library) != 0) {
            Library = nullptr;
        }
        Document = litehtml::document::createFromUTF8(Html.c_str(), this, &Context);
        Html.clear();
        Html.shrink_to_fit();
        if (!Document) {
            Failed = true;
            return;
        }
        Document->render(Settings.Width);
        Draw();
    }
    void TakeArrived() {
        for (Arrived& a : ArrivedPictures) {
            SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, a.Width, a.Height, 32, SDL_PIXELFORMAT_RGBA32);
            if (!s) {
                continue;
            }
            for (int y = 0; y < s->h; ++y) {
                std::copy_n(a.Pixels.data() + static_cast<std::size_t>(y) * a.Width * 4,
                            static_cast<std::size_t>(a.Width) * 4,
                            static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
            }
            Picture& p = Pictures[a.Url];
            if (p.Surface) {
                SDL_FreeSurface(p.Surface);
            }
            p = {s, a.SourceWidth, a.SourceHeight};
        }
        ArrivedPictures.clear();
        // One layout for every picture that arrived since the last one.
        Document->render(Settings.Width);
        Draw();
    }
    void Draw() {
        const int w = Settings.Width;
        const int h = Settings.Height;
        if (!Target) {
            Target = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
            if (!Target) {
                Failed = true;
                return;
            }
        }
        SDL_SetClipRect(Target, nullptr);
        SDL_FillRect(Target, nullptr, SDL_MapRGBA(Target->format, 255, 255, 255, 255));
        litehtml::position clip{0, 0, w, h};
        Document->draw(0, 0, 0, &clip);
        SDL_SetClipRect(Target, nullptr);
        Pixels.resize(static_cast<std::size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y) {
            std::copy_n(static_cast<const std::uint8_t*>(Target->pixels) + y * Target->pitch,
                        static_cast<std::size_t>(w) * 4, Pixels.data() + static_cast<std::size_t>(y) * w * 4);
        }
        CollectLinks();
        Drawn = true;
    }
    // Every box of a link and of what it holds (a picture inside a link is the link), in
    // the order of the page: the last one under a point is the one on top.
    void CollectLinks() {
        Links.clear();
        for (const auto& anchor : Document->root()->select_all(_t("a[href]"))) {
            const char* href = anchor->get_attr(_t("href"), "");
            std::vector<litehtml::element::ptr> boxes{anchor};
            for (const auto& inner : anchor->select_all(_t("*"))) {
                boxes.push_back(inner);
            }
            for (const auto& el : boxes) {
                litehtml::position p = el->get_placement();
                if (p.width > 0 && p.height > 0) {
                    Links.push_back({p.x, p.y, p.width, p.height, href ? href : ""});
                }
            }
        }
    }

    // --- drawing ---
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
        const std::string& file = FontFile(weight >= 600);
        FT_Face face = nullptr;
        if (!Library || file.empty() ||
            FT_New_Memory_Face(Library, reinterpret_cast<const FT_Byte*>(file.data()),
                               static_cast<FT_Long>(file.size()), 0, &face) != 0) {
            return 0;
        }
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(std::clamp(size, 4, 200)));
        auto font = std::make_unique<FontFace>();
        font->Face = face;
        const FT_Size_Metrics& m = face->size->metrics;
        font->Ascent = static_cast<int>((m.ascender + 63) >> 6);
        font->Descent = static_cast<int>((-m.descender + 63) >> 6);
        font->Height = static_cast<int>((m.height + 63) >> 6);
        font->Underline = (decoration & litehtml::font_decoration_underline) != 0;
        if (fm) {
            fm->ascent = font->Ascent;
            fm->descent = font->Descent;
            fm->height = font->Height;
            fm->x_height = font->Ascent / 2;
            fm->draw_spaces = false;
        }
        Fonts.push_back(std::move(font));
        return reinterpret_cast<litehtml::uint_ptr>(Fonts.back().get());
    }
    void delete_font(litehtml::uint_ptr) override {} // closed with the view
    static int Advance(FontFace& font, char32_t cp) {
        auto it = font.Advances.find(cp);
        if (it != font.Advances.end()) {
            return it->second;
        }
        int advance = 0;
        if (FT_Load_Char(font.Face, cp, FT_LOAD_DEFAULT) == 0) {
            advance = static_cast<int>((font.Face->glyph->advance.x + 32) >> 6);
        }
        font.Advances.emplace(cp, advance);
        return advance;
    }
    int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr handle) override {
        auto* font = reinterpret_cast<FontFace*>(handle);
        int w = 0;
        if (font && text) {
            for (const char* at = text; *at;) {
                w += Advance(*font, NextCodePoint(at));
            }
        }
        return w;
    }
    // A glyph's coverage blended over the target in the text's colour, inside the clip.
    void BlendGlyph(const FT_Bitmap& bitmap, int left, int top, const litehtml::web_color& color) {
        SDL_Rect clip;
        SDL_GetClipRect(Target, &clip);
        auto* pixels = static_cast<std::uint8_t*>(Target->pixels);
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            const int y = top + static_cast<int>(row);
            if (y < clip.y || y >= clip.y + clip.h) {
                continue;
            }
            const std::uint8_t* coverage = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
            for (unsigned col = 0; col < bitmap.width; ++col) {
                const int x = left + static_cast<int>(col);
                if (x < clip.x || x >= clip.x + clip.w || coverage[col] == 0) {
                    continue;
                }
                const unsigned a = coverage[col] * color.alpha / 255u;
                std::uint8_t* p = pixels + static_cast<std::ptrdiff_t>(y) * Target->pitch + x * 4;
                p[0] = static_cast<std::uint8_t>((color.red * a + p[0] * (255u - a)) / 255u);
                p[1] = static_cast<std::uint8_t>((color.green * a + p[1] * (255u - a)) / 255u);
                p[2] = static_cast<std::uint8_t>((color.blue * a + p[2] * (255u - a)) / 255u);
                p[3] = static_cast<std::uint8_t>(a + p[3] * (255u - a) / 255u);
            }
        }
    }
    void draw_text(litehtml::uint_ptr, const litehtml::tchar_t* text, litehtml::uint_ptr handle,
                   litehtml::web_color color, const litehtml::position& pos) override {
        auto* font = reinterpret_cast<FontFace*>(handle);
        if (!font || !text || !*text || !Target) {
            return;
        }
        const int baseline = pos.y + font->Ascent;
        long long pen = pos.x;
        SDL_LockSurface(Target);
        for (const char* at = text; *at;) {
            const char32_t cp = NextCodePoint(at);
            if (pen > Settings.Width) {
                break; // the rest is outside the view
            }
            if (FT_Load_Char(font->Face, cp, FT_LOAD_RENDER) == 0) {
                const FT_GlyphSlot g = font->Face->glyph;
                if (g->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
                    BlendGlyph(g->bitmap, static_cast<int>(pen) + g->bitmap_left, baseline - g->bitmap_top,
                               color);
                }
            }
            pen += Advance(*font, cp);
        }
        SDL_UnlockSurface(Target);
        if (font->Underline) {
            FillArea(pos.x, baseline + 1, pen - pos.x, std::max(1, font->Height / 16), color);
        }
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
        Pictures.emplace(url, Picture{});
        // Only https images, through the same caps as every request; inline data is refused.
        // The main thread fetches them once this job is done.
        if (url.rfind("https://", 0) == 0) {
            WantedPictures.push_back(std::move(url));
        }
    }
    void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t*, litehtml::size& sz) override {
        auto it = Pictures.find(src ? src : "");
        if (it != Pictures.end() && it->second.Surface) {
            sz.width = it->second.Width;
            sz.height = it->second.Height;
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

HtmlView::~HtmlView() {
    // A laid-out page is freed where it was made: on the worker, after any job of its own.
    if (_container) {
        LayoutWorker::Shared().Post([container = std::move(_container)]() mutable { container.reset(); });
    }
}

void HtmlView::MoveFrame() {
    // The desktop's page is drawn into the game's texture: there is no element to move.
}

bool HtmlView::WaitForLayouts(double timeoutSeconds) {
    return LayoutWorker::Shared().WaitIdle(timeoutSeconds);
}

int HtmlView::LayoutsInFlight() {
    return LayoutWorker::Shared().InFlight();
}

void HtmlView::HoldLayoutsForTests(bool hold) {
    LayoutWorker::Shared().Hold(hold);
}

bool HtmlView::Load(const std::string& html, const Options& options, std::string& error) {
    if (_container) { // the page before goes on the worker, like the view's own at its end
        LayoutWorker::Shared().Post([container = std::move(_container)]() mutable { container.reset(); });
    }
    _pixels.clear();
    _links.clear();
    _pictureRequests.clear();
    _pictureBytes = 0;
    _pictureBudgetTold = false;
    _failed = false;
    if (!Admissible(html, options, error)) {
        return false;
    }
    auto container = std::make_shared<Container>();
    container->Settings = options;
    container->Html = html;
    container->Busy = true;
    _container = container;
    _pixelWidth = options.Width;
    _pixelHeight = options.Height;
    LayoutWorker::Shared().Post([container] {
        container->Build();
        container->Busy = false;
    });
    return true;
}

bool HtmlView::Post() {
    std::shared_ptr<Container> container = _container;
    container->Busy = true;
    return LayoutWorker::Shared().Post([container] {
        container->TakeArrived();
        container->Busy = false;
    });
}

bool HtmlView::Loaded() const {
    return _container != nullptr && !_failed;
}

int HtmlView::PendingImages() const {
    int pending = 0;
    for (const auto& [url, request] : _pictureRequests) {
        pending += request && !request->IsDone() ? 1 : 0;
    }
    return pending;
}

bool HtmlView::Update() {
    Container* c = _container.get();
    if (!c || c->Busy) {
        return false;
    }
    bool changed = false;
    if (c->Failed) {
        Application::RaiseLogMessage("HtmlView - page refused: it could not be read", "", LogKind::Warning);
        _failed = true;
        _container.reset();
        _pictureRequests.clear();
        return false;
    }
    if (c->Drawn) {
        _pixels.swap(c->Pixels);
        _links.swap(c->Links);
        c->Drawn = false;
        changed = true;
        // Pictures are decoded no larger than the view: they are drawn into it.
        for (std::string& url : c->WantedPictures) {
            _pictureRequests.emplace(url, WebRequest::GetImage(url, _pixelWidth, _pixelHeight));
        }
        c->WantedPictures.clear();
    }
    // Arrived pictures go to the page together, within the page's budget of decoded bytes.
    const std::size_t budget = c->Settings.PictureBudget();
    for (auto it = _pictureRequests.begin(); it != _pictureRequests.end();) {
        const std::shared_ptr<WebRequest>& request = it->second;
        if (!request->IsDone()) {
            ++it;
            continue;
        }
        if (request->GetResult() == WebRequest::Result::Success) { // a failure is logged by the request
            const std::size_t bytes = request->Pixels().size();
            if (_pictureBytes + bytes <= budget) {
                _pictureBytes += bytes;
                c->ArrivedPictures.push_back({it->first, request->Pixels(), request->Width(),
                                              request->Height(), request->SourceWidth(),
                                              request->SourceHeight()});
            } else if (!_pictureBudgetTold) {
                _pictureBudgetTold = true;
                Application::RaiseLogMessage("HtmlView - the page's pictures are over its budget of " +
                                                 std::to_string(budget) +
                                                 " decoded bytes; the rest are left out",
                                             "", LogKind::Warning);
            }
        }
        it = _pictureRequests.erase(it);
    }
    if (!c->ArrivedPictures.empty()) {
        // Only a layout that ran here is taken now: one the worker finishes early is taken by
        // the next call, so a caller sees each drawing once, whichever thread was quicker.
        if (Post()) {
            return Update() || changed;
        }
    }
    return changed;
}

std::string HtmlView::Click(int x, int y) {
    for (auto it = _links.rbegin(); it != _links.rend(); ++it) {
        if (x >= it->X && x < it->X + it->Width && y >= it->Y && y < it->Y + it->Height) {
            return it->Url;
        }
    }
    return {};
}
