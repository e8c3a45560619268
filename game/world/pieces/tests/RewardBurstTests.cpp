// Reward bursts on the level runtime's fixed-step timers: the fan of directions, when each piece
// is collected, the pooled records, and what rewards count.
#include <cmath>
#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/core/logging/LogCapture.h"
#include "game//characters/core/tests/CharacterWorld.h"
#include "game/world/level/LevelRuntime.h"
#include "game/world/pieces/RewardBurst.h"
#include "game/world/pieces/tests/PieceRig.h"

namespace CharacterTests
{
class RewardBurstTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        StaticsOf<PieceSupply>() = {};
        StaticsOf<PieceSupply>().prefab = MakePiecePrefab(0.0f);
        Ref<RederEngine::GameObject> owner = New<RederEngine::GameObject>(Str("level"));
        owner->SetActive(false);
        runtime = owner->AddComponent<LevelRuntime>();
        owner->SetActive(true);
        runtime->runState = New<LevelRunState>();
        StaticsOf<GameConfig>().instance = GameConfig::Create();
    }
    void TearDown() override
    {
        StaticsOf<GameConfig>().instance = nullptr;
        CharacterWorldTest::TearDown();
    }
    void Steps(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
            runtime->FixedUpdate();
    }
    Ref<LevelRuntime> runtime;
};

TEST_F(RewardBurstTest, FivePiecesFanOutEvenlyAndTheLastIsCollectedAfterNinetyTwoHundredths)
{
    Ref<RewardBurst> burst = RewardBurst::Begin(runtime->rewardBursts, 5, runtime, 2.0f, 3.0f, 0.0f);
    Steps(8); // the launch waits 0.13 s
    ASSERT_TRUE(burst->record);
    EXPECT_NEAR(burst->duration, 1.08f, 1e-6f);
    for (int32_t i = 0; i < 5; ++i)
    {
        const RederEngine::Vector2 d = (*burst->record->directions)[i];
        EXPECT_NEAR(std::atan2(d.y, d.x) * 180.0f / 3.14159265f, 45.0f + 22.5f * static_cast<float>(i), 1e-3f) << i;
    }
    EXPECT_EQ((*burst->record->pieces)[0]->get_Position().y, 4.0f) << "pieces leave one unit above the point";

    Steps(16); // 0.267 s of flight
    EXPECT_TRUE((*burst->record->pieces)[0]);
    Steps(1); // 0.283 s: the first is collected
    EXPECT_FALSE((*burst->record->pieces)[0]);
    Ref<PooledPiece> last = (*burst->record->pieces)[4];
    EXPECT_GT(last->get_Position().y, 4.0f);
    EXPECT_LT(last->get_Position().x, 2.0f) << "the last flies up and to the left";
    Steps(55 - 17); // 0.917 s
    EXPECT_TRUE((*burst->record->pieces)[4]);
    EXPECT_EQ(last->get_Position().z, 0.0f) << "the body's place has no depth";
    Steps(1); // 0.933 s
    EXPECT_FALSE((*burst->record->pieces)[4]);
    EXPECT_FALSE(last->get_gameObject()->get_activeSelf()) << "back in the pool";

    const int32_t records = runtime->rewardBursts->get_Count();
    Steps(10);
    EXPECT_FALSE(burst->record);
    EXPECT_EQ(runtime->rewardBursts->get_Count(), records + 1);
}

TEST_F(RewardBurstTest, TheConfigurationsEffectsMarkTheSpotAndEachVanishingPieceWithinItsFan)
{
    Ref<GameConfig> config = MakeEffectsConfig({"collect", "spawn"});
    config->rewardSpawnEffect = 1;
    config->rewardCollectEffect = 0;
    config->rewardFanAngle = 60.0f;
    StaticsOf<GameConfig>().instance = config;
    Ref<RewardBurst> burst = RewardBurst::Begin(runtime->rewardBursts, 2, runtime, 2.0f, 3.0f, 0.0f);
    Ref<RederEngine::Transform> root = runtime->get_Root();
    using Effects = std::vector<std::pair<std::string, float>>;
    EXPECT_EQ(EffectsUnder(root), (Effects{{"spawn", 2.0f}}));
    Steps(8);
    ASSERT_TRUE(burst->record);
    for (int32_t i = 0; i < 2; ++i)
    {
        const RederEngine::Vector2 d = (*burst->record->directions)[i];
        EXPECT_NEAR(std::atan2(d.y, d.x) * 180.0f / 3.14159265f, 60.0f + 60.0f * static_cast<float>(i), 1e-3f) << i;
    }
    Steps(40);
    const Effects after = EffectsUnder(root);
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[1].first, "collect");
    EXPECT_GT(after[1].second, 2.0f) << "the first piece flew right";
    EXPECT_EQ(after[2].first, "collect");
    EXPECT_LT(after[2].second, 2.0f) << "the second flew left";
}

TEST_F(RewardBurstTest, TwoBurstsOnOneRecordMakeASecondThatJoinsThePool)
{
    Ref<RewardBurstPool> pool = New<RewardBurstPool>(1);
    RewardBurst::Begin(pool, 1, runtime, 0.0f, 0.0f, 0.0f);
    RewardBurst::Begin(pool, 1, runtime, 0.0f, 0.0f, 0.0f);
    Steps(8);
    EXPECT_EQ(pool->get_Count(), 0);
    Steps(60);
    EXPECT_EQ(pool->get_Count(), 2);
}

TEST_F(RewardBurstTest, WithoutAPiecePrefabTheRewardCountsAndNothingIsLaunched)
{
    StaticsOf<PieceSupply>() = {};
    runtime->rewardsEnabled = true;
    const int32_t records = runtime->rewardBursts->get_Count();
    LogCapture log;
    runtime->SpawnRewardBurst(nullptr, 3, 0.0f, 0.0f, 0.0f);
    EXPECT_NO_THROW(Steps(8));
    EXPECT_EQ(runtime->runState->ownCount, 3);
    EXPECT_TRUE(log.HasMessage("RewardBurst: no piece prefab to launch"));
    Steps(60);
    EXPECT_EQ(runtime->rewardBursts->get_Count(), records) << "no record is lost";
}

TEST_F(RewardBurstTest, RewardsCountInFullOnlyWhileEnabledAndAtMostTenPiecesFly)
{
    runtime->SpawnRewardBurst(nullptr, 3, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(runtime->runState->ownCount, 0);
    EXPECT_EQ(runtime->fixedTimers->get_Count(), 0) << "no burst either";

    runtime->rewardsEnabled = true;
    runtime->SpawnRewardBurst(nullptr, 12, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(runtime->runState->ownCount, 12);
    Steps(8);
    Ref<RederEngine::Transform> root = runtime->get_Root();
    int32_t flying = 0;
    for (int32_t i = 0; i < root->get_childCount(); ++i)
        if (Ref<RederEngine::Transform> child = root->GetChild(i); child->GetComponent<PooledPiece>() && child->get_gameObject()->get_activeSelf())
            ++flying;
    EXPECT_EQ(flying, RewardBurstRecord::kMaxPieces);
    EXPECT_EQ(runtime->rewardBursts->get_Count(), 3) << "one record in use";
    Steps(120);
    EXPECT_EQ(runtime->rewardBursts->get_Count(), 4) << "the burst of twelve finished without a fault";
}
} // namespace CharacterTests
