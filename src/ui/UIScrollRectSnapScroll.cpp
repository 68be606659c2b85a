/*
 * Turns the children of a scroll view's content into pages and moves the content so that one page
 * at a time comes to rest in view. Start measures the view and builds a list of resting positions,
 * one per page, which the glide, the instant jump and the nearest-page search share. Buttons,
 * swipes, the wheel and focus moves end in LerpToPage, which records the target and the new
 * current page at once; Update then carries the content there over the following frames. Start
 * must have succeeded before drags, the wheel or focus moves can turn a page.
 */
#include "ui/UIScrollRectSnapScroll.h"

#include "diagnostics/Debug.h"
#include "platform/device/Input.h"
#include "platform/engine/Time.h"
#include "platform/engine/Tween.h"
#include "ui/UIScreen.h"

#include <algorithm>
#include <cmath>

// Storing the buttons does not refresh them; their state changes at the next ButtonPageCheck,
// which Start also runs.
void UIScrollRectSnapScroll::SetPageButtons(Button* previous, Button* next) {
    _previousPageButton = Ref<Button>(previous);
    _nextPageButton = Ref<Button>(next);
}
void UIScrollRectSnapScroll::SetButtonChildImages(Image* previous, Image* next) {
    _previousPageButtonChildImage = Ref<Image>(previous);
    _nextPageButtonChildImage = Ref<Image>(next);
}
void UIScrollRectSnapScroll::SetButtonChildTexts(Text* previous, Text* next) {
    _previousPageButtonChildText = Ref<Text>(previous);
    _nextPageButtonChildText = Ref<Text>(next);
}

glm::vec2 UIScrollRectSnapScroll::ContentPosition() const {
    RectTransform* c = _containerRect.Get();
    return c ? c->AnchoredPosition() : glm::vec2(0.0f);
}

// On a failed check _ready stays false and the page count stays 0, so the input handlers return
// early and LerpToPage does nothing.
void UIScrollRectSnapScroll::Start() {
    _scrollRect = Ref<ScrollRect>(GetSceneObject().GetComponent<ScrollRect>());
    _scrollRectRect = Ref<RectTransform>(RectOf(&GetSceneObject()));
    ScrollRect* scroll = _scrollRect.Get();
    if (!scroll || !scroll->Content() || !_scrollRectRect) {
        Debug::LogError("UIScrollRectSnapScroll needs a scroll view with a content on its object.");
        return;
    }
    _containerRect = Ref<RectTransform>(scroll->Content());
    // Pages turn whole: the wheel and the focus turn them here, never scroll them part way.
    scroll->ScrollSensitivity = 0.0f;
    scroll->NavigateIntoView = false;
    // Counted once: children added later get no position and cannot be turned to.
    _pageCount = static_cast<int>(_containerRect->GetSceneObject().ChildCount());
    if (scroll->Horizontal && scroll->Vertical) {
        Debug::Log(DirectionMessage);
        _horizontal = true;
    } else if (scroll->Horizontal) {
        _horizontal = true;
    } else if (scroll->Vertical) {
        _horizontal = false;
    } else {
        Debug::Log(DirectionMessage);
        _horizontal = true;
    }
    // The page size is the scroll view's laid-out size: lay the canvas out first.
    if (Canvas* canvas = GetSceneObject().GetComponentInParent<Canvas>()) {
        canvas->UpdateLayout(Input::ScreenWidth(), Input::ScreenHeight());
    }
    _lerp = false;
    _ready = true;
    SetPagePositions();
    // Needs the list SetPagePositions has just built. The start page is glided to, not jumped to,
    // and a StartPage out of range is clamped.
    LerpToPage(StartPage);
    ButtonPageCheck();
}

// Lays the pages out around the content's centre and records where the content must stand for
// each. Three pages across a 400-wide view give a total of 1200, pages at -400, 0 and 400, and
// stored positions 400, 0 and -400. Down the screen the signs flip, as the first page is the
// topmost.
void UIScrollRectSnapScroll::SetPagePositions() {
    RectTransform* view = _scrollRectRect.Get();
    RectTransform* content = _containerRect.Get();
    // The size is cut to whole units, and all positions below are integer sums of it.
    const int a = static_cast<int>(_horizontal ? view->Rect().Width : view->Rect().Height);
    const int total = _pageCount * a;
    _fastSwipeThresholdMaxLimit = a;
    _pagePositionList.clear();
    if (_horizontal) {
        content->SetSizeDelta({static_cast<float>(total), 0.0f});
        content->SetAnchoredPosition({static_cast<float>(total / 2), 0.0f});
    } else {
        content->SetSizeDelta({0.0f, static_cast<float>(total)});
        content->SetAnchoredPosition({0.0f, static_cast<float>(total / 2)});
    }
    for (int i = 0; i < _pageCount; ++i) {
        RectTransform* page = RectOf(content->GetSceneObject().GetChild(static_cast<std::size_t>(i)));
        glm::vec2 at = _horizontal ? glm::vec2(static_cast<float>(a / 2 - total / 2 + i * a), 0.0f)
                                   : glm::vec2(0.0f, static_cast<float>(total / 2 - a / 2 - i * a));
        if (page) {
            page->SetAnchoredPosition(at);
        }
        // The content moves opposite to the page's own offset to bring that page into view. An
        // entry is added even without a rect, so list indices keep matching child indices.
        _pagePositionList.push_back(-at);
    }
}

// _currentPage changes here, before the glide has moved anything, so the end checks and button
// states already see the target page. Going past either end clamps to the end page.
void UIScrollRectSnapScroll::LerpToPage(int index) {
    if (_pageCount <= 0) {
        return;
    }
    index = std::clamp(index, 0, _pageCount - 1);
    _lerpTo = _pagePositionList[static_cast<std::size_t>(index)];
    _lerp = true;
    _currentPage = index;
}

void UIScrollRectSnapScroll::Update() {
    RectTransform* content = _containerRect.Get();
    if (!_lerp || !content) {
        return;
    }
    // The share of the remaining distance covered this frame: at rate 25 and a 0.02 s frame, half
    // of it. The clamp stops a long frame from overshooting, and a zero delta leaves the content
    // where it is.
    float t = std::clamp(DecelerationRate * Time::DeltaTime(), 0.0f, 1.0f);
    glm::vec2 p = content->AnchoredPosition();
    p += (_lerpTo - p) * t;
    glm::vec2 left = _lerpTo - p;
    // Compares squared lengths: within half a unit the content snaps onto the target, since easing
    // by shares alone would only creep closer.
    if (left.x * left.x + left.y * left.y < 0.25f) {
        p = _lerpTo;
        _lerp = false;
        if (ScrollRect* s = _scrollRect.Get()) {
            s->StopMovement();
        }
    }
    content->SetAnchoredPosition(p);
}

// On a tie the lower index wins; with no pages the current page is returned.
int UIScrollRectSnapScroll::GetNearestPage() const {
    glm::vec2 here = ContentPosition();
    int nearest = _currentPage;
    float best = 0.0f;
    for (std::size_t i = 0; i < _pagePositionList.size(); ++i) {
        glm::vec2 d = _pagePositionList[i] - here;
        float sq = d.x * d.x + d.y * d.y;
        if (i == 0 || sq < best) {
            best = sq;
            nearest = static_cast<int>(i);
        }
    }
    return nearest;
}

void UIScrollRectSnapScroll::NextPage() {
    PlayButtonClick();
    LerpToPage(_currentPage + 1);
    ButtonPageCheck();
}

void UIScrollRectSnapScroll::PreviousPage() {
    PlayButtonClick();
    LerpToPage(_currentPage - 1);
    ButtonPageCheck();
}

void UIScrollRectSnapScroll::SetPage(int index) {
    PlayButtonClick();
    LerpToPage(index);
    ButtonPageCheck();
}

void UIScrollRectSnapScroll::SetPageNoAnimation(int index) {
    if (index < 0 || index >= _pageCount) {
        Debug::LogError("UIScrollRectSnapScroll.SetPageNoAnimation: no page " + std::to_string(index) + ".");
        return; // a bad index from a caller must not read outside the list
    }
    _currentPage = index;
    if (RectTransform* content = _containerRect.Get()) {
        content->SetAnchoredPosition(_pagePositionList[static_cast<std::size_t>(index)]);
    }
    _lerp = false;
    if (ScrollRect* s = _scrollRect.Get()) {
        s->StopMovement();
    }
    ButtonPageCheck();
}

void UIScrollRectSnapScroll::FirstPageNoAnimation() {
    SetPageNoAnimation(0);
    ButtonPageCheck();
}

void UIScrollRectSnapScroll::LastPageNoAnimation() {
    SetPageNoAnimation(_pageCount - 1);
    ButtonPageCheck();
}

// The button must not be null, which ButtonPageCheck ensures; the child graphic may be.
void UIScrollRectSnapScroll::SetButton(Button* button, Image* image, Text* text, bool enabled) {
    button->SetInteractable(enabled);
    float alpha = enabled ? 1.0f : ChildFadeAmount;
    Graphic* child =
        ButtonChildType == ChildType::Image ? static_cast<Graphic*>(image) : static_cast<Graphic*>(text);
    if (!child) {
        return;
    }
    // The tween holds a Ref, not the raw pointer, so its callbacks can test that the graphic still
    // exists.
    Ref<Graphic> ref(child);
    Tween::To<float>([ref] { return ref ? ref->Alpha() : 0.0f; },
                     [ref](float a) {
                         if (ref) {
                             ref->SetAlpha(a);
                         }
                     },
                     alpha, 0.0f)
        .SetRealTime(true)
        .SetTarget(child)
        .SetLink(*child);
}

// Both buttons are needed: with either one missing, neither is updated.
void UIScrollRectSnapScroll::ButtonPageCheck() {
    Button* previous = _previousPageButton.Get();
    Button* next = _nextPageButton.Get();
    if (!previous || !next) {
        return;
    }
    SetButton(previous, _previousPageButtonChildImage.Get(), _previousPageButtonChildText.Get(),
              _currentPage != 0);
    SetButton(next, _nextPageButtonChildImage.Get(), _nextPageButtonChildText.Get(),
              _pageCount != _currentPage + 1);
}

// Ends a running glide so Update does not pull the content against the drag. Clearing _dragging
// lets the first OnDrag take a fresh start time and position.
void UIScrollRectSnapScroll::OnBeginDrag(PointerEventData&) {
    _dragging = false;
    _lerp = false;
}

void UIScrollRectSnapScroll::OnDrag(PointerEventData&) {
    if (!_dragging) {
        _dragging = true;
        _timeStamp = Time::RealTime();
        _startPosition = ContentPosition();
    }
}

void UIScrollRectSnapScroll::OnEndDrag(PointerEventData&) {
    if (!_ready) {
        return;
    }
    glm::vec2 here = ContentPosition();
    // Positive means towards the next page: content moved left when horizontal, up when vertical.
    // Going from 0 to -50 across gives 50.
    float d = _horizontal ? _startPosition.x - here.x : here.y - _startPosition.y;
    double lasted = Time::RealTime() - _timeStamp;
    // A swipe must move more than the threshold but less than one page; a longer or slower drag
    // settles on the nearest page instead.
    if (lasted < FastSwipeThresholdTime && std::fabs(d) > static_cast<float>(FastSwipeThresholdDistance) &&
        std::fabs(d) < static_cast<float>(_fastSwipeThresholdMaxLimit)) {
        if (d > 0.0f) {
            NextPage();
        } else {
            PreviousPage();
        }
    } else {
        LerpToPage(GetNearestPage());
    }
    _dragging = false;
}

void UIScrollRectSnapScroll::OnScroll(PointerEventData& e) {
    if (!_ready || !PlayerTurnsPages || _pageCount <= 0) {
        return;
    }
    // Along the pages: across, right (or the usual wheel's down) is the next page; up and
    // down, down is.
    const glm::vec2 d = e.ScrollDelta;
    // A sideways pager takes the sideways delta only when it is the larger one, otherwise the
    // negated vertical delta.
    const float along = _horizontal && std::fabs(d.x) > std::fabs(d.y) ? d.x : -d.y;
    if (along == 0.0f) {
        return;
    }
    if ((along > 0.0f) != (_wheel > 0.0f)) {
        _wheel = 0.0f; // a turn the other way starts afresh
    }
    _wheel += along;
    // One page per whole notch; a trackpad's small steps add up to one.
    while (_wheel >= 1.0f || _wheel <= -1.0f) {
        const bool next = _wheel > 0.0f;
        if (next ? OnLastPage() : OnFirstPage()) {
            _wheel = 0.0f; // at the end: nothing kept for later
            break;
        }
        _wheel += next ? -1.0f : 1.0f;
        next ? NextPage() : PreviousPage();
    }
}

// Returns true only when a page was turned; at the end pages the move is refused, as it is off the
// line.
bool UIScrollRectSnapScroll::OnMove(MoveDirection direction) {
    if (!_ready || !PlayerTurnsPages) {
        return false;
    }
    const bool across = direction == MoveDirection::Left || direction == MoveDirection::Right;
    if (across != _horizontal) {
        return false; // off the pages' line: the focus leaves the pager
    }
    const bool next = direction == MoveDirection::Right || direction == MoveDirection::Down;
    if (next ? OnLastPage() : OnFirstPage()) {
        return false;
    }
    next ? NextPage() : PreviousPage();
    // The focus follows onto the new page's control, if it has one.
    RectTransform* content = _containerRect.Get();
    EventSystem* es = EventSystem::Current();
    if (content && es && static_cast<std::size_t>(_currentPage) < content->GetSceneObject().ChildCount()) {
        SceneObject* page = content->GetSceneObject().GetChild(static_cast<std::size_t>(_currentPage));
        // Only a Selectable on the page object itself takes the focus; controls deeper inside the
        // page are not searched.
        if (page && page->GetComponent<Selectable>()) {
            es->Focus(page);
        }
    }
    return true;
}
