// The shop's custom display: each offered item as a scene object of its own in the world,
// the one of the current page shown while the shop is open.
#include "core/AssetController.h"
#include "core/SaveGameController.h"
#include "core/WorldController.h"
#include "platform/engine/Tween.h"
#include "platform/ui/Image.h"
#include "support/Harness.h"
#include "ui/UIScrollRectSnapScroll.h"
#include "ui/UIShop.h"
#include "world/PlayerController.h"

namespace {
// Sets up a shop in custom display mode: a save, three offered items in an asset, a world root for
// their objects and a pager holding one card. No frame runs until everything is wired, and the
// test reads the result through shop_ and worldRoot.
class CustomShopTest : public Harness {
protected:
    CustomShopTest() {
        TweenManager::Get().Clear();
        Input::SetScreen(480, 320, 0.0f);
        // The controllers are reached through static Instance handles that outlive a test, so they
        // are cleared before this fixture adds its own.
        SaveGameController::Instance.Reset();
        AssetController::Instance.Reset();
        WorldController::Instance.Reset();
        UIController::Instance.Reset();
        PlayerController::Instance.Reset();
        SceneObject::Create("Save")->AddComponent<SaveGameController>();
        auto shop = std::make_shared<ShopItemAsset>();
        // Each row is told apart by k: the third is titled Look 3, costs 20 and stands at x = 2.
        // The template adds nothing, since only names, positions and visibility are checked.
        for (int k = 0; k < 3; ++k) {
            ShopItemData row;
            row.Title = "Look " + std::to_string(k + 1);
            row.Price = 10 * k;
            row.ObjectPosition = {static_cast<float>(k), 2.0f, 0.0f};
            row.ObjectTemplate = MakeTemplate("Look", [](SceneObject&) {});
            shop->ShopItemDictionary.Add(static_cast<ShopItemType>(k), std::move(row));
        }
        AssetController::Assets assets;
        assets.ShopItemAsset = shop;
        SceneObject::Create("Assets")->AddComponent<AssetController>(assets);
        // Kept in the fixture so the test can look for the container the shop adds beneath it.
        worldRoot = SceneObject::Create("World");
        WorldController::Settings ws;
        ws.WorldTransform = Ref<SceneObject>(worldRoot);
        SceneObject::Create("World Controller")->AddComponent<WorldController>(ws);

        RectTransform* canvas = RectTransform::CreateStretched("Canvas", nullptr);
        canvas->GetSceneObject().AddComponent<Canvas>();
        RectTransform* screen = RectTransform::CreateStretched("UI Shop", &canvas->GetSceneObject());
        RectTransform* view = RectTransform::CreateStretched("Pager", &screen->GetSceneObject());
        auto* scroll = view->GetSceneObject().AddComponent<ScrollRect>();
        scroll->Vertical = false;
        RectTransform* content = RectTransform::Create("Content", &view->GetSceneObject());
        scroll->SetContent(content);
        TemplatePtr card = MakeTemplate("Shop Item (1)", [](SceneObject& o) {
            o.AddComponent<RectTransform>()->SetSizeDelta({480, 320});
            o.AddComponent<ShopItem>();
            RectTransform::Create("Item Image", &o)->GetSceneObject().AddComponent<Image>();
        });
        // The only card placed by hand; the shop brings the count up to three.
        SceneObject::Instantiate(card, &content->GetSceneObject(), "Shop Item (1)");
        view->GetSceneObject().AddComponent<UIScrollRectSnapScroll>();
        UIShop::Settings s;
        s.ShopItemContainer = Ref<SceneObject>(&content->GetSceneObject());
        s.ShopItemDisplay = UIShop::ShopItemDisplayType::Custom;
        s.LastShopItemType = ShopItemType::ShopItem3;
        // Added last, once the asset, the world root, the pager and the first card are in place.
        shop_ = screen->GetSceneObject().AddComponent<UIShop>(std::move(s));
        Step();
    }
    ~CustomShopTest() override { TweenManager::Get().Clear(); }
    // One flag per custom item, in page order. A missing object reads as false just like a hidden
    // one, so it is the container's child count that shows the objects exist.
    std::vector<bool> Shown() const {
        std::vector<bool> shown;
        for (SceneObject* o : shop_->CustomShopItems()) {
            shown.push_back(o && o->ActiveSelf());
        }
        return shown;
    }
    SceneObject* worldRoot = nullptr;
    UIShop* shop_ = nullptr;
};

TEST_F(CustomShopTest, OnlyTheCurrentPagesItemStandsInTheWorldWhileTheShopIsOpen) {
    ASSERT_EQ(shop_->ShopItems().size(), 3u); // one card cloned per offered item
    SceneObject* container = worldRoot->FindChild("UI Shop Item Custom Container");
    ASSERT_NE(container, nullptr);
    // An assertion rather than an expectation, because GetChild(2) below needs a third child.
    ASSERT_EQ(container->ChildCount(), 3u);
    EXPECT_EQ(container->GetChild(2)->Name(), "Shop Item (3)");
    EXPECT_FLOAT_EQ(container->GetChild(2)->GetTransform().Position().x, 2.0f);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false}));
    for (ShopItem* card : shop_->ShopItems()) {
        EXPECT_FALSE(card->ItemImage()->GetSceneObject().ActiveSelf()); // the world shows the item instead
    }
    // No frame runs from here to the end, so Display and Hide must take effect within the call
    // itself.
    shop_->Display(false);
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false}));
    // The jump is followed by an explicit refresh, after which item 2 is on and item 0 is off.
    shop_->Pager()->SetPageNoAnimation(2);
    shop_->DisplayCustomShopItem();
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, true}));
    shop_->Hide(false);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(shop_->Pager()->CurrentPage(), 0); // back on the first page for next time
}
} // namespace
