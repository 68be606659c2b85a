// The path animator as a tutorial page uses it: steps with their delays, moves and picture
// swaps, looping or once.
#include "animators/UIRectAnchoredPositionAnimator.h"
#include "platform/engine/Tween.h"
#include "platform/ui/Image.h"
#include "support/Harness.h"

namespace {
class PathAnimatorTest : public Harness {
protected:
    PathAnimatorTest() { TweenManager::Get().Clear(); }
    ~PathAnimatorTest() override { TweenManager::Get().Clear(); }

    RectTransform* Marker(glm::vec2 at) {
        return RectTransform::Create("Marker", root, {0.5f, 0.5f}, {0.5f, 0.5f}, at, {0, 0});
    }
    UIRectAnchoredPositionAnimator* Build(std::vector<UIRectAnchoredPositionAnimatorData> steps,
                                          bool repeat) {
        UIRectAnchoredPositionAnimator::Settings s;
        s.Steps = std::move(steps);
        s.Repeat = repeat;
        mover = RectTransform::Create("Mover", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10});
        auto* a = mover->GetSceneObject().AddComponent<UIRectAnchoredPositionAnimator>(std::move(s));
        Step();
        return a;
    }
    UIRectAnchoredPositionAnimatorData StepTo(RectTransform* marker, float delay, float duration) {
        UIRectAnchoredPositionAnimatorData d;
        d.Position = Ref<RectTransform>(marker);
        d.DelayUntilStart = delay;
        d.Duration = duration;
        return d;
    }
    SceneObject* root = SceneObject::Create("Root");
    RectTransform* mover = nullptr;
};

TEST_F(PathAnimatorTest, OneRepeatingStepWaitsThenMovesAndStaysThereOnLaterPasses) {
    root->AddComponent<RectTransform>();
    RectTransform* target = Marker({100, 0});
    auto* a = Build({StepTo(target, 0.5f, 1.0f)}, true);
    a->StartAnimation();
    EXPECT_FLOAT_EQ(a->PassLength(), 1.5f);
    StepSeconds(0.4f);
    EXPECT_FLOAT_EQ(mover->AnchoredPosition().x, 0.0f); // still in its delay
    StepSeconds(0.6f);
    EXPECT_GT(mover->AnchoredPosition().x, 30.0f); // half way through the linear move
    EXPECT_LT(mover->AnchoredPosition().x, 70.0f);
    StepSeconds(0.65f); // (a pass's tweens start on the frame after it is built)
    EXPECT_NEAR(mover->AnchoredPosition().x, 100.0f, 0.01f);
    StepSeconds(2.0f); // later passes move to the same place: no motion
    EXPECT_NEAR(mover->AnchoredPosition().x, 100.0f, 0.01f);
    EXPECT_TRUE(a->Animating());
}

TEST_F(PathAnimatorTest, PictureAndColourChangeExactlyWhenTheStepsMoveBeginsOnEveryPass) {
    root->AddComponent<RectTransform>();
    RectTransform* home = Marker({0, 0});
    RectTransform* away = Marker({50, 0});
    RectTransform::Create("Picture", root);
    auto* image = root->FindChild("Picture")->AddComponent<Image>();
    SpritePtr pressed = Sprite::FromFile("art/finger_press.svg");
    SpritePtr lifted = Sprite::FromFile("art/finger.svg");
    auto press = StepTo(away, 0.5f, 0.5f);
    press.ChangeImageOnStart = true;
    press.Image = Ref<Image>(image);
    press.SpriteOnStart = pressed;
    press.ColorOnStart = Color(1, 0, 0, 1);
    auto lift = StepTo(home, 0.5f, 0.5f);
    lift.ChangeImageOnStart = true;
    lift.Image = Ref<Image>(image);
    lift.SpriteOnStart = lifted;
    auto* a = Build({press, lift}, true);
    a->StartAnimation();
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        StepSeconds(0.42f);
        EXPECT_NE(image->GetSprite(), pressed); // not before the delay has run out
        StepSeconds(0.16f);
        EXPECT_EQ(image->GetSprite(), pressed);
        EXPECT_EQ(image->GetColor(), Color(1, 0, 0, 1));
        StepSeconds(0.84f); // 1.42 s: the second step's delay still runs
        EXPECT_EQ(image->GetSprite(), pressed);
        StepSeconds(0.16f);
        EXPECT_EQ(image->GetSprite(), lifted);
        EXPECT_EQ(image->GetColor(), Color::White());
        StepSeconds(0.42f); // the rest of the 2 s pass
    }
}

TEST_F(PathAnimatorTest, WithoutRepeatOnePassThenBackAtTheFirstMarkerAndStopPutsItThereAtOnce) {
    root->AddComponent<RectTransform>();
    RectTransform* first = Marker({10, 0});
    RectTransform* second = Marker({60, 40});
    auto* a = Build({StepTo(first, 0.0f, 0.2f), StepTo(second, 0.0f, 0.3f)}, false);
    a->StartAnimation();
    StepSeconds(0.4f);
    EXPECT_GT(mover->AnchoredPosition().x, 15.0f); // on its way to the second marker
    StepSeconds(0.3f);
    EXPECT_FALSE(a->Animating());
    EXPECT_NEAR(mover->AnchoredPosition().x, 10.0f, 0.01f);
    EXPECT_NEAR(mover->AnchoredPosition().y, 0.0f, 0.01f);

    // Started again: markers moved since are read when the pass is built; a stop mid-way
    // jumps back at once.
    second->SetAnchoredPosition({-80, 0});
    a->StartAnimation();
    StepSeconds(0.4f);
    EXPECT_LT(mover->AnchoredPosition().x, 0.0f);
    a->StopAnimation();
    EXPECT_NEAR(mover->AnchoredPosition().x, 10.0f, 0.01f);
    StepSeconds(0.5f);
    EXPECT_NEAR(mover->AnchoredPosition().x, 10.0f, 0.01f);
}
} // namespace
