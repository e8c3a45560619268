#include <gtest/gtest.h>
#include "engine/core/appinfo/AdsIdHandler.h"
#include "engine/core/appinfo/ApplicationInfo.h"

// The test program runs the run-time start-up walk before the tests, as the engine does.
TEST(ApplicationInfo, HoldersExistAfterTheStartUpWalkWithNothingAskedYet)
{
    ASSERT_NE(GetAdsIdHandler(), nullptr);
    const ApplicationInfo* info = GetApplicationInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->bundleIdentifier.empty());
    EXPECT_TRUE(info->bundleVersion.empty());
    EXPECT_TRUE(info->shortVersion.empty());
    EXPECT_TRUE(info->installerName.empty());
    EXPECT_EQ(info->installMode, kInstallModeUnknown);
}
