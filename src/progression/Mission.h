#pragma once
// One row of the mission screen: one mission of the ladder (its sibling index is its
// MissionType), shown locked, unfinished, claimable (the tap-to-claim prompt pulses) or
// claimed, and the claim itself.
//
// A claim credits the coins and the claimed flag and saves at the tap, then plays one of
// three animations while the coin counter counts up over the animation time: coin icons
// fly from the row to the screen's coin icon, or rise and fade over the row, or only the
// reward number counts down. Until the animation ends the screen controller's UIHide is
// off (no back key, no background tap, no second claim) and the list cannot scroll; the
// row then shows itself claimed, the icons go back to their pool and UIHide is on again.
//
// A row outside the claim band (between the top and bottom boundaries) cannot be claimed,
// so a row partly scrolled out of view ignores taps. Everything runs on game time.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Tween.h"
#include "progression/MissionType.h"

#include <glm/vec2.hpp>
#include <vector>

class Button;
class Graphic;
class Image;
class RectTransform;
class ScrollRect;
class Text;
class UIRectScaleAnimator;

class Mission : public Component {
public:
    enum class CoinAnimationType { SlideToCoinIcon = 0, RisingCoin = 1, OnlyText = 2 };

    // The parts of the row template (editor-set).
    struct Parts {
        Ref<Text> ContentText;
        Ref<Text> CounterText;
        Ref<SceneObject> LockedBackgroundObject;
        Ref<SceneObject> LockedImageObject;
        Ref<SceneObject> LockedInfoTextObject;
        Ref<Button> MissionButton;
        Ref<SceneObject> RewardContainerObject;
        Ref<SceneObject> TapToClaimTextObject;
        Ref<Text> IncompleteText;
        // Optional: a backdrop that fades with the incomplete prompt.
        Ref<Image> IncompleteBackdrop;
        Ref<SceneObject> ClaimedTextObject;
        Ref<Text> CoinRewardText;
        Ref<RectTransform> CoinRect;
        Ref<RectTransform> TopBoundary;
        Ref<RectTransform> BottomBoundary;
    };

    explicit Mission(Parts parts);

    void Awake() override;
    void Start() override;

    void UpdateDisplay(bool isLocked, bool isClaimed);
    void ClaimReward();
    void AnimateIncompleteText();
    void UpdateMissionAsClaimed();
    void PlayCoinSoundEffect();
    void CoinSlideAnimation(int rewardAmount, float duration);
    void CoinRiseAnimation(int rewardAmount, float duration);
    void AnimateCoinReward(int rewardAmount, float duration);
    void CoinCountToTarget(int missionValue, float duration);
    // Kills the running coin flights (the screen hides while coins fly).
    void StopCoinAnimations();

    int Index() const { return _index; }
    CoinAnimationType AnimationType() const { return _coinAnimationType; }
    float AnimationDuration() const { return _animationDuration; }
    // Test and set-up hooks: the screen copies these before the first frame.
    void SetAnimation(CoinAnimationType type, float duration) {
        _coinAnimationType = type;
        _animationDuration = duration;
    }
    const Parts& GetParts() const { return _parts; }
    // Coin icons taken from the pool for the running claim.
    int FlyingCoinCount() const { return _flyingCoins; }

private:
    bool OutsideClaimBand() const;
    SceneObject* TakeCoin(const glm::vec2& local);
    glm::vec2 LocalPointOf(RectTransform& rect) const;
    Routine CountDown(int missionValue, float duration);

    Parts _parts;
    CoinAnimationType _coinAnimationType = CoinAnimationType::SlideToCoinIcon;
    float _animationDuration = 0.4f;
    Ref<RectTransform> _coinRewardParentRect;
    Ref<ScrollRect> _missionScrollRect;
    int _index = 0;
    UIRectScaleAnimator* _uiRectScaleAnimator = nullptr;
    Sequence _incompleteTextAnimationSequence;
    RectTransform* _rect = nullptr;
    RoutineHandle _countRoutine;
    std::vector<Sequence> _coinSequences;
    int _flyingCoins = 0;
};
