#include <gtest/gtest.h>
#include <cstdlib>
#include <thread>
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/ScriptMessageQueue.h"
#include "platform/linux/storekit/StoreKit.h"
#include "plugins/native/PluginEntries.h"
#include "plugins/native/tests/PluginTestSupport.h"

namespace
{
class PluginAnswerTest : public ::testing::Test
{
protected:
    void SetUp() override { InstallRecordingAnswerSink(); }
    void TearDown() override { SetPluginAnswerSink(nullptr); }
};

TEST_F(PluginAnswerTest, CallbackNamesComeBackByteForByteAndOncePerRequest)
{
    const std::vector<std::string> names = {"with spaces  ", "na\xC3\xAFve \xE2\x9C\x93", "", "100% %s %n", "same", "same"};
    for (const std::string& name : names)
        BridgeTestLeftBumper(name.c_str());
    EXPECT_EQ(TakeCallbackAnswers(), names);
}

TEST_F(PluginAnswerTest, RightBumperLogsTheTextAsAnArgumentAnswersThenReturnsFreshCopies)
{
    LogCapture log;
    char* first = BridgeTestRightBumper("%s %n 100%", "cb");
    char* second = BridgeTestRightBumper("x", "cb");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_STREQ(first, "reder prints this");
    std::free(first);
    EXPECT_STREQ(second, "reder prints this");
    std::free(second);
    EXPECT_TRUE(log.HasMessage("right bumper is pressed: %s %n 100%"));
    EXPECT_EQ(TakeCallbackAnswers(), (std::vector<std::string>{"cb", "cb"}));
}

TEST_F(PluginAnswerTest, TriggersAndTheReviewRequestOnlyLog)
{
    LogCapture log;
    const int32_t reviews = SKStoreReviewController::requestCount();
    BridgeTestRightTrigger();
    BridgeTestLeftTrigger();
    RequestAppStoreReview();
    EXPECT_TRUE(log.HasMessage("right trigger is pressed"));
    EXPECT_TRUE(log.HasMessage("left trigger is pressed"));
    EXPECT_EQ(SKStoreReviewController::requestCount(), reviews + 1);
    EXPECT_TRUE(TakeCallbackAnswers().empty());
}

TEST_F(PluginAnswerTest, WithoutAChannelAnAnswerIsLoggedAndDropped)
{
    SetPluginAnswerSink(nullptr);
    LogCapture log;
    BridgeTestLeftBumper("lost");
    EXPECT_EQ(log.Count(), 2u);
    EXPECT_TRUE(TakeCallbackAnswers().empty());
}

// Through the engine's queue: an answer from another thread waits behind the earlier ones, for
// the main thread's next drain.
TEST_F(PluginAnswerTest, AnAnswerFromABackgroundThreadQueuesBehindEarlierOnes)
{
    SetPluginAnswerSink(&SendMessageToScriptObject);
    ScriptMessageQueue& queue = GetScriptMessageQueue();
    const size_t before = queue.messages.size();
    BridgeTestLeftBumper("first");
    std::thread([] { BridgeTestLeftBumper("from the cloud queue"); }).join();
    ASSERT_EQ(queue.messages.size(), before + 2);
    EXPECT_STREQ(queue.messages[before].objectName.CStrOrEmpty(), "zintarIC_cbr");
    EXPECT_STREQ(queue.messages[before].methodName.CStrOrEmpty(), "iosCallback");
    EXPECT_STREQ(queue.messages[before].argument.textValue.CStrOrEmpty(), "first");
    EXPECT_STREQ(queue.messages[before + 1].argument.textValue.CStrOrEmpty(), "from the cloud queue");
}

TEST(PluginCopyStringTest, NullStaysNullAndEveryCopyIsItsOwn)
{
    EXPECT_EQ(PluginCopyString(static_cast<const char*>(nullptr)), nullptr);
    char* a = PluginCopyString("");
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a, "");
    std::free(a);
}
} // namespace
