#include <gtest/gtest.h>
#include "engine/web/TransportStartup.h"

TEST(TransportStartup, TheRandomStateExistsFromStartUp)
{
    EXPECT_NE(GetTransportRandom(), nullptr);
    EXPECT_GE(GetTransportRandomAllocationCount(), 1u);
    EXPECT_EQ(GetTransportManager(), nullptr);
}

TEST(TransportStartup, XorShiftFromTheDocumentedStartState)
{
    TransportRandom state{0, 1, 1812433254u, 1900727103u};
    EXPECT_EQ(NextRandom(state), 1900725526u);
    EXPECT_EQ(NextRandom(state), 1900725046u);
    EXPECT_EQ(NextRandom(state), 559298752u);
}

TEST(TransportStartup, TheHttpFileSystemOptionsAreDeclaredWithTheirDefaults)
{
    EXPECT_FALSE(kBootHttpFileSystemEnable.Read());
    EXPECT_STREQ(kBootHttpFileSystemPrefix.GetKey(), "http-filesystem-prefix");
    EXPECT_STREQ(kBootHttpFileSystemApiKey.Read(), "");
    EXPECT_STREQ(kBootHttpFileSystemPubKey.Read(), "");
}

TEST(TransportStartup, StartUpAndShutDownEachActOnce)
{
    uint32_t allocations = GetTransportRandomAllocationCount();
    uint32_t frees = GetTransportRandomFreeCount();
    CleanupTransportRandom(nullptr);
    CleanupTransportRandom(nullptr);
    EXPECT_EQ(GetTransportRandom(), nullptr);
    EXPECT_EQ(GetTransportRandomFreeCount(), frees + 1);
    InitializeTransportRandom(nullptr);
    RegisterNetworkTransportModule();
    EXPECT_NE(GetTransportRandom(), nullptr);
    EXPECT_EQ(GetTransportRandomAllocationCount(), allocations + 1);
}
