#include <gtest/gtest.h>
#include <vector>
#include "engine/player/EndOfFrameCallbacks.h"

namespace
{
std::vector<int> s_Invoked;

class RecordingCallback : public EndOfFrameCallback
{
public:
    explicit RecordingCallback(int id) : m_Id(id) {}
    void Invoke() override { s_Invoked.push_back(m_Id); }

private:
    int m_Id;
};

// Registers a follower for the same frame from inside its own Invoke.
class ChainingCallback : public EndOfFrameCallback
{
public:
    ChainingCallback(EndOfFrameCallbackState& queues, EndOfFrameCallback& follower) : m_Queues(queues), m_Follower(follower) {}
    void Invoke() override
    {
        s_Invoked.push_back(0);
        m_Queues.Register(&m_Follower, false);
    }

private:
    EndOfFrameCallbackState& m_Queues;
    EndOfFrameCallback& m_Follower;
};

class EndOfFrameCallbacksTest : public testing::Test
{
protected:
    void SetUp() override { s_Invoked.clear(); }
};

TEST_F(EndOfFrameCallbacksTest, ThisFrameAndNextFrameCallbacksRunAtTheirFrameEnds)
{
    EndOfFrameCallbackState queues;
    RecordingCallback thisFrame(1), nextFrame(2);
    queues.Register(&nextFrame, true);
    queues.Register(&thisFrame, false);
    queues.Trigger(); // end of frame N
    EXPECT_EQ(s_Invoked, std::vector<int>{1});
    queues.Trigger(); // end of frame N + 1
    EXPECT_EQ(s_Invoked, (std::vector<int>{1, 2}));
    queues.Trigger();
    EXPECT_EQ(s_Invoked.size(), 2u) << "each callback runs once";
}

TEST_F(EndOfFrameCallbacksTest, EmptyTriggerOnlySwapsTheQueues)
{
    EndOfFrameCallbackState queues;
    RecordingCallback nextFrame(2);
    queues.Trigger();
    queues.Register(&nextFrame, true); // lands on the queue current before the first swap
    queues.Trigger();
    EXPECT_TRUE(s_Invoked.empty());
    queues.Trigger();
    EXPECT_EQ(s_Invoked, std::vector<int>{2});
}

TEST_F(EndOfFrameCallbacksTest, ACallbackRegisteredDuringTheTriggerRunsInTheSameTrigger)
{
    EndOfFrameCallbackState queues;
    RecordingCallback follower(1);
    ChainingCallback first(queues, follower);
    queues.Register(&first, false);
    queues.Trigger();
    EXPECT_EQ(s_Invoked, (std::vector<int>{0, 1}));
}

TEST_F(EndOfFrameCallbacksTest, ShutDownRunsTheCallbacksOfBothQueues)
{
    RecordingCallback thisFrame(1), nextFrame(2);
    {
        EndOfFrameCallbackState queues;
        queues.Register(&thisFrame, false);
        queues.Register(&nextFrame, true);
    }
    EXPECT_EQ(s_Invoked, (std::vector<int>{1, 2}));
}
} // namespace
