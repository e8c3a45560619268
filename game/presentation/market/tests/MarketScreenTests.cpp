// The market screen as the UI manager opens it: which goods it lists, what they cost and how
// buying pays, refuses and re-equips.
#include <gtest/gtest.h>
#include "api/animation/Animation.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/services/audio/SoundKit.h"
#include "game/session/progress/SharedProgressStore.h"
#include "game/session/config/GameConfig.h"
#include "game/services/input/tests/InputDouble.h"
#include "game/presentation/market/MarketCatalogue.h"
#include "game/tests/SceneDouble.h"
#include "game/presentation/screens/ItemSelectScreen.h"
#include "game/characters/hero/ItemCatalogue.h"
#include "game/session/context/AssetRegistry.h"
#include "game/session/interfaces/SocialService.h"
#include "game/director/social/OfflineSocialPlatform.h"
#include "game/services/platform/tests/SocialDouble.h"
#include "game/presentation/market/MarketScreen.h"
#include "game/presentation/market/ShopItemTile.h"
#include "game/presentation/hud/UIManager.h"
#include "packages/ui-toolkit/core/Button.h"
#include "game/presentation/hud/tests/UiDouble.h"
#include "platform/linux/incontrol/InControl.h"

namespace
{
namespace RE = RederEngine;
constexpr uint32_t kRefuseSound = 71;
constexpr uint32_t kPurchaseSound = 72;

class MarketScreenTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { GameTests::InstallUiDouble(); }
    void SetUp() override
    {
        GameTests::ResetUiManagerWorld();
        StaticsOf<MarketScreen>() = {};
        GameConfig::get_Instance()->marketSlots = 4;
        GameConfig::get_Instance()->marketLimit = 5;
        record = New<SharedProgressRecord>();
        record->set_Changed(false);
        StaticsOf<MarketScreen>().record = record;

        manager = New<RE::GameObject>(Str("UI"))->AddComponent<UIManager>();
        screen = manager->unlockPanel;
        screen->tilePrefab = New<RE::GameObject>(Str("tile"))->AddComponent<ShopItemTile>();
        screen->soundRefuse = kRefuseSound;
        screen->soundPurchase = kPurchaseSound;
        manager->SetShown(true);
        catalogue = MakeCatalogue();
        GameTests::TakeEngineCalls();
    }
    void TearDown() override
    {
        AssetRegistry::ClearCache();
        StaticsOf<MarketScreen>() = {};
        StaticsOf<GameConfig>().instance = nullptr;
        GameTests::ResetUiDouble();
        GameTests::ResetScene();
    }
    void SetCoins(int32_t coins)
    {
        record->collectedTotal = coins;
        record->spent = 0;
    }
    // Six goods in this order, of which (0, 0) and (1, 0) are owned from the start; (0, 2) is
    // priced twice and (1, 1) not at all.
    static Ref<MarketCatalogue> MakeCatalogue()
    {
        Ref<MarketCatalogue> made = Cast<MarketCatalogue>(RE::ScriptableObject::CreateInstance(RE::TypeOfClass<MarketCatalogue>()));
        const int32_t goods[6][2] = {{0, 0}, {0, 1}, {1, 0}, {0, 2}, {1, 1}, {1, 2}};
        made->items = System::Array<ItemKey>::New(6);
        for (int32_t i = 0; i < 6; ++i)
            (*made->items)[i] = ItemKey::Make(goods[i][0], goods[i][1]);
        const int32_t prices[5][3] = {{0, 0, 400}, {0, 1, 100}, {0, 2, 50}, {1, 2, 30}, {0, 2, 70}};
        made->priceTable = Cast<ItemPriceTable>(RE::ScriptableObject::CreateInstance(RE::TypeOfClass<ItemPriceTable>()));
        made->priceTable->entries = System::Array<PriceEntry>::New(5);
        for (int32_t i = 0; i < 5; ++i)
        {
            Ref<PriceEntry> entry = New<PriceEntry>();
            entry->kind = prices[i][0];
            entry->id = prices[i][1];
            entry->price = prices[i][2];
            (*made->priceTable->entries)[i] = entry;
        }
        made->priceTable->Build();
        return made;
    }
    std::vector<std::pair<int32_t, int32_t>> Listed()
    {
        std::vector<std::pair<int32_t, int32_t>> listed;
        for (int32_t i = 0; i < screen->shown->get_Count(); ++i)
            listed.emplace_back(screen->shown->get_Item(i)->kind, screen->shown->get_Item(i)->id);
        return listed;
    }
    int32_t ActiveTiles()
    {
        int32_t active = 0;
        for (int32_t i = 0; i < screen->tiles->get_Count(); ++i)
            active += screen->tiles->get_Item(i)->get_gameObject()->get_activeSelf() ? 1 : 0;
        return active;
    }
    static std::vector<uint32_t> TakePosts()
    {
        std::vector<uint32_t> posts;
        Ref<System::Collections::Generic::List<uint32_t>> list = StaticsOf<AkSoundEngine>().postedEvents;
        for (int32_t i = 0; list && i < list->get_Count(); ++i)
            posts.push_back((*list)[i]);
        if (list)
            list->Clear();
        return posts;
    }
    bool Buy(int32_t kind, int32_t id) { return screen->Buy(catalogue, ItemKey::Make(kind, id)); }

    Ref<SharedProgressRecord> record;
    Ref<UIManager> manager;
    Ref<MarketScreen> screen;
    Ref<MarketCatalogue> catalogue;
};

using Goods = std::vector<std::pair<int32_t, int32_t>>;

TEST_F(MarketScreenTest, OwnedGoodsFillOnlyTheSlotsThatUnownedGoodsLeaveUpToTheLimit)
{
    manager->ShowUnlockPanel(catalogue, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(Listed(), (Goods{{0, 1}, {0, 2}, {1, 1}, {1, 2}})) << "4 unowned goods fill the 4 slots";
    EXPECT_EQ(ActiveTiles(), 4);

    GameConfig::get_Instance()->marketSlots = 6;
    screen->Open(catalogue, {0.0f, 0.0f, 0.0f});
    EXPECT_EQ(Listed(), (Goods{{0, 0}, {0, 1}, {1, 0}, {0, 2}, {1, 1}})) << "2 owned goods in catalogue order, cut at the limit";
    EXPECT_EQ(ActiveTiles(), 5);
    EXPECT_FALSE(screen->tiles->get_Item(1)->get_Owned());
    EXPECT_TRUE(screen->tiles->get_Item(2)->get_Owned());

    GameConfig::get_Instance()->marketSlots = 4;
    screen->Open(catalogue, {0.0f, 0.0f, 0.0f});
    EXPECT_EQ(ActiveTiles(), 4) << "the tile left over from the last opening is hidden";
}

TEST_F(MarketScreenTest, PricesComeFromTheLaterEntryAndAMissingOneIsFree)
{
    EXPECT_EQ(catalogue->GetPrice(ItemKey::Make(0, 2)), 70);
    EXPECT_EQ(catalogue->GetPrice(ItemKey::Make(1, 1)), 0);
    EXPECT_EQ(ItemPriceTable::Key(3, 1), 97);

    SetCoins(10);
    EXPECT_TRUE(Buy(1, 1));
    EXPECT_EQ(record->get_Available(), 10) << "nothing spent on a free good";
    EXPECT_TRUE(record->Owns(1, 1));
    EXPECT_EQ(record->GetSelected(1), 1);
}

TEST_F(MarketScreenTest, BuyingPaysUnlocksEquipsAndRefusesWhatThePlayerCannotAfford)
{
    SetCoins(99);
    EXPECT_FALSE(Buy(0, 1));
    EXPECT_FALSE(record->Owns(0, 1));
    EXPECT_EQ(TakePosts(), std::vector<uint32_t>{kRefuseSound});

    SetCoins(100);
    EXPECT_TRUE(Buy(0, 1));
    EXPECT_EQ(record->get_Available(), 0) << "coins equal to the price buy and leave none";
    EXPECT_TRUE(record->Owns(0, 1));
    EXPECT_EQ(record->GetSelected(0), 1);
    EXPECT_EQ(TakePosts(), std::vector<uint32_t>{kPurchaseSound});
}

TEST_F(MarketScreenTest, ASecondItemOfAKindRevealsTheManagersItemButton)
{
    StaticsOf<ItemSelectScreen>().record = record;
    Ref<RE::GameObject> button = New<RE::GameObject>(Str("ItemButton"));
    manager->itemSelectButton = button->AddComponent<RE::UI::Button>();
    button->SetActive(false);
    SetCoins(100);
    ASSERT_EQ(record->GetOwned(0)->get_Count(), 1);
    EXPECT_TRUE(Buy(0, 1));
    EXPECT_TRUE(button->get_activeSelf());
}

TEST_F(MarketScreenTest, AnOwnedGoodIsEquippedAgainForFreeWhateverTheCoins)
{
    record->SetSelected(0, 2);
    SetCoins(0);
    EXPECT_TRUE(Buy(0, 0)) << "priced 400, owned from the start";
    EXPECT_EQ(record->GetSelected(0), 0);
    EXPECT_EQ(record->get_Available(), 0);
    EXPECT_EQ(TakePosts(), std::vector<uint32_t>{});
}

TEST_F(MarketScreenTest, BuyingIsRefusedWhileTheOpenClipRuns)
{
    screen->animation = screen->get_gameObject()->AddComponent<RE::Animation>();
    screen->openClip = Str("open");
    GameTests::Clip().length = 1.0f;
    SetCoins(500);
    manager->ShowUnlockPanel(catalogue, 0.0f, 0.0f, 0.0f);
    EXPECT_FALSE(screen->get_IsIdle());
    EXPECT_FALSE(Buy(1, 2));

    GameTests::Input().unscaledDeltaTime = 1.1f;
    manager->Update();
    EXPECT_TRUE(screen->get_IsIdle());
    EXPECT_TRUE(Buy(1, 2));
    EXPECT_EQ(record->get_Available(), 470);
}

TEST_F(MarketScreenTest, SelectingATileShowsTheDetailsAndWhetherItCanBeBought)
{
    screen->details = New<RE::GameObject>(Str("details"));
    screen->buyableChanged = New<MarketFlagEvent>();
    std::vector<bool> buyable;
    screen->buyableChanged->AddCallback(RE::Events::RederAction1<bool>::FromLambda([&buyable](bool b) { buyable.push_back(b); }));
    GameConfig::get_Instance()->marketSlots = 6;
    manager->ShowUnlockPanel(catalogue, 0.0f, 0.0f, 0.0f);
    EXPECT_FALSE(screen->details->get_activeSelf()) << "nothing is selected on opening";

    screen->tiles->get_Item(0)->Select();
    screen->tiles->get_Item(0)->Select();
    screen->tiles->get_Item(1)->Select();
    EXPECT_TRUE(screen->details->get_activeSelf());
    EXPECT_EQ(buyable, (std::vector<bool>{false, true})) << "selecting the selected tile again does nothing";

    // The bought tile's success message plays on its own animation.
    Ref<ShopItemTile> bought = screen->tiles->get_Item(1);
    bought->successMessage = Str("bought");
    bought->successExtra = bought->get_gameObject()->AddComponent<RE::Animation>();
    SetCoins(100);
    screen->OnBuyPressed();
    EXPECT_TRUE(record->Owns(0, 1));
    EXPECT_EQ(GameTests::Clip().played, "bought");
}

TEST_F(MarketScreenTest, ClosingReportsToTheManagerOnceTheCloseClipEnds)
{
    manager->ShowUnlockPanel(catalogue, 0.0f, 0.0f, 0.0f);
    ASSERT_EQ(manager->get_State(), UIManager::kUnlockPanel);
    manager->Back();
    EXPECT_EQ(manager->get_State(), UIManager::kClosed);
    EXPECT_FALSE(screen->get_gameObject()->get_activeSelf());
}

TEST_F(MarketScreenTest, APurchaseReportsTheShareOwnedOfEachKind)
{
    // Four items of kind 0 and eight of kind 1 in the catalogue of visuals.
    Ref<ItemCatalogue> visuals = RE::ScriptableObject::CreateInstanceGeneric<ItemCatalogue>();
    visuals->icons0 = System::Array<RE::Sprite>::New(4);
    visuals->icons1 = System::Array<RE::Sprite>::New(8);
    (*StaticsOf<AssetRegistry>().slots)[ItemSelectScreen::kCatalogueSlot] = visuals;
    SocialService::get_Instance()->InitWith(New<RecordingBackend>(New<OfflineUser>(Str("tester"))));
    RecordingBackend::Reports().clear();
    SetCoins(100);
    EXPECT_TRUE(Buy(0, 1));
    // Reported in percent under the platform's id of each kind's achievement.
    const std::vector<std::string> expected{std::string(MarketScreen::kThrowGearAchievement) + " 50", std::string(MarketScreen::kPoundGearAchievement) + " 12.5"};
    const std::vector<std::string>& reports = RecordingBackend::Reports();
    ASSERT_EQ(reports.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(reports[i].size() >= expected[i].size() && reports[i].compare(reports[i].size() - expected[i].size(), expected[i].size(), expected[i]) == 0) << reports[i];
    RecordingBackend::Reports().clear();
    EXPECT_TRUE(Buy(0, 1)) << "owned: equipped again";
    EXPECT_TRUE(RecordingBackend::Reports().empty()) << "re-equipping reports nothing";
}
} // namespace
