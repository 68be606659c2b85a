/*
 * Fills the shop's cards, turns taps on them into purchases or outfit changes, and passes the worn
 * item on to the player. Cards hold no shop state beyond their index: they read price and text
 * from the item table, and ownership and the equipped item from the save record, which UIShop
 * changes in place. A tap travels from the card through UIController to UIShop::InteractItem,
 * which updates the record, then the cards, then the player. Awake must run before Start, because
 * it trims the item range and collects the cards that Start and the refresh methods walk over.
 */
#include "ui/UIShop.h"

#include "core/AssetController.h"
#include "core/GameController.h"
#include "core/SaveGameController.h"
#include "core/WorldController.h"
#include "diagnostics/Debug.h"
#include "ui/UIController.h"
#include "ui/UIInfo.h"
#include "ui/UIScrollRectSnapScroll.h"
#include "world/PlayerController.h"

#include <string>

namespace {
// Returns a pointer to the save controller's own record, so a write through it changes the live
// data at once but reaches storage only with a later save. Null when there is no save controller.
SaveGameData* Record() {
    SaveGameController* save = SaveGameController::Instance.Get();
    return save ? &save->SaveGameData() : nullptr;
}

// Looks up an item's table row, giving null for a missing controller, an index outside 0 to
// ShopItemTypeCount - 1, or an absent key. The range test comes before the cast, so a stray number
// never becomes a key.
const ShopItemData* Row(int index) {
    AssetController* assets = AssetController::Instance.Get();
    if (!assets || index < 0 || index >= ShopItemTypeCount) {
        return nullptr;
    }
    const auto& table = assets->ShopItemAsset().ShopItemDictionary;
    const auto key = static_cast<ShopItemType>(index);
    return table.Contains(key) ? &table.Get(key) : nullptr;
}

// A missing child and a child without the wanted component both end as an empty Ref, which is why
// the users of these parts test Get() before touching them.
template <typename T> Ref<T> Part(SceneObject& card, std::string_view name) {
    SceneObject* o = card.FindInChildren(name);
    return Ref<T>(o ? o->GetComponent<T>() : nullptr);
}
} // namespace

// --- ShopItem -----------------------------------------------------------------------------

void ShopItem::Awake() {
    SceneObject& card = GetSceneObject();
    _titleText = Part<Text>(card, "Title");
    _itemImage = Part<::Image>(card, "Item Image");
    _secondItemImage = Part<::Image>(card, "Second Item Image");
    _priceText = Part<Text>(card, "Price Text");
    _itemInfoText = Part<Text>(card, "Item Info Text");
    // Read once on waking: moving the card among its siblings later does not change which item it
    // sells.
    _index = card.SiblingIndex();
    // Nothing to show until the card is filled from its row.
    for (::Image* image : {_itemImage.Get(), _secondItemImage.Get()}) {
        if (image) {
            image->SetAlpha(0.0f);
        }
    }
}

void ShopItem::InteractItem() {
    UIController* ui = UIController::Instance.Get();
    if (::UIShop* shop = ui ? ui->UIShop() : nullptr) {
        shop->InteractItem(_index);
    }
}

void ShopItem::UpdateDisplay() {
    const ShopItemData* row = Row(_index);
    if (!row) {
        return;
    }
    if (Text* t = _titleText.Get()) {
        t->SetText(row->Title);
    }
    // Both images share the one sprite; a Picture of "claw" would load "art/claw.svg". A null
    // sprite also drives the alpha to 0 below.
    SpritePtr picture = row->Picture.empty() ? nullptr : Sprite::FromFile("art/" + row->Picture + ".svg");
    for (::Image* image : {_itemImage.Get(), _secondItemImage.Get()}) {
        if (image) {
            image->SetSprite(picture);
            image->SetAlpha(picture ? 1.0f : 0.0f); // no blank square for a row without a picture
        }
    }
    if (Text* t = _priceText.Get()) {
        t->SetText(std::to_string(row->Price));
    }
}

void ShopItem::UpdateItemInfoDisplay() {
    SaveGameData* d = Record();
    // The record's array can be shorter than the index, so its size is checked before the
    // ownership flag is read.
    if (!d || _index < 0 || _index >= static_cast<int>(d->OwnShopItemArray.size())) {
        return;
    }
    SceneObject* priceDisplay = nullptr;
    if (Text* price = _priceText.Get()) {
        priceDisplay = price->GetSceneObject().Parent();
    }
    Text* info = _itemInfoText.Get();
    if (d->OwnShopItemArray[static_cast<std::size_t>(_index)]) {
        if (priceDisplay) {
            priceDisplay->SetActive(false);
        }
        // An owned item has no price to show, so the label alone tells worn from merely owned; the
        // purchase branch has to switch the price display back on, since a card can be refreshed
        // in either state.
        if (info) {
            info->SetText(_index == d->CurrentEquippedShopItem ? _equippedConstant : _tapToEquipConstant);
        }
    } else {
        if (priceDisplay) {
            priceDisplay->SetActive(true);
        }
        if (info) {
            info->SetText(_tapToPurchaseConstant);
        }
    }
}

// --- UIShop -------------------------------------------------------------------------------

void UIShop::SetSettings(Settings settings) {
    _shopItemContainerTransform = settings.ShopItemContainer;
    _shopItemDisplay = settings.ShopItemDisplay;
    _lastShopItemType = settings.LastShopItemType;
}

void UIShop::Awake() {
    UIScreen::Awake();
    // Only items with a row can be offered: stop at the first one missing.
    if (AssetController* assets = AssetController::Instance.Get()) {
        const auto& table = assets->ShopItemAsset().ShopItemDictionary;
        // With rows for keys 0 to 2 and none for 3, the loop stops at k = 3, logs that 3 items are
        // offered and lowers the last type to 2. Later loops and range checks use this lowered
        // value.
        for (int k = 0; k <= static_cast<int>(_lastShopItemType); ++k) {
            if (!table.Contains(static_cast<ShopItemType>(k))) {
                Debug::LogWarning("UIShop - the shop table has no row for ShopItem" + std::to_string(k + 1) +
                                  ": the shop offers " + std::to_string(k) + " items");
                _lastShopItemType = static_cast<ShopItemType>(std::max(0, k - 1));
                break;
            }
        }
    }
    SceneObject* container = _shopItemContainerTransform.Get();
    if (!container) {
        Debug::LogWarning("UIShop - no card container: the shop has no cards");
        return;
    }
    // Cloning happens only when the container holds a single card; a container that already has
    // several children keeps them as they are.
    if (container->ChildCount() == 1 && container->GetChild(0)->GetComponent<ShopItem>()) {
        SceneObject* card = container->GetChild(0);
        // Clone names count from 1 and the template is card 1, so the loop starts at 2: a last
        // type of 3 adds clones 2, 3 and 4, making four cards.
        for (int n = 2; n <= static_cast<int>(_lastShopItemType) + 1; ++n) {
            SceneObject::Clone(card, container, "Shop Item (" + std::to_string(n) + ")");
        }
    }
    _shopItemArray.clear();
    // Collected in sibling order, because PreferredFocus uses the pager's page number as an index
    // into this array.
    for (SceneObject* child : container->Children()) {
        if (auto* item = child->GetComponent<ShopItem>()) {
            _shopItemArray.push_back(item);
        }
    }
}

void UIShop::Start() {
    _uiScrollRectSnapScroll = GetSceneObject().GetComponentInChildren<UIScrollRectSnapScroll>(true);
    if (_shopItemDisplay == ShopItemDisplayType::Custom) {
        WorldController* world = WorldController::Instance.Get();
        SceneObject* root = world ? world->WorldTransform() : nullptr;
        SceneObject* customContainer = SceneObject::Create("UI Shop Item Custom Container", root);
        customContainer->SetAsLastSibling();
        _customShopItemArray.clear();
        for (int k = 0; k <= static_cast<int>(_lastShopItemType); ++k) {
            const ShopItemData* row = Row(k);
            SceneObject* object = row && row->ObjectTemplate
                                      ? SceneObject::Instantiate(row->ObjectTemplate, customContainer,
                                                                 "Shop Item (" + std::to_string(k + 1) + ")")
                                      : nullptr;
            if (object) {
                object->GetTransform().SetPosition(row->ObjectPosition);
                object->SetActive(false);
            } else {
                Debug::LogWarning("UIShop - ShopItem" + std::to_string(k + 1) +
                                  " has no scene object for the custom display");
            }
            // A null entry is stored as well, so that position k keeps meaning item k; skipping it
            // would shift later items onto the wrong page.
            _customShopItemArray.push_back(object);
        }
        for (ShopItem* card : _shopItemArray) {
            // Deactivates the object rather than its alpha, since UpdateDisplay sets the alpha
            // back to 1 for a row with a picture.
            if (::Image* picture = card->ItemImage()) {
                picture->GetSceneObject().SetActive(false);
            }
        }
    }
    // Runs after Awake has settled the item range, which decides whether the stored item still
    // counts as offered.
    EquipShopItem();
}

void UIShop::Display(bool bg) {
    ContractDisplay(bg);
    // Comes after the contract call because UpdateAllDisplay skips cards that are not active in
    // the hierarchy.
    UpdateAllDisplay();
}

void UIShop::Hide(bool bg) {
    ContractHide(bg);
    if (UIScrollRectSnapScroll* pager = _uiScrollRectSnapScroll) {
        // Going back to page 0 makes the next opening start at the first card, and at the first
        // custom object, which is picked by page.
        pager->SetPageNoAnimation(0);
        pager->ButtonPageCheck();
    }
    HideAllCustomShopItem();
}

void UIShop::UpdateAllDisplay() {
    for (ShopItem* card : _shopItemArray) {
        if (card->GetSceneObject().ActiveInHierarchy()) {
            card->UpdateDisplay();
            card->UpdateItemInfoDisplay();
        }
    }
    EquipShopItem();
    DisplayCustomShopItem();
}

void UIShop::UpdateItemInfoDisplay() {
    for (ShopItem* card : _shopItemArray) {
        if (card->GetSceneObject().ActiveInHierarchy()) {
            card->UpdateItemInfoDisplay();
        }
    }
}

void UIShop::InteractItem(int index) {
    SaveGameData* d = Record();
    // The upper limit is the last offered type, not the table's size, so items beyond the trimmed
    // range cannot be bought or worn.
    if (!d || index < 0 || index > static_cast<int>(_lastShopItemType)) {
        return;
    }
    const ShopItemData* row = Row(index);
    if (!row) {
        return;
    }
    const auto slot = static_cast<std::size_t>(index);
    // A card is a button like any other and clicks, except when the tap opens the
    // failed-purchase message: that clicks as it opens, and one click is enough.
    if (d->OwnShopItemArray[slot] || d->Coin >= row->Price) {
        PlayButtonClick();
    }
    if (!d->OwnShopItemArray[slot]) {
        // Exactly enough is enough: at a price of 100, 100 coins buy the item and 99 open the
        // message and leave the record untouched.
        if (d->Coin < row->Price) {
            UIController* ui = UIController::Instance.Get();
            if (::UIInfo* info = ui ? ui->UIInfo() : nullptr) {
                info->FailedShopItemPurchase();
            }
            return;
        }
        // Set before the coins are taken, so that the save which follows the payment holds both
        // changes.
        d->OwnShopItemArray[slot] = true;
        if (GameController* game = GameController::Instance.Get()) {
            game->RemoveCoin(row->Price, 0.2f); // saves the record, ownership included
        } else if (SaveGameController* save = SaveGameController::Instance.Get()) {
            // Without a game controller the price is deducted here directly, and both changes are
            // in the record before SaveGame.
            d->Coin -= row->Price;
            save->SaveGame();
        }
        UpdateItemInfoDisplay();
        // Leaves before the equip step: the card now reads "TAP TO EQUIP" and wearing the item
        // takes a second tap.
        return;
    }
    if (d->CurrentEquippedShopItem != index) {
        // Must be written before the calls below, as the labels and EquipShopItem both read the
        // choice from the record.
        d->CurrentEquippedShopItem = index;
        if (SaveGameController* save = SaveGameController::Instance.Get()) {
            save->SaveGame();
        }
        UpdateItemInfoDisplay();
        EquipShopItem();
    }
}

void UIShop::EquipShopItem() {
    // A worn item that the shop no longer offers (or that is not owned) goes back to the
    // first look.
    if (SaveGameData* d = Record()) {
        const int item = d->CurrentEquippedShopItem;
        // The order matters: the range tests shield the array access at the end from a negative or
        // too large stored index.
        const bool offered = item >= 0 && item <= static_cast<int>(_lastShopItemType) && Row(item) &&
                             d->OwnShopItemArray[static_cast<std::size_t>(item)];
        if (!offered) {
            Debug::LogWarning("UIShop - the equipped item " + std::to_string(item) +
                              " is not on offer: wearing the first look");
            d->CurrentEquippedShopItem = 0;
            // Marking item 0 as owned lets the fallback pass the ownership test on the next call.
            d->OwnShopItemArray[0] = true;
        }
    }
    if (PlayerController* player = PlayerController::Instance.Get()) {
        player->EquipShopItem();
    }
}

void UIShop::DisplayCustomShopItem() {
    if (_shopItemDisplay != ShopItemDisplayType::Custom) {
        return;
    }
    HideAllCustomShopItem();
    // Without a pager, page 0 stands in, so the first item's object is shown.
    const int page = _uiScrollRectSnapScroll ? _uiScrollRectSnapScroll->CurrentPage() : 0;
    if (page >= 0 && page < static_cast<int>(_customShopItemArray.size())) {
        if (SceneObject* object = _customShopItemArray[static_cast<std::size_t>(page)]) {
            object->SetActive(true);
        }
    }
}

void UIShop::HideAllCustomShopItem() {
    if (_shopItemDisplay != ShopItemDisplayType::Custom) {
        return;
    }
    for (SceneObject* object : _customShopItemArray) {
        if (object) {
            object->SetActive(false);
        }
    }
}

SceneObject* UIShop::PreferredFocus() const {
    const int page = _uiScrollRectSnapScroll ? _uiScrollRectSnapScroll->CurrentPage() : 0;
    // An out-of-range page, or a card whose Selectable FirstNavigable turns down, falls through to
    // the base screen's choice.
    if (page >= 0 && static_cast<std::size_t>(page) < _shopItemArray.size()) {
        if (SceneObject* card = FirstNavigable({_shopItemArray[static_cast<std::size_t>(page)]
                                                    ->GetSceneObject()
                                                    .GetComponent<Selectable>()})) {
            return card;
        }
    }
    return UIScreen::PreferredFocus();
}
