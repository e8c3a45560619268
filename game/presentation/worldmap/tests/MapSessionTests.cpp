// The map session over a small world: which slots are open, the camera's upper bound, what a
// refresh marks as new, and paging with the stick.
#include <gtest/gtest.h>
#include <algorithm>
#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/presentation/worldmap/MapLevelMarker.h"
#include "game/presentation/worldmap/WorldMapCanvas.h"
#include "game/services/audio/SoundKit.h"
#include "game/world/sound/SoundRegionElement.h"
#include "game/session/interfaces/SocialService.h"
#include "game/services/platform/tests/SocialDouble.h"
#include "game/session/config/GameConfig.h"
#include "game/session/interfaces/GameInput.h"
#include "game/services/input/TouchEventArgs.h"
#include "game/services/input/tests/InputDouble.h"
#include "game/presentation/worldmap/MapDialog.h"
#include "game/framework/utils/GameUtils.h"
#include "game/presentation/worldmap/MapPager.h"
#include "game/presentation/worldmap/tests/MapTestWorld.h"
#include "game/tests/GameTestSupport.h"
#include "game/tests/SceneDouble.h"
#include "game/session/progress/ProgressStore.h"
#include "game/presentation/worldmap/MapMarkerSlot.h"
#include "game/presentation/worldmap/MapWalker.h"
#include "game/presentation/worldmap/Hud.h"
#include "game/session/context/AssetRegistry.h"

namespace
{
using MapTests::MapTestWorld;

TEST(MapSession, OnPlatformsOfKindOneTheDialogIsMadeAtWake)
{
    for (int32_t kind : {0, MapSession::kDialogAtWakeKind})
    {
        SCOPED_TRACE(kind);
        GameTests::ResetScene();
        Ref<GameConfig> config = GameConfig::Create();
        config->activeProfile = New<PlatformProfile>();
        StaticsOf<GameConfig>().instance = config;
        Ref<MapDialog> dialogPrefab = New<RederEngine::GameObject>(Str("DialogPrefab"))->AddComponent<MapDialog>();
        Ref<MapSession> prefab = New<RederEngine::GameObject>(Str("MapPrefab"))->AddComponent<MapSession>();
        prefab->dialogPrefab = dialogPrefab;
        config->activeProfile->kind = kind;
        Ref<MapSession> map = GameUtils::InstantiateTyped<MapSession>(prefab);
        EXPECT_EQ(static_cast<bool>(map->dialog), kind == MapSession::kDialogAtWakeKind);
        StaticsOf<GameConfig>() = {};
    }
}

TEST(MapSession, TheLevelPanelComesFromTheContentBeforeTheMapsOwnAndPointsBackAtTheMap)
{
    for (bool inContent : {true, false})
    {
        SCOPED_TRACE(inContent);
        GameTests::ResetScene();
        AssetRegistry::ClearCache();
        Ref<Hud> contentPanel = New<RederEngine::GameObject>(Str("ContentPanel"))->AddComponent<Hud>();
        GameTests::SetResource(AssetRegistry::SlotName(AssetRegistry::kLevelPanelSlot), inContent ? contentPanel->get_gameObject() : nullptr);
        Ref<MapSession> prefab = New<RederEngine::GameObject>(Str("MapPrefab"))->AddComponent<MapSession>();
        prefab->panelPrefab = New<RederEngine::GameObject>(Str("OwnPanel"))->AddComponent<Hud>();
        Ref<MapSession> map = GameUtils::InstantiateTyped<MapSession>(prefab);
        ASSERT_TRUE(map->panel);
        const std::string name = map->panel->get_gameObject()->get_name()->ToUtf8();
        EXPECT_EQ(name.rfind(inContent ? "ContentPanel" : "OwnPanel", 0), 0u) << name;
        EXPECT_EQ(map->panel->map, map);
        GameTests::SetResource(AssetRegistry::SlotName(AssetRegistry::kLevelPanelSlot), nullptr);
        AssetRegistry::ClearCache();
    }
}

TEST(MapSession, OnlyTheFirstSlotOpenBoundsTheCameraAtThePageAboveUntilEveryPageIsOpen)
{
    MapTestWorld world({2, 2, 2});
    world.Begin(0, 0, false);
    EXPECT_EQ(world.map->get_LastOpenPage(), 0);
    EXPECT_FLOAT_EQ(world.CameraMaxY(), 10.0f) << "the y of page 1";
    EXPECT_TRUE(world.Slot(0, 0)->marker->open);
    EXPECT_FALSE(world.Slot(0, 1)->marker->open);

    for (int32_t level = 0; level < 3; ++level)
        for (int32_t map = 0; map < 2; ++map)
            world.Complete(level, map);
    world.Begin(0, 0, false);
    EXPECT_EQ(world.map->get_LastOpenPage(), 2);
    EXPECT_FLOAT_EQ(world.CameraMaxY(), 300.0f) << "the bound found at the first build";
}

TEST(MapSession, ASlotOpensOnceTheFurthestCompletedMapReachesItsPredecessorAcrossLevels)
{
    struct Case
    {
        int32_t level, map;
        bool open;
    };
    {
        MapTestWorld world({2, 2, 1});
        world.Complete(0, 0);
        world.Complete(0, 1);
        world.Begin(0, 0, false);
        for (const Case& c : {Case{0, 0, true}, Case{0, 1, true}, Case{1, 0, true}, Case{1, 1, false}, Case{2, 0, false}})
            EXPECT_EQ(world.Slot(c.level, c.map)->marker->open, c.open) << c.level << "." << c.map;
        EXPECT_EQ(world.map->get_LastOpenPage(), 1);
    }
    MapTestWorld world({2, 2, 1});
    world.Complete(0, 0);
    world.Complete(1, 1); // out of order: the furthest completed map opens everything up to it
    world.Begin(0, 0, false);
    for (const Case& c : {Case{0, 0, true}, Case{0, 1, true}, Case{1, 0, true}, Case{1, 1, true}, Case{2, 0, true}})
        EXPECT_EQ(world.Slot(c.level, c.map)->marker->open, c.open) << c.level << "." << c.map;
    EXPECT_EQ(world.map->get_LastOpenPage(), 2);
}

TEST(MapSession, TheSlotAfterAJustCompletedOneIsNewlyOpenedAcrossAPage)
{
    MapTestWorld world({2, 2});
    world.Complete(0, 0);
    world.Complete(0, 1);
    world.Begin(0, 1, true);
    EXPECT_TRUE(world.Slot(0, 1)->marker->justCompleted);
    EXPECT_TRUE(world.Slot(1, 0)->marker->newlyOpened);
    EXPECT_FALSE(world.Slot(0, 0)->marker->justCompleted) << "only the address the map opened at";
    EXPECT_FALSE(world.Slot(1, 1)->marker->open);
}

TEST(MapSession, OpenedWithoutAnAddressTheMapStandsOnTheFirstMapNotFinished)
{
    MapTestWorld world({2, 2});
    EXPECT_TRUE(LevelAddress::OperatorEquals(world.map->ProgressAddress(world.database), world.At(0, 0))) << "nothing finished";
    world.Complete(0, 0);
    world.Complete(0, 1);
    EXPECT_TRUE(LevelAddress::OperatorEquals(world.map->ProgressAddress(world.database), world.At(1, 0))) << "across a level";
    world.map->Open(world.database, nullptr);
    EXPECT_TRUE(LevelAddress::OperatorEquals(world.map->address, world.At(1, 0)));
    EXPECT_EQ(world.map->avatar->get_Slot().Get(), world.Slot(1, 0).Get());

    world.Complete(1, 0);
    world.Complete(1, 1);
    EXPECT_TRUE(LevelAddress::OperatorEquals(world.map->ProgressAddress(world.database), world.At(1, 1))) << "all finished: the last";
}

TEST(MapSession, ARefreshRevealsAFinishedLevelOnlyWhenItsShownCountChanged)
{
    MapTestWorld world({3});
    world.Complete(0, 0, 4);
    world.Begin(0, 0, false);
    EXPECT_TRUE(world.Slot(0, 0)->marker->justCompleted) << "the marker showed 0 of the 4";
    EXPECT_TRUE(world.Slot(0, 1)->marker->newlyOpened);

    world.Begin(0, 0, false);
    EXPECT_FALSE(world.Slot(0, 0)->marker->justCompleted);
    EXPECT_FALSE(world.Slot(0, 1)->marker->newlyOpened);

    world.SetStatistic(0, 0, 1, 3.0f);
    world.Begin(0, 0, false);
    EXPECT_TRUE(world.Slot(0, 0)->marker->justCompleted) << "a changed statistic is news too";
}

TEST(MapSession, AWorldLargerThanThePrefabShowsOnlyItsPagesAndSlots)
{
    MapTestWorld world({3, 2, 2}, 2, 2);
    world.Begin(0, 0, false);
    EXPECT_EQ(world.map->get_PageCount(), 2);
    EXPECT_EQ(world.map->allSlots->get_Count(), 4);
}

TEST(MapSession, HoldingTheStickStepsOnePageAndStepsAgainOnlyAfterItReturned)
{
    MapTestWorld world({1, 1, 1});
    world.Complete(0, 0);
    world.Complete(1, 0);
    world.Begin(0, 0, false);
    Ref<MapPager> pager = New<RederEngine::GameObject>(Str("Pager"))->AddComponent<MapPager>();
    pager->map = world.map;
    world.map->overlay->pager = pager;

    auto& axes = GameTests::Input().axes;
    axes["Horizontal"] = 1.0f;
    world.Frame();
    EXPECT_EQ(world.map->get_ShownPage(), 1);
    world.Run(0.5f);
    EXPECT_EQ(world.map->get_ShownPage(), 1) << "held: no second step";
    axes["Horizontal"] = 0.79f;
    world.Frame();
    axes["Horizontal"] = 1.0f;
    world.Frame();
    EXPECT_EQ(world.map->get_ShownPage(), 2);
    axes["Horizontal"] = -1.0f;
    world.Frame();
    EXPECT_EQ(world.map->get_ShownPage(), 2) << "within 0.15 s of the last step";
}
} // namespace

namespace
{
using MapTests::MapTestWorld;

TEST(MapSession, AMarkerTouchedDuringTheRevealIsSelectedWhenItEnds)
{
    MapTestWorld world({3});
    world.Complete(0, 0);
    world.Complete(0, 1);
    world.Begin(0, 1, true);
    Ref<TouchEventArgs> touch = New<TouchEventArgs>(RederEngine::Ray{}, 1, TouchEventArgs::kDirect, 0.0f, 0.0f);
    touch->Data = world.Slot(0, 0);
    world.map->OnMarkerTouched(nullptr, touch);
    EXPECT_EQ(world.map->pendingSlot.Get(), world.Slot(0, 0).Get()) << "not ready during the reveal";
    GameTests::TakeEngineCalls();
    world.Run(1.0f);
    EXPECT_EQ(world.done, 1);
    EXPECT_EQ(world.map->pendingSlot.Get(), nullptr);
    EXPECT_EQ(world.map->avatar->get_Target().Get(), world.Slot(0, 0).Get()) << "the remembered slot, after the walk to the news";
}

TEST(MapSession, TheMapPollsTheSocialBackEndEveryFourSecondsAndClosingResetsTheSoundPrefix)
{
    MapTestWorld world({3});
    Ref<SocialService> social = New<RederEngine::GameObject>(Str("social"))->AddComponent<SocialService>();
    social->InitWith(New<RecordingBackend>(New<OfflineUser>(Str("tester"))));
    StaticsOf<SocialService>().instance = social;
    world.Begin(0, 0, true);
    RecordingBackend::Reports().clear();
    world.map->nextPlatformPoll = GameTests::Scene().unscaledTime + MapSession::kPollSeconds;
    world.Run(3.9f);
    EXPECT_TRUE(RecordingBackend::Reports().empty());
    world.Run(0.2f);
    EXPECT_EQ(RecordingBackend::Reports(), (std::vector<std::string>{"Poll"}));
    world.Run(4.0f);
    EXPECT_EQ(RecordingBackend::Reports().size(), 2u);
    RecordingBackend::Reports().clear();

    StaticsOf<SoundRegionElement>().eventPrefix = Str("amb_");
    StaticsOf<SoundRegionElement>().lastAmbience = Str("amb_Map_Ambience");
    world.map->destroyOnClose = false;
    world.map->Close();
    EXPECT_EQ(StaticsOf<SoundRegionElement>().lastAmbience->get_Length(), 0) << "the next level posts its ambience again";
    EXPECT_EQ(StaticsOf<SoundRegionElement>().eventPrefix->ToUtf8(), "amb_") << "the director's prefix stays";
    StaticsOf<SoundRegionElement>().eventPrefix = Str("");
    StaticsOf<SocialService>() = {};
}

TEST(MapSession, OpeningTheLevelPanelPostsTheSlotsNamedSoundOnTheMap)
{
    MapTestWorld world({3});
    world.Begin(0, 0, true);
    world.Run(1.0f);
    world.map->levelSoundPrefix = Str("map_level_");
    StaticsOf<AkSoundEngine>() = {};
    world.map->avatar->Init(world.map, world.Slot(0, 2));
    world.map->OpenLevelPanel();
    bool posted = false;
    Ref<System::Collections::Generic::List<System::String>> log = AkSoundEngine::TakeLog();
    const std::string expected = "PostEvent map_level_1_3 " + world.map->get_gameObject()->get_name()->ToUtf8() + " ";
    for (int32_t i = 0; i < log->get_Count(); ++i)
        posted = posted || (*log)[i]->ToUtf8().find(expected) != std::string::npos;
    EXPECT_TRUE(posted) << "level 1, map 3";
    StaticsOf<AkSoundEngine>() = {};
}

TEST(MapSession, TheDeveloperKeysFinishTheNextLevelAndLockEverything)
{
    MapTestWorld world({2, 1});
    world.Begin(0, 0, true);
    Ref<GameConfig> config = GameConfig::Create();
    config->developerMode = true;
    StaticsOf<GameConfig>().instance = config;
    // The notices are floating texts; this world has no floating text service, so each is logged.
    const std::string lost = "2|There is no floating text service to show: "; // a warning
    auto lastNotice = [&] {
        const std::vector<std::string> entries = GameTests::TakeLogEntries();
        return entries.empty() ? std::string() : entries.back();
    };

    GameTests::Scene().keysDown = {110};
    world.Frame();
    GameTests::Scene().keysDown.clear();
    Ref<ProgressRecord> first = world.progress->GetOrAddRecord(world.At(0, 0));
    EXPECT_TRUE(first->completed);
    EXPECT_EQ(first->collected, 10) << "the map's total";
    EXPECT_FALSE(world.progress->GetOrAddRecord(world.At(0, 1))->completed);
    EXPECT_EQ(lastNotice(), lost + "finished 1-1");

    GameTests::Scene().keysHeld = {GameInput::kLeftShift};
    GameTests::Scene().keysDown = {112};
    world.Frame();
    GameTests::Scene().keysDown.clear();
    GameTests::Scene().keysHeld.clear();
    EXPECT_FALSE(world.progress->GetOrAddRecord(world.At(0, 0))->completed);
    EXPECT_TRUE(world.Slot(0, 0)->marker->open) << "the map was opened again";
    EXPECT_FALSE(world.Slot(0, 1)->marker->open);
    EXPECT_EQ(lastNotice(), lost + "all levels locked");

    // P and N in one frame: the first matching command, lock all, is the only one.
    world.progress->GetOrAddRecord(world.At(0, 0))->completed = true;
    GameTests::Scene().keysHeld = {GameInput::kLeftShift};
    GameTests::Scene().keysDown = {112, 110};
    world.Frame();
    GameTests::Scene().keysDown.clear();
    GameTests::Scene().keysHeld.clear();
    EXPECT_FALSE(world.progress->GetOrAddRecord(world.At(0, 0))->completed);
    EXPECT_EQ(lastNotice(), lost + "all levels locked");

    // Nothing before the first unfinished level: the notice says so.
    GameTests::Scene().keysDown = {112};
    world.Frame();
    GameTests::Scene().keysDown.clear();
    EXPECT_EQ(lastNotice(), lost + "nothing to change");
    StaticsOf<GameConfig>().instance = nullptr;
}
} // namespace
