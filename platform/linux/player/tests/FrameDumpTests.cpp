#include <gtest/gtest.h>
#include <unistd.h>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>
#include "platform/linux/player/FrameDump.h"

namespace
{
std::vector<std::string> Files(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Two game frames, three held after the second, one more game frame.
std::vector<std::string> Dump(const std::string& name, std::vector<uint32_t> only, std::vector<std::pair<uint32_t, uint32_t>> heldOnly)
{
    const std::string folder = testing::TempDir() + "frame-dump-" + std::to_string(::getpid()) + "-" + name;
    std::filesystem::remove_all(folder);
    FrameDump dump(folder, std::move(only), std::move(heldOnly));
    const uint8_t pixel[4] = {1, 2, 3, 255};
    EXPECT_TRUE(dump.Write(pixel, 1, 1));
    EXPECT_TRUE(dump.Write(pixel, 1, 1));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(dump.WriteHeld(pixel, 1, 1));
    EXPECT_TRUE(dump.Write(pixel, 1, 1));
    EXPECT_EQ(dump.GetFrameCount(), 3u) << "held frames are not the game's";
    return Files(folder);
}
} // namespace

TEST(FrameDump, HeldFramesAreNamedAfterTheGamesFrameTheyFollowAndPickedByFPlusK)
{
    EXPECT_EQ(Dump("all", {}, {}), (std::vector<std::string>{"frame-000001.png", "frame-000002-held-001.png", "frame-000002-held-002.png",
                                                              "frame-000002-held-003.png", "frame-000002.png", "frame-000003.png"}));
    // Asking for a held frame alone writes no game frame, and a game frame alone no held one.
    EXPECT_EQ(Dump("held", {}, {{2, 2}}), (std::vector<std::string>{"frame-000002-held-002.png"}));
    EXPECT_EQ(Dump("game", {2}, {}), (std::vector<std::string>{"frame-000002.png"}));
}
