// A notched phone, as the browser page or the phone tells the game its safe area: the HUD,
// the joystick and the banner keep inside it, and move when the phone turns and the insets
// change; cards shown over a run stand above the banner.
#include "ads/AdController.h"
#include "input/InputController.h"
#include "input/TessikJoystick.h"
#include "platform/services/AdsService.h"
#include "scenes/GameSceneFixture.h"
#include "support/ScreenBoxes.h"

namespace {
using UI = UIController::UIType;

class SafeAreaLayoutTest : public GameSceneFixture {
protected:
    ~SafeAreaLayoutTest() override { Input::SetSafeArea({}); }
    SceneObject* Hud(const char* name) { return SceneObject::Find("UI Game")->FindInChildren(name); }
    // Everything of the HUD, the stick and the banner lies inside the safe area, and the
    // banner stands on its bottom edge.
    void ExpectInside(const SafeAreaInsets& in) {
        Step(3); // the insets and the ads canvas's new scale reach the layout within frames
        const float w = static_cast<float>(Input::ScreenWidth()),
                    h = static_cast<float>(Input::ScreenHeight());
        auto inside = [&](const ScreenBox& b, const char* what) {
            SCOPED_TRACE(what);
            EXPECT_GE(b.Min.x, in.Left - 0.5f);
            EXPECT_GE(b.Min.y, in.Bottom - 0.5f);
            EXPECT_LE(b.Max.x, w - in.Right + 0.5f);
            EXPECT_LE(b.Max.y, h - in.Top + 0.5f);
        };
        for (const char* part : {"Top Bar", "Pause Button", "Hearts", "Coins", "Mission Line"}) {
            inside(ScreenBoxOf(Hud(part)), part);
        }
        TessikJoystick* stick = InputController::Instance->Joystick(0);
        const glm::vec2 half = stick->BaseSize() * TessikJoystick::CanvasScaleFactor() * 0.5f;
        inside({stick->Center() - half, stick->Center() + half}, "the joystick");
        SceneObject* banner = SceneObject::Find("No Wifi Banner Advertisement");
        ASSERT_TRUE(banner && banner->ActiveInHierarchy());
        const ScreenBox b = ScreenBoxOf(banner);
        inside(b, "the banner");
        EXPECT_NEAR(b.Min.y, in.Bottom, 0.5f);
        // The joystick stands above the banner.
        EXPECT_GE(stick->Center().y - half.y, b.Max.y - 0.5f);
    }
};

TEST_F(SafeAreaLayoutTest, TheHudTheStickAndTheBannerKeepInsideTheSafeAreaAsThePhoneTurns) {
    AdsService::Options offline;
    offline.Offline = true; // the game's own banner
    AdsService::Get().Configure(offline);
    StartRun();
    const SafeAreaInsets upright{47, 0, 34, 0};
    Input::SetScreen(450, 1000, 160.0f);
    Input::SetSafeArea(upright);
    ExpectInside(upright);
    // Turned: the notch at the left, a home indicator below.
    const SafeAreaInsets lying{0, 0, 21, 47};
    Input::SetScreen(1000, 450, 160.0f);
    Input::SetSafeArea(lying);
    ExpectInside(lying);
}

TEST_F(SafeAreaLayoutTest, CardsShownOverARunStayAboveTheBanner) {
    AdsService::Options offline;
    offline.Offline = true;
    AdsService::Get().Configure(offline);
    Input::SetScreen(1000, 450, 160.0f); // a landscape phone, where the cards are tall
    Input::SetSafeArea({0, 47, 21, 47});
    StartRun();
    Screens().DisplayUIPause();
    StepSeconds(0.5f);
    ASSERT_EQ(Screens().ActiveUI(), UI::Pause);
    const ScreenBox card = ScreenBoxOf(SceneObject::Find("UI Pause")->FindInChildren("Card"));
    const ScreenBox banner = ScreenBoxOf(SceneObject::Find("No Wifi Banner Advertisement"));
    EXPECT_GE(card.Min.y, banner.Max.y);
    EXPECT_NEAR(UIController::ContentInsets().Bottom, 21.0f + AdController::Instance->ShownBannerHeight(),
                0.01f);
}

// Ads stand-ins are sized in density-independent pixels: where the screen does not tell its
// density, as a phone's (its shorter side about 360 of them), so they grow with the screen.
TEST(AdPixelsPerDpTest, ScreensThatDoNotTellTheirDensityCountAsAPhones) {
    Input::SetScreen(1080, 2400, 0.0f);
    EXPECT_FLOAT_EQ(AdPixelsPerDp(), 3.0f);
    Input::SetScreen(2400, 1080, 0.0f);
    EXPECT_FLOAT_EQ(AdPixelsPerDp(), 3.0f);
    Input::SetScreen(320, 480, 0.0f);
    EXPECT_FLOAT_EQ(AdPixelsPerDp(), 1.0f); // never below a pixel
    Input::SetScreen(1080, 2400, 420.0f);
    EXPECT_FLOAT_EQ(AdPixelsPerDp(), 420.0f / 160.0f);
    Input::SetScreen(540, 960, 0.0f);
}
} // namespace
