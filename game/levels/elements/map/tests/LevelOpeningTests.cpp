// Opening levels by resource name, worlds' unlocking, and the introduction video's layout and
// input block, with the stand-in database and video binding.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "engine/scripting/runtime/ManagedText.h"
#include "game/StandInCalls.h"
#include "game/input/GameInput.h"
#include "game/levels/LevelDatabase.h"
#include "game/levels/elements/map/IntroVideo.h"
#include "game/levels/elements/map/LevelResourceName.h"
#include "game/platform/SocialService.h"
#include "game/tests/SceneDouble.h"

namespace
{
class LevelOpeningTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetScene();
        StaticsOf<GameInput>() = {};
        StaticsOf<IntroVideo>() = {};
        StaticsOf<FullScreenVideoBinding>() = {};
        database = Cast<LevelDatabase>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<LevelDatabase>()));
        database->openSucceeds = true;
        StaticsOf<LevelDatabase>().instance = database;
        StandInCalls::Take();
    }
    void TearDown() override { StaticsOf<LevelDatabase>().instance = nullptr; }
    Ref<System::ActionOf<bool>> Answer()
    {
        return System::ActionOf<bool>::FromLambda([this](bool value) { answers.push_back(value); });
    }
    Ref<LevelDatabase> database;
    std::vector<bool> answers;
};

TEST_F(LevelOpeningTest, AnEmptyNameAnswersFalseAndOpensNothing)
{
    Ref<LevelResourceName> resource = New<LevelResourceName>();
    Ref<World> world = New<World>();
    resource->Open(world, Answer(), nullptr);
    resource->name = Str("");
    resource->Open(world, Answer(), nullptr);
    EXPECT_EQ(answers, (std::vector<bool>{false, false}));
    EXPECT_FALSE(resource->NeedsDownload(world));
    EXPECT_TRUE(StandInCalls::Take().empty());
    resource->name = Str("forest");
    resource->Open(world, Answer(), nullptr);
    EXPECT_EQ(StandInCalls::Take(), (std::vector<std::string>{"LevelDatabase.OpenLevel forest"}));
    EXPECT_EQ(answers.back(), true);
}

TEST_F(LevelOpeningTest, AWorldWithoutListenersIsUnlockedEverywhere)
{
    Ref<World> world = New<World>();
    for (Ref<LevelAddress> address : {New<LevelAddress>(0, 0, 0), New<LevelAddress>(-1, 98, 3), Ref<LevelAddress>()})
        EXPECT_TRUE(world->IsUnlocked(address));
    world->NotifyOpened(nullptr, New<LevelAddress>(0, 1, 0));
    world->listeners = System::Array<IWorldListener>::New(0);
    EXPECT_TRUE(world->IsUnlocked(New<LevelAddress>(1, 2, 3)));
}

TEST_F(LevelOpeningTest, TheLayoutFollowsTheScreensShapeAndTheVideoBlocksInputUntilItEnds)
{
    EXPECT_EQ(IntroVideo::Layout(2436, 1125), 2);
    EXPECT_EQ(IntroVideo::Layout(1334, 750), 1);
    IntroVideo::Play(Str(""), nullptr, Answer());
    EXPECT_EQ(answers, (std::vector<bool>{false}));
    IntroVideo::Play(Str("intro"), Str("en"), Answer());
    EXPECT_TRUE(IntroVideo::IsPlaying());
    EXPECT_EQ(StaticsOf<GameInput>().ActiveLevel, IntroVideo::kInputLevel);
    StaticsOf<FullScreenVideoBinding>().lastDone->Invoke();
    EXPECT_FALSE(IntroVideo::IsPlaying());
    EXPECT_EQ(answers.back(), true);
    EXPECT_EQ(StaticsOf<GameInput>().ActiveLevel, 0);
}
} // namespace
