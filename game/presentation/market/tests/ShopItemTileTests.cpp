// The market's item tile over the UI toolkit's graphics: what it shows for an owned and an unowned
// good, its highlight at once and over the screen's timers, and selection.
#include <gtest/gtest.h>
#include <vector>
#include "api/core/GameObject.h"
#include "api/core/RectTransform.h"
#include "api/ui/Canvas.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/assembly/GameAssembly.h"
#include "game/framework/timing/TimerService.h"
#include "game/session/context/AssetRegistry.h"
#include "game/session/progress/SharedProgressStore.h"
#include "game/presentation/market/ItemPriceTable.h"
#include "game/presentation/market/MarketCatalogue.h"
#include "game/presentation/screens/ItemSelectScreen.h"
#include "game/presentation/market/MarketScreen.h"
#include "game/characters/hero/ItemCatalogue.h"
#include "game/presentation/market/ShopItemTile.h"
#include "game/presentation/hud/UIManager.h"
#include "packages/ui-toolkit/core/Image.h"
#include "packages/ui-toolkit/core/Text.h"
#include "packages/ui-toolkit/testing/ToolkitWorld.h"

namespace
{
namespace RE = RederEngine;

template<class T>
Ref<T> MakePart(const char* name)
{
    Ref<RE::GameObject> owner = New<RE::GameObject>(Str(name));
    owner->AddComponent<RE::RectTransform>();
    return owner->AddComponent<T>();
}

class ShopItemTileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ToolkitTesting::StartToolkitRuntime(kGameAssembly);
        m_World.Open(kGameAssembly.fileName);
        // The registry's item catalogue: item (1, 2) shows the second sprite of category 1.
        Ref<ItemCatalogue> items = RE::ScriptableObject::CreateInstanceGeneric<ItemCatalogue>();
        items->icons0 = System::Array<RE::Sprite>::New(1);
        items->icons1 = System::Array<RE::Sprite>::New(3);
        sprite = New<RE::Sprite>();
        (*items->icons1)[2] = sprite;
        (*StaticsOf<AssetRegistry>().slots)[ItemSelectScreen::kCatalogueSlot] = items;
        record = New<SharedProgressRecord>();
        StaticsOf<MarketScreen>().record = record;

        goods = RE::ScriptableObject::CreateInstanceGeneric<MarketCatalogue>();
        goods->priceTable = RE::ScriptableObject::CreateInstanceGeneric<ItemPriceTable>();
        goods->priceTable->entries = System::Array<PriceEntry>::New(1);
        (*goods->priceTable->entries)[0] = New<PriceEntry>();
        (*goods->priceTable->entries)[0]->kind = 1;
        (*goods->priceTable->entries)[0]->id = 2;
        (*goods->priceTable->entries)[0]->price = 250;
        goods->priceTable->Build();

        screen = New<RE::GameObject>(Str("Market"))->AddComponent<MarketScreen>();
        Ref<RE::GameObject> managerObject = New<RE::GameObject>(Str("UI"));
        managerObject->SetActive(false); // only its timers run here
        screen->manager = managerObject->AddComponent<UIManager>();
        tile = New<RE::GameObject>(Str("Tile"))->AddComponent<ShopItemTile>();
        tile->highlight = MakePart<RE::UI::Image>("Highlight");
        tile->pricePanel = MakePart<RE::CanvasGroup>("Price");
        tile->priceText = MakePart<RE::UI::Text>("PriceText");
        tile->ownedMarker = New<RE::GameObject>(Str("Owned"))->get_transform();
        tile->highlightAlpha = 0.8f;
        tile->onItemShown->AddCallback(RE::Events::RederAction1<RE::Sprite>::FromLambda([this](Ref<RE::Sprite> shown) { displays.push_back(shown.Get()); }));
    }
    void TearDown() override
    {
        StaticsOf<MarketScreen>() = {};
        AssetRegistry::ClearCache();
        m_World.Close();
    }
    float HighlightAlpha() { return tile->highlight->GetColor().a; }
    void Run(float seconds) { screen->manager->get_Timers()->Update(seconds); }

    ToolkitTesting::ToolkitWorld m_World;
    Ref<RE::Sprite> sprite;
    Ref<SharedProgressRecord> record;
    Ref<MarketCatalogue> goods;
    Ref<MarketScreen> screen;
    Ref<ShopItemTile> tile;
    std::vector<RE::Sprite*> displays;
};

TEST_F(ShopItemTileTest, ShowsThePriceOfAnUnownedGoodAndTheMarkerOfAnOwnedOne)
{
    for (bool own : {false, true})
    {
        if (own)
            record->AddOwned(1, 2);
        tile->pricePanel->set_alpha(0.0f);
        tile->SetHighlight(true, false);
        displays.clear();
        tile->Show(screen, goods, ItemKey::Make(1, 2));
        EXPECT_EQ(tile->get_Owned(), own);
        EXPECT_EQ(displays, std::vector<RE::Sprite*>{sprite.Get()}) << "the registry catalogue's display object";
        EXPECT_EQ(tile->pricePanel->get_gameObject()->get_activeSelf(), !own);
        EXPECT_EQ(tile->ownedMarker->get_gameObject()->get_activeSelf(), own);
        EXPECT_EQ(HighlightAlpha(), 0.0f) << "the highlight goes at once";
        if (!own)
        {
            EXPECT_EQ(tile->priceText->GetText()->ToUtf8(), "250");
            EXPECT_EQ(tile->pricePanel->get_alpha(), 1.0f);
        }
    }
    displays.clear();
    tile->Show(screen, goods, ItemKey::Make(0, 7));
    EXPECT_EQ(displays, std::vector<RE::Sprite*>{nullptr}) << "an item the catalogue lacks shows none";
}

TEST_F(ShopItemTileTest, TheHighlightFadesToItsAlphaOverThreeTenthsAndBackFromIt)
{
    tile->Show(screen, goods, ItemKey::Make(1, 2));
    tile->SetHighlight(true, true);
    Run(0.15f);
    EXPECT_NEAR(HighlightAlpha(), 0.4f, 1e-5f) << "from 0 up to highlightAlpha";
    Run(0.15f);
    EXPECT_NEAR(HighlightAlpha(), 0.8f, 1e-5f);
    tile->SetHighlight(false, true);
    Run(0.075f);
    EXPECT_NEAR(HighlightAlpha(), 0.6f, 1e-5f);
    tile->SetHighlight(true, false);
    EXPECT_EQ(HighlightAlpha(), 0.8f) << "at once, and the running fade is stopped";
    Run(0.3f);
    EXPECT_EQ(HighlightAlpha(), 0.8f);
}

TEST_F(ShopItemTileTest, SelectingTellsTheListenersWhichTile)
{
    std::vector<ShopItemTile*> heard;
    tile->onSelected->AddCallback(RE::Events::RederAction1<ShopItemTile>::FromLambda([&heard](Ref<ShopItemTile> t) { heard.push_back(t.Get()); }));
    tile->Select();
    EXPECT_EQ(heard, std::vector<ShopItemTile*>{tile.Get()});
}
} // namespace
