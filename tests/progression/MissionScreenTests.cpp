// The mission screen and its rows in the real game scene: the list, the looks of a row,
// claims with each reward animation, and what a claim blocks while it plays.
#include "animators/Animators.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "progression/MissionFixture.h"
#include "ui/UIConfirm.h"
#include "ui/UIScreens.h"
#include "ui/UIViewCoin.h"
#include "world/Enemy.h"

#include <cmath>
#include <glm/geometric.hpp>

namespace {
using Anim = Mission::CoinAnimationType;

// A null reference counts as hidden, so an EXPECT_FALSE on this also passes for a part that a row
// does not have.
bool Shown(const Ref<SceneObject>& o) {
    return o && o->ActiveSelf();
}

// The game scene is launched in the constructor, so a test body starts with the controllers and
// screens already up. Tests usually complete missions first, then open the screen, then step
// frames by hand, because animations only move on when a test steps.
class MissionScreenTest : public MissionSceneTest {
protected:
    MissionScreenTest() { Launch(); }
    // Searches below the mission screen's own object, so a coin counter on another screen cannot
    // be picked up by mistake.
    UIViewCoin* ScreenCoins() {
        return Screen().GetSceneObject().FindInChildren("Coin Counter")->GetComponentInChildren<UIViewCoin>();
    }
};

TEST_F(MissionScreenTest, TheListHasOneRowPerMissionOfTheLadderFromOneTemplate) {
    // The last mission type is an index counted from 0, hence one more row than its value.
    const int last = static_cast<int>(Missions().LastMissionType());
    ASSERT_EQ(static_cast<int>(Screen().Missions().size()), last + 1);
    // Names count from 1 and indexes from 0, so row 1 must be called "Mission (2)". Row 0 is left
    // out of this check.
    for (int i = 1; i <= last; ++i) {
        EXPECT_EQ(Row(i).GetSceneObject().Name(), "Mission (" + std::to_string(i + 1) + ")");
        EXPECT_EQ(Row(i).Index(), i);
    }
    EXPECT_EQ(Row(0).AnimationType(), Anim::SlideToCoinIcon);
    EXPECT_FLOAT_EQ(Row(0).AnimationDuration(), 0.4f);
}

TEST_F(MissionScreenTest, TappingAReadyRowClaimsItAndTheBackButtonWaitsForTheCoins) {
    CompleteMissions(1);
    // Corners 0 and 2 are diagonally opposite, so their average is the centre of the object. Press
    // and release are fed in separate frames so that the UI sees both states.
    auto tap = [this](SceneObject* object) {
        glm::vec2 c[4];
        RectOf(object)->GetScreenCorners(c);
        Input::FeedMouseMove((c[0] + c[2]) * 0.5f);
        Input::FeedMouseButton(0, true);
        Step();
        Input::FeedMouseButton(0, false);
        Step();
    };
    // From the main menu's missions button, as a player does.
    tap(SceneObject::Find("UI Main Menu")->FindInChildren("Missions"));
    Step(30);
    ASSERT_EQ(Screens().ActiveUI(), UI::Mission);
    const int coins = Record().Coin;
    tap(&Row(0).GetSceneObject());
    // The coins are in the record within the two frames of the tap, long before the animation is
    // over.
    EXPECT_EQ(Record().Coin, coins + Data(0).RewardAmount);
    SceneObject* back = Screen().GetSceneObject().FindInChildren("Back");
    tap(back);
    EXPECT_EQ(Screens().ActiveUI(), UI::Mission); // the claim still plays
    // A second outlasts the claim, after which the same button works.
    StepSeconds(1.0f);
    tap(back);
    Step(30);
    EXPECT_EQ(Screens().ActiveUI(), UI::MainMenu);
}

TEST_F(MissionScreenTest, RowsShowClaimedClaimableUnfinishedAndLockedLooks) {
    // Two finished missions with the first one claimed put every look on one ladder: row 0
    // claimed, row 1 claimable, row 2 current, row 3 next and row 4 locked.
    CompleteMissions(2);
    // Set in the record directly, so no claim animation runs and the row has to take its look from
    // the saved data alone.
    Record().MissionClaimedCounterArray[0] = 1;
    Missions().UpdateMissionCounter(MissionType::Mission3, 7, Counter::SetToCounter);
    OpenMissions();
    const auto& claimed = Row(0).GetParts();
    EXPECT_TRUE(Shown(claimed.ClaimedTextObject));
    EXPECT_FALSE(Shown(claimed.RewardContainerObject));
    EXPECT_FALSE(claimed.MissionButton->Interactable());

    const auto& ready = Row(1).GetParts();
    EXPECT_TRUE(Shown(ready.TapToClaimTextObject));
    // Being active is not enough: the prompt must also be pulsing.
    EXPECT_TRUE(ready.TapToClaimTextObject->GetComponent<UIRectScaleAnimator>()->Animating());
    EXPECT_EQ(ready.CoinRewardText->GetText(), std::to_string(Data(1).RewardAmount));

    const auto& current = Row(2).GetParts();
    EXPECT_EQ(current.CounterText->GetText(), "7/" + std::to_string(Data(2).MaxCounter));
    EXPECT_FALSE(Shown(current.TapToClaimTextObject));
    EXPECT_FALSE(Shown(current.LockedBackgroundObject));

    // The next mission explains how to unlock it; later ones show the lock.
    const auto& next = Row(3).GetParts();
    EXPECT_TRUE(Shown(next.LockedBackgroundObject));
    EXPECT_TRUE(Shown(next.LockedInfoTextObject));
    EXPECT_FALSE(Shown(next.LockedImageObject));
    const auto& later = Row(4).GetParts();
    EXPECT_TRUE(Shown(later.LockedImageObject));
    EXPECT_FALSE(Shown(later.LockedInfoTextObject));
    EXPECT_FALSE(later.MissionButton->Interactable());
}

// Each reward animation: when the claim ends, and the counters' values at its end.
TEST_F(MissionScreenTest, EachRewardAnimationEndsOnTimeWithTheCountersAtTheNewTotal) {
    struct Case {
        Anim Type;
        int Reward;
        float EndsAfter; // seconds after the tap
        // Coins in flight one frame after the claim; the text-only animation has none.
        int Icons;
    };
    // The end is the start of the last icon plus its flight. Five icons give 4 * 0.08 + 0.4 = 0.72
    // s, and twenty give 19 * 0.025 + 0.4 = 0.875 s. The rising coin has the same 0.32 s of
    // spacing but flies for a third of 0.4 s, about 0.453 s in all.
    const Case cases[] = {
        {Anim::SlideToCoinIcon, 5, 0.72f, 5},     // 5 icons 0.08 s apart, each flies 0.4 s
        {Anim::SlideToCoinIcon, 100, 0.875f, 20}, // at most 20 icons, 0.025 s apart
        {Anim::RisingCoin, 5, 0.4f / 3.0f + 0.32f, 5},
        {Anim::OnlyText, 10, 0.7f, 0},
        {Anim::OnlyText, 100, 1.0f, 0},
    };
    // One finished mission per case, since a claimed row cannot be used again.
    CompleteMissions(5);
    OpenMissions();
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "animation " << static_cast<int>(c.Type) << ", reward " << c.Reward);
        // The row at the top of the list, inside the claim band (rows are 64 apart plus 6).
        RectTransform* content = Screen().MissionScrollRect()->Content();
        // Row 2, for example, needs the content moved up by 140 to reach the top.
        content->SetAnchoredPosition({content->AnchoredPosition().x, 70.0f * static_cast<float>(row)});
        Step();
        // The case's reward replaces the mission's own before the claim reads it, and 0.4 s is the
        // duration that the expected end times are built on.
        Data(row).RewardAmount = c.Reward;
        Row(row).SetAnimation(c.Type, 0.4f);
        const int total = Record().Coin + c.Reward;
        Row(row).ClaimReward();
        EXPECT_EQ(Record().Coin, total); // credited and saved at the tap
        Step(1);
        EXPECT_EQ(FlyingCoins(), c.Icons);
        const float dt = 1.0f / 120.0f;
        // The end is bracketed: for 0.72 s the claim must still play at about 0.69 s and be over
        // at about 0.74 s, not counting the single frame stepped above. Frames of 1/120 s keep the
        // rounding well inside that window.
        StepSeconds(c.EndsAfter - 0.03f, dt);
        EXPECT_FALSE(Screens().UIHideEnabled()) << "ended early";
        StepSeconds(0.05f, dt);
        EXPECT_TRUE(Screens().UIHideEnabled()) << "not ended";
        EXPECT_EQ(FlyingCoins(), 0);
        EXPECT_TRUE(Shown(Row(row).GetParts().ClaimedTextObject));
        // The row's amount counts down to nothing while the screen's counter arrives at the new
        // total.
        EXPECT_EQ(Row(row).GetParts().CoinRewardText->GetText(), "0");
        EXPECT_EQ(ScreenCoins()->Shown(), total);
        ++row;
    }
}

// Where the claim's coins fly: sliding ones leave the row's coin for the screen's coin
// counter, rising ones go up a twentieth of the screen from the row's coin.
TEST_F(MissionScreenTest, ClaimedCoinsLeaveTheRowsCoinAndFlyToTheCounterOrRiseAboveIt) {
    auto centre = [](RectTransform* rect) {
        glm::vec2 c[4];
        rect->GetScreenCorners(c);
        return (c[0] + c[2]) * 0.5f;
    };
    auto flyingCoin = []() -> RectTransform* {
        for (const auto& coin :
             PoolController::Instance->Pool(PoolController::PoolType::UIMissionCoin)->PooledObjectList) {
            if (coin->ActiveInHierarchy()) {
                return coin->GetComponent<RectTransform>();
            }
        }
        return nullptr;
    };
    CompleteMissions(2);
    OpenMissions();
    const float dt = 1.0f / 120.0f;
    // Sliding, one coin over 0.4 s.
    Data(0).RewardAmount = 1;
    Row(0).SetAnimation(Anim::SlideToCoinIcon, 0.4f);
    Row(0).ClaimReward();
    Step(1, dt);
    RectTransform* coin = flyingCoin();
    ASSERT_NE(coin, nullptr);
    const glm::vec2 from = centre(Row(0).GetParts().CoinRect.Get());
    const glm::vec2 to = centre(Screen().CoinRect());
    ASSERT_GT(glm::length(to - from), 50.0f);
    EXPECT_LT(glm::length(centre(coin) - from), 0.05f * glm::length(to - from)) << "starts at the row's coin";
    StepSeconds(0.37f, dt);
    ASSERT_EQ(flyingCoin(), coin);
    EXPECT_LT(glm::length(centre(coin) - to), 0.1f * glm::length(to - from)) << "ends at the counter";
    StepSeconds(0.2f, dt);
    ASSERT_TRUE(Screens().UIHideEnabled());

    // Rising, one coin: up by 960 / 20 pixels in the first fifth of 0.4 s.
    RectTransform* content = Screen().MissionScrollRect()->Content();
    content->SetAnchoredPosition({content->AnchoredPosition().x, 70.0f});
    Step();
    Data(1).RewardAmount = 1;
    Row(1).SetAnimation(Anim::RisingCoin, 0.4f);
    Row(1).ClaimReward();
    Step(1, dt);
    coin = flyingCoin();
    ASSERT_NE(coin, nullptr);
    const glm::vec2 rowCoin = centre(Row(1).GetParts().CoinRect.Get());
    EXPECT_LT(glm::length(centre(coin) - rowCoin), 3.0f);
    StepSeconds(0.1f, dt);
    EXPECT_NEAR(centre(coin).y - rowCoin.y, 48.0f, 2.0f);
    EXPECT_NEAR(centre(coin).x, rowCoin.x, 1.0f);
}

// A custom reward (one the game hands out by other means) gives no coins: the row is
// simply marked claimed.
TEST_F(MissionScreenTest, ACustomRewardIsMarkedClaimedWithoutCoins) {
    CompleteMissions(1);
    OpenMissions();
    Data(0).RewardType = MissionData::MissionRewardType::Custom;
    Data(0).RewardAmount = 50;
    const int coins = Record().Coin;
    Row(0).ClaimReward();
    Step();
    EXPECT_EQ(Record().Coin, coins);
    EXPECT_EQ(FlyingCoins(), 0);
    EXPECT_EQ(Record().MissionClaimedCounterArray[0], 1);
    EXPECT_TRUE(Shown(Row(0).GetParts().ClaimedTextObject));
    EXPECT_TRUE(Screens().UIHideEnabled());
}

// A ready row claims only while it is wholly in view: scrolled out of the list, or partly
// out at the top or at the bottom (its middle still in view), it ignores the tap.
TEST_F(MissionScreenTest, ARowWhollyOrPartlyScrolledOutOfViewCannotBeClaimed) {
    OpenMissions();
    ScrollRect* list = Screen().MissionScrollRect();
    RectTransform* content = list->Content();
    const float view = RectOf(&list->GetSceneObject())->Rect().Height;
    // Rows are 64 high, 70 apart, the first 4 below the top of the list; `low` is the first
    // row that can be scrolled 24 below the bottom of the list.
    const int low = static_cast<int>(std::ceil((view - 44.0f) / 70.0f));
    CompleteMissions(low + 2);
    Screens().UIHide();
    Step(30);
    OpenMissions();
    struct Case {
        int Row;
        float Scroll; // how far the list is scrolled up
        bool Claimable;
        bool MiddleInView;
    };
    const Case cases[] = {
        {0, 150.0f, false, false},                                     // wholly above the top
        {0, 4.0f + 24.0f, false, true},                                // 24 of its 64 above the top
        {0, 4.0f, true, true},                                         // at the very top
        {low, 4.0f + 70.0f * low + 64.0f - 24.0f - view, false, true}, // 24 below the bottom
        {low, 4.0f + 70.0f * low + 64.0f - view, true, true},          // at the very bottom
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "row " << c.Row << ", scrolled " << c.Scroll);
        content->SetAnchoredPosition({content->AnchoredPosition().x, c.Scroll});
        Step();
        // A row partly out has its middle in view.
        glm::vec2 row[4];
        glm::vec2 band[4];
        RectOf(&Row(c.Row).GetSceneObject())->GetScreenCorners(row);
        RectOf(&list->GetSceneObject())->GetScreenCorners(band);
        const float middle = (row[0].y + row[1].y) * 0.5f;
        if (c.MiddleInView) {
            ASSERT_GT(middle, band[0].y);
            ASSERT_LT(middle, band[1].y);
        }
        const int coins = Record().Coin;
        Row(c.Row).ClaimReward();
        EXPECT_EQ(Record().Coin, c.Claimable ? coins + Data(c.Row).RewardAmount : coins);
        EXPECT_EQ(Record().MissionClaimedCounterArray[static_cast<std::size_t>(c.Row)], c.Claimable ? 1 : 0);
        StepSeconds(1.5f); // the claim's animation, if any
    }
}

TEST_F(MissionScreenTest, WhileAClaimAnimatesBackTheBackgroundAndOtherClaimsAreBlocked) {
    CompleteMissions(3);
    OpenMissions();
    // Row 1 goes first so that row 0 stays finished and unclaimed; only the running claim can then
    // be the reason it is refused.
    Row(1).ClaimReward();
    ASSERT_FALSE(Screens().UIHideEnabled());
    ScrollRect* list = Screen().MissionScrollRect();
    EXPECT_FALSE(list->Enabled());
    const int coins = Record().Coin;
    Row(0).ClaimReward();
    EXPECT_EQ(Record().Coin, coins);
    EXPECT_EQ(Record().MissionClaimedCounterArray[0], 0);
    // Both other ways out are tried, the back key and a tap on the background, and neither may
    // leave the screen.
    Input::FeedKey(KeyCode::Escape, true);
    Step();
    Input::FeedKey(KeyCode::Escape, false);
    Screens().UIBackground();
    EXPECT_EQ(Screens().ActiveUI(), UI::Mission);
    StepSeconds(1.0f);
    EXPECT_TRUE(list->Enabled());
    Row(0).ClaimReward(); // after the first claim ends it works
    EXPECT_EQ(Record().MissionClaimedCounterArray[0], 1);
}

TEST_F(MissionScreenTest, ClaimsWorkInAnyOrderAndAddUp) {
    CompleteMissions(3);
    OpenMissions();
    const int start = Record().Coin;
    int sum = 0;
    // Out of ladder order on purpose. Each claim gets a full second, because a claim made while
    // another plays is refused and the sum would fall short.
    for (int i : {2, 0, 1}) {
        sum += Data(i).RewardAmount;
        Row(i).ClaimReward();
        StepSeconds(1.0f);
        EXPECT_EQ(Record().MissionClaimedCounterArray[static_cast<std::size_t>(i)], 1);
    }
    EXPECT_EQ(Record().Coin, start + sum);
    EXPECT_FALSE(Missions().IsMissionUnclaimed());
    Row(0).ClaimReward(); // claimed already: nothing more
    EXPECT_EQ(Record().Coin, start + sum);
}

TEST_F(MissionScreenTest, LockedAndUnfinishedRowsGiveNothingAndTheUnfinishedOneSaysSo) {
    // With no mission finished, row 0 is the current one and the rows after it are locked.
    OpenMissions();
    const int coins = Record().Coin;
    Row(3).ClaimReward(); // locked
    Row(0).ClaimReward(); // current, unfinished
    EXPECT_EQ(Record().Coin, coins);
    // A refused claim starts no reward animation, so leaving the screen stays possible.
    EXPECT_TRUE(Screens().UIHideEnabled());
    Text* prompt = Row(0).GetParts().IncompleteText.Get();
    // The prompt is checked 0.25, 0.75 and 1.05 s after the first tap: full, fading, gone. Had the
    // second tap restarted it, the last two checks would fall only 0.5 and 0.8 s into the new run.
    StepSeconds(0.25f);
    EXPECT_GT(prompt->Alpha(), 0.9f);
    Row(0).ClaimReward(); // a second tap while it plays does not restart it
    StepSeconds(0.5f);
    EXPECT_LT(prompt->Alpha(), 0.9f);
    StepSeconds(0.3f);
    EXPECT_FLOAT_EQ(prompt->Alpha(), 0.0f);
}

TEST_F(MissionScreenTest, LeavingTheScreenMidClaimTakesTheCoinsBackAndReopensAtTheTop) {
    CompleteMissions(2);
    OpenMissions();
    RectTransform* content = Screen().MissionScrollRect()->Content();
    content->SetAnchoredPosition(content->AnchoredPosition() + glm::vec2(0.0f, 30.0f));
    Step();
    Row(1).ClaimReward(); // the first row is partly out of view
    Step(3);
    ASSERT_GT(FlyingCoins(), 0);
    Screen().Hide(false); // a control that hides the screen directly
    Step();
    EXPECT_EQ(FlyingCoins(), 0);
    EXPECT_EQ(Record().MissionClaimedCounterArray[1], 1); // already saved
    StepSeconds(1.0f);
    EXPECT_TRUE(Screens().UIHideEnabled());
    EXPECT_NEAR(content->AnchoredPosition().y, 0.0f, 0.01f); // the top of the list
}

TEST_F(MissionScreenTest, TheMainMenuNoticeShowsWhileARewardWaits) {
    auto* menu = Screens().UIMainMenu();
    SceneObject* notice = menu->UnclaimedMissionNotification();
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->ActiveSelf());
    CompleteMissions(1);
    OpenMissions();
    // The notice is checked only after returning to the menu, once with a reward waiting and once
    // after it is claimed.
    Screens().UIHide(); // back to the main menu
    Step(20);
    EXPECT_TRUE(notice->ActiveSelf());
    EXPECT_TRUE(notice->GetComponent<UIRectScaleAnimator>()->Animating());
    Screens().DisplayUIMission();
    Step(30);
    Row(0).ClaimReward();
    // The claim has to end first, as leaving is disabled while it plays.
    StepSeconds(1.0f);
    Screens().UIHide();
    Step(20);
    EXPECT_FALSE(notice->ActiveSelf());
}

// The run's bugs still in the meadow.
int EnemiesOut() {
    int n = 0;
    for (SceneObject* o : WorldController::Instance->EnemyContainer()->Children()) {
        n += o->ActiveSelf() && o->GetComponent<Enemy>() ? 1 : 0;
    }
    return n;
}

TEST_F(MissionScreenTest, AcceptingTheClaimQuestionAtGameOverOpensTheMissionScreenAndHomeClearsTheRun) {
    StartRun();
    ASSERT_GT(EnemiesOut(), 0);
    WorldController::Instance->GameOver();
    StepSeconds(2.0f);
    ASSERT_EQ(Screens().ActiveUI(), UI::GameOver);
    Screens().UIConfirm()->MissionComplete();
    Step(10);
    ASSERT_EQ(Screens().ActiveUI(), UI::Confirm);
    Screens().UIConfirm()->Yes();
    Step(30);
    EXPECT_EQ(Screens().ActiveUI(), UI::Mission);
    Screens().UIHide();
    Step(20);
    EXPECT_EQ(Screens().ActiveUI(), UI::MainMenu);
    // The mission screen closed last, yet the finished run does not go on behind the menu.
    EXPECT_EQ(WorldController::Instance->CurrentGameState(), WorldController::GameStateType::GameNotPlaying);
    EXPECT_EQ(EnemiesOut(), 0);
}
} // namespace
