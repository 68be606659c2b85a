#pragma once
// Turns a scroll view into a pager: the content holds one child per page, laid side by
// side (or one under another); after a drag the content glides to the nearest page, a
// quick short swipe turns one page, and optional previous / next buttons turn pages and
// grey out at the ends. Sits on the scroll view's object and hears its drags.
//
// The layout is made once before the first frame (the pages' size must be known then);
// the glide runs on game time, so it stands still while the game is paused; the button
// fades are zero-length real-time tweens. Unless its owner turns the pages alone, a wheel
// notch turns one page, and so does a focus move along the pages from a control on the
// page (the focus goes to the new page's control).
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

#include <vector>

class UIScrollRectSnapScroll : public Component,
                               public IBeginDragHandler,
                               public IDragHandler,
                               public IEndDragHandler,
                               public IScrollHandler,
                               public IMoveHandler {
public:
    enum class ChildType { Image = 0, Text = 1 };

    // --- editor-set ---
    int StartPage = 0;
    float FastSwipeThresholdTime = 20.0f; // seconds: twenty whole seconds, as authored
    int FastSwipeThresholdDistance = 3;
    float DecelerationRate = 25.0f;
    ChildType ButtonChildType = ChildType::Image;
    float ChildFadeAmount = 0.6f;
    // Whether the wheel and focus moves turn pages (off where the owner alone turns them).
    bool PlayerTurnsPages = true;
    void SetPageButtons(Button* previous, Button* next);
    void SetButtonChildImages(Image* previous, Image* next);
    void SetButtonChildTexts(Text* previous, Text* next);

    void Start() override;
    void Update() override;

    int CurrentPage() const { return _currentPage; }
    int PageCount() const { return _pageCount; }
    bool Horizontal() const { return _horizontal; }
    bool Gliding() const { return _lerp; }
    int FastSwipeThresholdMaxLimit() const { return _fastSwipeThresholdMaxLimit; }
    const std::vector<glm::vec2>& PagePositions() const { return _pagePositionList; }

    void NextPage();
    void PreviousPage();
    void SetPage(int index);
    void SetPageNoAnimation(int index);
    void FirstPageNoAnimation();
    void LastPageNoAnimation();
    bool OnFirstPage() const { return _currentPage == 0; }
    bool OnLastPage() const { return _currentPage + 1 == _pageCount; }
    void ButtonPageCheck();

    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;
    bool OnMove(MoveDirection direction) override;

    static constexpr const char* DirectionMessage =
        "Do not set both horizontal and vertical direction, choose only one. Defaulting to horizontal.";

private:
    void SetPagePositions();
    void LerpToPage(int index);
    int GetNearestPage() const;
    void SetButton(Button* button, Image* image, Text* text, bool enabled);
    glm::vec2 ContentPosition() const;

    Ref<Button> _previousPageButton, _nextPageButton;
    Ref<Image> _previousPageButtonChildImage, _nextPageButtonChildImage;
    Ref<Text> _previousPageButtonChildText, _nextPageButtonChildText;
    int _fastSwipeThresholdMaxLimit = 0;
    Ref<ScrollRect> _scrollRect;
    Ref<RectTransform> _scrollRectRect;
    Ref<RectTransform> _containerRect;
    bool _horizontal = true;
    int _pageCount = 0;
    int _currentPage = 0;
    bool _lerp = false;
    glm::vec2 _lerpTo{0.0f};
    std::vector<glm::vec2> _pagePositionList;
    bool _dragging = false;
    double _timeStamp = 0.0;
    glm::vec2 _startPosition{0.0f};
    float _wheel = 0.0f; // notches not yet turned into a page (a trackpad's fractions)
    bool _ready = false;
};
