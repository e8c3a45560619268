// ShopItemTile: one good in the market screen's row: its picture (handed to onItemShown), its
// price panel or the owned marker, and a highlight while it is the selected one. Selecting tells
// onSelected; buying goes through the screen, which answers whether the purchase went through,
// and on success the screen shows the tile's success message.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/RederEvent.h"
#include "api/core/Sprite.h"

namespace RederEngine
{
class Animation;
class CanvasGroup;
namespace UI
{
class Graphic;
class Text;
} // namespace UI
} // namespace RederEngine
class ItemKey;
class MarketCatalogue;
class MarketScreen;
class ShopItemSelectedEvent;
class TimerEntry;

// The catalogue entry's display object of the shown item (none when the catalogue has no entry).
class ShopItemShownEvent final : public RederEngine::Events::RederEvent1<RederEngine::Sprite>
{
    REDER_CLASS(ShopItemShownEvent, RederEngine::Events::RederEvent1<RederEngine::Sprite>);
};

class ShopItemTile final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ShopItemTile, RederEngine::MonoBehaviour);
    static constexpr float kHighlightSeconds = 0.3f;

    void ctor();
    void Show(Ref<MarketScreen> owner, Ref<MarketCatalogue> goods, Ref<ItemKey> key);
    // At once, or over 0.3 s of the screen's timers from 0 up to highlightAlpha (or back down).
    void SetHighlight(bool on, bool animated);
    void Select();
    void Buy();
    Ref<ItemKey> get_Item() { return item; }
    bool get_Owned() { return owned; }

    // The screen's message after a purchase: the clip it plays, on this animation (none: the
    // screen's own).
    Ref<System::String> successMessage;
    Ref<RederEngine::Animation> successExtra;
    Ref<RederEngine::UI::Graphic> highlight;
    Ref<MarketScreen> screen;
    Ref<ItemKey> item;
    Ref<MarketCatalogue> catalogue;
    Ref<RederEngine::CanvasGroup> pricePanel;
    Ref<RederEngine::Component> ownedMarker;
    Ref<RederEngine::UI::Text> priceText;
    Ref<ShopItemShownEvent> onItemShown;
    float highlightAlpha;
    Ref<ShopItemSelectedEvent> onSelected;
    bool owned;
    Ref<TimerEntry> highlightFade;

private:
    void SetHighlightAlpha(float alpha);
};

class ShopItemSelectedEvent final : public RederEngine::Events::RederEvent1<ShopItemTile>
{
    REDER_CLASS(ShopItemSelectedEvent, RederEngine::Events::RederEvent1<ShopItemTile>);
};
