#include "game/presentation/market/ShopItemTile.h"

#include <string>
#include "api/ui/Canvas.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/presentation/market/MarketCatalogue.h"
#include "game/presentation/screens/ItemSelectScreen.h"
#include "game/presentation/market/MarketScreen.h"
#include "game/characters/hero/ItemCatalogue.h"
#include "game/presentation/hud/UIManager.h"
#include "packages/ui-toolkit/core/Graphic.h"
#include "packages/ui-toolkit/core/Text.h"
#include "api/animation/Animation.h"
#include "game/framework/timing/TimerService.h"
#include "game/session/progress/SharedProgressStore.h"

using RederEngine::Object;

void ShopItemTile::ctor()
{
    onItemShown = New<ShopItemShownEvent>();
    highlightAlpha = 1.0f;
    onSelected = New<ShopItemSelectedEvent>();
}

void ShopItemTile::Show(Ref<MarketScreen> owner, Ref<MarketCatalogue> goods, Ref<ItemKey> key)
{
    screen = owner;
    catalogue = goods;
    item = key;
    owned = MarketScreen::GetRecord()->Owns(key->kind, key->id);
    // The item catalogue of the asset registry holds the display object of each item.
    Ref<ItemCatalogue> items = ItemSelectScreen::get_Catalogue();
    Ref<System::Array<RederEngine::Sprite>> sprites = items ? items->GetItems(key->kind) : nullptr;
    Ref<RederEngine::Sprite> display = sprites && key->id >= 0 && key->id < sprites->get_Length() ? (*sprites)[key->id] : nullptr;
    if (onItemShown)
        onItemShown->Invoke(display);
    if (Object::OperatorBool(pricePanel))
    {
        pricePanel->get_gameObject()->SetActive(!owned);
        if (!owned)
            pricePanel->set_alpha(1.0f);
    }
    if (!owned && Object::OperatorBool(priceText))
        priceText->SetText(Str(std::to_string(goods->GetPrice(key)).c_str()));
    if (Object::OperatorBool(ownedMarker))
        ownedMarker->get_gameObject()->SetActive(owned);
    SetHighlight(false, false);
}

void ShopItemTile::SetHighlight(bool on, bool animated)
{
    if (highlightFade)
        highlightFade->Stop();
    highlightFade = nullptr;
    const float target = on ? highlightAlpha : 0.0f;
    Ref<UIManager> manager = Object::OperatorBool(screen) ? screen->manager : nullptr;
    if (!animated || !Object::OperatorBool(manager))
    {
        SetHighlightAlpha(target);
        return;
    }
    const float from = on ? 0.0f : highlightAlpha;
    Ref<ShopItemTile> self = this;
    highlightFade = manager->get_Timers()->Add(kHighlightSeconds, System::ActionOf<float>::FromLambda([self, from, target](float t) {
        self->SetHighlightAlpha(from + (target - from) * t);
    }), nullptr);
}

void ShopItemTile::SetHighlightAlpha(float alpha)
{
    if (!Object::OperatorBool(highlight))
        return;
    RederEngine::Color color = highlight->GetColor();
    color.a = alpha;
    highlight->SetColor(color);
}

void ShopItemTile::Select()
{
    if (onSelected)
        onSelected->Invoke(Ref<ShopItemTile>(this));
}

void ShopItemTile::Buy()
{
    if (screen->Buy(catalogue, item))
        screen->PlayClip(successMessage, nullptr, nullptr, successExtra);
}

REDER_CLASS_BEGIN(ShopItemShownEvent, "", "ShopItemShownEvent")
    d.Flags(kTypeAttributeSerializable);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ShopItemSelectedEvent, "", "ShopItemSelectedEvent")
    d.Flags(kTypeAttributeSerializable);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ShopItemTile, "", "ShopItemTile")
    REDER_CONSTRUCTOR(void());
    REDER_FIELD(successMessage);
    REDER_FIELD(successExtra);
    REDER_FIELD(highlight);
    REDER_FIELD(screen);
    REDER_FIELD(item);
    REDER_FIELD(catalogue);
    REDER_FIELD(pricePanel);
    REDER_FIELD(ownedMarker);
    REDER_FIELD(priceText);
    REDER_FIELD(onItemShown);
    REDER_FIELD(highlightAlpha);
    REDER_FIELD(onSelected);
    REDER_FIELD(owned);
    REDER_FIELD_ACCESS(highlightFade, kFieldPrivate);
    REDER_METHOD(Show);
    REDER_METHOD(SetHighlight);
    REDER_METHOD(Select);
    REDER_METHOD(Buy);
    REDER_METHOD(get_Item);
    REDER_METHOD(get_Owned);
REDER_CLASS_END()
