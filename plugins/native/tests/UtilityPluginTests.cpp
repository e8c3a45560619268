#include <gtest/gtest.h>
#include <unistd.h>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include "engine/core/logging/LogCapture.h"
#include "platform/linux/paths/HostPaths.h"
#include "platform/linux/view/MainView.h"
#include "plugins/native/PluginEntries.h"

namespace
{
TEST(SafeAreaFractionsTest, InsetsBecomeSignedFractionsOfTheView)
{
    SetHostMainView(nullptr);
    ZintraSafeAreaFractions none = SafeAreaFractions();
    EXPECT_EQ(none.left, 0.0f);
    EXPECT_TRUE(std::signbit(none.top)) << "the negated values are negative zero";
    EXPECT_TRUE(std::signbit(none.right));

    DeviceProfile profile{"iPhone10,3", "test", 375, 812, 3, {{44, 0, 34, 0}, {}, {}, {}}, "iOS", "13.0", 60};
    HostView view(profile);
    SetHostMainView(&view);
    ZintraSafeAreaFractions fractions = SafeAreaFractions();
    SetHostMainView(nullptr);
    EXPECT_NEAR(fractions.top, -0.0542f, 0.0001f);
    EXPECT_NEAR(fractions.bottom, 34.0f / 812.0f, 1e-6f);
    EXPECT_EQ(fractions.left, 0.0f);
}

class FileUtilityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = std::filesystem::temp_directory_path() / ("file-plugin-" + std::to_string(getpid()));
        std::filesystem::create_directories(root / "documents" / "banks" / "sub");
        std::filesystem::create_directories(root / "caches");
        std::filesystem::create_directories(root / "elsewhere");
        std::ofstream(root / "documents" / "banks" / "one.bank") << "1";
        std::ofstream(root / "elsewhere" / "keep.txt") << "k";
        SetHostDocumentsPath((root / "documents").c_str());
        SetHostCachesPath((root / "caches").c_str());
    }
    void TearDown() override
    {
        SetHostDocumentsPath("");
        SetHostCachesPath("");
        std::filesystem::remove_all(root);
    }
    std::filesystem::path root;
};

TEST_F(FileUtilityTest, ClearingRemovesFilesOneLevelDeepAndLogsWhatStays)
{
    LogCapture log;
    EXPECT_EQ(PluginClearDirectory((root / "documents" / "banks").c_str()), 1);
    EXPECT_FALSE(std::filesystem::exists(root / "documents" / "banks" / "one.bank"));
    EXPECT_TRUE(std::filesystem::is_directory(root / "documents" / "banks" / "sub"));
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_EQ(PluginClearDirectory((root / "documents" / "missing").c_str()), 0);
}

TEST_F(FileUtilityTest, ClearingOutsideTheDataAndCachesFoldersIsRefused)
{
    std::filesystem::create_directory_symlink(root / "elsewhere", root / "caches" / "link");
    for (const std::filesystem::path& path : {root / "elsewhere", root / "caches" / "link", root / "documents" / ".." / "elsewhere", root / "documents"})
    {
        LogCapture log;
        EXPECT_EQ(PluginClearDirectory(path.c_str()), 0) << path;
        EXPECT_EQ(log.Count(), 1u);
    }
    EXPECT_TRUE(std::filesystem::exists(root / "elsewhere" / "keep.txt"));
}

TEST_F(FileUtilityTest, LinksAreMadeOnlyInsideAndNeverOverAnExistingPath)
{
    const std::filesystem::path link = root / "caches" / "sound.bank";
    EXPECT_EQ(PluginCreateSymlink(link.c_str(), (root / "elsewhere" / "keep.txt").c_str()), 1);
    EXPECT_EQ(std::filesystem::read_symlink(link), root / "elsewhere" / "keep.txt");
    {
        LogCapture log;
        EXPECT_EQ(PluginCreateSymlink(link.c_str(), "other"), 0);
        EXPECT_EQ(log.Messages(), std::vector<std::string>{"createSymlink error: File exists"});
    }
    for (const std::filesystem::path& path : {root / "elsewhere" / "x", root / "caches" / "..", root / "documents" / ".." / "elsewhere" / "y"})
    {
        LogCapture log;
        EXPECT_EQ(PluginCreateSymlink(path.c_str(), "t"), 0) << path;
        EXPECT_EQ(log.Count(), 1u);
    }
    EXPECT_FALSE(std::filesystem::exists(root / "elsewhere" / "x"));
}

TEST(LogAndCopyStringTest, PrintsTheTextAsItIsAndReturnsACopy)
{
    testing::internal::CaptureStdout();
    char* empty = PluginLogAndCopyString("");
    char* percent = PluginLogAndCopyString("50% %s");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n50% %s\n");
    EXPECT_STREQ(empty, "");
    EXPECT_STREQ(percent, "50% %s");
    std::free(empty);
    std::free(percent);
}
} // namespace
