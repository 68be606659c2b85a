// A quick change of mind: a screen hidden while its show animation still runs ends hidden,
// and one shown again while its hide runs ends shown (the newest transition rules).
#include "ui/UiTestSupport.h"

namespace {
class UIAnimatorTest : public ScreensFixture {};

TEST_F(UIAnimatorTest, TheNewestTransitionRules) {
    RectTransform* menu = RectOf(Find("UI Main Menu", "Panel"));
    C().DisplayUIMainMenu();
    Step(); // the show (0.14 s) has only begun
    C().DisplayUIGame();
    Settle();
    EXPECT_EQ(menu->LocalScale(), glm::vec3(0.0f)); // hidden, not left up by the show

    RectTransform* pause = RectOf(Find("UI Pause", "Panel"));
    C().DisplayUIPause();
    Settle();
    C().UIHide();
    Step(); // the hide (0.09 s) has begun
    C().DisplayUIPause();
    Settle();
    EXPECT_EQ(pause->LocalScale(), glm::vec3(1.0f));
    EXPECT_EQ(C().ActiveUI(), T::Pause);
}
} // namespace
