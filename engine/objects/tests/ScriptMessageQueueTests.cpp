#include <string>
#include <thread>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/ScriptMessageQueue.h"
#include "engine/objects/tests/FakeScriptingBridge.h"
#include "engine/objects/tests/TransformTestSupport.h"

namespace
{
class ScriptMessageQueueTest : public TransformTest
{
protected:
    void TearDown() override
    {
        GetScriptMessageQueue().messages.clear();
        TransformTest::TearDown();
    }
};

TEST_F(ScriptMessageQueueTest, AMissingObjectIsReportedOnceAndDropped)
{
    SendMessageToScriptObject("ghost", "iosCallback", "hello");
    LogCapture log;
    DeliverQueuedScriptMessages(GetScriptMessageQueue());
    DeliverQueuedScriptMessages(GetScriptMessageQueue());
    EXPECT_EQ(log.ConsoleText(), "SendMessage: object ghost not found!\n");
    EXPECT_TRUE(GetScriptMessageQueue().messages.empty());
}

TEST_F(ScriptMessageQueueTest, MessagesReachTheNamedObjectsScripts)
{
    FakeScriptingBridge bridge;
    NewTestGameObject("zintra_social");
    SendMessageToScriptObject("zintra_social", "iosCallback", "first");
    SendMessageToScriptObject("/zintra_social", "iosCallback", "");
    DeliverQueuedScriptMessages(GetScriptMessageQueue());
    ASSERT_EQ(bridge.deliveries.size(), 2u);
    for (const FakeDelivery& delivery : bridge.deliveries)
    {
        EXPECT_EQ(delivery.gameObject, "zintra_social");
        EXPECT_EQ(delivery.method, "iosCallback");
        EXPECT_EQ(delivery.argument->kind, "string");
    }
    EXPECT_EQ(bridge.deliveries[0].argument->text, "first");
    EXPECT_EQ(bridge.deliveries[1].argument->text, "");

    bridge.receives = false;
    SendMessageToScriptObject("zintra_social", "iosCallback", "again");
    LogCapture log;
    DeliverQueuedScriptMessages(GetScriptMessageQueue());
    EXPECT_EQ(log.ConsoleText(), "SendMessage: object zintra_social does not have receiver for function iosCallback!\n");
}

TEST_F(ScriptMessageQueueTest, MessagesFromReceiversAndOtherThreadsAreDelivered)
{
    FakeScriptingBridge bridge;
    NewTestGameObject("zintarIC_cbr");
    std::thread first([] { SendMessageToScriptObject("zintarIC_cbr", "fromThread", "1"); });
    std::thread second([] { SendMessageToScriptObject("zintarIC_cbr", "fromThread", "2"); });
    first.join();
    second.join();
    bool answered = false;
    bool otherThreadCouldAppend = false;
    bridge.onDelivery = [&answered, &otherThreadCouldAppend] {
        if (!answered)
            SendMessageToScriptObject("zintarIC_cbr", "answer", "");
        answered = true;
        // Another thread cannot take the queue while the pass runs.
        std::thread probe([&otherThreadCouldAppend] {
            Mutex& lock = GetScriptMessageQueue().lock;
            if (lock.TryLock())
            {
                otherThreadCouldAppend = true;
                lock.Unlock();
            }
        });
        probe.join();
    };
    DeliverQueuedScriptMessages(GetScriptMessageQueue());
    ASSERT_EQ(bridge.deliveries.size(), 3u);
    EXPECT_EQ(bridge.deliveries[2].method, "answer"); // queued on this thread during the pass
    EXPECT_NE(bridge.deliveries[0].argument->text, bridge.deliveries[1].argument->text);
    EXPECT_FALSE(otherThreadCouldAppend) << "other threads' appends wait for the next frame";
}

TEST_F(ScriptMessageQueueTest, ArgumentsNestedBeyondTenLevelsBecomeNull)
{
    FakeScriptingBridge bridge;
    ScriptMessageArgument root;
    ScriptMessageArgument* level = &root;
    for (int depth = 0; depth < 12; ++depth)
    {
        level->type = ScriptMessageArgument::kArray;
        level->SetArrayLength(2);
        level->elements[1].type = ScriptMessageArgument::kInteger;
        level->elements[1].integerValue = depth;
        level = &level->elements[0];
    }
    ScriptMessageArgument copy = root; // copies are deep
    const FakeManagedValue* value = FakeScriptingBridge::AsValue(ConvertScriptMessageArgument(copy));
    int arrays = 0;
    while (value != nullptr)
    {
        ASSERT_EQ(value->kind, "array");
        ++arrays;
        value = value->elements[0];
    }
    EXPECT_EQ(arrays, 10);
    EXPECT_EQ(ConvertScriptMessageArgument(ScriptMessageArgument()), nullptr);
}
} // namespace
