// The time model of one node: wrap modes, explicit time sets, lead time and the fresh node.
#include <cfloat>
#include "engine/animation/playables/tests/PlayablesFixture.h"
#include "engine/core/logging/LogCapture.h"

namespace
{
class PlayableTime : public PlayablesTest
{
protected:
    Playable& NewNode(TimeWrapMode mode, double duration, double time)
    {
        Playable* node = NewGraph().CreatePlayable(kPlayableKindGeneric);
        node->SetTimeWrapMode(mode);
        node->SetDuration(duration);
        node->SetTime(time);
        node->AdvanceTime(0.0); // consumes the explicit set
        return *node;
    }
};

TEST_F(PlayableTime, AFreshNodePlaysFromZeroWithoutEnd)
{
    Playable* node = NewGraph().CreatePlayable(kPlayableKindGeneric);
    EXPECT_EQ(0.0, node->GetTime());
    EXPECT_EQ(1.0, node->GetSpeed());
    EXPECT_EQ(DBL_MAX, node->GetDuration());
    EXPECT_EQ(kWrapNone, node->GetTimeWrapMode());
    EXPECT_EQ(kPlayStatePlaying, node->GetPlayState());
    EXPECT_EQ(0, node->GetInputCount());
    ASSERT_EQ(1, node->GetOutputCount());
    EXPECT_EQ(nullptr, node->GetOutput(0));
}

TEST_F(PlayableTime, WrapModesDecideWhereTimeGoesAtTheEnd)
{
    Playable& loop = NewNode(kWrapLoop, 1.0, 0.9);
    loop.AdvanceTime(0.3);
    EXPECT_NEAR(0.2, loop.GetTime(), 1e-12);
    EXPECT_TRUE(loop.HasFlag(kPlayableLooped));
    loop.AdvanceTime(0.1);
    EXPECT_FALSE(loop.HasFlag(kPlayableLooped)) << "cleared by the next advance";

    Playable& emptyLoop = NewNode(kWrapLoop, 0.0, 0.0);
    emptyLoop.AdvanceTime(0.3);
    EXPECT_EQ(0.0, emptyLoop.GetTime());

    Playable& hold = NewNode(kWrapHold, 1.0, 0.9);
    hold.AdvanceTime(0.3);
    EXPECT_EQ(1.0, hold.GetTime());
    EXPECT_TRUE(hold.HasFlag(kPlayableHeld));
    hold.AdvanceTime(0.3);
    EXPECT_EQ(1.0, hold.GetTime());
    EXPECT_TRUE(hold.HasFlag(kPlayableHeld)) << "set again";

    Playable& none = NewNode(kWrapNone, 1.0, 0.9);
    none.AdvanceTime(0.3);
    EXPECT_EQ(1.0, none.GetTime());
    EXPECT_TRUE(none.HasFlag(kPlayableDone));
    none.SetTime(0.5);
    none.AdvanceTime(0.0);
    none.AdvanceTime(0.1);
    EXPECT_TRUE(none.HasFlag(kPlayableDone)) << "never cleared by an advance";
}

TEST_F(PlayableTime, AnExplicitTimeSurvivesTheNextAdvance)
{
    Playable& node = NewNode(kWrapNone, 10.0, 0.5);
    node.SetTime(2.0);
    node.AdvanceTime(0.25);
    EXPECT_EQ(2.0, node.GetTime());
    EXPECT_EQ(0.5, node.GetPreviousTime()) << "as recorded at the set";
    EXPECT_FALSE(node.HasFlag(kPlayableTimeAdvanced));
    node.AdvanceTime(0.25);
    EXPECT_EQ(2.25, node.GetTime());
    EXPECT_TRUE(node.HasFlag(kPlayableTimeAdvanced));
}

TEST_F(PlayableTime, ANegativeLeadTimeIsClampedWithAWarning)
{
    Playable& node = NewNode(kWrapNone, 1.0, 0.0);
    LogCapture log;
    node.SetLeadTime(-1.0f);
    EXPECT_TRUE(log.HasMessage("Can't set a negative lead time (-1.00), value clamped to 0.0f."));
    EXPECT_EQ(0.0f, node.GetLeadTime());
    node.SetLeadTime(0.25f);
    EXPECT_EQ(0.25f, node.GetLeadTime());
}

TEST_F(PlayableTime, PlayAndPauseResetTheDelay)
{
    Playable& node = NewNode(kWrapNone, 1.0, 0.0);
    node.SetDelay(0.5);
    EXPECT_EQ(kPlayStateDelayed, node.GetPlayState());
    node.Pause();
    EXPECT_EQ(kPlayStatePaused, node.GetPlayState());
    node.SetDelay(0.5);
    node.Play();
    EXPECT_EQ(kPlayStatePlaying, node.GetPlayState());
    EXPECT_EQ(0.0, node.GetDelay());
}
} // namespace
