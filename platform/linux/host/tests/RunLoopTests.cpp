#include <gtest/gtest.h>
#include <string>
#include "platform/linux/host/HostClock.h"
#include "platform/linux/host/RunLoop.h"

namespace
{
class RunLoopTest : public testing::Test
{
protected:
    void SetUp() override { SetClock(&m_Clock); }
    void TearDown() override { SetClock(nullptr); }

    FixedStepHostClock m_Clock{20}; // 50 ms a tick
    HostRunLoop m_Loop;
    std::string m_Log;
};

TEST_F(RunLoopTest, InputWaitsUntilAcceptedAndInputPostedMeanwhileWaitsLonger)
{
    m_Loop.PostInput([this] {
        m_Log += "a";
        m_Loop.PostInput([this] { m_Log += "c"; });
    });
    m_Loop.PostInput([this] { m_Log += "b"; });
    EXPECT_EQ(m_Loop.GetPendingInputCount(), 2u);
    EXPECT_EQ(m_Log, "");
    EXPECT_EQ(m_Loop.AcceptPendingInput(), 2u);
    EXPECT_EQ(m_Log, "ab");
    m_Loop.RunTurn();
    EXPECT_EQ(m_Log, "abc");
    EXPECT_EQ(m_Loop.AcceptPendingInput(), 0u);
}

TEST_F(RunLoopTest, MainQueueBlocksRunWhenDueInTheOrderTheyFallDue)
{
    const int owner = 0;
    m_Loop.PostToMainQueue(&owner, [this] { m_Log += "late "; }, 0.1);
    m_Loop.PostToMainQueue(&owner, [this] { m_Log += "soon "; }, 0.05);
    m_Loop.PostToMainQueue(&owner, [this] {
        m_Log += "now ";
        m_Loop.PostToMainQueue(nullptr, [this] { m_Log += "posted "; });
    });
    m_Loop.PostToMainQueue(&owner, [this] { m_Log += "bad-delay "; }, -1.0);
    m_Loop.RunTurn();
    EXPECT_EQ(m_Log, "now bad-delay ") << "a block posted by a block waits for the next turn";
    m_Clock.Tick();
    m_Loop.RunTurn();
    EXPECT_EQ(m_Log, "now bad-delay posted soon ");
    m_Clock.Tick();
    m_Loop.RunTurn();
    EXPECT_EQ(m_Log, "now bad-delay posted soon late ");
    EXPECT_EQ(m_Loop.GetMainQueueCount(), 0u);
}

TEST_F(RunLoopTest, ABlockCancelledBeforeItRunsNeverRunsEvenInTheSameTurn)
{
    const int first = 0, second = 0;
    m_Loop.PostToMainQueue(&first, [this, &second] {
        m_Log += "first ";
        m_Loop.CancelMainQueueBlocks(&second);
    });
    m_Loop.PostToMainQueue(&second, [this] { m_Log += "second "; });
    m_Loop.PostToMainQueue(&second, [this] { m_Log += "second-later "; }, 1.0);
    m_Loop.RunTurn();
    EXPECT_EQ(m_Log, "first ");
    EXPECT_EQ(m_Loop.GetMainQueueCount(), 0u);
}

TEST_F(RunLoopTest, IgnoringInteractionEventsNestsAndNeverGoesBelowZero)
{
    m_Loop.BeginIgnoringInteractionEvents();
    m_Loop.BeginIgnoringInteractionEvents();
    m_Loop.EndIgnoringInteractionEvents();
    EXPECT_TRUE(m_Loop.IsIgnoringInteractionEvents());
    m_Loop.EndIgnoringInteractionEvents();
    m_Loop.EndIgnoringInteractionEvents();
    EXPECT_FALSE(m_Loop.IsIgnoringInteractionEvents());
    m_Loop.BeginIgnoringInteractionEvents();
    EXPECT_TRUE(m_Loop.IsIgnoringInteractionEvents());
}
} // namespace
