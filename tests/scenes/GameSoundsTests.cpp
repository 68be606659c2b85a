// What the player hears in the menus, through the real game scene with its mix rendered:
// one click a tap, a claim's sound once a coin with the counters quiet under it, the coin
// counters' ticks where nothing else sounds, and the loudest moments below full scale.
#include "audio/AudioController.h"
#include "core/GameController.h"
#include "platform/audio/Audio.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "progression/MissionFixture.h"
#include "ui/UIShop.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
using SE = AudioController::SoundEffectType;
using Anim = Mission::CoinAnimationType;

class GameSoundsTest : public MissionSceneTest {
protected:
    GameSoundsTest() {
        EXPECT_TRUE(AudioOutput::OpenLoopback(Rate));
        SoundEffectSinkForTests = [this](SE type) { heard.push_back(type); };
        Launch();
    }
    ~GameSoundsTest() override {
        SoundEffectSinkForTests = nullptr;
        engine.Clear();
        AudioOutput::Close();
    }
    // Steps `seconds` at 60 frames a second and mixes each frame's sound; the loudest
    // sample of the mix (1 is full scale).
    float Listen(float seconds) {
        float peak = 0.0f;
        std::vector<float> mix(2 * Rate / 60);
        for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i) {
            Step();
            AudioOutput::RenderLoopback(mix.data(), Rate / 60);
            for (float s : mix) {
                peak = std::max(peak, std::abs(s));
            }
        }
        return peak;
    }
    // Lets what is sounding (the frames stepped without mixing left it waiting) die away,
    // and forgets it: the music plays on.
    void Quiet() {
        Listen(3.0f);
        heard.clear();
    }
    int Heard(SE type) const { return static_cast<int>(std::count(heard.begin(), heard.end(), type)); }
    // A ready row brought into the claim band, claimed with `animation` and `reward` coins.
    void Claim(int row, Anim animation, int reward) {
        RectTransform* content = Screen().MissionScrollRect()->Content();
        content->SetAnchoredPosition({content->AnchoredPosition().x, 70.0f * static_cast<float>(row)});
        Data(row).RewardAmount = reward;
        Row(row).SetAnimation(animation, 0.4f);
        Quiet();
        Row(row).ClaimReward();
    }

    static constexpr int Rate = 44100;
    std::vector<SE> heard;
};

// Below this the mix keeps a little headroom: nothing clips on any output.
constexpr float Loudest = 0.9f;

TEST_F(GameSoundsTest, AShopCardClicksOnceAndAPurchaseTicksAsTheWalletCountsDown) {
    Screens().DisplayUIShop();
    const std::vector<ShopItem*>& cards = Screens().UIShop()->ShopItems();
    struct Case {
        const char* Name;
        int Coins, Card;
        int Ticks; // at least
        UI Then;
    };
    const Case cases[] = {
        {"a purchase", 100, 1, 2, UI::Shop},    // 25 coins counted down over 0.2 s
        {"too few coins", 10, 2, 0, UI::Info},  // the message clicks as it opens
        {"the item worn", 100, 0, 0, UI::Shop}, // nothing to do: a click all the same
        {"an item to put on", 100, 1, 0, UI::Shop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        GameController::Instance->SetCoin(c.Coins, 0.0f);
        Quiet();
        cards[static_cast<std::size_t>(c.Card)]->InteractItem();
        const float peak = Listen(0.6f);
        EXPECT_EQ(Heard(SE::ButtonClick), 1);
        EXPECT_GE(Heard(SE::CoinDestroy), c.Ticks);
        EXPECT_EQ(static_cast<int>(heard.size()), 1 + Heard(SE::CoinDestroy));
        EXPECT_LT(peak, Loudest);
        EXPECT_EQ(Screens().ActiveUI(), c.Then);
        if (c.Then == UI::Info) {
            Screens().UIHide();
            Listen(0.5f);
        }
    }
}

TEST_F(GameSoundsTest, AClaimSoundsOnceACoinWhileTheCountersCountWithoutTicks) {
    struct Case {
        Anim Animation;
        int Reward;
        int ClaimSounds; // one a coin icon, at most 20
    };
    const Case cases[] = {
        {Anim::SlideToCoinIcon, 5, 5},
        {Anim::RisingCoin, 5, 5},
        {Anim::SlideToCoinIcon, 100, 20}, // the loudest claim: 20 sounds 0.02 s apart
        {Anim::OnlyText, 10, 0},          // no icons: the counters tick instead
    };
    CompleteMissions(4);
    OpenMissions();
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "animation " << static_cast<int>(c.Animation) << ", reward " << c.Reward);
        Claim(row++, c.Animation, c.Reward);
        const float peak = Listen(1.5f);
        EXPECT_EQ(Heard(SE::MissionClaim), c.ClaimSounds);
        if (c.ClaimSounds > 0) {
            EXPECT_EQ(static_cast<int>(heard.size()), c.ClaimSounds);
        } else {
            EXPECT_GE(Heard(SE::CoinDestroy), 2);
            EXPECT_EQ(static_cast<int>(heard.size()), Heard(SE::CoinDestroy));
        }
        EXPECT_LT(peak, Loudest);
    }
}

} // namespace
