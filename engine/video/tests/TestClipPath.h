// Clip files of one test process: ctest runs tests side by side, each in its own process, so a
// shared name in the temporary folder would let one test read another's half-written clip.
#pragma once
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

inline std::string TestClipPath(const std::string& name)
{
    return testing::TempDir() + "reder-video-" + std::to_string(getpid()) + "-" + name;
}
