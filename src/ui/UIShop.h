#pragma once
// The shop: claw looks for the creature, bought with coins, one card per page in the
// snap-scroll pager. A tap on a card buys its item when it is not owned and the coins
// suffice (it is not equipped by buying), equips it when it is owned, and does nothing when
// it is already worn. Ownership and the equipped item live in the save record.
//
// At creation the card container's one card is cloned so that there is one card per
// offered item, ShopItem1 to LastShopItemType (the table's rows must cover them; the shop
// offers fewer items, with a log line, where rows are missing). With the Custom display the
// cards' pictures are hidden and the item of the current page is shown as a scene object
// of its own in the world, under WorldController's WorldTransform.
#include "core/DataAssets.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/UIScreen.h"

#include <vector>

class UIScrollRectSnapScroll;

// One card. Its parts are found by name among its descendants when it wakes: "Title",
// "Item Image", "Second Item Image", "Price Text" (its parent is the price display),
// "Item Info Text". Its index (its item) is its place among its siblings.
class ShopItem : public Component {
public:
    static constexpr const char* _equippedConstant = "EQUIPPED";
    static constexpr const char* _tapToEquipConstant = "TAP TO EQUIP";
    static constexpr const char* _tapToPurchaseConstant = "TAP TO PURCHASE";

    void Awake() override;
    // The card's button.
    void InteractItem();
    void UpdateDisplay();
    void UpdateItemInfoDisplay();

    int Index() const { return _index; }
    ::Image* ItemImage() const { return _itemImage.Get(); }
    Text* ItemInfoText() const { return _itemInfoText.Get(); }
    Text* PriceText() const { return _priceText.Get(); }
    Text* TitleText() const { return _titleText.Get(); }

private:
    Ref<Text> _titleText;
    Ref<::Image> _itemImage;
    Ref<::Image> _secondItemImage;
    Ref<Text> _priceText;
    Ref<Text> _itemInfoText;
    int _index = 0;
};

class UIShop : public UIScreen {
public:
    using ShopItemDisplayType = ShopItemData::ShopItemDisplayType;

    struct Settings {
        // The pager's content, holding the card template as its one child.
        Ref<SceneObject> ShopItemContainer;
        ShopItemDisplayType ShopItemDisplay = ShopItemDisplayType::Default;
        ShopItemType LastShopItemType = ShopItemType::ShopItem2;
    };

    UIShop() = default;
    explicit UIShop(Settings settings) { SetSettings(std::move(settings)); }
    // Editor-set values, given before the screen wakes.
    void SetSettings(Settings settings);

    UIController::UIType ScreenType() const override { return UIController::UIType::Shop; }
    void Awake() override;
    void Start() override;
    void Display(bool bg) override;
    void Hide(bool bg) override;

    void InteractItem(int index);
    // The creature wears the stored look (at start, after a change, after a reset).
    void EquipShopItem();
    void UpdateAllDisplay();
    void UpdateItemInfoDisplay();
    void DisplayCustomShopItem();
    void HideAllCustomShopItem();

    ShopItemDisplayType ShopItemDisplay() const { return _shopItemDisplay; }
    ShopItemType LastShopItemType() const { return _lastShopItemType; }
    const std::vector<ShopItem*>& ShopItems() const { return _shopItemArray; }
    const std::vector<SceneObject*>& CustomShopItems() const { return _customShopItemArray; }
    UIScrollRectSnapScroll* Pager() const { return _uiScrollRectSnapScroll; }
    // Keys and pads start on the card shown (left and right then turn the pages).
    SceneObject* PreferredFocus() const override;

private:
    Ref<SceneObject> _shopItemContainerTransform;
    UIScrollRectSnapScroll* _uiScrollRectSnapScroll = nullptr;
    ShopItemDisplayType _shopItemDisplay = ShopItemDisplayType::Default;
    ShopItemType _lastShopItemType = ShopItemType::ShopItem2;
    std::vector<ShopItem*> _shopItemArray;
    std::vector<SceneObject*> _customShopItemArray;
};
