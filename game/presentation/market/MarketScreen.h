// MarketScreen: where the player spends collected coins on hero equipment. It flies out of the
// keeper's bubble with a row of item tiles, shows the selected item's name and description, the
// coins and a buy button. Buying pays, unlocks, equips, saves and reports collection progress;
// an item the player owns is equipped again for free.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/RederEvent.h"
#include "api/core/math/Vector3.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"

namespace RederEngine
{
class Animation;
class AnimationCurve;
class Canvas;
class RectTransform;
namespace UI
{
class Text;
}
} // namespace RederEngine
class ItemKey;
class MarketCatalogue;
class SharedProgressRecord;
class ShopItemTile;
class UIManager;

// The screen's one-argument events: the selected item's texts, and whether it can be bought.
class MarketTextEvent final : public RederEngine::Events::RederEvent1<System::String>
{
    REDER_CLASS(MarketTextEvent, RederEngine::Events::RederEvent1<System::String>);
};

class MarketFlagEvent final : public RederEngine::Events::RederEvent1<bool>
{
    REDER_CLASS(MarketFlagEvent, RederEngine::Events::RederEvent1<bool>);
};

class MarketScreen : public RederEngine::MonoBehaviour
{
    REDER_CLASS(MarketScreen, RederEngine::MonoBehaviour);
    static constexpr int32_t kInitialTiles = 5;
    static constexpr const char* kPricePrefix = "-";
    static constexpr const char* kThrowGearAchievement = "market_throw_gear";
    static constexpr const char* kPoundGearAchievement = "market_pound_gear";

    struct Statics
    {
        // The record worked on when no game director runs.
        Ref<SharedProgressRecord> record;
    };

    void Init(Ref<UIManager> uiManager);
    // Lists the catalogue's goods for the player and remembers where the panel flies out from.
    void Open(Ref<MarketCatalogue> catalogue, RederEngine::Vector3 sourcePosition);
    void ShowAnimated();
    void Close();
    void Select(Ref<ShopItemTile> tile, bool animate);
    void OnTileClicked(Ref<ShopItemTile> tile);
    void OnBuyPressed();
    bool Buy(Ref<MarketCatalogue> catalogue, Ref<ItemKey> item);
    bool get_IsIdle() { return !busy; }
    // Through the UI manager's unscaled timers; without a manager or a clip it completes at once.
    void PlayClip(Ref<System::String> clip, Ref<System::ActionOf<float>> progress, Ref<System::Action> completion,
                  Ref<RederEngine::Animation> clipAnimation);

    static Ref<SharedProgressRecord> GetRecord();
    static void SaveRecord(const Ref<SharedProgressRecord>& record);
    static void PlaySound(uint32_t sound, const Ref<RederEngine::Component>& component);
    static void HideObject(const Ref<RederEngine::Component>& component);
    static void Equip(const Ref<ItemKey>& item, const Ref<SharedProgressRecord>& record);

    Ref<RederEngine::Canvas> canvas;
    Ref<RederEngine::RectTransform> panel;
    Ref<RederEngine::AnimationCurve> openCurve;
    Ref<System::Action> onClosed;
    int32_t shownCount;
    Ref<ShopItemTile> tilePrefab;
    Ref<System::Collections::Generic::List<ShopItemTile>> tiles;
    Ref<RederEngine::Animation> animation;
    Ref<System::String> closeClip;
    Ref<System::String> openClip;
    Ref<System::String> refuseClip;
    Ref<System::String> purchaseClip;
    Ref<UIManager> manager;
    bool busy;
    Ref<RederEngine::UI::Text> coinsText;
    Ref<RederEngine::UI::Text> priceFlyer;
    RederEngine::Vector3 source;
    Ref<MarketTextEvent> nameChanged;
    Ref<MarketTextEvent> descriptionChanged;
    Ref<MarketFlagEvent> buyableChanged;
    Ref<RederEngine::GameObject> details;
    Ref<ShopItemTile> selected;
    Ref<System::Collections::Generic::List<ItemKey>> shown;
    uint32_t soundOpen;
    uint32_t soundClose;
    uint32_t soundSelect;
    uint32_t soundPurchase;
    uint32_t soundRefuse;

private:
    void MakeTilesUpTo(int32_t count);
    void StepOpen(float t);
    void ReportCollection(const Ref<SharedProgressRecord>& record);
};
