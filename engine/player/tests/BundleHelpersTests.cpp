#include <gtest/gtest.h>
#include <algorithm>
#include "engine/player/BundleHelpers.h"

namespace
{
TEST(BundleHelpersTest, TextsFromOutsideAreUTF8OrEmpty)
{
    EXPECT_EQ(CStringToCoreString(nullptr), "");
    EXPECT_EQ(CStringToCoreString("caf\xc3\xa9"), "caf\xc3\xa9");
    EXPECT_EQ(CStringToCoreString("bad \xc3"), "") << "a cut sequence";
    EXPECT_EQ(CStringToCoreString("\xc0\xaf"), "") << "an overlong form";
}

TEST(BundleHelpersTest, TheLoadedImagesNeverHoldTheExecutable)
{
    const core::string executable = GetExecutablePath();
    ASSERT_FALSE(executable.empty());
    const std::vector<core::string> images = GetLoadedImageNames();
    EXPECT_FALSE(images.empty()) << "the C library at least";
    EXPECT_EQ(std::count(images.begin(), images.end(), executable), 0);
}
} // namespace
