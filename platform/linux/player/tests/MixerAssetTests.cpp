// A bundle that stores an audio mixer: the player loads the mixer, its groups and snapshots, the
// speaker plays through the mixer's group, and the fade into the quiet snapshot is heard in the
// --audio-out file.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "tests/support/TestRunFolder.h"

extern char** environ;

namespace mixer_asset_tests
{
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int RunProgram(std::vector<std::string> arguments, const std::string& folder, std::string& output)
{
    const std::string outPath = folder + "/out.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    int status = -1;
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0)
        waitpid(child, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    output = ReadFile(outPath);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The left channel's RMS over [first, first + count) frames of a 16-bit stereo WAV file.
double Rms(const std::string& wav, size_t first, size_t count)
{
    double sum = 0;
    for (size_t frame = first; frame < first + count; ++frame)
    {
        int16_t sample = 0;
        memcpy(&sample, wav.data() + 44 + frame * 4, 2);
        sum += double(sample) * double(sample);
    }
    return std::sqrt(sum / double(count));
}

TEST(MixerAsset, ASnapshotFadeLowersTheGroupTheSourcePlaysThrough)
{
    std::string pattern = TestRunFolder() + "/reder-mixer-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string root = pattern;
    std::string text = ReadFile(REDER_MIXER_DESCRIPTION);
    const std::string relative = "default-resources ../";
    if (size_t at = text.find(relative); at != std::string::npos)
        text.replace(at, relative.size(), "default-resources " + std::filesystem::path(REDER_MIXER_DESCRIPTION).parent_path().string() + "/../");
    std::ofstream(root + "/mixer.txt") << text;
    std::string output;
    ASSERT_EQ(RunProgram({REDER_MAKE_BUNDLE, root + "/mixer.txt", root + "/bundle"}, root, output), 0) << output;
    ASSERT_EQ(RunProgram({REDER_PLAYER, "--frames", "60", "--preferences-path", root + "/preferences", "--audio-out", root + "/mix.wav", root + "/bundle"},
                         root, output),
              0)
        << output;
    EXPECT_EQ(output.find("Mixer is not initialized"), std::string::npos) << output;

    const std::string wav = ReadFile(root + "/mix.wav");
    ASSERT_GE(wav.size(), 44u + 48000u * 4u);
    // The tone at half amplitude, unattenuated, has this RMS; "Quiet" takes the group 20 dB down.
    const double full = 0.5 * 32767.0 / std::sqrt(2.0);
    const double before = Rms(wav, 800, 800);       // the second frame, early in the quarter-second fade
    const double after = Rms(wav, 24000, 24000);    // the second half of the run
    EXPECT_GT(before, 0.4 * full);
    // Only a source routed through the loaded group ends 20 dB down.
    EXPECT_NEAR(after, 0.1 * full, 0.01 * full);
    std::filesystem::remove_all(root);
}
} // namespace mixer_asset_tests
