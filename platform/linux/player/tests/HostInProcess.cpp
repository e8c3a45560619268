#include "platform/linux/player/tests/HostInProcess.h"
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool MakeSampleBundle(const std::string& root, const std::string& extra)
{
    std::string text = ReadText(REDER_SAMPLE_DESCRIPTION);
    const std::string relative = "default-resources ../";
    if (size_t at = text.find(relative); at != std::string::npos)
        text.replace(at, relative.size(), "default-resources " + std::filesystem::path(REDER_SAMPLE_DESCRIPTION).parent_path().string() + "/../");
    std::ofstream(root + "/sample.txt") << text << "\n" << extra << "\n";
    for (const char* image : {"plate.png", "checker.png"})
        std::filesystem::copy_file(std::filesystem::path(REDER_SAMPLE_DESCRIPTION).parent_path() / image, root + "/" + image,
                                   std::filesystem::copy_options::skip_existing);
    const std::string command = std::string(REDER_MAKE_BUNDLE) + " " + root + "/sample.txt " + root + "/bundle > " + root + "/make.out 2>&1";
    return std::system(command.c_str()) == 0;
}

void InChildProcess(const std::function<void()>& body)
{
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        body();
        std::fflush(stdout);
        std::fflush(stderr);
        _exit(testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the run in the child failed (its failures are above)";
}
