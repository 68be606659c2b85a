#pragma once
// The mission screen: the ladder as a vertical scroll list of rows, one per mission from
// Mission1 to the last, all made from one template row, and a coin counter to which
// claimed coins fly. Opened from the main menu, or from game over when the player accepts
// the claim question; the back action returns to the main menu.
//
// At creation a container holding only the template row gets one clone per further
// mission ("Mission (2)", "Mission (3)" ...); rows past the ladder's last mission are
// switched off. Showing the screen refreshes every row from the save record and puts the
// coin counter above the rows; hiding it puts the counter back, scrolls to the top and
// takes back every coin icon still flying.
#include "progression/Mission.h"
#include "ui/UIScreen.h"

#include <vector>

class RectTransform;
class ScrollRect;
class UIViewCoin;

class UIMission : public UIScreen {
public:
    struct Settings {
        Ref<RectTransform> CoinContainerRect;
        Ref<RectTransform> CoinRect;
        Ref<RectTransform> MissionContainerRect;
        Ref<::UIViewCoin> CoinView;
        Mission::CoinAnimationType CoinAnimationType = Mission::CoinAnimationType::SlideToCoinIcon;
        float AnimationDuration = 0.4f;
    };

    UIMission() = default;
    explicit UIMission(Settings settings);

    UIController::UIType ScreenType() const override { return UIController::UIType::Mission; }
    void Awake() override;
    void Display(bool bg) override;
    void Hide(bool bg) override;

    RectTransform* CoinRect() const { return _coinRect.Get(); }
    Mission::CoinAnimationType CoinAnimationType() const { return _coinAnimationType; }
    float AnimationDuration() const { return _animationDuration; }
    const std::vector<Mission*>& Missions() const { return _missionArray; }
    ScrollRect* MissionScrollRect() const { return _missionScrollRect; }
    // Keys and pads start on the row that can be pressed (the current mission), else on
    // the screen's own choice (back).
    SceneObject* PreferredFocus() const override;

private:
    void UpdateDisplay();
    void ScrollToTop();

    Ref<RectTransform> _coinCointainerRect;
    Ref<RectTransform> _coinRect;
    Ref<RectTransform> _missionContainerRect;
    Ref<::UIViewCoin> _coinView;
    Mission::CoinAnimationType _coinAnimationType = Mission::CoinAnimationType::SlideToCoinIcon;
    float _animationDuration = 0.4f;
    std::vector<Mission*> _missionArray;
    ScrollRect* _missionScrollRect = nullptr;
};
