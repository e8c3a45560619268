// The mushroom spawner on the touch world: it grows pieces through the director's control.
#include <gtest/gtest.h>
#include <limits>
#include "game/session/interfaces/GameDirector.h"
#include "game/world/elements/MushroomSpawnerElement.h"
#include "game/world/touch/tests/TouchWorld.h"
#include "game/framework/timing/ActionManager.h"

namespace CharacterTests
{
using RederEngine::GameObject;

class MushroomSpawnerTest : public TouchWorldTest
{
protected:
    void SetUp() override
    {
        TouchWorldTest::SetUp();
        StaticsOf<ActionManager>().instance = nullptr;
        saved = StaticsOf<GameDirector>().Instance;
        Ref<GameObject> owner = New<GameObject>(Str("director"));
        owner->SetActive(false);
        Ref<GameDirector> director = owner->AddComponent<GameDirector>();
        director->modeComponent = control->get_gameObject()->AddComponent<ModeComponent>();
        StaticsOf<GameDirector>().Instance = director;
        Ground(0.0f, -0.5f, 20.0f, 1.0f);
    }
    void TearDown() override
    {
        StaticsOf<GameDirector>().Instance = saved.Get();
        StaticsOf<ActionManager>().instance = nullptr;
        TouchWorldTest::TearDown();
    }
    // Frames of `step` seconds: the clock, the spawner and the action manager.
    int32_t Run(Ref<MushroomSpawnerElement> spawner, float seconds, float step = 0.05f)
    {
        int32_t spawned = 0;
        for (int32_t frames = static_cast<int32_t>(std::lround(seconds / step)); frames > 0; --frames)
        {
            Tick(step);
            spawner->Update();
            ActionManager::get_Instance()->Update();
            for (Rooted<MushroomPiece>& piece : TakeSpawned())
                pieces.push_back(std::move(piece));
            spawned = static_cast<int32_t>(pieces.size()) - before;
        }
        before = static_cast<int32_t>(pieces.size());
        return spawned;
    }
    Ref<MushroomSpawnerElement> Spawner(float interval, float releaseDelay)
    {
        Ref<MushroomSpawnerElement> spawner = New<GameObject>(Str("spawner"))->AddComponent<MushroomSpawnerElement>();
        spawner->pointX = 2.0f;
        spawner->interval = interval;
        spawner->releaseDelay = releaseDelay;
        spawner->StartInLevel(nullptr);
        return spawner;
    }

    Rooted<GameDirector> saved;
    std::vector<Rooted<MushroomPiece>> pieces;
    int32_t before = 0;
};

TEST_F(MushroomSpawnerTest, SpawnsEveryIntervalKeepingTheOvershoot)
{
    Ref<MushroomSpawnerElement> spawner = Spawner(2.0f, std::numeric_limits<float>::infinity());
    EXPECT_EQ(Run(spawner, 1.9f), 0);
    EXPECT_EQ(Run(spawner, 0.2f), 1) << "at 2 s";
    EXPECT_EQ(Run(spawner, 1.8f), 0);
    EXPECT_EQ(Run(spawner, 0.2f), 1) << "at 4 s";
    EXPECT_EQ(Run(spawner, 1.8f), 0);
    EXPECT_EQ(Run(spawner, 0.2f), 1) << "at 6 s";
}

TEST_F(MushroomSpawnerTest, TheOvershootOfAFrameCarriesIntoTheNextCountdown)
{
    // 0.14 s in 0.05 s frames: the kept overshoot spawns 6 times in 17 frames; a countdown
    // restarted at each spawn would spawn every third frame (5).
    Ref<MushroomSpawnerElement> quick = Spawner(0.14f, std::numeric_limits<float>::infinity());
    EXPECT_EQ(Run(quick, 0.85f), 6);
}

TEST_F(MushroomSpawnerTest, AnInfiniteDelayNeverReleasesAndAFiniteOneWithersThePiece)
{
    Ref<MushroomSpawnerElement> keeping = Spawner(1.0f, std::numeric_limits<float>::infinity());
    ASSERT_EQ(Run(keeping, 1.0f), 1);
    Ref<MushroomSpawnerElement> releasing = Spawner(10.0f, 0.5f);
    releasing->pointX = 6.0f;
    releasing->countdown = 0.05f;
    ASSERT_EQ(Run(releasing, 0.3f), 1);
    EXPECT_EQ(pieces[1].Get()->state, MushroomPiece::kGrowing);
    Run(releasing, 0.3f);
    EXPECT_EQ(pieces[1].Get()->state, MushroomPiece::kWithering) << "released after 0.5 s";
    EXPECT_EQ(pieces[0].Get()->state, MushroomPiece::kGrowing) << "the kept piece never withers";
}
} // namespace CharacterTests
