// The reveal of news on the map: the start delay, the page change with its panel and camera
// flight in select mode, refresh mode without them, and a map destroyed half-way.
#include <gtest/gtest.h>
#include <algorithm>
#include "api/core/GameObject.h"
#include "game/presentation/worldmap/Hud.h"
#include "game/presentation/worldmap/MapMarkerSlot.h"
#include "game/world/camera/CameraService.h"
#include "game/presentation/worldmap/tests/MapTestWorld.h"
#include "game/presentation/worldmap/MapWalker.h"

namespace
{
using MapTests::MapTestWorld;

TEST(MapReveal, NothingNewCompletesAfterOneEvaluationAndHalfASecond)
{
    MapTestWorld world({2});
    world.Begin(0, 0, false);
    world.Frame();
    world.Run(0.45f);
    EXPECT_EQ(world.done, 0);
    world.Run(0.1f);
    EXPECT_EQ(world.done, 1);
}

// Page 1's last slot just finished, page 2's first newly opened.
MapTestWorld NewsAcrossPages()
{
    MapTestWorld world({2, 2, 2});
    for (int32_t map = 0; map < 2; ++map)
    {
        world.Complete(0, map);
        world.Complete(1, map);
    }
    return world;
}

TEST(MapReveal, SelectModeShowsThePanelThenFliesThroughTheOverviewDepthToTheNextPage)
{
    MapTestWorld world = NewsAcrossPages();
    world.Begin(1, 1, true);
    EXPECT_EQ(world.map->interactive, 0);
    world.Run(0.6f);
    EXPECT_TRUE(world.map->panel->IsShown());
    EXPECT_TRUE(LevelAddress::OperatorEquals(world.map->panel->get_ShownAddress(), world.At(1, 1))) << "the panel of the finished slot";
    EXPECT_EQ(world.map->get_ShownPage(), 1);
    world.Run(1.9f);
    EXPECT_EQ(world.map->get_ShownPage(), 1) << "the panel stays 2 s";
    world.Run(0.2f);
    EXPECT_EQ(world.map->get_ShownPage(), 2);

    float deepest = 0.0f;
    for (int32_t frame = 0; frame < 90; ++frame)
    {
        world.Frame();
        deepest = std::min(deepest, CameraService::get_Instance()->get_StoredPosition().z);
    }
    // The halfway depth: the overview depth at y 15, between -40 at y 0 and -60 at y 100.
    EXPECT_NEAR(deepest, -43.0f, 0.05f);
    world.Run(0.1f);
    const RederEngine::Vector3 end = CameraService::get_Instance()->get_StoredPosition();
    EXPECT_FLOAT_EQ(end.y, 20.0f);
    EXPECT_FLOAT_EQ(end.z, -10.0f);
    EXPECT_EQ(world.done, 1);
    EXPECT_EQ(world.map->interactive, 1);
    EXPECT_EQ(world.map->avatar->get_Target()->globalIndex, 4) << "the token walks to the newly opened slot";
}

TEST(MapReveal, RefreshModeHasNoPageChangeAndNoWalksOfItsOwn)
{
    MapTestWorld world = NewsAcrossPages();
    world.Begin(0, 0, false);
    world.map->avatar->Init(world.map, world.Slot(0, 0));
    world.Complete(1, 1, 3);
    world.Begin(1, 1, false);
    world.Run(1.0f);
    EXPECT_EQ(world.done, 2);
    EXPECT_EQ(world.map->get_ShownPage(), 0);
    EXPECT_EQ(world.map->avatar->get_Slot().Get(), world.Slot(1, 1).Get()) << "the map's own walk to the finished slot";
}

TEST(MapReveal, DestroyingTheMapStopsTheSequenceSilently)
{
    for (float destroyAt : {0.2f, 3.0f})
    {
        MapTestWorld world = NewsAcrossPages();
        world.Begin(1, 1, true);
        world.Run(destroyAt);
        RederEngine::Object::Destroy(world.map->get_gameObject());
        world.Run(4.0f);
        EXPECT_EQ(world.done, 0) << destroyAt;
    }
}
} // namespace
