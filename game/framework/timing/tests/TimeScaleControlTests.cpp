#include <gtest/gtest.h>
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "game/framework/timing/TimeScaleControl.h"
#include "game/tests/GameTestSupport.h"
#include "game/tests/SceneDouble.h"

namespace
{
float EngineScale()
{
    return GameTests::Scene().timeScale;
}

class TimeScaleTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetScene();
        control = New<TimeScaleControl>();
    }
    Ref<TimeScaleControl> control;
};

TEST_F(TimeScaleTest, AFreshControlCapsTheScaleAtOneAndKeepsALowerOne)
{
    EXPECT_EQ(EngineScale(), 1.0f);
    GameTests::Scene().timeScale = 3.0f;
    Ref<TimeScaleControl> fromFast = New<TimeScaleControl>();
    EXPECT_EQ(EngineScale(), 1.0f);
    GameTests::Scene().timeScale = 0.25f;
    New<TimeScaleControl>();
    EXPECT_EQ(EngineScale(), 0.25f);

    EXPECT_EQ(fromFast->GetSlot(0).scale, 1.0f);
    EXPECT_EQ(fromFast->GetSlot(0).priority, 0);
    for (int32_t i = 1; i < TimeScaleControl::kSlotCount; ++i)
        EXPECT_EQ(fromFast->GetSlot(i).scale, 99.0f) << "slot " << i;
}

TEST_F(TimeScaleTest, AHigherPriorityWinsUntilReleased)
{
    control->RequestSlot(3, 0, 0.8f);
    EXPECT_EQ(EngineScale(), 0.8f);
    control->RequestSlot(5, 1, 0.0f);
    EXPECT_EQ(EngineScale(), 0.0f);
    control->RequestSlot(5, 0, 99.0f);
    EXPECT_EQ(EngineScale(), 0.8f);
}

TEST_F(TimeScaleTest, TheSmallestScaleOfTheWinningLevelHolds)
{
    control->RequestSlot(3, 0, 0.8f);
    control->RequestSlot(2, 0, 0.5f);
    EXPECT_EQ(EngineScale(), 0.5f);
    control->RequestSlot(2, 0, 99.0f);
    EXPECT_EQ(EngineScale(), 0.8f);

    control->RequestSlot(5, 1, 1.0f);
    control->RequestSlot(7, 1, 0.0f);
    EXPECT_EQ(EngineScale(), 0.0f);
    control->RequestSlot(7, 1, 0.0f);
    EXPECT_EQ(EngineScale(), 0.0f) << "a repeated request changes nothing";
    EXPECT_EQ(control->GetSlot(7).scale, 0.0f);
}

TEST_F(TimeScaleTest, ASlotOutOfRangeRaisesBeforeAnyChange)
{
    control->RequestSlot(3, 0, 0.8f);
    EXPECT_THROW(control->RequestSlot(12, 5, 0.1f), ThrownException);
    EXPECT_THROW(control->RequestSlot(-1, 5, 0.1f), ThrownException);
    EXPECT_EQ(EngineScale(), 0.8f);
    control->RequestSlot(4, 0, 0.5f);
    EXPECT_EQ(EngineScale(), 0.5f) << "the winning level is still 0";
}

TEST_F(TimeScaleTest, TheDumpWritesEverySlotToTheLog)
{
    GameTests::TakeLogEntries();
    control->RequestSlot(3, 2, 0.5f);
    control->DumpSlots();
    const std::vector<std::string> log = GameTests::TakeLogEntries();
    ASSERT_EQ(log.size(), 1u);
    const std::string& text = log[0];
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), TimeScaleControl::kSlotCount);
    EXPECT_NE(text.find("\n0.5              2\n"), std::string::npos) << text;
}
} // namespace
