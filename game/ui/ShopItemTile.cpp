#include "game/ui/ShopItemTile.h"

#include "api/ui/Canvas.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/SharedProgressStore.h"
#include "game/framework/timing/TimerService.h"
#include "game/levels/elements/market/MarketCatalogue.h"
#include "game/ui/ItemSelectScreen.h"
#include "game/ui/MarketScreen.h"
#include "game/ui/ItemCatalogue.h"
#include "game/ui/UIManager.h"
#include "packages/ui-toolkit/core/Image.h"
#include "packages/ui-toolkit/core/Text.h"

using RederEngine::Object;

void ShopItemTile::Setup(Ref<MarketScreen> owner, Ref<MarketCatalogue> goods, Ref<ItemKey> key)
{
    screen = owner;
    catalogue = goods;
    item = key;
    Ref<ItemCatalogue> visuals = ItemSelectScreen::get_Catalogue();
    Ref<System::Array<RederEngine::Sprite>> sprites = visuals ? visuals->GetItems(key->kind) : nullptr;
    if (Object::OperatorBool(icon) && sprites && key->id >= 0 && key->id < sprites->get_Length())
        icon->SetSprite((*sprites)[key->id]);
    owned = MarketScreen::GetRecord()->Owns(key->kind, key->id);
    if (Object::OperatorBool(priceText))
    {
        priceText->get_gameObject()->SetActive(!owned);
        if (!owned)
            priceText->SetText(Str(std::to_string(goods->GetPrice(key)).c_str()));
    }
    if (Object::OperatorBool(ownedMarker))
        ownedMarker->SetActive(owned);
    Highlight(false, false);
}

void ShopItemTile::Highlight(bool on, bool animate)
{
    if (highlightFade)
        highlightFade->Stop();
    highlightFade = nullptr;
    const float target = on ? 1.0f : 0.0f;
    Ref<UIManager> manager = Object::OperatorBool(screen) ? screen->manager : nullptr;
    if (!animate || !Object::OperatorBool(highlight) || !Object::OperatorBool(manager))
    {
        SetHighlightAlpha(target);
        return;
    }
    const float from = highlight->get_alpha();
    Ref<ShopItemTile> self = this;
    highlightFade = manager->get_Timers()->Add(kHighlightSeconds, System::ActionOf<float>::FromLambda([self, from, target](float t) {
        self->SetHighlightAlpha(from + (target - from) * t);
    }), nullptr);
}

void ShopItemTile::SetHighlightAlpha(float alpha)
{
    if (Object::OperatorBool(highlight))
        highlight->set_alpha(alpha);
}

void ShopItemTile::RequestBuy()
{
    if (screen->Buy(catalogue, item))
        screen->PlayClip(confirmClip, nullptr, nullptr, animation);
}

void ShopItemTile::OnClicked()
{
    screen->OnTileClicked(this);
}

REDER_CLASS_BEGIN(ShopItemTile, "", "ShopItemTile")
    REDER_FIELD(screen);
    REDER_FIELD(catalogue);
    REDER_FIELD(item);
    REDER_FIELD(owned);
    REDER_FIELD(icon);
    REDER_FIELD(priceText);
    REDER_FIELD(ownedMarker);
    REDER_FIELD(highlight);
    REDER_FIELD(animation);
    REDER_FIELD(confirmClip);
    REDER_FIELD_ACCESS(highlightFade, kFieldPrivate);
    REDER_METHOD(Setup);
    REDER_METHOD(Highlight);
    REDER_METHOD(RequestBuy);
    REDER_METHOD(OnClicked);
    REDER_METHOD(get_Item);
    REDER_METHOD(get_Owned);
REDER_CLASS_END()
