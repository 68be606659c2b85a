#include "ads/CustomBannerWebView.h"

#include "diagnostics/Debug.h"
#include "platform/device/Platform.h"
#include "platform/render/Render.h"
#include "platform/render/SpriteData.h"
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

void CustomBannerWebView::FollowRect(RectTransform* rect) {
    _rect = Ref<RectTransform>(rect);
    if (!rect) {
        return;
    }
    // The image is made only while there is none, so following again never stacks a second page or
    // click relay.
    if (!_image) {
        RectTransform* page = RectTransform::CreateStretched("Custom Banner Page", &rect->GetSceneObject());
        _image = Ref<Image>(page->GetSceneObject().AddComponent<Image>());
        // Clicks on the page come to this view.
        page->GetSceneObject().AddComponent<CustomBannerClickRelay>(this);
    }
}

bool CustomBannerWebView::LoadHTMLString(const std::string& html, const std::string&) {
    // The page the view shows before refuses nothing a loaded one would not: the same
    // admission as at the rectangle's own size.
    HtmlView::Options options;
    std::string error;
    if (!HtmlView::Admissible(html, options, error)) {
        Debug::LogWarning("CustomBannerWebView - page refused: " + error);
        return false;
    }
    // Laid out at the rectangle's size once the canvas has placed it.
    _pendingPage = html;
    _hasPendingPage = true;
    _refusalTold = false;
    return true;
}

void CustomBannerWebView::TellRefused() {
    if (!_refusalTold) {
        _refusalTold = true;
        if (OnPageRefused) {
            OnPageRefused();
        }
    }
}

void CustomBannerWebView::LayOutPendingPage() {
    RectTransform* r = _rect.Get();
    if (!_hasPendingPage || !r || r->Rect().Width < 1.0f || r->Rect().Height < 1.0f) {
        return;
    }
    HtmlView::Options options;
    options.Width = static_cast<int>(std::lround(r->Rect().Width));
    options.Height = static_cast<int>(std::lround(r->Rect().Height));
    std::string error;
    const bool loaded = _view.Load(_pendingPage, options, error);
    _hasPendingPage = false;
    _pendingPage.clear();
    if (!loaded) {
        Debug::LogWarning("CustomBannerWebView - page refused: " + error);
        TellRefused();
    }
}

void CustomBannerWebView::Show(bool, bool, float) {
    _shown = true;
    if (Image* image = _image.Get()) {
        image->GetSceneObject().SetActive(true);
    }
    PlaceView();
}

void CustomBannerWebView::Hide(bool, bool, float) {
    _shown = false;
    if (Image* image = _image.Get()) {
        image->GetSceneObject().SetActive(false);
    }
    PlaceView(); // a frame of the browser's goes at once
}

void CustomBannerWebView::PlaceView() {
    HtmlView::Placement p;
    RectTransform* r = _rect.Get();
    Canvas* canvas = r ? r->LaidOutBy() : nullptr;
    Image* image = _image.Get();
    if (canvas && image && _shown && image->GetSceneObject().ActiveInHierarchy()) {
        glm::vec2 c[4]; // bottom-left origin, y up
        r->GetScreenCorners(c);
        // The smallest and largest corner values give the upright box around the rectangle,
        // whatever the corner order or rotation.
        float left = std::min({c[0].x, c[1].x, c[2].x, c[3].x});
        float right = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
        float bottom = std::min({c[0].y, c[1].y, c[2].y, c[3].y});
        float top = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
        p.X = left;
        // Flips y to a top-left origin: on a screen 1080 high, a top edge at 50 becomes 1030.
        p.Y = static_cast<float>(canvas->ScreenHeight()) - top;
        p.Width = right - left;
        p.Height = top - bottom;
        p.ScreenWidth = canvas->ScreenWidth();
        p.ScreenHeight = canvas->ScreenHeight();
        p.Visible = p.Width >= 1.0f && p.Height >= 1.0f;
    }
    _view.Place(p);
}

void CustomBannerWebView::OnDisable() {
    _view.Place({}); // hidden with its object
}

void CustomBannerWebView::Update() {
    LayOutPendingPage();
    PlaceView();
    // Nothing is drawn while nothing changed; a change (the page, an arrived picture) draws
    // the page once and replaces the texture.
    const bool drawn = _view.Update();
    if (_view.Failed()) {
        TellRefused(); // the page could not be read after all
    }
    if (!drawn || !_image) {
        return;
    }
    const SpritePtr& old = _image->GetSprite();
    if (old && old->Pixels) {
        if (TextureCache* cache = RenderSystem::Get().Textures()) {
            cache->Release(old->Key);
        }
    }
    _image->SetSprite(Sprite::FromPixels("custom-banner-page-" + std::to_string(++_generation),
                                         _view.Pixels(), _view.PixelWidth(), _view.PixelHeight()));
}

void CustomBannerWebView::OnPointerClick(PointerEventData& e) {
    RectTransform* r = _rect.Get();
    glm::vec2 local;
    if (!r || !_view.Loaded() || !r->ScreenPointToLocal(e.Position, local)) {
        return;
    }
    // Local space has its origin at the pivot, y up; the page's at the top left, y down.
    const UIRect& rect = r->Rect();
    // Maps the rectangle onto page pixels. With X -160, width 320 and a page 640 wide, local x 0
    // gives 160 * 640 / 320 = 320. The floor of 1 keeps an empty rectangle from dividing by zero.
    const float x = (local.x - rect.X) * static_cast<float>(_view.PixelWidth()) / std::max(rect.Width, 1.0f);
    const float y = (rect.Y + rect.Height - local.y) * static_cast<float>(_view.PixelHeight()) /
                    std::max(rect.Height, 1.0f);
    std::string url = _view.Click(static_cast<int>(x), static_cast<int>(y));
    if (url.empty()) {
        return;
    }
    // Only this exact lower-case prefix passes; the text comes from the loaded page, so other
    // schemes must not reach the system.
    if (url.rfind("https://", 0) != 0) {
        Debug::LogWarning("CustomBannerWebView - link refused, not an https address");
        return;
    }
    Platform::OpenURL(url);
}

void CustomBannerClickRelay::OnPointerClick(PointerEventData& e) {
    if (CustomBannerWebView* view = _view.Get()) {
        view->OnPointerClick(e);
    }
}
