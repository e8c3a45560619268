#include <gtest/gtest.h>
#include "engine/core/appinfo/AdsIdHandler.h"
#include "engine/core/appinfo/ApplicationInfo.h"
#include "engine/core/system/HostFacts.h"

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

// A query asks the host only while its field is empty and keeps the answer.
TEST(ApplicationInfo, QueriesFillEmptyFieldsFromTheHostAndKeepThem)
{
    ApplicationInfo info;
    EXPECT_EQ(info.GetVersion(), GetApplicationVersion().c_str());
    EXPECT_EQ(info.shortVersion, GetApplicationVersion().c_str());
    EXPECT_EQ(info.GetInstallerName(), GetInstallerName());
    const int32_t mode = info.GetInstallMode();
    EXPECT_EQ(mode, HostInstallMode());
    EXPECT_NE(mode, kInstallModeUnknown);

    info.bundleIdentifier = "com.example.kept";
    info.bundleVersion = "77";
    info.installMode = kInstallModeEnterprise;
    EXPECT_EQ(info.GetApplicationIdentifier(), "com.example.kept");
    EXPECT_EQ(info.GetBuild(), "77");
    EXPECT_EQ(info.GetInstallMode(), kInstallModeEnterprise);
}
