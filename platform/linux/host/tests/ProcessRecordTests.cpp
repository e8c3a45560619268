#include <gtest/gtest.h>
#include <unistd.h>
#include "platform/linux/host/ProcessRecord.h"

namespace
{
TEST(ProcessRecordTest, OnlyANonZeroTracerSetsTheTracedFlag)
{
    struct Case
    {
        const char* status;
        int32_t flags;
    };
    for (const Case& c : {Case{"Name:\tgame\nTracerPid:\t0\nUid:\t1000\n", 0}, Case{"Name:\tgame\nTracerPid:\t4242\n", P_TRACED},
                          Case{"TracerPid: 17", P_TRACED}, Case{"Name:\tTracerPid:\t9\nTracerPid:\t0\n", 0}, Case{"Name:\tgame\n", 0},
                          Case{"TracerPid:\tx1\n", 0}, Case{"", 0}})
        EXPECT_EQ(ProcessFlagsOfStatus(c.status), c.flags) << c.status;
}

TEST(ProcessRecordTest, ARunningProcessHasARecordAndAnEndedOneNone)
{
    ProcessRecord record;
    record.p_flag = -1;
    ASSERT_TRUE(ReadProcessRecord(int32_t(getpid()), record));
    EXPECT_EQ(record.p_flag & P_TRACED, 0) << "tests run without a debugger";
    EXPECT_FALSE(ReadProcessRecord(-1, record));
}
} // namespace
