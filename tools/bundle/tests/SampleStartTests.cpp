// Every sample description makes a bundle that starts on each graphics back end without an error
// line: a missing built-in resource or a shader without a program for the device shows up here.
#include <algorithm>
#include "tools/bundle/tests/BundleToolFixture.h"

namespace
{
std::vector<std::string> SampleDescriptions()
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(REDER_BUNDLE_DESCRIPTIONS))
    {
        // The sample world is built beside the content reder-make-art writes; its own tests
        // play it there.
        if (entry.path().extension() == ".txt" && entry.path().stem() != "world")
            names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The lines the engine writes when something it needs to start is missing or unusable, or when a
// frame's memory goes wrong.
std::string ErrorLines(const std::string& log)
{
    static const char* const kMarks[] = {"ERROR:", "is not supported on this GPU", "could not be loaded", "Unable to find type", "out of range",
                                         "Invalid memory pointer", "Failed to find default skin", "Recursive Serialization is not supported",
                                         "is outside the buffer", "do not fit their buffers", "Internal: "};
    std::istringstream lines(log);
    std::string line, found;
    while (std::getline(lines, line))
        for (const char* mark : kMarks)
            if (line.find(mark) != std::string::npos)
            {
                found += line + "\n";
                break;
            }
    return found;
}
} // namespace

class SampleStartTest : public BundleToolTest, public testing::WithParamInterface<std::string>
{
};

TEST_P(SampleStartTest, StartsOnEveryBackEndWithoutAnErrorLine)
{
    const ToolRun made = Run({REDER_MAKE_BUNDLE, Description(GetParam() + ".txt"), Path("bundle")});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    for (const char* device : {"null", "gles3", "metal"})
    {
        // Eight frames: the job-temp allocator reports what outlives four.
        const ToolRun played = Run({REDER_PLAYER, "--preferences-path", Path("preferences"), "--gfx", device, "--frames", "8", Path("bundle")});
        EXPECT_EQ(played.exitCode, 0) << device << "\n" << played.err;
        EXPECT_EQ(ErrorLines(played.out + played.err), "") << device;
    }
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleStartTest, testing::ValuesIn(SampleDescriptions()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });
