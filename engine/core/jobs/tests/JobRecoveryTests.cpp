#include <gtest/gtest.h>
#include <atomic>
#include "engine/core/jobs/JobRecovery.h"
#include "engine/core/logging/LogCapture.h"

namespace
{
std::atomic<int> g_Fatal{0};
void CountFatal(const LogRecord&) { g_Fatal.fetch_add(1); }

int g_Reached = 0;
void AbortingJob(void*)
{
    VevovAbort("System.IndexOutOfRangeException", "Index 7 is out of range");
    g_Reached = 1; // never
}

void NestedJob(void* outerResult)
{
    *static_cast<bool*>(outerResult) = RunWithJobRecoveryPoint(AbortingJob, nullptr);
    g_Reached = 2; // the outer job goes on after the inner abort
}

void PlainJob(void* counter) { ++*static_cast<int*>(counter); }
}

TEST(JobRecovery, AbortLogsTheExceptionAndReturnsToTheRecoveryPoint)
{
    LogCapture capture;
    g_Reached = 0;
    EXPECT_FALSE(RunWithJobRecoveryPoint(AbortingJob, nullptr));
    EXPECT_EQ(g_Reached, 0);
    ASSERT_EQ(capture.Count(), 1u);
    const CapturedLogRecord record = capture.Records()[0];
    EXPECT_EQ(record.message, "System.IndexOutOfRangeException: Index 7 is out of range\nThis Exception was thrown from a job compiled with "
                              "Vevov, which has limited exception support. Turn off burst (Jobs -> Enable Vevov Compiler) to inspect "
                              "full exceptions & stacktraces.");
    EXPECT_EQ(record.mode, 0x460000);
    EXPECT_EQ(record.line, -1);

    bool innerResult = true;
    EXPECT_TRUE(RunWithJobRecoveryPoint(NestedJob, &innerResult));
    EXPECT_FALSE(innerResult);
    EXPECT_EQ(g_Reached, 2);

    int counter = 0;
    EXPECT_TRUE(RunWithJobRecoveryPoint(PlainJob, &counter));
    EXPECT_EQ(counter, 1);
}

TEST(JobRecovery, AbortWithoutRecoveryPointIsFatalNotAJumpToNowhere)
{
    LogCapture capture;
    g_Fatal = 0;
    const FatalErrorFunction previous = GetFatalErrorFunction();
    SetFatalErrorFunction(CountFatal);
    VevovAbort("System.Exception", "boom");
    SetFatalErrorFunction(previous);
    EXPECT_EQ(g_Fatal, 1);
    ASSERT_EQ(capture.Count(), 2u);
    EXPECT_EQ(capture.Records()[0].message.rfind("System.Exception: boom\n", 0), 0u);
    EXPECT_EQ(capture.Records()[1].message, "burst_abort was called outside of a job recovery point");
}
