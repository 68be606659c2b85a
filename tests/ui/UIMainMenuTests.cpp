// The main menu's cross-promotion button: the first menu of a launch waits for its game to
// load, however long that takes; later menus show it at once; leaving the menu hides it.
#include "platform/engine/Tween.h"
#include "support/Harness.h"
#include "ui/UIScreens.h"

namespace {
class MainMenuPromotionTest : public Harness {
protected:
    MainMenuPromotionTest() {
        TweenManager::Get().Clear();
        UIController::Instance.Reset();
    }
    ~MainMenuPromotionTest() override { TweenManager::Get().Clear(); }
};

TEST_F(MainMenuPromotionTest, TheFirstMenuWaitsForTheGameToLoadLaterOnesShowItAtOnce) {
    auto* menu = SceneObject::Create("Menu")->AddComponent<UIMainMenu>();
    bool loaded = false;
    int shown = 0, hidden = 0;
    menu->SetCrossPromotion({[&] { return loaded; }, [&] { ++shown; }, [&] { ++hidden; }});
    Step();
    menu->Display(false);
    EXPECT_FALSE(menu->FirstTimeMainMenuDisplayed());
    StepSeconds(3.0f); // a slow feed
    EXPECT_EQ(shown, 0);
    loaded = true;
    StepSeconds(0.15f);
    EXPECT_EQ(shown, 1);
    StepSeconds(1.0f);
    EXPECT_EQ(shown, 1); // the wait has ended
    menu->Hide(false);
    EXPECT_EQ(hidden, 1);
    menu->Display(false);
    EXPECT_EQ(shown, 2);
}
} // namespace
