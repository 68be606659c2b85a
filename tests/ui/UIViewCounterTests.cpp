#include "core/SaveGameController.h"
#include "platform/ui/RectTransform.h"
#include "support/Harness.h"
#include "ui/UIViewCoin.h"
#include "ui/UIViewScore.h"

namespace {
class CounterTest : public Harness {
protected:
    CounterTest() {
        save = SceneObject::Create("Save")->AddComponent<SaveGameController>();
        auto* label = RectTransform::Create("Score", nullptr)->GetSceneObject().AddComponent<Text>();
        score = label->GetSceneObject().AddComponent<UIViewScore>();
        score->SetLabel(label);
        text = label;
        auto* coinLabel = RectTransform::Create("Coins", nullptr)->GetSceneObject().AddComponent<Text>();
        coins = coinLabel->GetSceneObject().AddComponent<UIViewCoin>();
        coins->SetLabel(coinLabel);
        coinText = coinLabel;
    }
    SaveGameController* save;
    UIViewScore* score;
    UIViewCoin* coins;
    Text* text;
    Text* coinText;
};

TEST_F(CounterTest, ShowsTheStoredValueFirstThenCountsToItOverTheDuration) {
    save->SaveGameData().Score = 1200;
    save->SaveGameData().Coin = 15;
    Step();
    EXPECT_EQ(text->GetText(), "1,200 m");
    EXPECT_EQ(coinText->GetText(), "15");

    save->SaveGameData().Score = 2200;
    score->UpdateScoreText(1.0f);
    StepSeconds(0.5f, 0.05f);
    // Half way through, truncated toward zero on the way.
    EXPECT_GT(score->Shown(), 1200);
    EXPECT_LT(score->Shown(), 2200);
    StepSeconds(0.6f, 0.05f);
    EXPECT_EQ(text->GetText(), "2,200 m");

    // A duration of 0 shows the target at once; a new update replaces a running count.
    save->SaveGameData().Coin = 40;
    coins->UpdateCoinText(5.0f);
    Step();
    save->SaveGameData().Coin = 41;
    coins->UpdateCoinText(0.0f);
    EXPECT_EQ(coinText->GetText(), "41");
}
} // namespace

namespace {
TEST_F(CounterTest, ACoinCountTicksAsItRunsAndAJumpIsSilent) {
    int ticks = 0;
    CoinCountTickSinkForTests = [&] { ++ticks; };
    Step();
    save->SaveGameData().Coin = 200;
    coins->UpdateCoinText(0.0f);
    EXPECT_EQ(ticks, 0);
    save->SaveGameData().Coin = 400;
    coins->UpdateCoinText(1.0f);
    StepSeconds(1.2f);
    // One tick per 0.08 s while the number moves, not one per frame.
    EXPECT_GE(ticks, 10);
    EXPECT_LE(ticks, 14);
    CoinCountTickSinkForTests = nullptr;
}

TEST_F(CounterTest, AnUpdateDuringACountGoesOnFromTheShownValueAndHoldsWhilePaused) {
    Step();
    save->SaveGameData().Coin = 100;
    coins->UpdateCoinText(1.0f);
    StepSeconds(0.5f, 0.05f);
    const int shown = coins->Shown();
    ASSERT_GT(shown, 20);
    ASSERT_LT(shown, 80);
    // Down to 10 over 0.25 s: the first step starts from the number on screen, no jump.
    save->SaveGameData().Coin = 10;
    coins->UpdateCoinText(0.25f);
    EXPECT_EQ(coins->Shown(), shown);
    EXPECT_EQ(coinText->GetText(), std::to_string(shown));
    // Game time stopped: the count stands still; resumed, it ends on the stored value.
    Time::SetTimeScale(0.0f);
    StepSeconds(1.0f, 0.05f);
    EXPECT_EQ(coins->Shown(), shown);
    Time::SetTimeScale(1.0f);
    StepSeconds(0.4f, 0.05f);
    EXPECT_EQ(coinText->GetText(), "10");
}
} // namespace
