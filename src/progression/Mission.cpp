/*
 * Runs one row of the mission list: it shows the row as locked, open or claimed and pays the
 * reward out. ClaimReward checks the claim, changes the save record and saves it at once, while
 * coins and counters only play the result afterwards. Every accepted claim ends in
 * UpdateMissionAsClaimed, directly or through a delayed Invoke, which gives back what the claim
 * held: the coins, the list's scrolling and the UI hide. The row's index, read in Awake, links it
 * to its mission and its claimed flag, so Awake must run before the other methods.
 */
#include "progression/Mission.h"

#include "animators/Animators.h"
#include "audio/AudioController.h"
#include "core/AssetController.h"
#include "core/GameController.h"
#include "core/SaveGameController.h"
#include "platform/engine/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "pool/PoolController.h"
#include "ui/UIController.h"
#include "ui/UIMission.h"

#include <algorithm>
#include <climits>
#include <string>

namespace {
using PoolType = PoolController::PoolType;

void SetActive(const Ref<SceneObject>& object, bool active) {
    if (SceneObject* o = object.Get()) {
        o->SetActive(active);
    }
}

bool IsShown(const Ref<SceneObject>& object) {
    SceneObject* o = object.Get();
    return o && o->ActiveSelf();
}

SaveGameData* Record() {
    SaveGameController* save = SaveGameController::Instance.Get();
    return save ? &save->SaveGameData() : nullptr;
}

// Returns null both when the assets are not there and when the table has no mission for this
// index; callers treat the two alike and leave the row alone.
const MissionData* Row(int index) {
    AssetController* assets = AssetController::Instance.Get();
    if (!assets) {
        return nullptr;
    }
    const auto& table = assets->MissionAsset().MissionDictionary;
    auto type = static_cast<MissionType>(index);
    return table.Contains(type) ? &table.Get(type) : nullptr;
}

// The screen point at the centre of a laid-out rectangle.
glm::vec2 ScreenCentre(const RectTransform& rect) {
    glm::vec2 c[4];
    rect.GetScreenCorners(c);
    // Corners 0 and 2 are diagonal opposites, so their mean is the centre: (0, 0) and (100, 40)
    // give (50, 20).
    return (c[0] + c[2]) * 0.5f;
}
} // namespace

Mission::Mission(Parts parts) : _parts(std::move(parts)) {}

void Mission::Awake() {
    // The position among the siblings is the mission number and is read only here, so the order of
    // the rows in the scene must match the values of MissionType.
    _index = GetSceneObject().SiblingIndex();
    _rect = GetSceneObject().GetComponent<RectTransform>();
    SetActive(_parts.LockedBackgroundObject, false);
    if (Text* incomplete = _parts.IncompleteText.Get()) {
        incomplete->SetAlpha(0.0f);
    }
    if (Image* backdrop = _parts.IncompleteBackdrop.Get()) {
        backdrop->SetAlpha(0.0f);
    }
}

void Mission::Start() {
    if (SceneObject* prompt = _parts.TapToClaimTextObject.Get()) {
        _uiRectScaleAnimator = prompt->GetComponent<UIRectScaleAnimator>();
        prompt->SetActive(false);
    }
    UIController* ui = UIController::Instance.Get();
    if (::UIMission* screen = ui ? ui->UIMission() : nullptr) {
        _coinRewardParentRect = Ref<RectTransform>(screen->GetSceneObject().GetComponent<RectTransform>());
        _coinAnimationType = screen->CoinAnimationType();
        // Read once from the screen; a text-only claim later overwrites this row's copy with a
        // duration of its own.
        _animationDuration = screen->AnimationDuration();
    }
    SceneObject* parent = GetSceneObject().Parent();
    SceneObject* grandparent = parent ? parent->Parent() : nullptr;
    // The scroll rectangle is looked for exactly two levels up. With another nesting it is not
    // found, and a claim then runs without holding the list still.
    if (grandparent) {
        _missionScrollRect = Ref<ScrollRect>(grandparent->GetComponent<ScrollRect>());
    }
}

// Locked wins over claimed: `isClaimed` counts only for a row that is not locked. Each branch sets
// every part the others may have changed, so a row can go from any state to any other.
void Mission::UpdateDisplay(bool isLocked, bool isClaimed) {
    const MissionData* d = Row(_index);
    if (!d) {
        return; // no mission for this row: the screen keeps it hidden
    }
    if (Text* t = _parts.ContentText.Get()) {
        t->SetText(d->Content);
    }
    if (Text* t = _parts.CounterText.Get()) {
        t->SetText(std::to_string(d->CurrentCounter) + "/" + std::to_string(d->MaxCounter));
    }
    // Stopped before the state is chosen, so the prompt pulses only if the finished branch below
    // starts it again.
    if (_uiRectScaleAnimator) {
        _uiRectScaleAnimator->StopAnimation();
    }
    Button* button = _parts.MissionButton.Get();
    if (isLocked) {
        SetActive(_parts.LockedBackgroundObject, true);
        const SaveGameData* record = Record();
        // Only the row right after the current mission shows the info text in place of the lock
        // image: with current mission 3, row 4 shows the text and row 5 the image. Without a
        // record every locked row shows the image.
        const bool next = record && _index == static_cast<int>(record->CurrentMissionType) + 1;
        SetActive(_parts.LockedImageObject, !next);
        SetActive(_parts.LockedInfoTextObject, next);
        if (button) {
            button->SetInteractable(false);
        }
        SetActive(_parts.RewardContainerObject, true);
        SetActive(_parts.TapToClaimTextObject, false);
        SetActive(_parts.ClaimedTextObject, false);
    } else if (!isClaimed) {
        SetActive(_parts.LockedBackgroundObject, false);
        if (button) {
            // The button works for an unfinished mission too, because ClaimReward answers that
            // case with the incomplete text.
            button->SetInteractable(true);
        }
        const bool done = d->CurrentCounter >= d->MaxCounter;
        SetActive(_parts.TapToClaimTextObject, done);
        if (done && _uiRectScaleAnimator) {
            _uiRectScaleAnimator->StartAnimation();
        }
        SetActive(_parts.RewardContainerObject, true);
        SetActive(_parts.ClaimedTextObject, false);
    } else {
        SetActive(_parts.LockedBackgroundObject, false);
        if (button) {
            button->SetInteractable(false);
        }
        SetActive(_parts.RewardContainerObject, false);
        SetActive(_parts.TapToClaimTextObject, false);
        SetActive(_parts.ClaimedTextObject, true);
    }
    // The amount is written again on every call, since CountDown leaves this label at 0.
    if (d->RewardType == MissionData::MissionRewardType::Coin) {
        if (Text* t = _parts.CoinRewardText.Get()) {
            t->SetText(std::to_string(d->RewardAmount));
        }
    }
}

bool Mission::OutsideClaimBand() const {
    RectTransform* top = _parts.TopBoundary.Get();
    RectTransform* bottom = _parts.BottomBoundary.Get();
    // With a boundary missing there is no band to test, so the row counts as inside and the claim
    // is not held back.
    if (!_rect || !top || !bottom) {
        return false;
    }
    // The whole row, not its middle: a row partly scrolled out of view is outside. Half a
    // pixel of slack keeps a row lying exactly on an edge inside.
    glm::vec2 c[4];
    _rect->GetScreenCorners(c);
    const float rowTop = std::max(c[1].y, c[2].y);
    const float rowBottom = std::min(c[0].y, c[3].y);
    constexpr float Slack = 0.5f;
    // With boundary centres at 900 and 200, a row top at 900.4 is still inside and one at 900.6 is
    // outside.
    return rowTop > ScreenCentre(*top).y + Slack || rowBottom < ScreenCentre(*bottom).y - Slack;
}

void Mission::ClaimReward() {
    UIController* ui = UIController::Instance.Get();
    SaveGameData* record = Record();
    // A running claim has called DisableUIHide, so the UIHideEnabled test holds off other rows
    // until it ends. That matters because the end of a claim returns all mission coins to the
    // pool, not just this row's.
    if (!record || IsShown(_parts.LockedBackgroundObject) ||
        record->MissionClaimedCounterArray[static_cast<std::size_t>(_index)] != 0 ||
        (ui && !ui->UIHideEnabled())) {
        return;
    }
    // The record is asked as well as the locked background: a row ahead of the current mission
    // cannot be claimed whatever it displays.
    if (OutsideClaimBand() || static_cast<int>(record->CurrentMissionType) < _index) {
        return;
    }
    const MissionData* d = Row(_index);
    if (!d) {
        return;
    }
    if (d->CurrentCounter < d->MaxCounter) {
        AnimateIncompleteText();
        return;
    }
    if (ui) {
        // From here on every path must reach UpdateMissionAsClaimed, which turns the hide back on.
        ui->DisableUIHide();
    }
    // Marked before anything is paid, so a repeated call stops at the first test.
    record->MissionClaimedCounterArray[static_cast<std::size_t>(_index)] = 1;
    if (d->RewardType == MissionData::MissionRewardType::Coin) {
        // A negative reward pays nothing instead of taking coins away.
        const int v = std::max(0, d->RewardAmount);
        const float t = _animationDuration;
        if (ScrollRect* scroll = _missionScrollRect.Get()) {
            // The list is halted and switched off because the coins' start point is measured once;
            // a row scrolling on would leave them behind.
            scroll->StopMovement();
            scroll->SetEnabled(false);
        }
        // The claim adds to the record itself; the game controller then saves and counts.
        // Flying or rising coins sound one by one, so the counters count without their
        // ticks; a text-only claim has no sound of its own and leaves them ticking.
        record->Coin = record->Coin > INT_MAX - v ? INT_MAX : record->Coin + v;
        AnimateCoinReward(v, t);
        if (GameController* game = GameController::Instance.Get()) {
            game->AddCoin(0, t, _coinAnimationType == CoinAnimationType::OnlyText);
        }
        if (_coinAnimationType == CoinAnimationType::OnlyText) {
            // Larger rewards count for longer, but more slowly so above 20: 10 takes 0.7 s, 20
            // takes 0.8 s and 420 takes 1.8 s. Both formulas meet at 0.8 s for 20.
            const float t2 =
                v > 20 ? static_cast<float>(v - 20) / 400.0f + 0.8f : static_cast<float>(v) / 100.0f + 0.6f;
            _animationDuration = t2;
            CoinCountToTarget(v, t2);
            // No coin method schedules the end in this mode, so it is done here, timed to the
            // countdown.
            Invoke("UpdateMissionAsClaimed", t2, [this] { UpdateMissionAsClaimed(); });
        } else {
            CoinCountToTarget(v, t);
        }
    } else {
        UpdateMissionAsClaimed();
    }
    if (SaveGameController* save = SaveGameController::Instance.Get()) {
        // Saved while the animation is still running, so the claimed flag and the coins do not
        // depend on it finishing.
        save->SaveGame();
    }
}

void Mission::AnimateCoinReward(int rewardAmount, float duration) {
    switch (_coinAnimationType) {
    case CoinAnimationType::RisingCoin:
        CoinRiseAnimation(rewardAmount, duration);
        break;
    case CoinAnimationType::SlideToCoinIcon:
        CoinSlideAnimation(rewardAmount, duration);
        break;
    case CoinAnimationType::OnlyText:
        break;
    }
}

// Goes through screen space, so rectangles under different parents end up in the one space the
// coins move in. Without a coin parent the result is (0, 0).
glm::vec2 Mission::LocalPointOf(RectTransform& rect) const {
    glm::vec2 local{0.0f};
    if (RectTransform* parent = _coinRewardParentRect.Get()) {
        parent->ScreenPointToLocal(ScreenCentre(rect), local);
    }
    return local;
}

SceneObject* Mission::TakeCoin(const glm::vec2& local) {
    PoolController* pools = PoolController::Instance.Get();
    RectTransform* parent = _coinRewardParentRect.Get();
    SceneObject* coin = pools && parent ? pools->GetPooledObject(PoolType::UIMissionCoin) : nullptr;
    // A missing coin costs only its picture: the callers still schedule its sound and the end of
    // the claim.
    if (!coin) {
        return nullptr;
    }
    coin->SetActive(true);
    coin->SetParent(&parent->GetSceneObject(), false);
    coin->SetAsLastSibling();
    if (auto* r = coin->GetComponent<RectTransform>()) {
        // Earlier flights shrink coins towards zero, so a reused coin needs its full size back.
        r->SetLocalScale({1.0f, 1.0f, 1.0f});
        r->SetAnchoredPosition(local);
    }
    ++_flyingCoins;
    return coin;
}

void Mission::CoinSlideAnimation(int rewardAmount, float duration) {
    // A coin on screen is not a coin of reward: 7 shows 7 coins, 500 shows 20.
    const int n = std::min(rewardAmount, 20);
    // An empty reward still schedules the end, because the claim has already locked the list and
    // the hide; returning here also keeps `n` out of the divisions below.
    if (n <= 0) {
        Invoke("UpdateMissionAsClaimed", 0.0f, [this] { UpdateMissionAsClaimed(); });
        return;
    }
    // Coins start at least 0.025 s apart: a duration of 0.4 s over 20 coins would give 0.02 s and
    // is raised. The sounds below keep the unraised spacing.
    const float step = std::max(duration / static_cast<float>(n), 0.025f);
    RectTransform* from = _parts.CoinRect.Get();
    UIController* ui = UIController::Instance.Get();
    ::UIMission* screen = ui ? ui->UIMission() : nullptr;
    RectTransform* to = screen ? screen->CoinRect() : nullptr;
    const glm::vec2 start = from ? LocalPointOf(*from) : glm::vec2(0.0f);
    // Without a target icon the coins stay where they start and only shrink.
    const glm::vec2 end = to ? LocalPointOf(*to) : start;
    for (int i = 0; i < n; ++i) {
        if (SceneObject* coin = TakeCoin(start)) {
            auto* r = coin->GetComponent<RectTransform>();
            Sequence s = Sequence::Create();
            s.AppendInterval(step * static_cast<float>(i));
            s.Append(Tween::To([r] { return r->AnchoredPosition(); },
                               [r](glm::vec2 p) { r->SetAnchoredPosition(p); }, end, duration));
            // The shrink starts with the move but lasts a fifth longer, so a coin has not quite
            // vanished when it arrives.
            s.Join(Tween::To([r] { return r->LocalScale(); }, [r](glm::vec3 v) { r->SetLocalScale(v); },
                             glm::vec3(0.0f), duration * 1.2f));
            s.SetLink(*coin);
            // Kept so that StopCoinAnimations can end the sequence before its coin goes back to
            // the pool.
            _coinSequences.push_back(s);
        }
        Invoke("PlayCoinSoundEffect", duration / static_cast<float>(n) * static_cast<float>(i),
               [this] { PlayCoinSoundEffect(); });
    }
    // The moment the last coin lands: 20 coins over 1 s start 0.05 s apart, the last at 0.95 s, so
    // the claim closes at 1.95 s.
    Invoke("UpdateMissionAsClaimed", step * static_cast<float>(n - 1) + duration,
           [this] { UpdateMissionAsClaimed(); });
}

void Mission::CoinRiseAnimation(int rewardAmount, float duration) {
    const int n = std::min(rewardAmount, 20);
    if (n <= 0) {
        Invoke("UpdateMissionAsClaimed", 0.0f, [this] { UpdateMissionAsClaimed(); });
        return;
    }
    // A twentieth of the screen's height, in whole pixels, as units of the coins' parent.
    RectTransform* parent = _coinRewardParentRect.Get();
    Canvas* canvas = parent ? parent->LaidOutBy() : nullptr;
    const int pixels = canvas ? canvas->ScreenHeight() / 20 : 0;
    const float scale = canvas && canvas->ScaleFactor() > 0.0f ? canvas->ScaleFactor() : 1.0f;
    // A 1920-pixel screen gives 96 pixels, or 48 units at a scale factor of 2. Without a canvas
    // the height is 0 and the coins fade in place.
    const float h = static_cast<float>(pixels) / scale;
    RectTransform* from = _parts.CoinRect.Get();
    const glm::vec2 start = from ? LocalPointOf(*from) : glm::vec2(0.0f);
    float last = 0.0f;
    std::vector<Image*> images;
    for (int i = 0; i < n; ++i) {
        const float ti = duration / static_cast<float>(n) * static_cast<float>(i);
        last = ti;
        if (SceneObject* coin = TakeCoin(start)) {
            auto* r = coin->GetComponent<RectTransform>();
            // Cleared for each coin, so the fade below touches this coin's images only.
            images.clear();
            coin->GetComponentsInChildren(images);
            Sequence s = Sequence::Create();
            s.AppendInterval(ti);
            s.Append(Tween::To([r] { return r->AnchoredPosition(); },
                               [r](glm::vec2 p) { r->SetAnchoredPosition(p); }, start + glm::vec2(0.0f, h),
                               duration / 5.0f));
            for (Image* image : images) {
                // A coin that rose before comes back faded out, so its alpha is reset before the
                // new fade.
                image->SetAlpha(1.0f);
                s.Join(Tween::To([image] { return image->Alpha(); }, [image](float a) { image->SetAlpha(a); },
                                 0.0f, duration / 3.0f));
            }
            s.AppendInterval(duration);
            s.Append(Tween::To([r] { return r->LocalScale(); }, [r](glm::vec3 v) { r->SetLocalScale(v); },
                               glm::vec3(0.0f), 0.1f));
            s.SetLink(*coin);
            _coinSequences.push_back(s);
        }
        Invoke("PlayCoinSoundEffect", ti, [this] { PlayCoinSoundEffect(); });
    }
    // Timed to the end of the last coin's fade: 10 coins over 1 s give a last start of 0.9 s and
    // an end at about 1.23 s.
    Invoke("UpdateMissionAsClaimed", duration / 3.0f + last, [this] { UpdateMissionAsClaimed(); });
}

void Mission::PlayCoinSoundEffect() {
    if (AudioController* audio = AudioController::Instance()) {
        audio->PlaySoundEffect(AudioController::SoundEffectType::MissionClaim);
    }
}

void Mission::CoinCountToTarget(int missionValue, float duration) {
    // A countdown still running would write to the same label, so it is stopped first.
    StopRoutine(_countRoutine);
    _countRoutine = StartRoutine(CountDown(missionValue, duration));
}

Routine Mission::CountDown(int missionValue, float duration) {
    Text* label = _parts.CoinRewardText.Get();
    float timer = 0.0f;
    for (;;) {
        if (timer < duration) {
            // Reached only while `timer` is below `duration`, so a duration of 0 never divides.
            // For 50 coins a quarter of the way through, 37.5 is cut to 37.
            const float f = std::clamp(timer / duration, 0.0f, 1.0f);
            const int shown = static_cast<int>(static_cast<float>(missionValue) +
                                               (0.0f - static_cast<float>(missionValue)) * f);
            if (label) {
                label->SetText(GameController::NumberToStringCommaNumber(shown));
            }
            co_await NextFrame{};
            timer += Time::DeltaTime();
        } else {
            // The last frame usually steps past the duration, so the final 0 is written
            // explicitly.
            if (label) {
                label->SetText(GameController::NumberToStringCommaNumber(0));
            }
            co_return;
        }
    }
}

void Mission::StopCoinAnimations() {
    for (Sequence& s : _coinSequences) {
        s.Kill();
    }
    _coinSequences.clear();
    _flyingCoins = 0;
}

// Sets the same look as the claimed branch of UpdateDisplay, then releases what ClaimReward held.
void Mission::UpdateMissionAsClaimed() {
    if (Button* button = _parts.MissionButton.Get()) {
        button->SetInteractable(false);
    }
    if (_uiRectScaleAnimator) {
        _uiRectScaleAnimator->StopAnimation();
    }
    SetActive(_parts.RewardContainerObject, false);
    SetActive(_parts.TapToClaimTextObject, false);
    SetActive(_parts.ClaimedTextObject, true);
    UIController* ui = UIController::Instance.Get();
    if (ScrollRect* scroll = _missionScrollRect.Get();
        scroll && ui && ui->ActiveUI() == UIController::UIType::Mission) {
        scroll->SetEnabled(true); // a hidden screen keeps its list still until it is shown
    }
    // The sequences must end before the coins are returned, or they would go on moving objects the
    // pool may hand out again.
    StopCoinAnimations();
    if (PoolController* pools = PoolController::Instance.Get()) {
        pools->ReturnAllPooledObjects(PoolType::UIMissionCoin);
    }
    if (ui) {
        // Comes last, since it lets the next claim through.
        ui->EnableUIHide();
    }
}

void Mission::AnimateIncompleteText() {
    // A repeated tap while the text is showing is ignored, so the animation plays through rather
    // than restarting.
    if (OutsideClaimBand() || _incompleteTextAnimationSequence.IsActive()) {
        return;
    }
    Text* text = _parts.IncompleteText.Get();
    if (!text) {
        return;
    }
    Transform* t = &text->GetTransform();
    Image* backdrop = _parts.IncompleteBackdrop.Get();
    // One tween drives both alphas, read from the text, so text and backdrop cannot drift apart.
    auto alpha = [text, backdrop](float a, float d) {
        return Tween::To([text] { return text->Alpha(); },
                         [text, backdrop](float v) {
                             text->SetAlpha(v);
                             if (backdrop) {
                                 backdrop->SetAlpha(v);
                             }
                         },
                         a, d);
    };
    auto scale = [t](glm::vec3 s, float d) {
        return Tween::To([t] { return t->LocalScale(); }, [t](glm::vec3 v) { t->SetLocalScale(v); }, s, d);
    };
    _incompleteTextAnimationSequence.Kill();
    Sequence s = Sequence::Create();
    // Two very short steps first put the text back to invisible and normal size. It then fades in
    // while growing by 5%, holds for 0.4 s and fades out, about 0.92 s in all.
    s.Append(alpha(0.0f, 0.01f));
    s.Append(scale({1.0f, 1.0f, 0.0f}, 0.01f));
    s.Append(alpha(1.0f, 0.2f));
    s.Join(scale({1.05f, 1.05f, 0.0f}, 0.2f));
    s.AppendInterval(0.4f);
    s.Append(alpha(0.0f, 0.3f));
    s.Join(scale({1.0f, 1.0f, 0.0f}, 0.3f));
    // The tweens hold plain pointers to the row's parts, so the sequence is tied to the row's
    // object.
    s.SetLink(GetSceneObject());
    _incompleteTextAnimationSequence = s;
}
