// The map walker: which picks walk, which jump, how long each takes, and the paused frame.
#include <gtest/gtest.h>
#include <cmath>
#include "game/presentation/worldmap/MapLevelMarker.h"
#include "game/presentation/worldmap/MapPage.h"
#include "game/presentation/worldmap/MapWalker.h"
#include "game/presentation/worldmap/tests/MapTestWorld.h"
#include "game/presentation/worldmap/MapMarkerSlot.h"

namespace
{
using MapTests::MapTestWorld;
using RederEngine::Vector2;

// One level of eight maps; the walker stands idle on map 3.
class MapWalkerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        world.Begin(0, 3, true);
        walker = world.map->avatar;
        walker->walkSpeed = 5.0f;
        walker->Init(world.map, world.Slot(0, 3));
    }
    bool Go(int32_t map, bool force = false)
    {
        int32_t* counter = &arrivals;
        return walker->GoTowards(world.Slot(0, map), force, System::Action::FromLambda([counter] { ++*counter; }));
    }
    // Frames of 0.05 s until the walker is idle; the seconds it took.
    float RunUntilIdle()
    {
        float seconds = 0.0f;
        while (walker->IsMoving() && seconds < 5.0f)
        {
            world.Frame(0.05f);
            seconds += 0.05f;
        }
        return seconds;
    }

    MapTestWorld world{{8}};
    Ref<MapWalker> walker;
    int32_t arrivals = 0;
};

TEST_F(MapWalkerTest, APickOfTheNextMapWalksAndAFartherOneJumpsThroughTheMapsBetween)
{
    Ref<System::Collections::Generic::List<MapMarkerSlot>> path = walker->FindPath(world.Slot(0, 6));
    ASSERT_EQ(path->get_Count(), 3);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ((*path)[i]->globalIndex, 4 + i);
    EXPECT_EQ(walker->FindPath(world.Slot(0, 1))->get_Count(), 2) << "backwards: 2, 1";

    ASSERT_TRUE(Go(6));
    EXPECT_TRUE(walker->IsMoving());
    EXPECT_FALSE(world.Slot(0, 3)->marker->occupied) << "the left marker is free at once";
    EXPECT_EQ(walker->get_Target().Get(), world.Slot(0, 6).Get());
    EXPECT_FALSE(Go(6)) << "already heading there";
    EXPECT_NEAR(RunUntilIdle(), 0.5f, 0.051f) << "a jump: two fades of a quarter second";
    EXPECT_EQ(walker->get_Slot().Get(), world.Slot(0, 6).Get());
    EXPECT_EQ(arrivals, 1);
    EXPECT_TRUE(world.Slot(0, 6)->marker->occupied);
    EXPECT_TRUE(walker->IsAt(world.Slot(0, 6)->marker));
}

TEST_F(MapWalkerTest, TheMapItStandsOnStartsAMoveOnlyWithForce)
{
    EXPECT_FALSE(Go(3));
    EXPECT_FALSE(walker->IsMoving());
    ASSERT_TRUE(Go(3, true));
    world.Frame(0.05f);
    EXPECT_FALSE(walker->IsMoving()) << "a walk of length 0 ends at the next update";
    EXPECT_EQ(arrivals, 1);
}

TEST_F(MapWalkerTest, AWalkLastsItsLengthOverTheSpeedUpToTheLongestWalkTime)
{
    // Map 4 ten units from map 3: 10 / 5 = 2 s, capped at 0.8 s.
    world.Slot(0, 4)->localPosition = {13.0f, 0.0f, 0.0f};
    ASSERT_TRUE(Go(4));
    ASSERT_TRUE(walker->entry);
    EXPECT_FLOAT_EQ(walker->entry->duration, 0.8f);
    EXPECT_EQ(walker->get_Slot().Get(), world.Slot(0, 3).Get()) << "the slot changes on arrival";
    EXPECT_NEAR(RunUntilIdle(), 0.8f, 0.051f);
    EXPECT_EQ(walker->get_Slot().Get(), world.Slot(0, 4).Get());

    world.Slot(0, 5)->localPosition = {14.5f, 0.0f, 0.0f};
    ASSERT_TRUE(Go(5));
    EXPECT_FLOAT_EQ(walker->entry->duration, 0.3f) << "1.5 units at 5 per second";
}

TEST_F(MapWalkerTest, NeighboursFollowTheListWhileIdleAndTheMoveWhileMoving)
{
    EXPECT_EQ(walker->Neighbour(true)->globalIndex, 4);
    EXPECT_EQ(walker->Neighbour(false)->globalIndex, 2);
    ASSERT_TRUE(Go(6));
    EXPECT_TRUE(walker->IsHeadingForward());
    EXPECT_EQ(walker->Neighbour(true)->globalIndex, 6);
    EXPECT_EQ(walker->Neighbour(false)->globalIndex, 3);
    walker->Init(world.map, world.Slot(0, 0));
    EXPECT_FALSE(walker->Neighbour(false)) << "none below the first map";
}

TEST(MapWalker, APausedFrameWritesNoVelocity)
{
    Vector2 velocity{7.0f, 7.0f};
    EXPECT_FALSE(MapWalker::WalkVelocity({1.0f, 0.0f}, {0.0f, 0.0f}, 0.0f, velocity));
    EXPECT_FALSE(MapWalker::WalkVelocity({1.0f, 0.0f}, {0.0f, 0.0f}, -0.1f, velocity));
    EXPECT_EQ(velocity.x, 7.0f);
    ASSERT_TRUE(MapWalker::WalkVelocity({1.0f, 2.0f}, {0.0f, 0.0f}, 0.5f, velocity));
    EXPECT_FLOAT_EQ(velocity.x, 2.0f);
    EXPECT_FLOAT_EQ(velocity.y, 4.0f);
}

TEST(MapWalker, AnotherPageIsEnteredByAJumpOntoItsNearSlot)
{
    MapTestWorld world({2, 3});
    world.Begin(0, 1, true);
    Ref<MapWalker> walker = world.map->avatar;
    walker->Init(world.map, world.Slot(0, 1));
    ASSERT_TRUE(walker->GoToLevelEntry((*world.map->pages->pages)[1], nullptr));
    EXPECT_EQ(walker->get_Target().Get(), world.Slot(1, 0).Get());
    EXPECT_FALSE(walker->GoToLevelEntry((*world.map->pages->pages)[1], nullptr)) << "already going there";
    for (int32_t i = 0; i < 12; ++i)
        world.Frame(0.05f);
    EXPECT_EQ(walker->get_Slot().Get(), world.Slot(1, 0).Get());
    ASSERT_TRUE(walker->GoToLevelEntry((*world.map->pages->pages)[0], nullptr));
    EXPECT_EQ(walker->get_Target().Get(), world.Slot(0, 1).Get()) << "an earlier page: its last slot";
}
} // namespace
