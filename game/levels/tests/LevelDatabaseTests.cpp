// The level database's lookups and walks over a small world: previous and next maps across level
// boundaries, sub-maps, and the bounds of the direct and the Try lookups.
#include <gtest/gtest.h>
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/StandInCalls.h"
#include "game/input/GameInput.h"
#include "game/levels/LevelDatabase.h"
#include "game/levels/MessageDialog.h"
#include "game/levels/WorldVideo.h"
#include "game/platform/SocialService.h"
#include "game/tests/GameTestSupport.h"
#include "game/tests/SceneDouble.h"

namespace
{
using System::Collections::Generic::List;

Ref<LevelAddress> At(int32_t world, int32_t level, int32_t map, int32_t subMap)
{
    Ref<LevelAddress> address = New<LevelAddress>(world, level, map);
    address->subMap = subMap;
    return address;
}

std::string Text(const Ref<LevelAddress>& address)
{
    return LevelAddressText(address)->ToUtf8();
}

class LevelDatabaseTest : public testing::Test
{
protected:
    // One world whose levels have the given numbers of maps; map 0 of level 0 has two sub-maps.
    void SetUp() override
    {
        GameTests::ResetScene();
        StaticsOf<LevelDatabase>().instance = nullptr;
        database = Cast<LevelDatabase>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<LevelDatabase>()));
        database->worlds = New<List<World>>();
        Ref<World> world = New<World>();
        world->levels = New<List<LevelEntry>>();
        for (int32_t count : {1, 3, 6})
        {
            Ref<LevelEntry> level = New<LevelEntry>();
            level->maps = New<List<MapEntry>>();
            for (int32_t i = 0; i < count; ++i)
            {
                Ref<MapEntry> map = New<MapEntry>();
                map->subMaps = New<List<MapEntry>>();
                level->maps->Add(map);
            }
            world->levels->Add(level);
        }
        for (int32_t i = 0; i < 2; ++i)
            (*(*world->levels)[0]->maps)[0]->subMaps->Add(New<MapEntry>());
        database->worlds->Add(world);
    }
    Ref<LevelDatabase> database;
};

TEST_F(LevelDatabaseTest, PreviousAndNextWalkAcrossLevelsAndKeepTheSubMap)
{
    struct Case
    {
        Ref<LevelAddress> from;
        const char* previous;
        const char* next;
    };
    const Case cases[] = {
        {At(0, 2, 0, -1), "0.1.2.-1", "0.2.1.-1"},
        {At(0, 1, 0, -1), "0.0.0.-1", "0.1.1.-1"},
        {At(0, 0, 0, -1), "null", "0.1.0.-1"},
        {At(0, 2, 4, 2), "0.2.3.2", "0.2.5.2"},
        {At(0, 2, 5, -1), "0.2.4.-1", "null"},
        {At(0, 1, 2, 1), "0.1.1.1", "0.2.0.1"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Text(database->GetPreviousAddress(c.from)), c.previous) << Text(c.from);
        EXPECT_EQ(Text(database->GetNextAddress(c.from)), c.next) << Text(c.from);
    }
}

TEST_F(LevelDatabaseTest, MapLookupsAndWorldBounds)
{
    Ref<MapEntry> map = (*(*database->GetWorld(0)->levels)[0]->maps)[0];
    EXPECT_EQ(database->GetMapAt(At(0, 0, 0, -1)).Get(), map.Get());
    EXPECT_EQ(database->GetMapAt(At(0, 0, 0, 0)).Get(), (*map->subMaps)[0].Get());
    EXPECT_EQ(database->GetMap(2, 5).Get(), (*(*database->GetWorld(0)->levels)[2]->maps)[5].Get());

    Ref<World> world = New<World>();
    EXPECT_FALSE(database->TryGetWorld(-1, world));
    EXPECT_EQ(world.Get(), nullptr);
    world = New<World>();
    EXPECT_FALSE(database->TryGetWorld(1, world));
    EXPECT_EQ(world.Get(), nullptr);
    EXPECT_TRUE(database->TryGetWorld(0, world));
    EXPECT_EQ(world.Get(), database->GetWorld(0).Get());

    EXPECT_THROW(database->GetWorld(1), ThrownException);
    EXPECT_THROW(database->GetMapAt(At(0, 0, 1, -1)), ThrownException);
    EXPECT_THROW(database->GetMapAt(At(0, 0, 0, 2)), ThrownException);
}

TEST_F(LevelDatabaseTest, AMissingAssetIsLoggedAtEveryAttempt)
{
    GameTests::TakeLogEntries();
    EXPECT_EQ(LevelDatabase::get_Instance().Get(), nullptr);
    EXPECT_EQ(LevelDatabase::get_Instance().Get(), nullptr);
    EXPECT_EQ(GameTests::TakeLogEntries().size(), 2u);
    GameTests::SetResource(LevelDatabase::kAssetName, database);
    EXPECT_EQ(LevelDatabase::get_Instance().Get(), database.Get());
}

class WorldVideoTest : public LevelDatabaseTest
{
protected:
    void SetUp() override
    {
        LevelDatabaseTest::SetUp();
        StaticsOf<MessageDialog>() = {};
        StaticsOf<FullScreenVideoBinding>() = {};
        GameInput::SetLevel(0);
        selector = ResourceSelector::Create();
        selector->entries->items->Add(ResourceEntry::Make("intro", "", 1));
        selector->OnEnable();
        selector->subtitles = Str("subtitle text");
        auto list = dones = New<List<System::String>>();
        done = System::ActionOf<bool>::FromLambda([list](bool played) { list->Add(Str(played ? "true" : "false")); });
        StandInCalls::Take();
    }
    std::string Dones()
    {
        std::string text;
        for (int32_t i = 0; i < dones->get_Count(); ++i)
            text += (*dones)[i]->ToUtf8() + " ";
        return text;
    }
    Ref<ResourceSelector> selector;
    Ref<List<System::String>> dones;
    Ref<System::ActionOf<bool>> done;
};

TEST_F(WorldVideoTest, ASkippedVideoIsDoneOnceAndHoldsTheInputAFewFramesMore)
{
    Ref<WorldVideo> video = database->PlayVideo(selector, Str("intro"), done);
    EXPECT_EQ(GameInput::GetLevel(), WorldVideo::kInputLevel) << "the game below gets no input while it plays";
    EXPECT_EQ(StandInCalls::Take(), std::vector<std::string>{"FullScreenVideoBinding.Play " + GameTests::Scene().streamingAssetsPath + "/Resources/intro mode 1"});
    GameTests::Scene().unscaledTime = 3.0f;
    GameTests::Scene().keysDown.insert(GameInput::kEscape);
    video->Tick();
    video->Tick();
    GameTests::Scene().keysDown.clear();
    StaticsOf<FullScreenVideoBinding>().lastDone->Invoke(); // the player's end after the stop
    EXPECT_EQ(Dones(), "true ");
    EXPECT_EQ(GameInput::GetLevel(), WorldVideo::kInputLevel);
    GameTests::Scene().unscaledTime = 3.1f;
    video->Tick();
    EXPECT_EQ(GameInput::GetLevel(), WorldVideo::kInputLevel);
    GameTests::Scene().unscaledTime = 3.16f;
    video->Tick();
    EXPECT_EQ(GameInput::GetLevel(), 0);
    EXPECT_EQ(Dones(), "true ");
}

TEST_F(WorldVideoTest, TheLoadsMayArriveInEitherOrderAndAMissingFileShowsNothing)
{
    for (bool fileFirst : {true, false})
    {
        Ref<WorldVideo> video = New<WorldVideo>();
        video->onDone = done;
        if (fileFirst)
            video->FileArrived(Str("intro"));
        else
            video->SubtitlesArrived(Str("text"));
        EXPECT_FALSE(video->playing);
        if (fileFirst)
            video->SubtitlesArrived(Str("text"));
        else
            video->FileArrived(Str("intro"));
        EXPECT_TRUE(video->playing) << fileFirst;
    }
    Ref<WorldVideo> missing = New<WorldVideo>();
    missing->onDone = done;
    missing->SubtitlesArrived(nullptr);
    missing->FileArrived(nullptr);
    EXPECT_FALSE(missing->playing);
    EXPECT_EQ(Dones(), "false ");
}

TEST_F(WorldVideoTest, AnUnavailableVideoAnswersFalseWhenItsDialogClosesAndPathNamesAreRefused)
{
    database->PlayVideo(selector, Str("outro"), done);
    ASSERT_TRUE(MessageDialog::Current());
    EXPECT_EQ(Dones(), "");
    MessageDialog::Press(0);
    EXPECT_EQ(Dones(), "false ");
    EXPECT_EQ(GameInput::GetLevel(), 0);

    dones->Clear();
    GameTests::TakeLogEntries();
    for (const char* name : {"../intro", "a/intro", "a\\intro", "..", ".", ""})
    {
        selector->entries->items->Add(ResourceEntry::Make(name, "", 1));
        selector->OnEnable();
        database->PlayVideo(selector, Str(name), done);
    }
    EXPECT_EQ(Dones(), "false false false false false false ");
    EXPECT_EQ(GameTests::TakeLogEntries().size(), 6u);
    EXPECT_FALSE(MessageDialog::Current());
}

TEST(WorldVideoScalingTest, TheScalingModeFollowsTheWholeRatio)
{
    EXPECT_EQ(WorldVideo::ScalingModeFor(2436, 1125), 2);
    EXPECT_EQ(WorldVideo::ScalingModeFor(1334, 750), 1);
    EXPECT_EQ(WorldVideo::ScalingModeFor(2000, 1000), 2);
}
} // namespace
