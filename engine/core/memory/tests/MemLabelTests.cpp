#include <gtest/gtest.h>
#include "engine/core/memory/Memory.h"

TEST(MemoryLabels, NamesFollowTheTable)
{
    EXPECT_STREQ(GetMemLabelName(kMemTempAlloc), "TempAlloc");
    EXPECT_STREQ(GetMemLabelName(kMemCachingManager), "CachingManager");
    EXPECT_STREQ(GetMemLabelName(MemLabelId{151}), "Custom");
}
