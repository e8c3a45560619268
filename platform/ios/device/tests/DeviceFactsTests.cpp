#include <gtest/gtest.h>
#include <string>
#include <sys/xattr.h>
#include <fstream>
#include "platform/ios/device/ApplicationInfo.h"
#include "platform/ios/device/DeviceGeneration.h"
#include "platform/ios/device/HostDevice.h"
#include "platform/ios/device/SystemInfo.h"
#include "engine/core/system/HostServices.h"
#include "engine/files/HostFolders.h"
#include "platform/linux/device/DeviceProfile.h"
#include "platform/linux/device/NetworkReachability.h"
#include "platform/linux/device/Pasteboard.h"
#include "tests/support/TestRunFolder.h"

namespace
{
TEST(DeviceFactsTest, ModelsGiveTheirGenerationDensityAndOrientations)
{
    struct Case
    {
        const char* model;
        int32_t generation;
        float dpi;
        bool upsideDown;
        int32_t mask;
    };
    const Case cases[] = {
        {"iPhone10,6", 39, 458, false, 26}, {"iPhone10,3", 39, 458, false, 26}, {"iPad8,12", 55, 264, true, 30},
        {"iPad7,11", 52, 326, true, 30},    {"iPad8,7", 44, 264, true, 30},     {"iPhone14,2", 10001, 326, true, 30},
        {"iPhone12,1", 48, 326, false, 26}, {"iPhone12,10", 10001, 326, true, 30}, {"iPhone11,8", 42, 326, false, 26},
        {"iPhone5,2", 13, 326, true, 30},   {"iPhone5,3", 17, 326, true, 30},   {"iPhone7,1", 22, 401, true, 30},
        {"iPod9,1", 51, 326, true, 30},     {"x86_64", 0, 0, true, 30},         {"", 0, 0, true, 30},
    };
    for (const Case& c : cases)
    {
        const int32_t generation = DeviceGenerationOfModel(c.model);
        EXPECT_EQ(generation, c.generation) << c.model;
        EXPECT_EQ(ScreenDpiOfGeneration(generation), c.dpi) << c.model;
        EXPECT_EQ(GenerationSupportsUpsideDown(generation), c.upsideDown) << c.model;
        EXPECT_EQ(OrientationMaskOfGeneration(generation), c.mask) << c.model;
    }
    EXPECT_EQ(DeviceGenerationOfModel(nullptr), 0);
    EXPECT_TRUE(GenerationSupportsStylus(DeviceGenerationOfModel("iPad6,7")));
    EXPECT_FALSE(GenerationSupportsStylus(DeviceGenerationOfModel("iPad8,12")));
}

TEST(DeviceFactsTest, LanguageTagsVersionsAndMemory)
{
    const std::pair<const char*, int32_t> languages[] = {{"zh-Hant-TW", 41}, {"zh-Hans-CN", 40}, {"zh-HK", 41}, {"zh", 6},
                                                         {"pt-BR", 28},      {"fil", 42},        {"en-GB", 10}, {"e", 42}, {nullptr, 42}};
    for (const auto& [tag, value] : languages)
        EXPECT_EQ(SystemLanguageOfTag(tag), value) << (tag != nullptr ? tag : "null");

    EXPECT_EQ(OSVersionNumberOfText("15"), 150000);
    EXPECT_EQ(OSVersionNumberOfText("13.5.1"), 130501);
    EXPECT_EQ(OSVersionNumberOfText("14.4"), 140400);
    EXPECT_EQ(OSVersionNumberOfText(nullptr), 0);

    EXPECT_EQ(GraphicsMemoryMBOfPhysical(3000), 1024);
    EXPECT_EQ(GraphicsMemoryMBOfPhysical(2048), 512);
    EXPECT_EQ(GraphicsMemoryMBOfPhysical(0), 0);

    char buffer[64];
    EXPECT_EQ(LanguageTagOfLocale("en_GB.UTF-8", buffer), "en-GB");
    EXPECT_EQ(LanguageTagOfLocale("de_DE@euro", buffer), "de-DE");
    EXPECT_EQ(LanguageTagOfLocale("C", buffer), "");
    EXPECT_EQ(LanguageTagOfLocale(nullptr, buffer), "");
}

TEST(DeviceFactsTest, ProcessorARKitAndTheAnswersThisPlatformFixes)
{
    EXPECT_EQ(ProcessorTypeNameOf("arm64"), "arm64");
    EXPECT_EQ(ProcessorTypeNameOf(""), "UNKNOWN");
    EXPECT_EQ(ProcessorTypeNameOf(nullptr), "UNKNOWN");
    EXPECT_NE(GetProcessorTypeName(), "UNKNOWN") << "the machine names its architecture";
    EXPECT_EQ(GetProcessorFrequency(), 0);
    EXPECT_EQ(HasCapabilityTrue(), 1);

    EXPECT_TRUE(HasARKitImage({"/app/Game", "/usr/lib/libc.so.6", "/System/Library/Frameworks/ARKit.framework/ARKit"}));
    EXPECT_FALSE(HasARKitImage({"/apps/ARKitDemo/Game", "/usr/lib/libc.so.6"})) << "the program itself does not count";
    EXPECT_FALSE(HasARKitImage({}));
    EXPECT_EQ(IsARKitLoaded(), 0);

    EXPECT_EQ(HostIdentifierStub(), nullptr);
    EXPECT_EQ(HostIdentifierFlagStub(), 0);
}

TEST(DeviceFactsTest, FontFallbacksFollowTheLanguage)
{
    const char* list[19];
    const std::pair<const char*, const char*> firsts[] = {
        {"zh-Hant", "Heiti TC"}, {"ko-KR", "Apple SD Gothic Neo"}, {"ja", "Hiragino Kaku Gothic ProN"}, {nullptr, "Hiragino Kaku Gothic ProN"}};
    for (const auto& [tag, first] : firsts)
    {
        FillFontFallbackList(tag, list);
        EXPECT_STREQ(list[0], first);
        EXPECT_STREQ(list[17], ".LastResort");
        EXPECT_EQ(list[18], nullptr);
    }
    EXPECT_EQ(HostFontFallbackList(), HostFontFallbackList()) << "published once";
    const std::vector<std::string> names = GetFontFallbackList();
    ASSERT_EQ(names.size(), 18u) << "up to the null entry";
    EXPECT_EQ(names.front(), HostFontFallbackList()[0]);
    EXPECT_EQ(names.back(), ".LastResort");
}

std::string Profile(const std::string& plist)
{
    return "\x30\x82signature bytes<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict>" + plist + "</dict></plist>\x00trailer";
}

TEST(DeviceFactsTest, TheProvisioningProfileDecidesTheInstallMode)
{
    const std::string devices = "<key>ProvisionedDevices</key>\n<array><string>0000-1111</string></array>";
    const std::pair<std::string, InstallMode> cases[] = {
        {Profile("<key>ProvisionsAllDevices</key> <true/>" + devices), kInstallModeEnterprise},
        {Profile("<key>ProvisionedDevices</key><array></array>"), kInstallModeStore},
        {Profile("<key>ProvisionedDevices</key><array/>"), kInstallModeStore},
        {Profile(devices + "<key>Entitlements</key><dict><key>get-task-allow</key><true/></dict>"), kInstallModeDevRelease},
        {Profile(devices + "<key>Entitlements</key><dict><key>get-task-allow</key><false/></dict>"), kInstallModeAdHoc},
        {Profile("<key>ProvisionsAllDevices</key><false/>"), kInstallModeStore},
        // Not a signed container, or no end to the list.
        {"<plist><dict><key>ProvisionsAllDevices</key><true/></dict></plist>", kInstallModeStore},
        {"sig<plist><dict><key>ProvisionsAllDevices</key><true/></dict>", kInstallModeStore},
        {"", kInstallModeStore},
    };
    for (const auto& [text, mode] : cases)
        EXPECT_EQ(InstallModeOfProfileText(text), mode) << text;
}

TEST(DeviceFactsTest, InfoTextAndTheDeviceIdentifier)
{
    const InfoEntries entries = ParseInfoText("# made by reder-make-bundle\nCFBundleIdentifier = com.reder.sample\r\n\nbroken line\nCFBundleVersion=1.2\n");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(*FindInfoValue(entries, "CFBundleIdentifier"), "com.reder.sample");
    EXPECT_EQ(*FindInfoValue(entries, "CFBundleVersion"), "1.2");
    EXPECT_EQ(FindInfoValue(entries, "CFBundleShortVersionString"), nullptr);

    const std::string machine = "0123456789abcdef0123456789abcdef";
    const std::string identifier = DeviceIdentifierOf(machine, "com.reder.sample");
    ASSERT_EQ(identifier.size(), 36u);
    for (size_t i : {8u, 13u, 18u, 23u})
        EXPECT_EQ(identifier[i], '-');
    EXPECT_EQ(identifier[14], '5');
    EXPECT_EQ(identifier.find("0123456789"), std::string::npos) << "the machine id stays private";
    EXPECT_EQ(DeviceIdentifierOf(machine, "com.reder.sample"), identifier);
    EXPECT_NE(DeviceIdentifierOf(machine, "com.other.game"), identifier);
    EXPECT_EQ(std::string(HostDeviceIdentifier()).size(), 36u);
}

TEST(DeviceFactsTest, ReachabilityComesFromTheDefaultRoute)
{
    const char* heading = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
    struct Case
    {
        std::string routes;
        uint32_t flags;
        int32_t reachability;
    };
    const Case cases[] = {
        {"", 0, 0},
        {"eth0\t0001A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n", 0, 0}, // a local subnet only
        {"eth0\t00000000\t0101A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n", kReachabilityReachable, 2},
        {"eth0\t00000000\t0101A8C0\t0002\t0\t0\t100\t00000000\t0\t0\t0\n", 0, 0},                            // not up
        {"lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n", 0, 0},                                  // loopback
        {"wwan0\t00000000\t0101000A\t0003\t0\t0\t700\t00000000\t0\t0\t0\n", kReachabilityReachable | kReachabilityIsWWAN, 1},
        {"wwan0\t00000000\t0101000A\t0003\t0\t0\t700\t00000000\t0\t0\t0\n"
         "wlan0\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n",
         kReachabilityReachable, 2}, // the local network wins
        {"eth0 00000000 0101A8C0 zz 0 0 100 00000000\ntruncated\t00000000\n", 0, 0},
    };
    for (const Case& c : cases)
    {
        const uint32_t flags = ReachabilityFlagsOfRouteTable(heading + c.routes);
        EXPECT_EQ(flags, c.flags) << c.routes;
        EXPECT_EQ(InternetReachabilityOfFlags(true, flags), c.reachability) << c.routes;
    }
    EXPECT_EQ(InternetReachabilityOfFlags(false, kReachabilityReachable), 0) << "flags that could not be read";
    EXPECT_EQ(InternetReachabilityOfFlags(true, kReachabilityReachable | kReachabilityConnectionRequired), 0);
    EXPECT_EQ(InternetReachabilityOfFlags(true, kReachabilityReachable | kReachabilityConnectionRequired | kReachabilityIsWWAN), 1);
    const int32_t live = GetInternetReachability();
    EXPECT_TRUE(live >= 0 && live <= 2);
}

TEST(DeviceFactsTest, TheClipboardKeepsItsTextAndIsEmptyWithoutOne)
{
    ClearPasteboard();
    EXPECT_EQ(GetClipboardText(), "");
    SetClipboardText("level 3\nsecret");
    EXPECT_EQ(GetClipboardText(), "level 3\nsecret");
    SetClipboardText("");
    std::string text = "unchanged";
    EXPECT_TRUE(GetPasteboardString(text)) << "an empty text is a text";
    EXPECT_EQ(text, "");
    ClearPasteboard();
}

TEST(DeviceFactsTest, BackupExclusionOfAMissingFileFailsBothWays)
{
    const char* missing = "/nonexistent-reder-folder/save.dat";
    EXPECT_FALSE(HostSetExcludeFromBackup(missing, true));
    EXPECT_FALSE(HostSetExcludeFromBackup(missing, false)) << "clearing a mark is not a success on a file that is not there";
}

// The mark is the single byte 1; removing it answers the system call's result, so a second
// removal fails.
TEST(DeviceFactsTest, BackupExclusionMarksTheFileWithTheByteOne)
{
    const std::string path = MakeTestFolder("backup") + "/save.dat";
    std::ofstream(path) << "record";
    ASSERT_TRUE(HostSetExcludeFromBackup(path.c_str(), true));
    unsigned char mark[4] = {};
    ASSERT_EQ(getxattr(path.c_str(), "user.com.apple.MobileBackup", mark, sizeof(mark)), 1);
    EXPECT_EQ(mark[0], 1);
    EXPECT_TRUE(HostSetExcludeFromBackup(path.c_str(), false));
    EXPECT_EQ(getxattr(path.c_str(), "user.com.apple.MobileBackup", mark, sizeof(mark)), -1);
    EXPECT_FALSE(HostSetExcludeFromBackup(path.c_str(), false)) << "there was no mark left to remove";
}
} // namespace
