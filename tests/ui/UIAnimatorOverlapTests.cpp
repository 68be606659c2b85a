// A screen's show and hide animations replace each other: a hide that starts while the show
// still plays ends with the screen hidden (and the other way round).
#include "ui/UiTestSupport.h"

namespace {
class UIAnimatorOverlapTest : public ScreensFixture {};

TEST_F(UIAnimatorOverlapTest, LeavingAScreenWhileItStillOpensLeavesItClosed) {
    C().DisplayUIMainMenu();
    Step(2); // the main menu is still growing in
    C().DisplayUIOptions();
    StepSeconds(0.5f);
    SceneObject* menu = SceneObject::Find("UI Main Menu")->GetChild(0);
    SceneObject* options = SceneObject::Find("UI Options")->GetChild(0);
    EXPECT_FLOAT_EQ(menu->GetTransform().LocalScale().x, 0.0f);
    EXPECT_FLOAT_EQ(options->GetTransform().LocalScale().x, 1.0f);
    // And back at once: the options close while they open, the menu opens while it closes.
    C().UIHide();
    Step(2);
    C().DisplayUIOptions();
    Step(2);
    C().UIHide();
    StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(options->GetTransform().LocalScale().x, 0.0f);
    EXPECT_FLOAT_EQ(menu->GetTransform().LocalScale().x, 1.0f);
}
} // namespace
