// World pop-ups and progress bars in the real game scene: the pop-up container, the game
// controller's pop-up operations, the pop-up animators' timing and rest state, the progress
// bar's fill, flash, tint and texts, and the test component that drives them.
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "pool/PoolWorldUIAnimator.h"
#include "pool/ProgressBarView.h"
#include "pool/TestPoolWorldUI.h"
#include "progression/MissionFixture.h"
#include "world/PlayerController.h"

#include <glm/geometric.hpp>

namespace {
using PoolType = PoolController::PoolType;

// Every test starts from the main menu of the launched scene, with the controllers reached through
// their static instances.
class WorldPopUpTest : public MissionSceneTest {
protected:
    // `testPopUps`: launched with the development aid on the creature (--test-pop-ups).
    explicit WorldPopUpTest(bool testPopUps = false) {
        // Set before Launch, because the scene built there is where the flag has to be seen.
        // Setting it in a test body would come too late.
        Scenes::TestPopUps = testPopUps;
        Launch();
    }
    // The flag is static, so it is cleared here to keep later tests from launching with the test
    // component.
    ~WorldPopUpTest() override { Scenes::TestPopUps = false; }
    GameController& Game() { return *GameController::Instance.Get(); }
    WorldController& World() { return *WorldController::Instance.Get(); }
    SceneObject* Container() { return World().PoolWorldUIContainerRect(); }
    // The position is the base for the expected values in the tests: an offset of 1.2 above y = -2
    // puts a pop-up at y = -0.8.
    SceneObject* Target() {
        SceneObject* t = SceneObject::Create("Target");
        t->GetTransform().SetPosition({3.0f, -2.0f, 0.0f});
        return t;
    }
    // Counts by the state in the hierarchy, so an object that is switched on beneath an inactive
    // parent does not count as shown.
    int Active(PoolType type) {
        int n = 0;
        for (const auto& o : PoolController::Instance->Pool(type)->PooledObjectList) {
            n += o->ActiveInHierarchy() ? 1 : 0;
        }
        return n;
    }
    // Touches that begin during a run, each down and up.
    void TouchTimes(int count) {
        // Each touch has its own id, and a step lies between down and up so that the two are seen
        // in different frames.
        for (int i = 0; i < count; ++i) {
            Input::FeedTouchDown(i, {500.0f, 900.0f});
            Step();
            Input::FeedTouchUp(i, {500.0f, 900.0f});
            Step();
        }
    }
    // Gives the first active object in the pool's list, or null if none is out. It identifies a
    // pop-up reliably only while a single one of that type is shown.
    SceneObject* ActiveOne(PoolType type) {
        for (const auto& o : PoolController::Instance->Pool(type)->PooledObjectList) {
            if (o->ActiveInHierarchy()) {
                return o.Get();
            }
        }
        return nullptr;
    }
};

TEST_F(WorldPopUpTest, TheWorldCanvasHoldsTheOneByOnePopUpContainerAsItsLastChild) {
    SceneObject* canvas = World().WorldCanvasRect();
    ASSERT_NE(canvas, nullptr);
    ASSERT_NE(World().WorldCanvas(), nullptr);
    EXPECT_EQ(World().WorldCanvas()->Mode(), RenderMode::WorldSpace);
    ASSERT_NE(Container(), nullptr);
    EXPECT_EQ(Container()->Name(), "Pool World UI Container");
    EXPECT_EQ(Container()->Parent(), canvas);
    EXPECT_EQ(Container()->SiblingIndex(), static_cast<int>(canvas->ChildCount()) - 1);
    EXPECT_EQ(Container()->GetComponent<RectTransform>()->SizeDelta(), glm::vec2(1.0f, 1.0f));
}

TEST_F(WorldPopUpTest, ATextPopUpShowsItsTextOverTheTargetAndPoolsItselfAfterItsTime) {
    SceneObject* target = Target();
    Game().DisplayWorldUIImageAndTextAndPool(target, {0.0f, 1.2f, 0.0f}, "+10");
    SceneObject* popUp = ActiveOne(PoolType::WorldUIImageAndText);
    ASSERT_NE(popUp, nullptr);
    EXPECT_EQ(popUp->Parent(), Container());
    // The target's (3, -2, 0) plus the offset (0, 1.2, 0) gives (3, -0.8, 0). It is checked before
    // any step, since the pop-up rises once time runs.
    EXPECT_LT(glm::length(popUp->GetTransform().Position() - glm::vec3(3.0f, -0.8f, 0.0f)), 1e-3f);
    auto* animator = popUp->GetComponent<PoolWorldUIImageAndTextAnimator>();
    EXPECT_EQ(animator->GetText()->GetText(), "+10");
    // A second start while it plays changes nothing, not even the text.
    animator->StartAnimation("+99");
    EXPECT_EQ(animator->GetText()->GetText(), "+10");
    const float visible = animator->Settings().StartDelay + animator->Settings().TotalDuration;
    // The three steps end at half the visible time, 0.05 s before its end and 0.05 s after it. The
    // return to the pool must therefore fall inside that last window of 0.1 s.
    StepSeconds(visible * 0.5f);
    EXPECT_GT(popUp->GetTransform().Position().y, -0.8f + 0.1f); // it rises
    StepSeconds(visible * 0.5f - 0.05f);
    EXPECT_TRUE(popUp->ActiveInHierarchy());
    StepSeconds(0.1f);
    EXPECT_FALSE(popUp->ActiveInHierarchy());
    EXPECT_EQ(Active(PoolType::WorldUIImageAndText), 0);
}

TEST_F(WorldPopUpTest, AnObjectPopUpReturnedMidAnimationIsAtRestWhenTakenAgain) {
    SceneObject* target = Target();
    Game().DisplayWorldUIObjectAndPool(PoolType::WorldUIObject, Container(), target, {0, 1, 0}, "Nice!");
    SceneObject* popUp = ActiveOne(PoolType::WorldUIObject);
    ASSERT_NE(popUp, nullptr);
    auto* animator = popUp->GetComponent<PoolWorldUIObjectAnimator>();
    EXPECT_EQ(animator->ReturnPoolType(), PoolType::WorldUIObject);
    EXPECT_EQ(popUp->GetComponentInChildren<Text>()->GetText(), "Nice!");
    // Scale and colour are read before a frame has passed, so they hold the rest values that the
    // reset must bring back.
    const glm::vec3 scale = popUp->GetTransform().LocalScale();
    const Color color = animator->GetImage()->GetColor();
    StepSeconds(0.5f);
    // Makes sure the animation has really changed the scale by now; otherwise the comparison after
    // the return would pass without any reset.
    ASSERT_NE(popUp->GetTransform().LocalScale(), scale);
    PoolController::Instance->ReturnAllPooledObjects(PoolType::WorldUIObject);
    EXPECT_FALSE(popUp->ActiveInHierarchy());
    EXPECT_FALSE(animator->Animating());
    Step(1); // the resets apply at the next tween update
    EXPECT_EQ(popUp->GetTransform().LocalScale(), scale);
    EXPECT_EQ(animator->GetImage()->GetColor(), color);
    // A tween left running would move the scale away again during this second.
    StepSeconds(1.0f);
    EXPECT_EQ(popUp->GetTransform().LocalScale(), scale); // nothing keeps animating in the pool
}

TEST_F(WorldPopUpTest, PopUpsOnPauseKeepGoingAndOthersWaitForTheGame) {
    // If an assertion ends the test early, the base fixture's destructor still puts the time scale
    // back to 1.
    Time::SetTimeScale(0.0f);
    Game().DisplayWorldUIImageAndTextAndPool(Target(), {0, 0, 0}, "+1");
    SceneObject* popUp = ActiveOne(PoolType::WorldUIImageAndText);
    ASSERT_NE(popUp, nullptr);
    // These 2 s are longer than the 1.5 s that suffice below, so the pop-up would be gone by now
    // if it counted real time.
    StepSeconds(2.0f);
    EXPECT_TRUE(popUp->ActiveInHierarchy()); // game time stands still
    Time::SetTimeScale(1.0f);
    StepSeconds(1.5f);
    EXPECT_FALSE(popUp->ActiveInHierarchy());
}

TEST(PoolWorldUIAnimatorSettingsTest, WindowsAreClampedIntoTheTotalDurationAndOffsetsDrawAsTold) {
    PoolWorldUIAnimatorSettings s;
    s.TotalDuration = 1.0f;
    s.ScaleDuration = {0.5f, 2.0f};
    s.ColorDuration = {1.5f, 0.8f};
    s.MultipleTargetPositionList.resize(1);
    s.MultipleTargetPositionList[0].TargetPositionDuration = {3.0f, 4.0f};
    // With a total of 1, {0.5, 2} loses only its end and becomes (0.5, 1). {1.5, 0.8} keeps its
    // end, and its start is pulled back to 0.8 so that it never lies after the end. {3, 4} lies
    // wholly outside and collapses to (1, 1).
    s.ClampWindows();
    EXPECT_EQ(s.ScaleDuration, glm::vec2(0.5f, 1.0f));
    EXPECT_EQ(s.ColorDuration, glm::vec2(0.8f, 0.8f));
    EXPECT_EQ(s.MultipleTargetPositionList[0].TargetPositionDuration, glm::vec2(1.0f, 1.0f));
    EXPECT_FLOAT_EQ(s.MultipleTargetPositionList[0].TotalDuration, 1.0f);

    PoolWorldUIImageAndTextPositionAnimatorData row;
    row.RandomBufferType = PoolWorldUIImageAndTextPositionAnimatorData::BufferType::EitherValue;
    row.RandomXBufferPosition = {-0.5f, 0.5f};
    row.RandomYBufferPosition = {1.0f, 2.0f};
    bool left = false, right = false;
    // The draw is random, so one call proves little. Over 200 draws an even pick between the two x
    // values misses one of them with a chance too small to matter, which lets the test demand both
    // signs.
    for (int i = 0; i < 200; ++i) {
        const glm::vec3 o = row.DrawOffset();
        EXPECT_TRUE(o.x == -0.5f || o.x == 0.5f) << o.x;
        EXPECT_TRUE(o.y == 1.0f || o.y == 2.0f) << o.y;
        left |= o.x < 0.0f;
        right |= o.x > 0.0f;
    }
    EXPECT_TRUE(left && right);
    // The same pairs now act as the limits of a range, so x may take any value from -0.5 to 0.5
    // and not just the two ends.
    row.RandomBufferType = PoolWorldUIImageAndTextPositionAnimatorData::BufferType::BetweenBothValues;
    for (int i = 0; i < 200; ++i) {
        const glm::vec3 o = row.DrawOffset();
        EXPECT_GE(o.x, -0.5f);
        EXPECT_LE(o.x, 0.5f);
    }
}

TEST_F(WorldPopUpTest, AProgressBarFillsFlashesTintsAndFollowsItsTarget) {
    SceneObject* target = Target();
    SceneObject* bar = Game().GetWorldUIProgressBarFromPool(PoolType::WorldUIProgressBar, Container(), target,
                                                            {0.0f, 0.728f, 0.0f});
    ASSERT_NE(bar, nullptr);
    auto* view = bar->GetComponent<ProgressBarView>();
    // Target and offset are both needed for following: the bar's place is the target's position
    // plus this offset.
    view->SetFollowTargetTargetTransform(target);
    view->SetFollowTargetTargetBufferPosition({0.0f, 0.728f, 0.0f});
    Image* fill = bar->FindInChildren("Fill")->GetComponent<Image>();
    Image* flash = bar->FindInChildren("Flash")->GetComponent<Image>();
    Text* label = bar->GetComponentInChildren<Text>();
    // Setting up shows the amount directly, while the later update animates towards it. That is
    // why the fill is already full after one frame and the flash stays at 0.
    view->SetupProgressBar(300, 300);
    Step(1);
    EXPECT_FLOAT_EQ(fill->FillAmount(), 1.0f);
    EXPECT_FLOAT_EQ(flash->Alpha(), 0.0f); // no flash when set up
    const Color full = fill->GetColor();
    view->UpdateProgressBar(150, 300);
    // The flash jumps to full within the call, and so do the text and the percentage; the fill
    // takes time to catch up.
    EXPECT_FLOAT_EQ(flash->Alpha(), 1.0f);
    EXPECT_EQ(label->GetText(), "50%");
    EXPECT_FLOAT_EQ(view->BarPercentage(), 0.5f);
    EXPECT_NE(fill->GetColor(), full); // tinted from the gradient
    // After 0.07 s the fill is caught on its way from 1 to 0.5. The next step brings the time to
    // 0.22 s, by which both the fill and the fading flash have finished.
    StepSeconds(0.07f);
    EXPECT_GT(fill->FillAmount(), 0.5f);
    EXPECT_LT(fill->FillAmount(), 1.0f);
    StepSeconds(0.15f);
    EXPECT_NEAR(fill->FillAmount(), 0.5f, 1e-4f);
    EXPECT_NEAR(flash->Alpha(), 0.0f, 1e-4f);
    target->GetTransform().SetPosition({-1.0f, 4.0f, 0.0f});
    Step(1);
    // The target's y of 4 plus the offset 0.728 gives 4.728. One frame is enough, so the bar
    // follows without a lag.
    EXPECT_LT(glm::length(bar->GetTransform().Position() - glm::vec3(-1.0f, 4.728f, 0.0f)), 1e-3f);
    // Following on but no target: the bar stays where it is.
    view->SetFollowTargetTargetTransform(nullptr);
    // The old target moves on purpose: a bar still tied to it would leave (-1, 4.728) for (5,
    // 5.728).
    target->GetTransform().SetPosition({5.0f, 5.0f, 0.0f});
    Step(1);
    EXPECT_LT(glm::length(bar->GetTransform().Position() - glm::vec3(-1.0f, 4.728f, 0.0f)), 1e-3f);
}

// The formatter is called without a bar or a scene, hence a plain TEST. The row with 12000 of
// 30000 shows that no thousands separator is put in.
TEST(ProgressBarTextTest, FourFormatsInPlainDigits) {
    using T = ProgressBarView::BarTextType;
    struct Case {
        T Type;
        int Current, Max;
        const char* Text;
    };
    const Case cases[] = {
        {T::CurrentPercentage, 150, 300, "50%"},
        {T::CurrentPercentageAndTotalPercentage, 150, 300, "50/100"},
        {T::CurrentAmount, 150, 300, "150"},
        {T::CurrentAmountAndMaxAmount, 150, 300, "150/300"},
        {T::CurrentPercentage, 450, 300, "150%"}, // above the maximum reads above 100
        {T::CurrentPercentage, 1, 3, "33%"},      // truncated
        {T::CurrentAmountAndMaxAmount, 12000, 30000, "12000/30000"},
        {T::CurrentPercentage, 5, 0, "0%"}, // no maximum: nothing meaningless
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProgressBarView::FormatText(c.Type, c.Current, c.Max), c.Text);
    }
}

TEST_F(WorldPopUpTest, WithoutTheFlagTouchesInPlayShowNoTestPopUps) {
    EXPECT_EQ(PlayerController::Instance->GetSceneObject().GetComponent<TestPoolWorldUI>(), nullptr);
    StartRun();
    // The same six touches as in the test with the flag on, so the two results differ only through
    // the flag.
    TouchTimes(6);
    EXPECT_EQ(Active(PoolType::WorldUIImageAndText) + Active(PoolType::WorldUIObject) +
                  Active(PoolType::WorldUIProgressBar),
              0);
}

// The flag must be set before the base constructor launches the scene, so it is passed up from
// here and not set inside the test.
class TestPopUpsTest : public WorldPopUpTest {
protected:
    TestPopUpsTest() : WorldPopUpTest(true) {}
};

TEST_F(TestPopUpsTest, TheTestComponentOnThePlayerRunsAProgressBarCycleAndPopUps) {
    auto* tester = PlayerController::Instance->GetSceneObject().GetComponent<TestPoolWorldUI>();
    ASSERT_NE(tester, nullptr);
    StartRun();
    tester->TakeProgressBar();
    ASSERT_NE(tester->Bar(), nullptr);
    // The cycle is driven by direct calls first, which makes it predictable: taken at 300, halved
    // to 150 by the update, then given back so that no bar is left active.
    EXPECT_EQ(tester->Bar()->CurrentBarAmount(), 300);
    tester->UpdateProgressBar();
    EXPECT_EQ(tester->Bar()->CurrentBarAmount(), 150);
    tester->ReturnProgressBar();
    EXPECT_EQ(Active(PoolType::WorldUIProgressBar), 0);
    // Touches while playing pick one of the three actions.
    TouchTimes(6);
    // Which action a touch picks is not fixed, so the test asks only for some trace of them. The
    // cycle step is added to the sum because a bar that has moved on in its cycle counts as well
    // as a visible object.
    EXPECT_GT(Active(PoolType::WorldUIImageAndText) + Active(PoolType::WorldUIObject) +
                  Active(PoolType::WorldUIProgressBar) + tester->CycleStep(),
              0);
}
} // namespace
