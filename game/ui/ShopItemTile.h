// ShopItemTile: one good in the market screen's row: its picture, its price or the owned marker,
// and a highlight while it is the selected one. Buying goes through the screen, which answers
// whether the purchase went through; the tile then plays its own confirmation.
#pragma once
#include "api/core/MonoBehaviour.h"

namespace RederEngine
{
class Animation;
class CanvasGroup;
namespace UI
{
class Image;
class Text;
} // namespace UI
} // namespace RederEngine
class ItemKey;
class MarketCatalogue;
class MarketScreen;
class TimerEntry;

class ShopItemTile final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ShopItemTile, RederEngine::MonoBehaviour);
    static constexpr float kHighlightSeconds = 0.3f;

    void Setup(Ref<MarketScreen> owner, Ref<MarketCatalogue> goods, Ref<ItemKey> key);
    void Highlight(bool on, bool animate);
    void RequestBuy();
    void OnClicked();
    Ref<ItemKey> get_Item() { return item; }
    bool get_Owned() { return owned; }

    Ref<MarketScreen> screen;
    Ref<MarketCatalogue> catalogue;
    Ref<ItemKey> item;
    bool owned;
    Ref<RederEngine::UI::Image> icon;
    Ref<RederEngine::UI::Text> priceText;
    Ref<RederEngine::GameObject> ownedMarker;
    Ref<RederEngine::CanvasGroup> highlight;
    Ref<RederEngine::Animation> animation;
    Ref<System::String> confirmClip;
    Ref<TimerEntry> highlightFade;

private:
    void SetHighlightAlpha(float alpha);
};
