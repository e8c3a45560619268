#include <vector>
// The level marker's counts and statistics, and the map screen host's open, close, level and
// review paths.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/characters/pose/PoseMeshRenderer.h"
#include "game/characters/pose/tests/PoseTestAssets.h"
#include "game/session/context/AssetRegistry.h"
#include "game/framework/utils/GameUtils.h"
#include "game/world/content/ContentLoader.h"
#include "game/session/config/GameConfig.h"
#include "game/session/config/LoadPlan.h"
#include "game/presentation/market/DownloadProgressIndicator.h"
#include "game/services/assets/tests/ContentDoubles.h"
#include "game/presentation/worldmap/MapScreenHost.h"
#include "game/presentation/screens/ScreenTransition.h"
#include "game/presentation/screens/LevelBook.h"
#include "game/presentation/screens/LevelBookPageView.h"
#include "game/session/interfaces/MessageDialog.h"
#include "game/session/progress/ProgressStore.h"
#include "game/world/content/WorldResourceSet.h"
#include "game/presentation/worldmap/tests/MapTestWorld.h"
#include "game/tests/GameTestSupport.h"
#include "game/tests/SceneDouble.h"
#include "game/services/input/tests/InputDouble.h"
#include "packages/ui-toolkit/core/Image.h"
#include "packages/ui-toolkit/core/Text.h"
#include "platform/linux/storekit/StoreKit.h"
#include "game/characters/pose/PoseRendererLink.h"
#include "game/presentation/worldmap/MapLevelMarker.h"
#include "game/presentation/worldmap/MarkerStatistic.h"
#include "game/session/levels/LevelDatabase.h"
#include "game/presentation/worldmap/Hud.h"
#include "game/presentation/worldmap/MapMarkerSlot.h"

namespace
{
using MapTests::MapTestWorld;

TEST(MapLevelMarker, CountsAndFractionsFollowTheRequiredShare)
{
    struct Case
    {
        int32_t total, count, required;
        bool full;
        float fraction;
    };
    for (const Case& c : {Case{0, 0, 1, false, 0.0f}, Case{10, 10, 10, true, 1.0f}, Case{10, 9, 10, false, 0.9f}, Case{20, 19, 19, true, 1.0f},
                          Case{10, 5, 10, false, 0.5f}, Case{3, 2, 3, false, 0.7f}, Case{10, 0, 10, false, 0.0f}})
    {
        MapTestWorld world({1});
        world.Begin(0, 0, false);
        Ref<MapLevelMarker> marker = world.Slot(0, 0)->marker;
        marker->total = c.total;
        marker->count = c.count;
        EXPECT_EQ(marker->get_RequiredCount(), c.required) << c.total << "/" << c.count;
        EXPECT_EQ(marker->get_IsFull(), c.full) << c.total << "/" << c.count;
        EXPECT_NEAR(marker->get_Fraction(), c.fraction, 1e-6f) << c.total << "/" << c.count;
    }
}

TEST(MapLevelMarker, AMissingStatisticShowsNoIconAndAnswersNaN)
{
    MapTestWorld world({1});
    world.Begin(0, 0, false);
    Ref<MapLevelMarker> marker = world.Slot(0, 0)->marker;
    EXPECT_TRUE(std::isnan(marker->LoadStatistics(world.values, world.At(0, 0))));
    EXPECT_EQ((*marker->icons)[0]->shownVariant, -1);
    EXPECT_FALSE((*marker->icons)[0]->get_Present());

    world.SetStatistic(0, 0, 2, 7.0f);
    EXPECT_EQ(marker->LoadStatistics(world.values, world.At(0, 0)), 7.0f);
    EXPECT_EQ((*marker->icons)[1]->shownVariant, 2) << "the entry's kind picks the variant";
    EXPECT_TRUE(marker->firstIconLit);
}

TEST(MapLevelMarker, TheMaskListTakesTheSetBitsZeroToFourOfTheRoundedValue)
{
    Ref<System::Collections::Generic::List<int32_t>> list = New<System::Collections::Generic::List<int32_t>>();
    list->Add(9);
    struct Case
    {
        float x;
        std::vector<int32_t> bits;
    };
    for (const Case& c : {Case{5.0f, {0, 2}}, Case{2.5f, {1}}, Case{3.5f, {2}}, Case{63.0f, {0, 1, 2, 3, 4}}, Case{32.0f, {}}, Case{NAN, {}}})
    {
        BitSetList::FromMask(list, c.x);
        std::vector<int32_t> bits;
        for (int32_t i = 0; i < list->get_Count(); ++i)
            bits.push_back((*list)[i]);
        EXPECT_EQ(bits, c.bits) << c.x;
    }
}

TEST(MapLevelMarker, ABitmaskStatisticActivatesTheSubObjectsOfItsSetBits)
{
    MapTestWorld world({1});
    (*world.map->markerStatistics->entries)[1]->kind = MapLevelMarker::kBitmaskKind;
    world.Begin(0, 0, false);
    Ref<MapLevelMarker> marker = world.Slot(0, 0)->marker;
    for (int32_t i = 0; i < 5; ++i)
        marker->subRenderers->Add(New<RederEngine::GameObject>(Str("Sub"))->AddComponent<PoseMeshRenderer>());
    world.SetStatistic(0, 0, 1, 5.0f);
    marker->LoadStatistics(world.values, world.At(0, 0));
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(marker->IsSubObjectActive(i), i == 0 || i == 2) << i;
    EXPECT_FALSE(marker->firstIconLit);
    EXPECT_EQ((*marker->icons)[0]->shownVariant, 2) << "icon 0 still shows its variant";
}

TEST(MapLevelMarker, AMapsOwnRecordGivesItsMarkerTheSpecialLookAndItsStatistics)
{
    MapTestWorld world({2});
    Ref<MapRecord> second = world.database->GetMap(0, 1);
    second->special = true;
    second->worldMapObject = New<MarkerStatistics>();
    second->worldMapObject->entries = world.map->markerStatistics->entries;
    // As a map without statistics of its own loads: a record with no entries.
    world.database->GetMap(0, 0)->worldMapObject = New<MarkerStatistics>();
    Ref<MapLevelMarker> specialLook = GameUtils::InstantiateTyped<MapLevelMarker>(world.map->markerPrefab);
    specialLook->get_gameObject()->set_name(Str("SpecialMarker"));
    world.map->specialMarkerPrefab = specialLook;
    world.Begin(0, 0, false);
    EXPECT_FALSE(world.Slot(0, 0)->special);
    EXPECT_TRUE(world.Slot(0, 1)->special);
    EXPECT_EQ(world.Slot(0, 1)->marker->get_gameObject()->get_name()->ToUtf8().rfind("SpecialMarker", 0), 0u);
    EXPECT_EQ(world.Slot(0, 0)->marker->get_gameObject()->get_name()->ToUtf8().rfind("MarkerPrefab", 0), 0u);
    EXPECT_EQ(world.database->GetMapEntryObject(0, 1).Get(), second->worldMapObject.Get());
    EXPECT_EQ(world.Slot(0, 1)->marker->definition.Get(), second->worldMapObject.Get()) << "the map's own statistics";
    EXPECT_EQ(world.Slot(0, 0)->marker->definition.Get(), world.map->markerStatistics.Get()) << "else the map screen's";
    EXPECT_THROW(world.database->GetMapEntryObject(0, 2), ThrownException);
}

// Icon 0's lit element shows only while the icon is lit: off beside a mask statistic, on otherwise.
TEST(MapLevelMarker, TheFirstIconsLitElementFollowsTheKindOfTheSecondStatistic)
{
    MapTestWorld world({1});
    world.Begin(0, 0, false);
    Ref<MapLevelMarker> marker = world.Slot(0, 0)->marker;
    Ref<PoseMeshRenderer> pose = New<RederEngine::GameObject>(Str("Pose"))->AddComponent<PoseMeshRenderer>();
    pose->forceVisible = true;
    pose->SetAsset(PoseTestAssets::MakeAsset({{"glow", -1, std::vector<float>(4, 0.0f), 0.0f, 0.0f}}, {{0, 3}}));
    pose->OnEnable();
    Ref<PoseElementRef> lit = New<PoseElementRef>();
    lit->renderer = pose;
    lit->entry = New<PoseElementName>();
    lit->entry->elementName = Str("glow");
    (*marker->icons)[0]->litElement = lit;
    world.SetStatistic(0, 0, 1, 5.0f);
    for (const int32_t kind : {MapLevelMarker::kBitmaskKind, 0})
    {
        (*world.map->markerStatistics->entries)[1]->kind = kind;
        marker->LoadStatistics(world.values, world.At(0, 0));
        ASSERT_TRUE(lit->get_State());
        EXPECT_EQ(lit->get_State()->visible, kind != MapLevelMarker::kBitmaskKind) << kind;
    }
}

// A marker whose pose has an open range of 10 frames (0) and a full one of 20 (1), with its loop (2).
Ref<PoseMeshRenderer> PoseOf(const Ref<MapLevelMarker>& marker)
{
    Ref<PoseMeshRenderer> renderer = New<RederEngine::GameObject>(Str("Pose"))->AddComponent<PoseMeshRenderer>();
    renderer->forceVisible = true;
    renderer->SetAsset(PoseTestAssets::MakeAsset({{"body", -1, std::vector<float>(40, 0.0f), 0.0f, 0.0f}}, {{0, 9}, {10, 29}, {30, 39}}));
    renderer->OnEnable();
    (*marker->icons)[0]->group = New<PoseElementGroup>();
    (*marker->icons)[0]->group->renderer = renderer;
    marker->openRange = 0;
    marker->fullRange = 1;
    marker->fullLoopRange = 2;
    return renderer;
}

TEST(MapLevelMarker, AFinishedLevelRestsOnItsLastPoseAndAJustFinishedOneAnimatesFromItsFirst)
{
    MapTestWorld world({1});
    world.Begin(0, 0, false);
    Ref<MapLevelMarker> marker = world.Slot(0, 0)->marker;
    Ref<PoseMeshRenderer> renderer = PoseOf(marker);
    marker->SetState(true, 4, true, false, false);
    EXPECT_FLOAT_EQ(renderer->currentFrame, 10.0f) << "the end of the open range";
    EXPECT_FALSE(marker->fullShown);

    marker->SetState(true, 10, true, false, true);
    EXPECT_TRUE(marker->fullShown);
    EXPECT_FLOAT_EQ(renderer->currentFrame, 10.0f) << "the first pose of the full range";
    int32_t revealed = 0;
    marker->PlayReveal(System::Action::FromLambda([&] { ++revealed; }), world.map);
    EXPECT_EQ(renderer->get_CurrentRangeIndex(), 1);
    marker->timers->Update(0.6f);
    EXPECT_EQ(revealed, 0) << "20 frames at half speed last 2/3 s";
    marker->timers->Update(0.1f);
    EXPECT_EQ(revealed, 1);
}

class MapHostTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::SetResource("LevelDatabase", world.database);
        StaticsOf<LevelDatabase>().instance = nullptr;
        prefab = world.map;
        // The content's map prefab, which the host opens through the content loader.
        GameTests::SetResource(ContentLoader::kMapPrefabName, prefab->get_gameObject());
        AssetRegistry::ClearCache();
        host = MapScreenHost::Create()->Configure(world.At(0, 0), true);
        GameTests::TakeEngineCalls();
    }
    void TearDown() override
    {
        GameTests::SetResource("LevelDatabase", nullptr);
        GameTests::SetResource(ContentLoader::kMapPrefabName, nullptr);
        AssetRegistry::ClearCache();
    }

    MapTestWorld world{{2}};
    Ref<MapSession> prefab;
    Ref<MapScreenHost> host;
};

TEST_F(MapHostTest, OpeningTwiceKeepsTheFirstMapAndBeginsItOnce)
{
    host->SetMapOpen(true);
    Ref<MapSession> first = host->map;
    ASSERT_TRUE(first);
    EXPECT_NE(first.Get(), prefab.Get());
    EXPECT_FALSE(first->destroyOnClose);
    world.map = first;
    world.Run(1.0f);
    EXPECT_EQ(first->interactive, 1) << "the select-mode reveal ended";
    host->SetMapOpen(true);
    EXPECT_EQ(host->map.Get(), first.Get());
    EXPECT_EQ(first->interactive, 1) << "not begun again";
}

// The opened event follows the configuration's switch, and waits for a running screen transition.
TEST_F(MapHostTest, TheOpenedEventFollowsTheConfigurationAndWaitsForTheTransition)
{
    int32_t opened = 0;
    host->opened = System::Action::FromLambda([&opened] { ++opened; });
    host->SetMapOpen(true);
    EXPECT_EQ(opened, 0) << "no configuration: not raised";
    host->SetMapOpen(false);

    Ref<GameConfig> config = GameConfig::Create();
    config->raiseMapOpened = true;
    StaticsOf<GameConfig>().instance = config;
    Ref<ScreenTransition> transition = New<RederEngine::GameObject>(Str("transition"))->AddComponent<ScreenTransition>();
    transition->coverTime = 0.5f;
    transition->totalTime = 1.0f;
    transition->Awake();
    transition->Cover();
    host->SetMapOpen(true);
    EXPECT_EQ(opened, 0) << "the covering transition runs first";
    transition->Hide();
    // Frames of unscaled time until the transition has uncovered the screen.
    for (int32_t frame = 0; frame < 100 && transition->get_IsBusy(); ++frame)
    {
        GameTests::Scene().unscaledTime += 0.1f;
        transition->Update();
    }
    EXPECT_FALSE(transition->get_IsBusy());
    EXPECT_EQ(opened, 1);
    StaticsOf<GameConfig>() = {};
    StaticsOf<ScreenTransition>() = {};
}

TEST_F(MapHostTest, ClosingAMapDestroyedElsewhereOnlyForgetsIt)
{
    host->SetMapOpen(true);
    RederEngine::Object::Destroy(host->map->get_gameObject());
    host->SetMapOpen(false);
    EXPECT_EQ(host->map.Get(), nullptr);
    host->SetMapOpen(false);
}

TEST_F(MapHostTest, AChosenLevelReachesTheScreenManagerWithTheHost)
{
    host->SetMapOpen(true);
    world.map = host->map;
    world.Run(1.0f);
    Ref<System::Object> chosen;
    Ref<MapScreenHost> from;
    host->add_LevelChosen(LevelChosenHandler::FromLambda([&](Ref<System::Object> level, Ref<MapScreenHost> sender) {
        chosen = level;
        from = sender;
    }));
    Ref<LevelAddress> level = world.At(0, 1);
    host->map->panel->playCallback->Invoke(level);
    EXPECT_EQ(chosen.Get(), level.Get());
    EXPECT_EQ(from.Get(), host.Get());
}

TEST_F(MapHostTest, ShowingOpensTheMapAtThePointedAddressAndHidingSwitchesItOffForTheNextShowing)
{
    host->PointAt(world.At(0, 1), 2);
    host->SetShown(true);
    Ref<MapSession> first = host->map;
    ASSERT_TRUE(first);
    EXPECT_EQ(host->pointFlag, 2);
    EXPECT_TRUE(LevelAddress::OperatorEquals(first->address, world.At(0, 1)));
    host->SetShown(false);
    EXPECT_FALSE(first->get_gameObject()->get_activeSelf());
    host->PointAt(world.At(0, 0), 2);
    host->SetShown(true);
    EXPECT_EQ(host->map.Get(), first.Get()) << "the same map, begun again at the new address";
    EXPECT_TRUE(first->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(LevelAddress::OperatorEquals(first->address, world.At(0, 0)));

    GameTests::SetResource(ContentLoader::kMapPrefabName, nullptr);
    AssetRegistry::ClearCache();
    Ref<MapScreenHost> bare = MapScreenHost::Create();
    bare->SetShown(true);
    EXPECT_FALSE(bare->map) << "without a map to open nothing opens";
    const std::vector<std::string> log = GameTests::TakeLogEntries();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) { return line.find("no map to open") != std::string::npos; }));

    // A prefab of that name that holds no map opens nothing either, and its copy goes.
    GameTests::SetResource(ContentLoader::kMapPrefabName, New<RederEngine::GameObject>(Str("NotAMap")));
    AssetRegistry::ClearCache();
    bare->SetShown(true);
    EXPECT_FALSE(bare->map);
    const std::vector<std::string> destroyed = GameTests::DestroyedNames();
    EXPECT_NE(std::find(destroyed.begin(), destroyed.end(), "NotAMap(Clone)"), destroyed.end());
}

TEST_F(MapHostTest, TheHostOwnsItsBookWhoseMapEventsStartTheLevelOverTheWorldsSetAndCover)
{
    Ref<LevelBook> book = host->get_gameObject()->AddComponent<LevelBook>();
    Ref<World> shown = world.database->GetWorld(0);
    shown->resourceSet = Cast<WorldResourceSet>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<WorldResourceSet>()));
    shown->coverName = Str("cover");
    host->SetMapOpen(true);
    world.map = host->map;
    world.Run(1.0f);
    Ref<System::Object> chosen;
    host->add_LevelChosen(LevelChosenHandler::FromLambda([&](Ref<System::Object> level, Ref<MapScreenHost>) { chosen = level; }));

    host->SetBookOpen(false);
    EXPECT_FALSE(book->get_IsOpen()) << "closing a closed book does nothing";
    EXPECT_EQ(book->worldResources.Get(), shown->resourceSet.Get());
    EXPECT_EQ(book->worldCover->ToUtf8(), "cover");
    ASSERT_TRUE(book->onEvent);
    Ref<LevelAddress> event = world.At(0, 1);
    book->onEvent->Invoke(event);
    EXPECT_EQ(chosen.Get(), event.Get()) << "a map event plays like the panel";
    ASSERT_TRUE(book->closeRequested);
    book->closeRequested->Invoke();
    EXPECT_FALSE(book->get_IsOpen());

    Ref<MapScreenHost> bare = MapScreenHost::Create();
    bare->SetBookOpen(true);
    EXPECT_FALSE(bare->book) << "no book, nothing to open";
}

// The map screen as the menu makes it holds the content's book, closed; while the map shows, the
// left trigger opens it animated, and the book's back press has the screen close it.
TEST_F(MapHostTest, AMadeMapScreenHoldsTheContentsBookWhichTheLeftTriggerOpensOverTheShownMap)
{
    Ref<RederEngine::GameObject> bookPrefab = New<RederEngine::GameObject>(Str("LevelBook"));
    Ref<LevelBook> prefabBook = bookPrefab->AddComponent<LevelBook>();
    prefabBook->pageViews = System::Array<UiPageView>::New(2);
    for (int32_t page = 0; page < 2; ++page)
    {
        Ref<UiPageView> view = New<RederEngine::GameObject>(Str("page"))->AddComponent<UiPageView>();
        view->images = System::Array<RederEngine::UI::Image>::New(1);
        view->labels = System::Array<RederEngine::UI::Text>::New(1);
        Ref<RederEngine::GameObject> slot = New<RederEngine::GameObject>(Str("slot"));
        (*view->images)[0] = slot->AddComponent<RederEngine::UI::Image>();
        (*view->labels)[0] = slot->AddComponent<RederEngine::UI::Text>();
        (*prefabBook->pageViews)[page] = view;
    }
    GameTests::SetResource(MapScreenHost::kBookPrefabName, bookPrefab);
    AssetRegistry::ClearCache();
    GameTests::ResetInput();

    Ref<MapScreenHost> made = MapScreenHost::Create()->Configure(world.At(0, 0), false);
    Ref<LevelBook> book = made->book;
    ASSERT_TRUE(book);
    EXPECT_NE(book.Get(), prefabBook.Get()) << "a copy of the content's book";
    EXPECT_EQ(book->get_transform()->get_parent().Get(), made->get_transform().Get());
    EXPECT_FALSE(book->get_gameObject()->get_activeSelf()) << "closed until opened";

    GameTests::Input().buttonsDown = {"LeftTrigger"};
    made->Update();
    EXPECT_EQ(book->state, LevelBook::kClosed) << "no map shown, nothing opens";

    made->SetShown(true);
    made->Update();
    EXPECT_TRUE(book->get_IsOpen()) << "animated, without a clip to play: open at once";
    EXPECT_TRUE(book->get_gameObject()->get_activeSelf());
    EXPECT_EQ(book->worldCover.Get(), world.database->GetWorld(0)->coverName.Get()) << "the screen owns the book";
    GameTests::Input().buttonsDown.clear();
    book->closeRequested->Invoke();
    EXPECT_EQ(book->state, LevelBook::kClosed) << "no close clip: closed at once";
    EXPECT_FALSE(book->get_gameObject()->get_activeSelf());

    GameTests::SetResource(MapScreenHost::kBookPrefabName, New<RederEngine::GameObject>(Str("NotABook")));
    AssetRegistry::ClearCache();
    EXPECT_FALSE(MapScreenHost::Create()->book) << "a prefab without a book places none";
    GameTests::SetResource(MapScreenHost::kBookPrefabName, nullptr);
    AssetRegistry::ClearCache();
}

TEST_F(MapHostTest, TheOwnedBookUnlocksFromTheLevelRecordsAndNoticesAFailedOpen)
{
    Ref<LevelBook> book = host->get_gameObject()->AddComponent<LevelBook>();
    host->SetMapOpen(true);
    host->map->progress = world.progress;
    host->SetBookOpen(false);
    ASSERT_TRUE(book->progress);
    auto record = [&](int32_t map) { return book->progress->Invoke(world.At(0, map)); };
    EXPECT_EQ(record(0), 1) << "the world's first map is available";
    EXPECT_EQ(record(1), 0) << "locked until the map before it is completed";
    world.Complete(0, 0);
    EXPECT_EQ(record(0), 2);
    EXPECT_EQ(record(1), 1);
    world.progress->MarkUnlocked(world.At(0, 1));
    EXPECT_EQ(record(1), 1) << "an opened map stays available, not completed";

    ASSERT_TRUE(book->onOpenFailed);
    EXPECT_FALSE(MessageDialog::Current());
    book->onOpenFailed->Invoke();
    Ref<MessageDialogRequest> notice = MessageDialog::Current();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->buttons->get_Length(), 1);
    MessageDialog::Press(0);
    EXPECT_FALSE(MessageDialog::Current());
}

// The configuration's content download runs while the map shows, and the map's download panel
// shows its progress; hidden, the panel stops checking the connection. Without a download the
// panel is left alone.
TEST_F(MapHostTest, ShowingTheMapBeginsTheContentDownloadAndShowsItsPanel)
{
    // The download's progress reads the real-time clock of the content doubles.
    GameTests::ContentDouble::Install();
    Ref<RederEngine::GameObject> panelObject = New<RederEngine::GameObject>(Str("DownloadPanel"));
    panelObject->get_transform()->SetParent(prefab->get_transform(), false);
    panelObject->AddComponent<DownloadProgressIndicator>();
    panelObject->SetActive(false);
    StaticsOf<GameConfig>().instance = GameConfig::Create();
    host->SetShown(true);
    ASSERT_TRUE(host->map);
    Ref<DownloadProgressIndicator> panel;
    for (int32_t i = 0; i < host->map->get_transform()->get_childCount() && !panel; ++i)
        panel = host->map->get_transform()->GetChild(i)->get_gameObject()->GetComponent<DownloadProgressIndicator>();
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->get_IsChecking()) << "no download: not shown";
    host->SetShown(false);

    Ref<LoadPlan> download = Cast<LoadPlan>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<LoadPlan>()));
    GameConfig::get_Instance()->contentDownload = download;
    host->SetShown(true);
    EXPECT_TRUE(download->started) << "the download runs";
    EXPECT_TRUE(panel->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(panel->get_IsChecking());
    host->SetShown(false);
    EXPECT_FALSE(panel->get_IsChecking());
    StaticsOf<GameConfig>() = {};
}

TEST_F(MapHostTest, TheRatingPromptIsAskedOnlyWhenAllowedAtAListedLevel)
{
    Ref<GameConfig> config = GameConfig::Create();
    config->reviewLevels = New<AddressSet>();
    config->reviewLevels->addresses = New<System::Collections::Generic::List<LevelAddress>>();
    config->reviewLevels->addresses->Add(world.At(0, 0));
    config->reviewLevels->Build();
    StaticsOf<GameConfig>().instance = config;

    const int32_t reviews = SKStoreReviewController::requestCount();
    host->reviewAllowed = false;
    EXPECT_FALSE(host->TryRequestReview());
    host->address = world.At(0, 1);
    host->reviewAllowed = true;
    EXPECT_FALSE(host->TryRequestReview()) << "not a listed level";
    EXPECT_EQ(SKStoreReviewController::requestCount(), reviews);
    host->address = world.At(0, 0);
    EXPECT_TRUE(host->TryRequestReview());
    EXPECT_EQ(SKStoreReviewController::requestCount(), reviews + 1) << "the platform's review prompt";
}
} // namespace
