#pragma once
// The embedded web view of the custom banner on desktop: the banner's HTML drawn by
// HtmlView into a texture that covers the UI rectangle it follows, redrawn only when the
// page or one of its pictures changes. A click on a link opens it in the system browser
// (https only). The ad controller loads the page, shows and hides the view.
//
// The configuration switches map onto what this view can honour:
//   scroll bars, bouncing, zoom by the user, dragging   never happen (nothing scrolls or moves)
//   web-server authentication pop-ups, callout menu     never happen (no such dialogs)
//   links open in the external browser                  always (the only way a link opens)
//   back button handled by the view                     never (the game keeps its back key)
//   load with overview mode                             no effect (the page is laid out at
//                                                       the rectangle's width)
// so setting them is accepted and changes nothing.
//
// In the browser build the page is the browser's own frame laid over the rectangle (see
// HtmlView): the view tells it where the rectangle is on the screen and whether it shows.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/net/HtmlView.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

#include <functional>
#include <string>

class CustomBannerWebView;

// On the page's image: hands its clicks to the view.
class CustomBannerClickRelay : public Component, public IPointerClickHandler {
public:
    explicit CustomBannerClickRelay(CustomBannerWebView* view) : _view(view) {}
    void OnPointerClick(PointerEventData& e) override;

private:
    Ref<CustomBannerWebView> _view;
};

class CustomBannerWebView : public Component, public IPointerClickHandler {
public:
    struct Configuration {
        bool HorizontalScrollBarEnabled = false;
        bool VerticalScrollBarEnabled = false;
        bool ShowSpinnerWhileLoading = false;
        bool AllowHTTPAuthPopUpWindow = false;
        bool AllowCalloutMenu = false;
        bool Bounces = false;
        bool UserInteractionResize = false;
        bool AllowDrag = false;
        bool BackButtonEnabled = false;
        bool OpenLinksInExternalBrowser = true;
        bool LoadWithOverviewMode = false;
    };

    // The view draws into an image stretched over `rect`.
    void FollowRect(RectTransform* rect);
    void SetConfiguration(const Configuration& configuration) { _configuration = configuration; }
    const Configuration& GetConfiguration() const { return _configuration; }
    // Loads an HTML string (the base address is unused: the page fetches only absolute
    // https pictures). False, with a log line, when the page is refused.
    bool LoadHTMLString(const std::string& html, const std::string& baseUrl);
    // Runs once when a page taken by LoadHTMLString is refused later, at its layout (at the
    // rectangle's size, or because it cannot be read): a refused page is no banner.
    std::function<void()> OnPageRefused;
    // Show and hide (fade and edge transitions are not drawn; the duration is ignored).
    void Show(bool fade, bool edge, float duration);
    void Hide(bool fade, bool edge, float duration);
    bool Shown() const { return _shown; }
    const HtmlView& View() const { return _view; }
    Image* TargetImage() const { return _image.Get(); }

    void Update() override;
    void OnDisable() override;
    void OnPointerClick(PointerEventData& e) override;

private:
    void LayOutPendingPage();
    void TellRefused();
    void PlaceView();
    HtmlView _view;
    std::string _pendingPage;
    bool _hasPendingPage = false;
    Configuration _configuration;
    Ref<RectTransform> _rect;
    Ref<Image> _image;
    bool _shown = false;
    bool _refusalTold = false;
    int _generation = 0;
};
